#pragma once

// Data files are 8-bit text: bytes decode as Latin-1 and encode back as Latin-1, so every
// byte value survives a load and a save.

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

namespace DeckText {

// One item per line. CR LF, a lone CR and a lone LF each end a line; the line end is not
// part of the item. A final line end adds no empty item; an empty input gives no items.
QByteArrayList SplitLines(const QByteArray& bytes);

// Every item followed by lineEnd (CR LF unless told), the last one too. A character beyond
// Latin-1 becomes '?'.
QByteArray JoinLines(const QStringList& lines);
QByteArray JoinLines(const QByteArrayList& lines, const QByteArray& lineEnd = "\r\n");

}  // namespace DeckText
