#pragma once

// Which line end a deck is written back with. A deck keeps the line end its first line had
// when it was read, so a file made on Linux (LF) is not turned into CR LF by a save; a new
// deck, or a file whose first line has no line end at all, gets CR LF, as HEC-1 on DOS and
// Windows expects.

#include <QByteArray>

namespace LineEnd {

inline const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// "\r\n", "\n" or "\r": the end of the first line of bytes; CR LF when the first line has none.
QByteArray OfFirstLine(const QByteArray& bytes);

// The name of a line end for messages: "CR LF", "LF" or "CR".
const char* Name(const QByteArray& lineEnd);

}  // namespace LineEnd
