#include "core/document/DeckText.h"

#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DeckText {

namespace {

// Every line end found by memchr; a lone CR ends a line too, looked for within each line.
void IndexAnyEnds(const char* p, qint64 n, std::vector<LineSpan>& spans) {
    qint64 start = 0;
    while (start < n) {
        const void* lf = std::memchr(p + start, '\n', size_t(n - start));
        const qint64 stop = lf ? static_cast<const char*>(lf) - p : n;
        qint64 s = start;
        for (const void* cr; (cr = std::memchr(p + s, '\r', size_t(stop - s)));) {
            const qint64 at = static_cast<const char*>(cr) - p;
            if (at + 1 == stop && lf) break;  // the CR of a CR LF
            spans.push_back({s, quint32(at - s), 1});
            s = at + 1;
        }
        if (s < stop || lf) {
            const bool crlf = lf && stop > s && p[stop - 1] == '\r';
            const qint64 len = stop - s - (crlf ? 1 : 0);
            spans.push_back({s, quint32(len), quint32(lf ? (crlf ? 2 : 1) : 0)});
        }
        start = stop + 1;
    }
}

// How many LF and CR bytes there are, sixteen bytes at a time where the processor allows.
std::pair<qint64, qint64> CountEnds(const char* p, qint64 n) {
    qint64 lfs = 0, crs = 0, i = 0;
#if defined(__SSE2__)
    // Byte-wide counters, summed before any of them can pass 255.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
    const auto sum = [&](__m128i counts) {
        const __m128i s = _mm_sad_epu8(counts, zero);
        return qint64(_mm_extract_epi16(s, 0)) + qint64(_mm_extract_epi16(s, 4));
    };
    while (i + 16 <= n) {
        __m128i lfCount = zero, crCount = zero;
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            lfCount = _mm_sub_epi8(lfCount, _mm_cmpeq_epi8(v, lf));
            crCount = _mm_sub_epi8(crCount, _mm_cmpeq_epi8(v, cr));
        }
        lfs += sum(lfCount);
        crs += sum(crCount);
    }
#endif
    for (; i < n; ++i) {
        lfs += p[i] == '\n';
        crs += p[i] == '\r';
    }
    return {lfs, crs};
}

}  // namespace

std::vector<LineSpan> IndexLines(QByteArrayView bytes) {
    std::vector<LineSpan> spans;
    const char* p = bytes.data();
    const qint64 n = bytes.size();
    // One pass to count the line ends, so that the index is made once at its size, and to see
    // whether any CR could stand alone: in the usual file every CR is part of a CR LF, and the
    // lines are split at each LF with one memchr a line.
    const auto [lfs, crs] = CountEnds(p, n);
    spans.reserve(size_t(lfs + 1));
    qint64 start = 0, crlfs = 0;
    while (start < n) {
        const void* lf = std::memchr(p + start, '\n', size_t(n - start));
        if (!lf) {
            spans.push_back({start, quint32(n - start), 0});
            break;
        }
        const qint64 stop = static_cast<const char*>(lf) - p;
        const bool crlf = stop > start && p[stop - 1] == '\r';
        crlfs += crlf;
        spans.push_back({start, quint32(stop - start - crlf), quint32(crlf ? 2 : 1)});
        start = stop + 1;
    }
    if (crlfs == crs) return spans;
    spans.clear();
    spans.reserve(size_t(lfs + crs + 1));
    IndexAnyEnds(p, n, spans);
    return spans;
}

QByteArrayList SplitLines(const QByteArray& bytes) {
    QByteArrayList lines;
    const std::vector<LineSpan> spans = IndexLines(bytes);
    lines.reserve(qsizetype(spans.size()));
    for (const LineSpan& s : spans) lines.append(QByteArray(bytes.constData() + s.pos, s.len));
    return lines;
}

QByteArray JoinLines(const QByteArrayList& lines, const QByteArray& lineEnd) {
    const qsizetype endSize = lineEnd.size();
    qsizetype total = 0;
    for (const QByteArray& l : lines) total += l.size() + endSize;
    QByteArray out(total, Qt::Uninitialized);
    char* d = out.data();
    for (const QByteArray& l : lines) {
        memcpy(d, l.constData(), size_t(l.size()));
        d += l.size();
        memcpy(d, lineEnd.constData(), size_t(endSize));
        d += endSize;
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
