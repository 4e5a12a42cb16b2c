#include "core/cardlist/LineSearch.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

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

// The same for another code page: each byte that is a character alone, folded as Qt folds the
// character, where the fold is one byte again; other bytes (lead and trail bytes) stay.
FoldTable MakeFoldIn(const DeckCodec& codec) {
    FoldTable t;
    for (int c = 0; c < 256; ++c) {
        t.to[c] = static_cast<unsigned char>(c);
        const char byte = char(c);
        const QString ch = codec.decode(QByteArrayView(&byte, 1));
        if (ch.size() != 1 || ch.at(0) == QChar::ReplacementCharacter) continue;
        const QString folded(ch.at(0).toCaseFolded());
        if (folded == ch || !codec.unstorable(folded).isEmpty()) continue;
        if (const QByteArray b = codec.encode(folded); b.size() == 1)
            t.to[c] = static_cast<unsigned char>(b.at(0));
    }
    return t;
}

// Made once a code page: it takes some hundred conversions.
const FoldTable& FoldIn(const DeckCodec& codec) {
    static std::mutex guard;
    static std::map<QString, FoldTable> made;
    const std::lock_guard lock(guard);
    auto it = made.find(codec.name());
    if (it == made.end()) it = made.emplace(codec.name(), MakeFoldIn(codec)).first;
    return it->second;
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
//
// In a code page of two-byte characters the bytes are folded one by one (a trail byte too),
// which finds every match and some more: each is then taken only where it starts and ends on
// the line's characters and its two-byte characters are the needle's own bytes.
class DeckSearch {
  public:
    // needle: folded with fold, or fold null when the case matters; chars: the code page when
    // a character may take two bytes, and unfolded the needle's bytes.
    DeckSearch(const Deck& deck, QByteArray needle, const unsigned char* fold,
               const DeckCodec* chars = nullptr, QByteArray unfolded = {})
        : m_deck(deck),
          m_needle(std::move(needle)),
          m_fold(fold),
          m_chars(chars),
          m_unfolded(std::move(unfolded)) {}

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
                if (m_chars && !onCharacters(v, column)) return false;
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
        const unsigned char* fold = m_fold;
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

    // Whether the bytes matched at column of line v are whole characters of the line, the
    // two-byte ones those of the needle.
    bool onCharacters(QByteArrayView v, qsizetype column) const {
        qsizetype at = 0;
        while (at < column) at += m_chars->charLength(v, at);
        if (at != column) return false;
        const qsizetype end = column + m_needle.size();
        while (at < end) {
            const qsizetype n = m_chars->charLength(v, at);
            if (n > 1 && v.sliced(at, std::min(n, end - at)) !=
                             QByteArrayView(m_unfolded).sliced(at - column, std::min(n, end - at)))
                return false;
            at += n;
        }
        return at == end;
    }

    const Deck& m_deck;
    QByteArray m_needle;
    const unsigned char* m_fold;
    const DeckCodec* m_chars;
    QByteArray m_unfolded;
    QByteArray m_window;
};

}  // namespace

std::optional<Found> Find(const Deck& deck, const QString& needle, Match from, Direction direction,
                          Qt::CaseSensitivity cs) {
    const int count = deck.count();
    if (needle.isEmpty() || count <= 0) return std::nullopt;
    // In another code page the needle is looked for as its bytes there, and a match spans
    // them: columns are byte columns, as the ruler's.
    const DeckCodec& codec = deck.codec();
    const bool fold = cs == Qt::CaseInsensitive;
    std::optional<QByteArray> bytes;
    const FoldTable* table = nullptr;
    QByteArray unfolded;
    if (codec.isLatin1()) {
        bytes = NeedleBytes(needle, cs);
    } else if (codec.unstorable(needle).isEmpty()) {
        bytes = unfolded = codec.encode(needle);
        if (fold) {
            table = &FoldIn(codec);
            for (char& c : *bytes) c = char(table->to[uchar(c)]);
        }
    }
    if (!bytes) return std::nullopt;
    const unsigned char* folding = !fold ? nullptr : table ? table->to : Fold().to;
    DeckSearch search(deck, *bytes, folding, codec.isMultiByte() ? &codec : nullptr, unfolded);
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
