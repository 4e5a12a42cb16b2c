#pragma once

// Data files are 8-bit text: bytes decode as Latin-1 and encode back as Latin-1, so every
// byte value survives a load and a save.

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QStringList>
#include <cstring>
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

// The lines of bytes one at a time, split as IndexLines splits them, for a reader that needs
// each line once and no index of them all. The bytes must outlive it.
class LineCursor {
  public:
    explicit LineCursor(QByteArrayView bytes);
    // Told whether a CR may end a line alone (the bytes hold a CR not followed by LF), for a
    // caller that knows; mostLines() then gives 0.
    LineCursor(QByteArrayView bytes, bool loneCrs);
    // The next line; false past the last.
    bool next(LineSpan& span) {
        if (m_anyEnds) return nextAnyEnds(span);
        // The usual file: every CR is part of a CR LF, so a line is split at each LF alone.
        if (m_start >= m_n) return false;
        const void* lf = std::memchr(m_p + m_start, '\n', size_t(m_n - m_start));
        if (!lf) {
            span = {m_start, quint32(m_n - m_start), 0};
            m_start = m_n;
            return true;
        }
        const qint64 stop = static_cast<const char*>(lf) - m_p;
        const bool crlf = stop > m_start && m_p[stop - 1] == '\r';
        span = {m_start, quint32(stop - m_start - crlf), quint32(crlf ? 2 : 1)};
        m_start = stop + 1;
        return true;
    }
    QByteArrayView line(const LineSpan& s) const { return {m_p + s.pos, qsizetype(s.len)}; }
    // At least as many as there are lines.
    qint64 mostLines() const { return m_mostLines; }

  private:
    bool nextAnyEnds(LineSpan& span);

    const char* m_p;
    qint64 m_n;
    qint64 m_start = 0;  // of the rest, after the last LF passed
    qint64 m_mostLines = 0;
    bool m_anyEnds = false;  // a CR may end a line alone
    // With m_anyEnds: the piece up to the next LF (or the end) being split at lone CRs.
    bool m_inPiece = false, m_lf = false;
    qint64 m_stop = 0, m_at = 0;
};

// Every item followed by lineEnd (CR LF unless told), the last one too. A character beyond
// Latin-1 becomes '?'.
QByteArray JoinLines(const QStringList& lines);
QByteArray JoinLines(const QByteArrayList& lines, const QByteArray& lineEnd = "\r\n");

}  // namespace DeckText
