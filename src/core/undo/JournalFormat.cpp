/*
 * Turns deck changes into the text lines of a recovery journal and parses such text back into
 * changes. One CRC runs through the lines: Header starts it at 0, and the caller hands the same
 * variable to each following line, in journal order. Line and AppendLine both end in WriteLine,
 * which formats into room sized by MostLineBytes. Read goes the other way, recomputing the chain
 * and stopping at the first line that fails. The FileIdentity functions supply the size, time and
 * SHA-1 that tie a journal to the bytes its changes apply to.
 */
#include "core/undo/JournalFormat.h"

#include <zlib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <limits>

#include "core/document/Deck.h"
#include "core/util/Sha1.h"

namespace JournalFormat {

namespace {

constexpr char kMagic[] = "BRIMWELL-JOURNAL";

// Appends " <crc>\n" to the line text, chaining crc on.
void Seal(QByteArray& line, quint32& crc) {
    // The CRC covers the text before its own blank and leaves the blank, the digits and the line
    // end out; Read and WriteLine must draw the same border.
    crc = Crc32(line.constData(), line.size(), crc);
    line += ' ';
    // Padded to eight digits because Read refuses a CRC word of any other length.
    line += QByteArray::number(crc, 16).rightJustified(8, '0');
    line += '\n';
}

// Leaves out untouched on failure. With the default min a negative number is refused, as is one
// too large for int.
bool ToInt(const QByteArray& s, int& out, int min = 0) {
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    if (!ok || v < min || v > std::numeric_limits<int>::max()) return false;
    out = int(v);
    return true;
}

// Takes the words of one line without their CRC. Only the form is checked here: whether the rows
// and sizes fit a deck is not known yet.
bool ParseRecord(const QList<QByteArray>& w, Record& r) {
    if (w.isEmpty()) return false;
    if (w[0] == "M") {
        int first, count, to;
        if (w.size() != 5 || !ToInt(w[1], first) || !ToInt(w[2], count, 1) || !ToInt(w[3], to) ||
            !ToInt(w[4], r.sizeAfter))
            return false;
        r.change = DeckChange::Move(first, count, to);
        r.removed = 0;
        return true;
    }
    if (w[0] != "S" || w.size() < 4) return false;
    int first;
    if (!ToInt(w[1], first) || !ToInt(w[2], r.removed) || !ToInt(w[3], r.sizeAfter)) return false;
    QByteArrayList after;
    after.reserve(w.size() - 4);
    for (qsizetype k = 4; k < w.size(); ++k) {
        const QByteArray& t = w[k];
        // The colon keeps an empty line visible: it is written as the lone word ":" and decodes to
        // no bytes.
        if (!t.startsWith(':')) return false;
        auto decoded =
            QByteArray::fromBase64Encoding(t.mid(1), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return false;
        after.append(*decoded);
    }
    // A splice that takes nothing out and puts nothing in is no change, so the line counts as
    // unreadable.
    if (r.removed == 0 && after.isEmpty()) return false;
    r.change = DeckChange::Splice(first, {}, std::move(after));
    return true;
}

}  // namespace

// Passing the result for one piece as crc for the next gives the CRC of both pieces joined, which
// is what chains the lines; 0 starts afresh.
quint32 Crc32(const char* data, qsizetype n, quint32 crc) {
    // zlib's CRC-32 is this one (reflected 0xEDB88320, inverted before and after) and takes
    // several bytes a step; a line's CRC runs before every change is shown.
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size_t(n)));
}

QByteArray Header(const QString& deckPath, const FileIdentity& base, quint32& crc) {
    QByteArray line = kMagic;
    // The path is in base64 so that a blank or line end in it cannot split the header into more
    // words or lines.
    line += ' ' + QByteArray::number(kVersion) + ' ' + QByteArray::number(base.size) + ' ' +
            QByteArray::number(base.mtimeMs) + ' ' + base.sha1.toHex() + ' ' +
            deckPath.toUtf8().toBase64();
    crc = 0;
    Seal(line, crc);
    return line;
}

// An upper bound, not the exact length. A 5-byte line adds 2 for " :" and 4 * ((5 + 2) / 3) = 8
// for its base64, so 10 on top of the fixed 59.
qsizetype MostLineBytes(const DeckChange& c) {
    // The letter, four numbers of up to 11 characters with their blanks, the CRC and line end.
    qsizetype bytes = 1 + 4 * 12 + 10;
    for (const QByteArray& l : c.after) bytes += 2 + 4 * ((l.size() + 2) / 3);
    return bytes;
}

// Does no bounds check against the caller's room and writes no closing zero. The text must keep
// the form that ParseRecord and Read expect.
char* WriteLine(char* out, const DeckChange& c, int sizeAfter, quint32& crc) {
    static constexpr char kDigits64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char* p = out;
    auto number = [&p](qint64 v) {
        *p++ = ' ';
        p = std::to_chars(p, p + 20, v).ptr;
    };
    *p++ = c.kind == DeckChange::Kind::Move ? 'M' : 'S';
    number(c.first);
    if (c.kind == DeckChange::Kind::Move) {
        number(c.count);
        number(c.to);
        number(sizeAfter);
    } else {
        // Removed lines go in as a number only; their text is not in the journal.
        number(c.before.size());
        number(sizeAfter);
        for (const QByteArray& l : c.after) {
            *p++ = ' ';
            *p++ = ':';
            const auto* in = reinterpret_cast<const uchar*>(l.constData());
            qsizetype n = l.size();
            for (; n >= 3; n -= 3, in += 3) {
                const quint32 v = (quint32(in[0]) << 16) | (quint32(in[1]) << 8) | in[2];
                *p++ = kDigits64[v >> 18];
                *p++ = kDigits64[(v >> 12) & 63];
                *p++ = kDigits64[(v >> 6) & 63];
                *p++ = kDigits64[v & 63];
            }
            // One or two bytes are left over and are padded to four characters. "Hi" is 0x48 0x69,
            // so v is 0x486900 and the sextets 18, 6 and 36 give "SGk" and one "="; a single byte
            // gives two characters and "==".
            if (n > 0) {
                const quint32 v = (quint32(in[0]) << 16) | (n > 1 ? quint32(in[1]) << 8 : 0);
                *p++ = kDigits64[v >> 18];
                *p++ = kDigits64[(v >> 12) & 63];
                *p++ = n > 1 ? kDigits64[(v >> 6) & 63] : '=';
                *p++ = '=';
            }
        }
    }
    // Must come before the closing blank is written, so that it spans the same text as in Seal.
    crc = Crc32(out, p - out, crc);
    *p++ = ' ';
    static constexpr char kHex[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4) *p++ = kHex[(crc >> shift) & 15];
    *p++ = '\n';
    return p;
}

