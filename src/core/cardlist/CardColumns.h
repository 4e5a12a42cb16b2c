#pragma once

// Where the columns of a card line lie, for the card list's ruler and its field shading.
// Columns are counted from 1, as HEC-1 counts them; spans are 0-based character offsets.

#include <QList>
#include <QStringView>

namespace CardColumns {

inline constexpr int kCardWidth = 80;

// The ruler's marks: column 1, the first column of each field (3, 9, 17, ..., 73) and 81,
// the first column past the card.
QList<int> RulerMarks();

// A line is read field by field in fixed columns unless it holds a comma (free format), is a
// comment or control line ("*...") or a card the field editor shows as one text (ID, KK, KM, ZZ).
bool IsFixedFormat(QStringView line);

struct Span {
    int start = 0;   // first character, from 0
    int length = 0;  // characters
    bool operator==(const Span&) const = default;
};

// The fields drawn on a tint in a fixed-format line: fields 1, 3, 5, 7 and 9, so that every
// other field stands out from its neighbours.
const QList<Span>& ShadedFields();

}  // namespace CardColumns
