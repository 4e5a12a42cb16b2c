#pragma once

// Building a card line from what the field editor holds. Values are text throughout: nothing
// is parsed as a number, rounded or given a decimal point.

#include <QString>
#include <QStringList>

namespace CardLine {

// The card ID followed by the text exactly as typed, blanks included.
QString ComposeWholeLine(const QString& cardId, const QString& text);

// The card ID, then field 1 right-aligned in 6 columns and fields 2-10 in 8 columns each.
// Each value loses its blanks at both ends; a value too long for its columns keeps its last
// characters. fields[0] is field 1; missing fields are empty, fields past the tenth are ignored.
QString ComposeFixed(const QString& cardId, const QStringList& fields);

// The card ID, then "," and each of the ten values without blanks at its ends, with the commas
// after the last filled value removed. Commas of empty fields between filled ones stay.
QString ComposeFree(const QString& cardId, const QStringList& fields);

// As above, but values past the tenth are kept after the tenth: a free line may hold more
// than the editor's ten boxes, and storing it must drop none. In fixed form they follow
// column 80 in eight columns each.
QString ComposeFixedKeepingAll(const QString& cardId, const QStringList& fields);
QString ComposeFreeKeepingAll(const QString& cardId, const QStringList& fields);

}  // namespace CardLine
