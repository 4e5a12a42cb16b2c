#include "core/document/DeckText.h"

#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DeckText {

namespace {

struct Ends {
    qint64 lfs = 0, crs = 0, crlfs = 0;
};

// How many LF bytes and CR bytes there are, and with kPairs how many CR LF pairs, sixteen bytes
// at a time where the processor allows.
template <bool kPairs>
Ends CountEnds(const char* p, qint64 n) {
    Ends e;
    qint64 i = 0;
#if defined(__SSE2__)
    // Byte-wide counters, summed before any of them can pass 255.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), zero = _mm_setzero_si128();
    const auto sum = [&](__m128i counts) {
        const __m128i s = _mm_sad_epu8(counts, zero);
        return qint64(_mm_extract_epi16(s, 0)) + qint64(_mm_extract_epi16(s, 4));
    };
    // For the pairs each load has the byte after it too, for the LF that may follow a CR.
    constexpr qint64 kLoad = kPairs ? 17 : 16;
    while (i + kLoad <= n) {
        __m128i lfCount = zero, crCount = zero, crlfCount = zero;
        for (int k = 0; k < 255 && i + kLoad <= n; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i isCr = _mm_cmpeq_epi8(v, cr);
            lfCount = _mm_sub_epi8(lfCount, _mm_cmpeq_epi8(v, lf));
            crCount = _mm_sub_epi8(crCount, isCr);
            if constexpr (kPairs) {
                const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
                crlfCount = _mm_sub_epi8(crlfCount, _mm_and_si128(isCr, _mm_cmpeq_epi8(after, lf)));
            }
        }
        e.lfs += sum(lfCount);
        e.crs += sum(crCount);
        if constexpr (kPairs) e.crlfs += sum(crlfCount);
    }
#endif
    for (; i < n; ++i) {
        e.lfs += p[i] == '\n';
        e.crs += p[i] == '\r';
        if constexpr (kPairs) e.crlfs += p[i] == '\r' && i + 1 < n && p[i + 1] == '\n';
    }
    return e;
}

}  // namespace

std::vector<LineSpan> IndexLines(QByteArrayView bytes) {
    // One pass to count the line ends, so that the index is made once at its size, and to see
    // whether any CR could stand alone: in the usual file every CR is part of a CR LF, and the
    // lines are split at each LF alone. The CR LF pairs are counted while splitting, which
    // costs less than counting them with the rest.
    const Ends ends = CountEnds<false>(bytes.data(), bytes.size());
    std::vector<LineSpan> spans;
    spans.reserve(size_t(ends.lfs + 1));
    qint64 crlfs = 0;
    LineCursor lines(bytes, false);
    for (LineSpan s; lines.next(s);) {
        crlfs += s.end == 2;
        spans.push_back(s);
    }
    if (crlfs == ends.crs) return spans;
    // A CR alone ends a line too.
    spans.clear();
    spans.reserve(size_t(ends.lfs + ends.crs + 1));
    LineCursor any(bytes, true);
    for (LineSpan s; any.next(s);) spans.push_back(s);
    return spans;
}

LineCursor::LineCursor(QByteArrayView bytes) : m_p(bytes.data()), m_n(bytes.size()) {
    const Ends ends = CountEnds<true>(m_p, m_n);
    m_anyEnds = ends.crlfs != ends.crs;
    m_mostLines = ends.lfs + (m_anyEnds ? ends.crs : 0) + 1;
}

LineCursor::LineCursor(QByteArrayView bytes, bool loneCrs)
    : m_p(bytes.data()), m_n(bytes.size()), m_anyEnds(loneCrs) {}

bool LineCursor::nextAnyEnds(LineSpan& span) {
    for (;;) {
        if (!m_inPiece) {
            if (m_start >= m_n) return false;
            const void* lf = std::memchr(m_p + m_start, '\n', size_t(m_n - m_start));
            m_lf = lf != nullptr;
            m_stop = lf ? static_cast<const char*>(lf) - m_p : m_n;
            m_at = m_start;
            m_inPiece = true;
        }
        const qint64 s = m_at;
        if (const void* cr = std::memchr(m_p + s, '\r', size_t(m_stop - s))) {
            const qint64 at = static_cast<const char*>(cr) - m_p;
            if (at + 1 != m_stop || !m_lf) {  // not the CR of a CR LF
                span = {s, quint32(at - s), 1};
                m_at = at + 1;
                return true;
            }
        }
        m_inPiece = false;
        m_start = m_stop + 1;
        if (s < m_stop || m_lf) {
            const bool crlf = m_lf && m_stop > s && m_p[m_stop - 1] == '\r';
            span = {s, quint32(m_stop - s - (crlf ? 1 : 0)), quint32(m_lf ? (crlf ? 2 : 1) : 0)};
            return true;
        }
    }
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
