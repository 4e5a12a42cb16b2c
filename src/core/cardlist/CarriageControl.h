#pragma once

// HEC-1's output is written for a line printer: column 1 of every line is a carriage-control
// character. "1" starts a new page, "0" leaves an empty line before the line, "+" prints over
// the line before, and a blank is a plain line. Printing turns these into page breaks and
// spacing instead of printing them. A line whose first character is none of these is printed
// whole, so text that was never meant for a line printer loses nothing.

#include <QList>
#include <QString>

namespace CarriageControl {

enum class Advance {
    Line,       // the next line down
    Page,       // the top of a new page (at the very start: simply the first page)
    SkipLine,   // one empty line, then the line
    Overprint,  // the same line again
};

struct PrintLine {
    Advance advance = Advance::Line;
    QString text;  // without its control character
    bool operator==(const PrintLine&) const = default;
};

PrintLine Read(const QString& line);

// Whether c is one of the four control characters (a blank, "1", "0", "+").
bool IsControl(QChar c);
// How many rows down from the line before a line starting with c is shown: 1 for a plain line
// and a new page, 2 after an empty line, 0 for a line printed over the one before. A line that
// starts with anything else is a plain line.
int RowsDown(QChar c);

}  // namespace CarriageControl
