/*
 * Keeps the raw bytes with two parallel tables of line starts and ends, from which the reading
 * methods cut what they are asked for. setBytes has to rebuild both tables whenever the bytes
 * change, because the stored offsets are used without a check against the bytes. Latin-1 gives one
 * character per byte, so a byte offset within a line is also its character index. The static tab
 * functions work on any string and follow the same tab stops as the width count.
 */
#include "core/run/OutputText.h"

#include <algorithm>
#include <cstring>

#include "core/util/FileKind.h"

bool OutputText::load(const QString& path, QString* error) {
    QByteArray bytes;
    if (!FileKind::ReadRegularFile(path, &bytes, error)) return false;
    setBytes(std::move(bytes));
    return true;
}

void OutputText::setBytes(QByteArray bytes) {
    m_bytes = std::move(bytes);
    m_starts.clear();
    m_ends.clear();
    m_maxColumns = 0;
    m_hasTabs = false;
    const char* p = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    // A rough count of lines avoids growing the tables many times over.
    m_starts.reserve(size_t(n / 64 + 1));
    m_ends.reserve(size_t(n / 64 + 1));
    // One search of the whole file, so that without tabs no line is searched for them again.
    const bool hasTab = n > 0 && std::memchr(p, '\t', size_t(n)) != nullptr;
    m_hasTabs = hasTab;
    qsizetype start = 0;
    // Each turn takes one line. "a\r\nb\rc" gives the ranges 0-1, 3-4 and 5-6; a line end at the
    // very end leaves start at n, and the loop stops.
    while (start < n) {
        const void* lf = std::memchr(p + start, '\n', size_t(n - start));
        qsizetype stop = lf ? static_cast<const char*>(lf) - p : n;
        qsizetype next = lf ? stop + 1 : n;
        // A CR ends the line too: before the LF it belongs to the line end, elsewhere it
        // ends a line of its own.
        if (const void* cr = std::memchr(p + start, '\r', size_t(stop - start))) {
            const qsizetype at = static_cast<const char*>(cr) - p;
            // A CR as the last byte of the file takes the other branch as well, since stop is then
            // n and next is already past it.
            if (at + 1 != stop) {
                stop = at;
                next = at + 1;
            } else {
                stop = at;
            }
        }
        m_starts.push_back(start);
        m_ends.push_back(stop);
        qsizetype cols = stop - start;
        if (hasTab && cols > 0 && std::memchr(p + start, '\t', size_t(cols))) {
            // The width is counted anew from column 0: "a\tb" goes 1, 8, 9.
            cols = 0;
            for (qsizetype i = start; i < stop; ++i)
                cols = p[i] == '\t' ? (cols / kTabWidth + 1) * kTabWidth : cols + 1;
        }
        if (cols > m_maxColumns) m_maxColumns = cols;
        start = next;
    }
}

QString OutputText::line(qsizetype i) const {
    if (i < 0 || i >= lineCount()) return {};
    return QString::fromLatin1(m_bytes.constData() + m_starts[size_t(i)], lineLength(i));
}

qsizetype OutputText::lineLength(qsizetype i) const {
    if (i < 0 || i >= lineCount()) return 0;
    return m_ends[size_t(i)] - m_starts[size_t(i)];
}

QString OutputText::lineMid(qsizetype i, qsizetype from, qsizetype n) const {
    const qsizetype len = lineLength(i);
    // from is limited first, so that len - from cannot be negative. A line number out of range
    // gives len 0 and returns before the tables are touched.
    from = std::clamp<qsizetype>(from, 0, len);
    n = std::clamp<qsizetype>(n, 0, len - from);
    if (n == 0) return {};
    return QString::fromLatin1(m_bytes.constData() + m_starts[size_t(i)] + from, n);
}

OutputText::Pos OutputText::end() const {
    if (m_starts.empty()) return {};
    return {lineCount() - 1, lineLength(lineCount() - 1)};
}

QString OutputText::text(Pos a, Pos b) const {
    if (b < a) std::swap(a, b);
    // Without lines the upper bound in clamp would be -1, below its lower bound, which std::clamp
    // does not allow.
    if (m_starts.empty()) return {};
    const auto clamp = [this](Pos p) {
        p.line = std::clamp<qsizetype>(p.line, 0, lineCount() - 1);
        p.index = std::clamp<qsizetype>(p.index, 0, lineLength(p.line));
        return p;
    };
    a = clamp(a);
    b = clamp(b);
    const char* p = m_bytes.constData();
    qsizetype total = 0;
    // Counts whole lines, so it may exceed the text that is copied; it only spares out from
    // growing again and again.
    for (qsizetype l = a.line; l <= b.line; ++l) total += lineLength(l) + 1;
    QString out;
    out.reserve(total);
    for (qsizetype l = a.line; l <= b.line; ++l) {
        const qsizetype from = l == a.line ? a.index : 0;
        const qsizetype to = l == b.line ? b.index : lineLength(l);
        out += QLatin1StringView(p + m_starts[size_t(l)] + from, to - from);
        if (l != b.line) out += u'\n';
    }
    return out;
}

QString OutputText::allText() const {
    return text({}, end());
}

QString OutputText::ExpandTabs(const QString& line) {
    if (!line.contains(u'\t')) return line;
    QString out;
    out.reserve(line.size() + kTabWidth);
    for (QChar c : line) {
        // With 3 characters in out a tab becomes 5 blanks; at a tab stop it becomes a full 8.
        if (c == u'\t')
            out += QString(kTabWidth - out.size() % kTabWidth, u' ');
        else
            out += c;
    }
    return out;
}

qsizetype OutputText::IndexToColumn(const QString& line, qsizetype index) {
    qsizetype col = 0;
    const qsizetype n = std::min(index, line.size());
    for (qsizetype i = 0; i < n; ++i)
        col = line[i] == u'\t' ? (col / kTabWidth + 1) * kTabWidth : col + 1;
    // Places past the end count one column each: index 5 in "ab" gives 2 + 3 = 5.
    return col + std::max<qsizetype>(0, index - n);
}

qsizetype OutputText::ColumnToIndex(const QString& line, qsizetype col) {
    qsizetype c = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // next is the column just after this character, so a tab answers for all the columns it
        // covers: in "a\tb" columns 1 to 7 give index 1, and column 8 gives index 2.
        const qsizetype next = line[i] == u'\t' ? (c / kTabWidth + 1) * kTabWidth : c + 1;
        if (col < next) return i;
        c = next;
    }
    return line.size();
}
