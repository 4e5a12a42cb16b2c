#include "core/document/DeckCodec.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>
#include <algorithm>

namespace {

const QString kLatin1 = QStringLiteral("ISO-8859-1");
const QString kGroup = QStringLiteral("TextEncoding");

QString FromCodes(const QList<char32_t>& codes) {
    return QString::fromUcs4(codes.constData(), codes.size());
}

// Settings keys split groups at '/': a path is kept whole as its percent-encoded form.
QString KeyOf(const QString& deckPath) {
    return kGroup + u'/' +
           QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(deckPath).absoluteFilePath()));
}

}  // namespace

std::optional<DeckCodec> DeckCodec::ForName(const QString& name) {
    const QByteArray wanted = name.trimmed().toLatin1();
    if (wanted.isEmpty()) return std::nullopt;
    const QStringDecoder probe(wanted.constData());
    if (!probe.isValid() || !QStringEncoder(wanted.constData()).isValid()) return std::nullopt;
    DeckCodec c;
    c.m_name = QString::fromLatin1(probe.name());
    c.m_latin1 = c.m_name == kLatin1;
    // A code page of one byte a character maps every byte to one character: 256 bytes decode
    // to 256 characters (an unmapped byte gives U+FFFD, still one).
    if (!c.m_latin1) {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        c.m_multiByte = c.decode(all).size() != 256;
    }
    if (c.m_multiByte) {
        // A lead byte is no character alone and is read with the byte after it as one (a pair
        // the code page leaves unassigned is still one character, unreadable); the bytes that
        // can follow a lead are those read so after the first lead byte, the code pages
        // offered taking the same after every lead. Three-byte characters are not told apart.
        c.m_kinds = QByteArray(256, '\0');
        const QByteArray converter = c.m_name.toLatin1();
        const auto decoded = [&](QByteArrayView b, bool* error) {
            QStringDecoder d(converter.constData(), QStringConverter::Flag::Stateless);
            const QString t = d.decode(b);
            *error =
                d.hasError() || t.contains(QChar(0x1a)) || t.contains(QChar::ReplacementCharacter);
            return t.size();
        };
        const auto pair = [&](int lead, int trail) {
            const char bytes[2] = {char(lead), char(trail)};
            bool error = false;
            return decoded(QByteArrayView(bytes, 2), &error) == 1;
        };
        int firstLead = -1;
        for (int b = 0x80; b < 256; ++b) {
            const char byte = char(b);
            bool error = false;
            if ((decoded(QByteArrayView(&byte, 1), &error) == 1 && !error) ||
                !(pair(b, 0x41) || pair(b, 0xa1)))
                continue;
            c.m_kinds[b] = kLead;
            if (firstLead < 0) firstLead = b;
        }
        for (int t = 0x21; t < 256 && firstLead >= 0; ++t)
            if (pair(firstLead, t)) c.m_kinds[t] = char(c.m_kinds[t] | kTrail);
    }
    return c;
}

QStringList DeckCodec::Offered() {
    return {kLatin1, QStringLiteral("windows-1252"), QStringLiteral("Shift_JIS"),
            QStringLiteral("EUC-KR")};
}

QString DeckCodec::Label(const QString& name) {
    if (name == kLatin1) return QCoreApplication::translate("DeckCodec", "Latin-1 (ISO-8859-1)");
    if (name == u"windows-1252")
        return QCoreApplication::translate("DeckCodec", "Western European (windows-1252)");
    if (name == u"Shift_JIS")
        return QCoreApplication::translate("DeckCodec", "Japanese (Shift_JIS)");
    if (name == u"EUC-KR") return QCoreApplication::translate("DeckCodec", "Korean (EUC-KR)");
    return name;
}

QString DeckCodec::decode(QByteArrayView bytes) const {
    if (m_latin1) return QString::fromLatin1(bytes);
    const QByteArray name = m_name.toLatin1();
    QStringDecoder d(name.constData(), QStringConverter::Flag::Stateless);
    QString text = d.decode(bytes);
    if (!d.hasError()) return text;
    // ICU writes U+001A for bytes it cannot read and drops a lead byte cut off at the end (a
    // blank after it makes that one unreadable too): both become U+FFFD, so nothing vanishes.
    text = QStringDecoder(name.constData(), QStringConverter::Flag::Stateless)
               .decode(bytes.toByteArray() + ' ');
    text.chop(1);
    if (!bytes.contains('\x1a')) text.replace(QChar(0x1a), QChar::ReplacementCharacter);
    return text;
}

