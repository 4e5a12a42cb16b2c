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

}  // namespace CarriageControl