void AppendLine(QByteArray& out, const DeckChange& c, int sizeAfter, quint32& crc) {
    const qsizetype start = out.size();
    out.resize(start + MostLineBytes(c));
    // The pointer is taken after the resize, which may have moved the buffer.
    const char* end = WriteLine(out.data() + start, c, sizeAfter, crc);
    out.resize(end - out.constData());
}

QByteArray Line(const DeckChange& c, int sizeAfter, quint32& crc) {
    QByteArray line;
    AppendLine(line, c, sizeAfter, crc);
    return line;
}

// Accepts lines up to the first that fails and counts the rest. With a header and nine changes,
// damage in the fourth change leaves three records and six unreadable lines; a bad header leaves
// no records and all nine unreadable.
Contents Read(const QByteArray& bytes) {
    Contents out;
    // A journal written through a mapping ends in the zeros of room not yet used.
    qsizetype used = bytes.size();
    while (used > 0 && bytes.at(used - 1) == '\0') --used;
    const QList<QByteArray> lines = QByteArray::fromRawData(bytes.constData(), used).split('\n');
    // A journal that ends in a line end leaves one empty piece behind it.
    qsizetype n = lines.size();
    if (n > 0 && lines.back().isEmpty()) --n;
    quint32 crc = 0;
    qsizetype i = 0;
    for (; i < n; ++i) {
        const QByteArray& line = lines[i];
        const qsizetype blank = line.lastIndexOf(' ');
        // Nine is the blank and eight hex digits; a line cut short inside its CRC fails here.
        if (blank < 0 || line.size() - blank != 9) break;
        bool ok = false;
        const quint32 stated = line.mid(blank + 1).toUInt(&ok, 16);
        const quint32 next = Crc32(line.constData(), blank, crc);
        if (!ok || stated != next) break;
        const QList<QByteArray> w = line.left(blank).split(' ');
        if (i == 0) {
            // A newer version is refused, but out.version already holds its number, so a caller
            // can tell this case from a damaged header.
            if (w.size() != 6 || w[0] != kMagic || !ToInt(w[1], out.version, 1) ||
                out.version > kVersion)
                break;
            bool sizeOk = false, timeOk = false;
            out.base.size = w[2].toLongLong(&sizeOk);
            out.base.mtimeMs = w[3].toLongLong(&timeOk);
            out.base.sha1 = QByteArray::fromHex(w[4]);
            auto path =
                QByteArray::fromBase64Encoding(w[5], QByteArray::AbortOnBase64DecodingErrors);
            // Forty hex digits are the 20 raw bytes of a SHA-1. On failure base may be partly
            // filled, so headerOk has to be looked at first.
            if (!sizeOk || !timeOk || out.base.size < 0 || w[4].size() != 40 || !path) break;
            out.deckPath = QString::fromUtf8(*path);
            out.headerOk = true;
        } else {
            Record r;
            if (!ParseRecord(w, r)) break;
            out.records.push_back(std::move(r));
        }
        // Moves on only after the line was accepted, so the next one is checked against the last
        // good line.
        crc = next;
    }
    // The header is no change; a journal without one restores nothing.
    for (i = std::max<qsizetype>(i, 1); i < n; ++i)
        if (!lines[i].isEmpty()) ++out.unreadable;
    return out;
}

}  // namespace JournalFormat

FileIdentity FileIdentity::OfBytes(const QByteArray& bytes, qint64 mtimeMs) {
    FileIdentity id;
    id.size = bytes.size();
    id.mtimeMs = mtimeMs;
    id.sha1 = Sha1::Of(bytes);
    return id;
}

// Uses what the last save recorded only when the path matches and both size and hash are there;
// otherwise the file is read again.
FileIdentity FileIdentity::OfSaved(const Deck& deck, const QString& path) {
    const Deck::Written& w = deck.lastWritten();
    if (w.path != path || w.size < 0 || w.sha1.size() != 20) return OfFile(path);
    FileIdentity id;
    id.size = w.size;
    id.mtimeMs = w.mtimeMs;
    id.sha1 = w.sha1;
    return id;
}

FileIdentity FileIdentity::OfFile(const QString& path) {
    // A name that does not exist opens as an empty deck: its changes apply to no bytes.
    if (!QFileInfo::exists(path)) return OfBytes({}, 0);
    QFile f(path);
    // An identity left at its defaults has size -1 and is not valid, unlike the zero-size one for
    // a file that does not exist.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray sha1 = Sha1::OfDevice(f);
    if (sha1.size() != 20) return {};
    FileIdentity id;
    id.size = f.size();
    id.mtimeMs = QFileInfo(f).lastModified().toMSecsSinceEpoch();
    id.sha1 = sha1;
    return id;
}
