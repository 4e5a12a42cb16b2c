#pragma once

// The texts of the results: column heads with their units, cells, series names and the CSV
// documents, shared by the window and its exports.

#include <QByteArray>
#include <QStringList>
#include <vector>

#include "core/results/RunOutput.h"
#include "core/results/SummaryChange.h"

struct UnitNames {
    QString flow, area, stage;
};
UnitNames UnitNamesOf(UnitSystem units);

// A value as read ("1234", "13.5"), or empty when it was not read.
QString ValueText(const std::optional<double>& v);
// A change with its sign ("+120", "-0.25", "0").
QString ChangeText(const std::optional<double>& v);

// The runoff summary's columns, and the change columns after them when asked.
enum SummaryColumn {
    kOperation,
    kStation,
    kPeakFlow,
    kPeakTime,
    kAverage6,
    kAverage24,
    kAverage72,
    kArea,
    kMaxStage,
    kMaxStageTime,
    kFlowChange,
    kTimeChange,
};
QStringList SummaryHeads(UnitSystem units, bool withChanges);
std::optional<double> SummaryValue(const SummaryRow& row, int column);
// change: the row's change since an earlier run, or null when there is no earlier run.
QStringList SummaryCells(const SummaryRow& row, const PeakChange* change);

QStringList RatioHeads(const RatioSummary& ratios, UnitSystem units);
QStringList RatioCells(const RatioRow& row, size_t ratioCount);

// "SUB1", or "SUB1 plan 1 ratio 0.50" where the table names them.
QString SeriesName(const QString& station, const QString& plan, const QString& ratio);
// The same named by its run, when two runs are plotted: "SUB1 (run of 14:02)".
QString RunSeriesName(const Hydrograph& h, const QString& run);

// The summary in the given order of its rows (all, in their order, when order is empty).
QByteArray SummaryCsv(const RunoffSummary& summary, const SummaryChanges* changes,
                      const std::vector<int>& order = {});
// The multi-plan and multi-ratio summary: the columns RatioHeads gives, a row per station and
// plan, in the given order of its rows (all, in their order, when order is empty).
QByteArray RatioCsv(const RatioSummary& ratios, UnitSystem units,
                    const std::vector<int>& order = {});
// One row per date and time that any of the hydrographs has, one flow column per hydrograph,
// headed by its name in names (by SeriesName when names has none for it).
QByteArray HydrographsCsv(const std::vector<Hydrograph>& hydrographs, UnitSystem units,
                          const QStringList& names = {});
