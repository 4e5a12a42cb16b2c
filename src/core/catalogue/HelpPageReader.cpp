// Reads the help-page file into the catalogue.
//
// The file is a series of blocks; everything between blocks is ignored:
//   #TAG KK.00          the tag is the text from the sixth character on
//   KK--Title           the name is the text after the first "--"
//   (any line)          skipped
//   description lines   blank ones dropped, the others kept whole and joined with CR LF
//   -----               the end marker: a line that, trimmed of blanks, begins with five hyphens
//
// The text is single-byte and decoded as Latin-1. A line ends at CR LF, at a lone CR or at a
// lone LF (so a file saved with Unix line ends reads the same). The scan is one pass over the
// bytes and each kept byte is copied once, so a megabyte line or a million-line file costs
// time in proportion to its size.

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "core/catalogue/Catalogue.h"

namespace {

constexpr qsizetype kFirstPartLength = 1000;

struct Line {
    const char* begin;
    const char* end;
    qsizetype size() const { return end - begin; }
};

class LineReader {
  public:
    LineReader(const char* data, qsizetype size) : m_p(data), m_end(data + size) {}

    bool atEnd() const { return m_p == m_end; }

    // False when there is no line left to read.
    bool next(Line& line) {
        if (m_p == m_end) return false;
        const char* q = m_p;
        while (q != m_end && *q != '\r' && *q != '\n') ++q;
        line = {m_p, q};
        if (q != m_end) {
            if (*q == '\r' && q + 1 != m_end && q[1] == '\n') ++q;
            ++q;
        }
        m_p = q;
        return true;
    }

  private:
    const char* m_p;
    const char* m_end;
};

QString Latin1(const char* begin, const char* end) {
    return begin < end ? QString::fromLatin1(begin, end - begin) : QString();
}

bool StartsBlock(const Line& l) {
    return l.size() >= 4 && std::memcmp(l.begin, "#TAG", 4) == 0;
}

// Only blanks are trimmed, as for every other text of the program; a tab is text.
Line TrimBlanks(Line l) {
    while (l.begin != l.end && *l.begin == ' ') ++l.begin;
    while (l.end != l.begin && l.end[-1] == ' ') --l.end;
    return l;
}

bool IsEndMarker(const Line& trimmed) {
    return trimmed.size() >= 5 && std::memcmp(trimmed.begin, "-----", 5) == 0;
}

// The text after the first "--"; without one, everything but the first character.
QString NameOf(const Line& l) {
    const char* p = l.begin;
    for (; p + 1 < l.end; ++p) {
        if (p[0] == '-' && p[1] == '-') return Latin1(p + 2, l.end);
    }
    return l.size() > 1 ? Latin1(l.begin + 1, l.end) : QString();
}

// inputComplete: false when the bytes are only a part of the file (a read error); the end
// entry is then not appended.
Catalogue Parse(const char* data, qsizetype size, bool inputComplete) {
    Catalogue cat;
    LineReader reader(data, size);
    Line line;
    while (!reader.atEnd()) {
        reader.next(line);
        if (!StartsBlock(line)) continue;

        CatalogueEntry entry;
        entry.tag = line.size() > 5 ? Latin1(line.begin + 5, line.end) : QString();
        // A file that ends inside a block keeps the entry as far as its name; its
        // description stays empty so that a failed lookup still shows nothing.
        if (!reader.next(line)) {
            cat.append(std::move(entry));
            return cat;
        }
        entry.name = NameOf(line);
        if (!reader.next(line)) {  // the skipped third line
            cat.append(std::move(entry));
            return cat;
        }
        QString description;
        for (;;) {
            if (!reader.next(line)) {
                cat.append(std::move(entry));
                return cat;
            }
            const Line trimmed = TrimBlanks(line);
            if (IsEndMarker(trimmed)) break;
            if (trimmed.size() == 0) continue;
            if (!description.isEmpty()) description += QLatin1String("\r\n");
            description += QLatin1String(line.begin, line.size());
        }
        if (description.size() > kFirstPartLength) {
            entry.description2 = description.mid(kFirstPartLength);
            description.truncate(kFirstPartLength);
            description.squeeze();
        }
        entry.description1 = std::move(description);
        cat.append(std::move(entry));
    }
    if (inputComplete) cat.append({QStringLiteral("EOF"), QString(), QString(), QString()});
    return cat;
}

}  // namespace

Catalogue Catalogue::ReadFile(const QString& path) {
    // Only a regular file: a folder, a pipe or a device would fail or never end.
    const QFileInfo info(path);
    if (!info.isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const bool complete = file.error() == QFileDevice::NoError;
    return Parse(bytes.constData(), bytes.size(), complete);
}

Catalogue Catalogue::ReadBytes(const QByteArray& bytes) {
    return Parse(bytes.constData(), bytes.size(), true);
}
