#include "core/cardlist/LineSearch.h"

#include <algorithm>

namespace LineSearch {

std::optional<Found> Find(qsizetype count, const std::function<QString(qsizetype)>& line,
                          const QString& needle, Match from, Direction direction,
                          Qt::CaseSensitivity cs) {
    if (needle.isEmpty() || count <= 0) return std::nullopt;
    const bool inside = from.line >= 0 && from.line < count;
    if (direction == Direction::Forward) {
        if (inside) {
            const qsizetype col = line(from.line).indexOf(needle, from.column + 1, cs);
            if (col >= 0) return Found{{from.line, col, needle.size()}, false};
        }
        const qsizetype first = inside ? from.line + 1 : 0;
        for (qsizetype i = first; i < count; ++i)
            if (const qsizetype col = line(i).indexOf(needle, 0, cs); col >= 0)
                return Found{{i, col, needle.size()}, false};
        if (!inside) return std::nullopt;
        // Round the end: from the top down to the start line's part before the start.
        for (qsizetype i = 0; i <= from.line; ++i) {
            const qsizetype col = line(i).indexOf(needle, 0, cs);
            if (col >= 0 && (i < from.line || col <= from.column))
                return Found{{i, col, needle.size()}, true};
        }
        return std::nullopt;
    }
    if (inside && from.column > 0) {
        const qsizetype col = line(from.line).lastIndexOf(needle, from.column - 1, cs);
        if (col >= 0) return Found{{from.line, col, needle.size()}, false};
    }
    const qsizetype last = inside ? from.line - 1 : count - 1;
    for (qsizetype i = last; i >= 0; --i)
        if (const qsizetype col = line(i).lastIndexOf(needle, -1, cs); col >= 0)
            return Found{{i, col, needle.size()}, false};
    if (!inside) return std::nullopt;
    for (qsizetype i = count - 1; i >= from.line; --i) {
        const qsizetype col = line(i).lastIndexOf(needle, -1, cs);
        if (col >= 0 && (i > from.line || col >= from.column))
            return Found{{i, col, needle.size()}, true};
    }
    return std::nullopt;
}

std::optional<qsizetype> LineNumber(const QString& text, qsizetype count) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 1 || n > count) return std::nullopt;
    return qsizetype(n);
}

}  // namespace LineSearch
