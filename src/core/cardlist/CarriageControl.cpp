/*
 * Splits a print line into its movement and its text. Read, IsControl and RowsDown each test the
 * same four characters, so a change to one must be made in all three.
 */
#include "core/cardlist/CarriageControl.h"

namespace CarriageControl {

PrintLine Read(const QString& line) {
    // front() needs a character; an empty line becomes a plain line without text.
    if (line.isEmpty()) return {};
    switch (line.front().unicode()) {
        case ' ':
            return {Advance::Line, line.mid(1)};
        case '1':
            return {Advance::Page, line.mid(1)};
        case '0':
            return {Advance::SkipLine, line.mid(1)};
        case '+':
            return {Advance::Overprint, line.mid(1)};
        default:
            return {Advance::Line, line};
    }
}

bool IsControl(QChar c) {
    return c == u' ' || c == u'1' || c == u'0' || c == u'+';
}

int RowsDown(QChar c) {
    if (c == u'0') return 2;
    if (c == u'+') return 0;
    return 1;
}

}  // namespace CarriageControl
