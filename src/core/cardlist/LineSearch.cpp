#include "core/cardlist/LineSearch.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

#include "core/document/Deck.h"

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

namespace {

// Each Latin-1 byte as Qt folds its case, kept in Latin-1: the micro sign folds to a Greek
// letter and stands for itself here (a needle's Greek mu is turned into it).
struct FoldTable {
    unsigned char to[256];
    FoldTable() {
        for (int c = 0; c < 256; ++c) {
            const char16_t f = QChar(char16_t(c)).toCaseFolded().unicode();
            to[c] = f < 256 ? static_cast<unsigned char>(f) : static_cast<unsigned char>(c);
        }
    }
};

const FoldTable& Fold() {
    static const FoldTable table;
    return table;
}

// The needle as the bytes to look for, folded when the case does not matter; nothing when no
// Latin-1 line can hold it.
std::optional<QByteArray> NeedleBytes(const QString& needle, Qt::CaseSensitivity cs) {
    QByteArray out;
    out.reserve(needle.size());
    for (const QChar c : needle) {
        char16_t u = cs == Qt::CaseInsensitive ? c.toCaseFolded().unicode() : c.unicode();
        if (cs == Qt::CaseInsensitive && u == 0x3BC) u = 0xB5;
        if (u > 0xFF) return std::nullopt;
        out += char(u);
    }
    return out;
}

// Matches of the needle in a deck's lines, many lines at one go: runs of lines that lie one
// after another in the deck's buffer are searched whole (folded a window at a time when the
// case does not matter) and each match placed on its line; one across a line end is none.
class DeckSearch {
  public:
    DeckSearch(const Deck& deck, QByteArray needle, Qt::CaseSensitivity cs)
        : m_deck(deck), m_needle(std::move(needle)), m_fold(cs == Qt::CaseInsensitive) {}

    // The first match in lines first to end - 1 that starts at fromColumn or later on line
    // first; fn(match) says whether to stop. Returns whether fn stopped it.
    template <typename Fn>
    bool each(int first, qsizetype fromColumn, int end, const Fn& fn) {
        for (int i = first; i < end;) {
            QByteArrayView run;
            const int runEnd = m_deck.runOfLines(i, end, &run);
            int line = i;  // the line a match is placed on; matches come in order
            const bool stop = searchRun(run, [&](const char* at) {
                while (line + 1 < runEnd && m_deck.lineView(line + 1).data() <= at) ++line;
                const QByteArrayView v = m_deck.lineView(line);
                const qsizetype column = at - v.data();
                if (column + m_needle.size() > v.size()) return false;  // across a line end
                if (line == first && column < fromColumn) return false;
                return fn(Match{line, column, 0});
            });
            if (stop) return true;
            i = runEnd;
        }
        return false;
    }

  private:
    static constexpr qsizetype kWindow = 64 * 1024;

    template <typename Fn>
    bool searchRun(QByteArrayView run, const Fn& fn) {
        const qsizetype n = m_needle.size();
        if (run.size() < n) return false;
        if (!m_fold) return scan(run.data(), run.size(), run.size(), run.data(), fn);
        const unsigned char* fold = Fold().to;
        for (qsizetype start = 0; start < run.size(); start += kWindow) {
            // Each window reaches n - 1 bytes into the next, for the matches that start in it.
            const qsizetype own = std::min(kWindow, run.size() - start);
            const qsizetype size = std::min(own + n - 1, run.size() - start);
            if (size < n) break;
            m_window.resize(size);
            char* w = m_window.data();
            const auto* src = reinterpret_cast<const unsigned char*>(run.data() + start);
            for (qsizetype k = 0; k < size; ++k) w[k] = char(fold[src[k]]);
            if (scan(w, size, own, run.data() + start, fn)) return true;
        }
        return false;
    }

    // Matches starting in the first `own` bytes of hay; fn gets where each is in the deck.
    template <typename Fn>
    bool scan(const char* hay, qsizetype size, qsizetype own, const char* original, const Fn& fn) {
        const qsizetype n = m_needle.size();
        for (qsizetype k = 0; k + n <= size && k < own;) {
            const void* hit = memmem(hay + k, size_t(size - k), m_needle.constData(), size_t(n));
            if (!hit) return false;
            const qsizetype at = static_cast<const char*>(hit) - hay;
            if (at >= own) return false;
            if (fn(original + at)) return true;
            k = at + 1;
        }
        return false;
    }

    const Deck& m_deck;
    QByteArray m_needle;
    bool m_fold;
    QByteArray m_window;
};

}  // namespace

std::optional<Found> Find(const Deck& deck, const QString& needle, Match from, Direction direction,
                          Qt::CaseSensitivity cs) {
    const int count = deck.count();
    if (needle.isEmpty() || count <= 0) return std::nullopt;
    // In another code page the needle is looked for as its bytes there, and a match spans
    // them: columns are byte columns, as the ruler's. Case folds in Latin-1 only.
    const DeckCodec& codec = deck.codec();
    if (!codec.isLatin1()) {
        if (!codec.unstorable(needle).isEmpty()) return std::nullopt;
        cs = Qt::CaseSensitive;
    }
    const std::optional<QByteArray> bytes =
        codec.isLatin1() ? NeedleBytes(needle, cs) : std::optional(codec.encode(needle));
    if (!bytes) return std::nullopt;
    DeckSearch search(deck, *bytes, cs);
    const qsizetype length = bytes->size();
    const bool inside = from.line >= 0 && from.line < count;
    const int at = int(from.line);
    std::optional<Match> found;
    const auto take = [&](const Match& m) {
        found = Match{m.line, m.column, length};
        return true;
    };
    if (direction == Direction::Forward) {
        if (search.each(inside ? at : 0, inside ? from.column + 1 : 0, count, take))
            return Found{*found, false};
        if (!inside) return std::nullopt;
        // Round the end: from the top down to the start line's part before the start.
        if (search.each(0, 0, at + 1, take) && (found->line < at || found->column <= from.column))
            return Found{*found, true};
        return std::nullopt;
    }
    // Backward: the last match of a block of lines, blocks taken from the end, so that a match
    // near the start costs no more than the lines up to it.
    const auto last = [&](int first, int end, const std::function<bool(const Match&)>& accept) {
        constexpr int kBlock = 4096;
        for (int stop = end; stop > first; stop -= kBlock) {
            const int start = std::max(first, stop - kBlock);
            std::optional<Match> best;
            search.each(start, 0, stop, [&](const Match& m) {
                if (accept(m)) best = Match{m.line, m.column, length};
                return false;
            });
            if (best) return best;
        }
        return std::optional<Match>();
    };
    if (inside && from.column > 0) {
        // On the start line, a match that starts before the start.
        if (auto m = last(at, at + 1, [&](const Match& c) { return c.column <= from.column - 1; }))
            return Found{*m, false};
    }
    if (auto m = last(0, inside ? at : count, [](const Match&) { return true; }))
        return Found{*m, false};
    if (!inside) return std::nullopt;
    if (auto m = last(at, count, [](const Match&) { return true; });
        m && (m->line > at || m->column >= from.column))
        return Found{*m, true};
    return std::nullopt;
}

std::optional<qsizetype> LineNumber(const QString& text, qsizetype count) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 1 || n > count) return std::nullopt;
    return qsizetype(n);
}

}  // namespace LineSearch
