#pragma once

// Which characters a deck can hold. Its lines are kept and written as Latin-1 bytes, so a
// character beyond Latin-1 (the euro sign, a typographic dash) would be lost on the way in; it
// is refused where it is typed or pasted, with a word saying which, before anything is written.

#include <QString>
#include <QStringList>

namespace DeckChars {

// The characters of text that a deck cannot hold, each once, in the order they first appear.
QString Unstorable(const QString& text);
QString Unstorable(const QStringList& lines);

// "The deck cannot hold € (U+20AC): its lines are Latin-1 text. Nothing was changed."
QString RefusalMessage(const QString& unstorable);

}  // namespace DeckChars
