/*
 * Pairs the rows of two runoff summaries by station and order of appearance, then subtracts the
 * earlier peaks from the new ones. A count of rows used per station drives the pairing and
 * afterwards shows which earlier rows found no partner.
 */
#include "core/results/SummaryChange.h"

#include <QHash>

namespace {

std::optional<double> Difference(std::optional<double> now, std::optional<double> earlier) {
    if (!now || !earlier) return std::nullopt;
    return *now - *earlier;
}

}  // namespace

SummaryChanges CompareSummaries(const RunoffSummary& earlier, const RunoffSummary& now) {
    SummaryChanges c;
    c.comparable = earlier.units == now.units;
    QHash<QString, std::vector<const SummaryRow*>> before;
    for (const SummaryRow& r : earlier.rows) before[r.station].push_back(&r);
    QHash<QString, size_t> used;
    for (const SummaryRow& r : now.rows) {
        PeakChange p;
        const auto it = before.constFind(r.station);
        size_t& k = used[r.station];
        if (it == before.constEnd() || k >= it->size()) {
            p.isNew = true;
        } else {
            const SummaryRow* e = (*it)[k];
            // Rows are still paired when units differ, so new and gone stations are reported
            // without changes.
            if (c.comparable) {
                p.flow = Difference(r.peakFlow, e->peakFlow);
                p.time = Difference(r.peakTime, e->peakTime);
            }
        }
        ++k;
        c.rows.push_back(p);
    }
    // used now holds how many rows each station has in the new run.
    QHash<QString, size_t> seen;
    // With three earlier rows and two new ones, the third (2 >= 2) is gone.
    for (const SummaryRow& r : earlier.rows)
        if (seen[r.station]++ >= used.value(r.station)) c.gone << r.station;
    return c;
}
