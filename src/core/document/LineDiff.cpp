#include "core/document/LineDiff.h"

#include <algorithm>

#include "core/document/Deck.h"

namespace LineDiff {

std::vector<Hunk> Differences(const QByteArrayList& from, const QByteArrayList& to, int maxEdits,
                              qint64 maxWork) {
    const int n = int(from.size()), m = int(to.size());
    int lead = 0, trail = 0;
    while (lead < n && lead < m && from.at(lead) == to.at(lead)) ++lead;
    while (trail < n - lead && trail < m - lead && from.at(n - 1 - trail) == to.at(m - 1 - trail))
        ++trail;
    const int N = n - lead - trail, M = m - lead - trail;
    if (N == 0 && M == 0) return {};
    const auto same = [&](int x, int y) { return from.at(lead + x) == to.at(lead + y); };

    // trace[d][k + d]: the furthest x on diagonal k (x - y) reached with d edits.
    std::vector<std::vector<int>> trace;
    const auto down = [&](const std::vector<int>& prev, int d, int k) {
        // From diagonal k + 1 (a line put in) or k - 1 (a line taken out).
        return k == -d || (k != d && prev[size_t(k - 1 + d - 1)] < prev[size_t(k + 1 + d - 1)]);
    };
    int found = -1;
    const int maxD =
        int(std::min<qint64>({N + M, maxEdits, std::max<qint64>(1, maxWork / (N + M))}));
    for (int d = 0; d <= maxD && found < 0; ++d) {
        std::vector<int> v(size_t(2 * d + 1), 0);
        for (int k = -d; k <= d; k += 2) {
            int x = 0;
            if (d > 0) {
                const std::vector<int>& prev = trace.back();
                x = down(prev, d, k) ? prev[size_t(k + 1 + d - 1)]
                                     : prev[size_t(k - 1 + d - 1)] + 1;
            }
            int y = x - k;
            while (x < N && y < M && same(x, y)) ++x, ++y;
            v[size_t(k + d)] = x;
            if (x >= N && y >= M) {
                found = d;
                break;
            }
        }
        trace.push_back(std::move(v));
    }
    if (found < 0) return {{lead, N, lead, M}};

    // Walked back, one edit per step: a line taken out of `from` at x, or one of `to` at y
    // put in.
    struct Step {
        bool insert;
        int x, y;
    };
    std::vector<Step> steps;
    steps.reserve(size_t(found));
    int x = N, y = M;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& prev = trace[size_t(d - 1)];
        const int k = x - y;
        const bool insert = down(prev, d, k);
        const int pk = insert ? k + 1 : k - 1;
        const int px = prev[size_t(pk + d - 1)], py = px - pk;
        steps.push_back({insert, px, py});
        x = px;
        y = py;
    }
    std::vector<Hunk> hunks;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (hunks.empty() || it->x != hunks.back().oldFirst + hunks.back().oldCount ||
            it->y != hunks.back().newFirst + hunks.back().newCount)
            hunks.push_back({it->x, 0, it->y, 0});
        ++(it->insert ? hunks.back().newCount : hunks.back().oldCount);
    }
    for (Hunk& h : hunks) {
        h.oldFirst += lead;
        h.newFirst += lead;
    }
    return hunks;
}

bool ReplaceDiffering(Deck& deck, const QByteArrayList& lines) {
    QByteArrayList old;
    old.reserve(deck.count());
    for (int i = 0; i < deck.count(); ++i) old.append(deck.lineBytes(i));
    const std::vector<Hunk> hunks = Differences(old, lines);
    bool changed = false;
    // Last first, so that the earlier hunks' places in the old lines still hold.
    for (auto it = hunks.rbegin(); it != hunks.rend(); ++it)
        changed |= deck.apply(DeckChange::Splice(it->oldFirst, old.mid(it->oldFirst, it->oldCount),
                                                 lines.mid(it->newFirst, it->newCount)));
    return changed;
}

}  // namespace LineDiff
