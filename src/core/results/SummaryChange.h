#pragma once

// The change of each station's peak since an earlier run.

#include <QStringList>
#include <optional>
#include <vector>

#include "core/results/RunOutput.h"

struct PeakChange {
    bool isNew = false;                // no such station in the earlier run
    std::optional<double> flow, time;  // new minus earlier; empty when either was not read
};

struct SummaryChanges {
    std::vector<PeakChange> rows;  // one per row of the new summary, in its order
    QStringList gone;              // stations of the earlier run that are no longer there
    bool comparable = true;        // false when the units differ: no change is given
};

// Rows are paired by station; a station that appears more than once pairs its first with the
// earlier first, its second with the earlier second, and so on.
SummaryChanges CompareSummaries(const RunoffSummary& earlier, const RunoffSummary& now);
