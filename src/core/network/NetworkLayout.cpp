/*
 * Places stations in two steps: flow links are reduced to one parent per station, which gives a
 * set of trees, and each tree is then walked from its root to set depths on the way up and columns
 * on the way back. Rows come last, as they need the greatest depth of all trees.
 */
#include "core/network/NetworkLayout.h"

#include <algorithm>

namespace Net {

Layout LayOut(const Network& n) {
    const std::size_t count = n.stations.size();
    Layout out;
    out.column.assign(count, 0);
    out.row.assign(count, 0);
    out.parent.assign(count, -1);
    std::vector<std::vector<int>> children(count);
    for (const Link& l : n.links) {
        if (l.kind != LinkKind::Flow || out.parent[std::size_t(l.from)] >= 0) continue;
        out.parent[std::size_t(l.from)] = l.to;
        children[std::size_t(l.to)].push_back(l.from);
    }
    // Depth from the root, then columns in one walk after the stations upstream of each.
    std::vector<int> depth(count, 0);
    int deepest = 0;
    // Runs on across roots, so each tree starts to the right of the one before.
    double nextLeaf = 0;
    struct Entry {
        int station;
        bool done;
    };
    std::vector<Entry> todo;
    for (std::size_t root = 0; root < count; ++root) {
        if (out.parent[root] >= 0) continue;
        todo.push_back({int(root), false});
        while (!todo.empty()) {
            const Entry e = todo.back();
            todo.pop_back();
            const std::vector<int>& up = children[std::size_t(e.station)];
            // A station is met twice: first it is put back as done beneath its children, then,
            // once they all have columns, it gets its own.
            if (!e.done) {
                todo.push_back({e.station, true});
                for (auto it = up.rbegin(); it != up.rend(); ++it) {
                    depth[std::size_t(*it)] = depth[std::size_t(e.station)] + 1;
                    deepest = std::max(deepest, depth[std::size_t(*it)]);
                    todo.push_back({*it, false});
                }
                continue;
            }
            // Only the first and last child count: children at columns 0.5 and 2 put the station
            // at 1.25.
            if (up.empty())
                out.column[std::size_t(e.station)] = nextLeaf++;
            else
                out.column[std::size_t(e.station)] =
                    (out.column[std::size_t(up.front())] + out.column[std::size_t(up.back())]) / 2;
        }
    }
    // Turns depth upside down: with deepest 2, roots get row 2 and the farthest stations row 0.
    for (std::size_t s = 0; s < count; ++s) out.row[s] = deepest - depth[s];
    out.columns = int(nextLeaf);
    out.rows = count ? deepest + 1 : 0;
    return out;
}

}  // namespace Net
