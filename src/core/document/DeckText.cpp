#include "core/document/DeckText.h"

#include <cstring>

namespace DeckText {

std::vector<LineSpan> IndexLines(QByteArrayView bytes) {
    std::vector<LineSpan> spans;
    const char* p = bytes.data();
    const qint64 n = bytes.size();
    // Most decks run about 30 to 80 bytes a line; one guess spares most of the regrowth.
    spans.reserve(size_t(n / 32 + 1));
    qint64 start = 0;
    while (start < n) {
        const void* lf = std::memchr(p + start, '\n', size_t(n - start));
        const qint64 stop = lf ? static_cast<const char*>(lf) - p : n;
        // A lone CR ends a line as well; it is rare, so it is looked for only within the line.
        qint64 s = start;
        for (const void* cr; (cr = std::memchr(p + s, '\r', size_t(stop - s)));) {
            const qint64 at = static_cast<const char*>(cr) - p;
            if (at + 1 == stop && lf) break;  // the CR of a CR LF
            spans.push_back({s, qint32(at - s), 1});
            s = at + 1;
        }
        if (s < stop || lf) {
            const bool crlf = lf && stop > s && p[stop - 1] == '\r';
            const qint64 len = stop - s - (crlf ? 1 : 0);
            spans.push_back({s, qint32(len), lf ? (crlf ? 2 : 1) : 0});
        }
        start = stop + 1;
    }
    return spans;
}

QByteArrayList SplitLines(const QByteArray& bytes) {
    QByteArrayList lines;
    const std::vector<LineSpan> spans = IndexLines(bytes);
    lines.reserve(qsizetype(spans.size()));
    for (const LineSpan& s : spans) lines.append(QByteArray(bytes.constData() + s.pos, s.len));
    return lines;
}

QByteArray JoinLines(const QByteArrayList& lines) {
    qsizetype total = 0;
    for (const QByteArray& l : lines) total += l.size() + 2;
    QByteArray out(total, Qt::Uninitialized);
    char* d = out.data();
    for (const QByteArray& l : lines) {
        memcpy(d, l.constData(), size_t(l.size()));
        d += l.size();
        *d++ = '\r';
        *d++ = '\n';
    }
    return out;
}

QByteArray JoinLines(const QStringList& lines) {
    QByteArrayList bytes;
    bytes.reserve(lines.size());
    for (const QString& l : lines) bytes.append(l.toLatin1());
    return JoinLines(bytes);
}

}  // namespace DeckText
