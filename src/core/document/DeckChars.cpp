/*
 * Gathers the code points above U+00FF from one text or several lines into a string, empty when
 * the deck can hold them all, which the message builder then splits back into code points to name
 * each.
 */
#include "core/document/DeckChars.h"

#include <QCoreApplication>
#include <algorithm>

namespace DeckChars {

namespace {

void Collect(const QString& text, QList<uint>& found) {
    // Surrogates are above 0xFF too, so characters beyond U+FFFF also fail this test and reach the
    // loop.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; })) return;
    for (const uint code : text.toUcs4())
        if (code >= 0x100 && !found.contains(code)) found.append(code);
}

QString FromCodes(const QList<uint>& codes) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
}

}  // namespace

QString Unstorable(const QString& text) {
    QList<uint> found;
    Collect(text, found);
    return FromCodes(found);
}

QString Unstorable(const QStringList& lines) {
    QList<uint> found;
    // One list serves all lines, so a character repeated on a later line is still reported once.
    for (const QString& l : lines) Collect(l, found);
    return FromCodes(found);
}

QString RefusalMessage(const QString& unstorable) {
    QStringList named;
    // Code 0x100 gives "100", padded to U+0100; five-digit codes stay whole.
    for (const uint code : unstorable.toUcs4())
        named << QStringLiteral("%1 (U+%2)")
                     .arg(FromCodes({code}),
                          QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return QCoreApplication::translate("DeckChars",
                                       "The deck cannot hold %1: its lines are Latin-1 text. "
                                       "Nothing was changed.")
        .arg(named.join(QStringLiteral(", ")));
}

}  // namespace DeckChars
