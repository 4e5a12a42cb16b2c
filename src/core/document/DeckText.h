#pragma once

// Data files are 8-bit text: bytes decode as Latin-1 and encode back as Latin-1, so every
// byte value survives a load and a save.

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QStringList>
#include <vector>

namespace DeckText {

// One item per line. CR LF, a lone CR and a lone LF each end a line; the line end is not
// part of the item. A final line end adds no empty item; an empty input gives no items.
QByteArrayList SplitLines(const QByteArray& bytes);

// Where each line of bytes lies, split as SplitLines splits: its start, its length and the
// length of the line end after it (0 for a last line without one).
// Twelve bytes, not sixteen: a deck of a million lines holds a million of them.
#pragma pack(push, 4)
struct LineSpan {
    qint64 pos = 0;
    quint32 len : 30 = 0;  // lines up to 1 GiB
    quint32 end : 2 = 0;
};
#pragma pack(pop)
static_assert(sizeof(LineSpan) == 12);
std::vector<LineSpan> IndexLines(QByteArrayView bytes);

// Every item followed by lineEnd (CR LF unless told), the last one too. A character beyond
// Latin-1 becomes '?'.
QByteArray JoinLines(const QStringList& lines);
QByteArray JoinLines(const QByteArrayList& lines, const QByteArray& lineEnd = "\r\n");

}  // namespace DeckText
