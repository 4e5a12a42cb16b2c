#pragma once

// The Edit menu's line commands on a deck: each is one undo step. Rows may come in any order
// and need not be next to each other; repeated rows count once. Each command returns the rows
// its lines occupy afterwards (what the card list selects), empty when it did nothing.

#include <QList>
#include <QString>
#include <QStringList>

class Deck;

namespace LineCommands {

// The rows, sorted, each once, in range.
QList<int> Normalised(const Deck& deck, QList<int> rows);

// The lines as plain text, each followed by a line end.
QString CopyText(const Deck& deck, const QList<int>& rows);
// Pasted text as lines: CR LF, a lone CR and a lone LF each end a line; a final line end adds
// no empty line.
QStringList SplitText(const QString& text);

// Removes the lines; the row returned is where the line after them now is (the last line
// when they were the last), or none when the deck is empty after.
QList<int> Delete(Deck& deck, const QList<int>& rows, bool cut = false);
// Inserts the text's lines before row `at` (count(): after the last line).
QList<int> Paste(Deck& deck, int at, const QString& text);
// Moves each run of the rows one line up or down; nothing moves when a run is at the edge.
QList<int> MoveUp(Deck& deck, const QList<int>& rows);
QList<int> MoveDown(Deck& deck, const QList<int>& rows);

}  // namespace LineCommands
