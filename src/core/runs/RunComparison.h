#pragma once

// Two runs' runoff summaries side by side: for each station the peak and time of peak of
// both, the change (later minus earlier) and the change in percent of the earlier peak.
// Stations are paired by name; a name that appears more than once pairs its first with the
// other run's first, and so on. Runs in other units are not compared.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/document/DeckCodec.h"
#include "core/results/RunOutput.h"

struct StationComparison {
    enum class In { Both, EarlierOnly, LaterOnly };
    In in = In::Both;
    QString station;
    Operation operation = Operation::HydrographAt;
    std::optional<double> peakA, peakB, timeA, timeB;  // A: the earlier run
    std::optional<double> change, percent;  // empty when a peak is missing (percent: or zero)
};

struct RunComparison {
    bool comparable = false;
    QString problem;  // why not: "the units differ", ...
    UnitSystem units = UnitSystem::Unknown;
    // The later run's stations in its order, each earlier-only station after the station it
    // followed in the earlier run.
    std::vector<StationComparison> rows;
};

RunComparison CompareRuns(const RunoffSummary& earlier, const RunoffSummary& later);

// The same from two outputs: a missing summary in either is the problem.
RunComparison CompareOutputs(const RunOutput& earlier, const RunOutput& later);

// "only in the earlier run", "only in the later run", or empty.
QString PresenceText(StationComparison::In in);
// One line per station: "STATION  PEAK_A  PEAK_B  CHANGE  PERCENT  TIME_A  TIME_B", a value
// not there as "-", and a station in one run only followed by PresenceText. The names are
// padded to the columns they fill in a fixed-width terminal, which in the code pages of
// two-byte characters are their bytes there (a kanji or hangul fills two).
QStringList ComparisonLines(const RunComparison& c, const DeckCodec& codec = DeckCodec());
// RFC 4180 CSV with a header row.
QByteArray ComparisonCsv(const RunComparison& c);