QByteArray DeckCodec::encode(const QString& text) const {
    if (m_latin1) return text.toLatin1();
    QStringEncoder e(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QByteArray out = e.encode(text);
    if (!e.hasError() && decode(out) == text) return out;
    // ICU writes its own substitute bytes for what it cannot map (or a look-alike that reads
    // back as another character); '?' as Latin-1 writes.
    out.clear();
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        out += unstorable(one).isEmpty() ? QStringEncoder(m_name.toLatin1().constData()).encode(one)
                                         : QByteArray("?");
    }
    return out;
}

bool DeckCodec::decodesCleanly(QByteArrayView bytes) const {
    if (m_latin1) return true;
    QStringDecoder d(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    const QString text = d.decode(bytes);  // decode() is lazy: the text must be made
    return !d.hasError();
}

QString DeckCodec::recode(const QString& readAsLatin1) const {
    if (std::any_of(readAsLatin1.begin(), readAsLatin1.end(),
                    [](QChar c) { return c.unicode() > 0xff; }))
        return readAsLatin1;
    if (!m_latin1) return decode(readAsLatin1.toLatin1());
    QString shown = readAsLatin1;
    for (QChar& c : shown)
        if (c.unicode() >= 0x80 && c.unicode() < 0xa0) c = u'?';
    return shown;
}

void DeckCodec::collect(const QString& text, QList<char32_t>& found) const {
    if (m_latin1) {
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; }))
            return;
        for (const char32_t code : text.toUcs4())
            if (code >= 0x100 && !found.contains(code)) found.append(code);
        return;
    }
    // Most text goes there and back whole; only then is each character tried alone.
    const QByteArray name = m_name.toLatin1();
    QStringEncoder whole(name.constData(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = whole.encode(text);
    if (!whole.hasError() && QStringDecoder(name.constData()).decode(bytes) == text) return;
    for (const char32_t code : text.toUcs4()) {
        if (found.contains(code)) continue;
        const QString one = QString::fromUcs4(&code, 1);
        QStringEncoder e(name.constData(), QStringConverter::Flag::Stateless);
        const QByteArray b = e.encode(one);
        if (e.hasError() || QStringDecoder(name.constData()).decode(b) != one) found.append(code);
    }
}

QString DeckCodec::unstorable(const QString& text) const {
    QList<char32_t> found;
    collect(text, found);
    return FromCodes(found);
}

QString DeckCodec::unstorable(const QStringList& lines) const {
    QList<char32_t> found;
    for (const QString& l : lines) collect(l, found);
    return FromCodes(found);
}

QString DeckCodec::refusalMessage(const QString& unstorable) const {
    QStringList named;
    for (const char32_t code : unstorable.toUcs4())
        named << QStringLiteral("%1 (U+%2)")
                     .arg(FromCodes({code}),
                          QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
    return QCoreApplication::translate("DeckCodec",
                                       "The deck cannot hold %1: its lines are %2 text. "
                                       "Nothing was changed.")
        .arg(named.join(QStringLiteral(", ")), m_latin1 ? QStringLiteral("Latin-1") : m_name);
}

DeckCodec RememberedCodec(const QString& settingsFile, const QString& deckPath) {
    if (settingsFile.isEmpty() || deckPath.isEmpty()) return {};
    const QSettings s(settingsFile, QSettings::IniFormat);
    return DeckCodec::ForName(s.value(KeyOf(deckPath)).toString()).value_or(DeckCodec());
}

void RememberCodec(const QString& settingsFile, const QString& deckPath, const DeckCodec& codec) {
    if (settingsFile.isEmpty() || deckPath.isEmpty()) return;
    QSettings s(settingsFile, QSettings::IniFormat);
    if (codec.isLatin1())
        s.remove(KeyOf(deckPath));
    else
        s.setValue(KeyOf(deckPath), codec.name());
}
