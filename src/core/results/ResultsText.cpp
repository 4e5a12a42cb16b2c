/*
 * Turns decoded results into text: heads and cells for the summary and ratio tables, series names,
 * and CSV documents built from those same heads and cells. Numbers pass through ValueText or
 * ChangeText, so a value that was not read becomes an empty cell. Heads and cells are made by
 * separate functions and must agree in order and count, since a CSV record is matched to its head
 * by position alone.
 */
#include "core/results/ResultsText.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <map>

#include "core/results/Csv.h"

UnitNames UnitNamesOf(UnitSystem units) {
    switch (units) {
        case UnitSystem::English:
            return {QStringLiteral("cfs"), QStringLiteral("sq mi"), QStringLiteral("ft")};
        case UnitSystem::Metric:
            return {QStringLiteral("m3/s"), QStringLiteral("sq km"), QStringLiteral("m")};
        case UnitSystem::Unknown:
            break;
    }
    // The same phrase stands for all three quantities, so a head reads "Peak flow (units not
    // read)" instead of showing a guessed unit.
    const QString unknown = QStringLiteral("units not read");
    return {unknown, unknown, unknown};
}

namespace {

// QString::number(v, 'g', 12), faster for the values of an output. Their shortest digits that
// read back are few, and std::to_chars gives those without Qt's big-number arithmetic; a value
// of more than 12 such digits may round a tie otherwise, and zero drops its sign: Qt does those.
QString General12(double v) {
    char b[40];
    const auto shortest = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific);
    int digits = 0;
    // Counts the digits of the mantissa only, passing over sign and point and stopping at the
    // exponent: 13.5 is written 1.35e+01 and counts three.
    for (const char* c = b; c < shortest.ptr && *c != 'e'; ++c) digits += *c >= '0' && *c <= '9';
    if (v != 0 && shortest.ec == std::errc() && digits <= 12) {
        const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 12);
        if (r.ec == std::errc()) return QString::fromLatin1(b, r.ptr - b);
    }
    return QString::number(v, 'g', 12);
}

}  // namespace

QString ValueText(const std::optional<double>& v) {
    return v ? General12(*v) : QString();
}

QString ChangeText(const std::optional<double>& v) {
    if (!v) return {};
    // Differences of printed decimals carry binary noise: round to what was printed.
    const double r = std::round(*v * 1e6) / 1e6;
    // The plus is added by hand because number formatting writes only the minus. A change of
    // -0.0000001 rounds to negative zero, which the test replaces with plain zero, so the text is
    // "0".
    return (r > 0 ? QStringLiteral("+") : QString()) + General12(r == 0 ? 0.0 : r);
}

// The heads follow the order of SummaryColumn, which SummaryCells walks; a column added to one
// must be added to the others at the same place.
QStringList SummaryHeads(UnitSystem units, bool withChanges) {
    const UnitNames u = UnitNamesOf(units);
    QStringList h{QStringLiteral("Operation"),
                  QStringLiteral("Station"),
                  QStringLiteral("Peak flow (%1)").arg(u.flow),
                  QStringLiteral("Time of peak (hours)"),
                  QStringLiteral("6-hour average (%1)").arg(u.flow),
                  QStringLiteral("24-hour average (%1)").arg(u.flow),
                  QStringLiteral("72-hour average (%1)").arg(u.flow),
                  QStringLiteral("Basin area (%1)").arg(u.area),
                  QStringLiteral("Maximum stage (%1)").arg(u.stage),
                  QStringLiteral("Time of maximum stage (hours)")};
    if (withChanges)
        h << QStringLiteral("Change in peak flow (%1)").arg(u.flow)
          << QStringLiteral("Change in time of peak (hours)");
    return h;
}

// Gives the numeric columns by their SummaryColumn number. The operation, the station, the two
// change columns and any number out of range give none.
std::optional<double> SummaryValue(const SummaryRow& row, int column) {
    switch (column) {
        case kPeakFlow:
            return row.peakFlow;
        case kPeakTime:
            return row.peakTime;
        case kAverage6:
            return row.average6;
        case kAverage24:
            return row.average24;
        case kAverage72:
            return row.average72;
        case kArea:
            return row.area;
        case kMaxStage:
            return row.maxStage;
        case kMaxStageTime:
            return row.maxStageTime;
        default:
            return std::nullopt;
    }
}

// Yields ten cells when change is null and twelve otherwise, so it has to be null exactly when the
// heads were made without changes.
QStringList SummaryCells(const SummaryRow& row, const PeakChange* change) {
    QStringList c{OperationLabel(row.operation), row.station};
    // Counts through the enum's values, so the numeric columns must stay contiguous from kPeakFlow
    // to kMaxStageTime.
    for (int col = kPeakFlow; col <= kMaxStageTime; ++col) c << ValueText(SummaryValue(row, col));
    if (change) {
        // A new station has nothing to be compared with, and "new" in both cells tells it from a
        // change left empty because a value was not read.
        if (change->isNew)
            c << QStringLiteral("new") << QStringLiteral("new");
        else
            c << ChangeText(change->flow) << ChangeText(change->time);
    }
    return c;
}

// Four fixed columns, then a flow and a time column for each ratio. RatioCsv works back from this
// layout to the number of ratios.
QStringList RatioHeads(const RatioSummary& ratios, UnitSystem units) {
    const UnitNames u = UnitNamesOf(units);
    QStringList h{QStringLiteral("Operation"), QStringLiteral("Station"),
                  QStringLiteral("Basin area (%1)").arg(u.area), QStringLiteral("Plan")};
    size_t count = ratios.ratios.size();
    // A row may hold more flows than there are ratios in the list; the larger count keeps a column
    // for each of them.
    for (const RatioRow& r : ratios.rows) count = std::max(count, r.peakFlow.size());
    for (size_t i = 0; i < count; ++i) {
        // A ratio that was read names its column, as in "Ratio 0.5"; one that is missing or was
        // not read is named by its place, counted from 1, as in "Ratio 2".
        const QString name = i < ratios.ratios.size() && ratios.ratios[i]
                                 ? QStringLiteral("Ratio %1").arg(ValueText(ratios.ratios[i]))
                                 : QStringLiteral("Ratio %1").arg(i + 1);
        h << QStringLiteral("%1 peak flow (%2)").arg(name, u.flow)
          << QStringLiteral("%1 time of peak (hours)").arg(name);
    }
    return h;
}

QStringList RatioCells(const RatioRow& row, size_t ratioCount) {
    QStringList c{OperationLabel(row.operation), row.station, ValueText(row.area),
                  QString::number(row.plan)};
    for (size_t i = 0; i < ratioCount; ++i) {
        // Flow and time are tested separately, as the two lists can differ in length; short ones
        // are padded with empty cells to keep later columns under their heads.
        c << (i < row.peakFlow.size() ? ValueText(row.peakFlow[i]) : QString());
        c << (i < row.peakTime.size() ? ValueText(row.peakTime[i]) : QString());
    }
    return c;
}

QString SeriesName(const QString& station, const QString& plan, const QString& ratio) {
    QString n = station;
    if (!plan.isEmpty()) n += QStringLiteral(" plan ") + plan;
    if (!ratio.isEmpty()) n += QStringLiteral(" ratio ") + ratio;
    return n;
}

QString RunSeriesName(const Hydrograph& h, const QString& run) {
    // Both texts go into one arg call, so a "%2" inside a station name is not taken for a
    // placeholder.
    return QStringLiteral("%1 (%2)").arg(SeriesName(h.station, h.plan, h.ratio), run);
}

QByteArray SummaryCsv(const RunoffSummary& summary, const SummaryChanges* changes,
                      const std::vector<int>& order) {
    // Changes are looked up by row index, so a list of another length cannot be matched to the
    // summary; the change columns are then left out altogether.
    const bool withChanges = changes && changes->rows.size() == summary.rows.size();
    QByteArray out = Csv::Record(SummaryHeads(summary.units, withChanges));
    const auto add = [&](size_t i) {
        // Skips an order entry beyond the rows; a negative one becomes a huge size_t and is
        // skipped too.
        if (i >= summary.rows.size()) return;
        out +=
            Csv::Record(SummaryCells(summary.rows[i], withChanges ? &changes->rows[i] : nullptr));
    };
    if (order.empty())
        for (size_t i = 0; i < summary.rows.size(); ++i) add(i);
    else
        for (int i : order) add(size_t(i));
    return out;
}

QByteArray RatioCsv(const RatioSummary& ratios, UnitSystem units, const std::vector<int>& order) {
    const QStringList heads = RatioHeads(ratios, units);
    // Undoes the layout of RatioHeads: ten heads less the four fixed ones leave six, which is
    // three ratios. The 4 must follow any change to the fixed columns.
    const size_t count = size_t(heads.size() - 4) / 2;
    QByteArray out = Csv::Record(heads);
    const auto add = [&](size_t i) {
        if (i < ratios.rows.size()) out += Csv::Record(RatioCells(ratios.rows[i], count));
    };
    if (order.empty())
        for (size_t i = 0; i < ratios.rows.size(); ++i) add(i);
    else
        for (int i : order) add(size_t(i));
    return out;
}

QByteArray HydrographsCsv(const std::vector<Hydrograph>& hydrographs, UnitSystem units,
                          const QStringList& names) {
    const UnitNames u = UnitNamesOf(units);
    QStringList heads{QStringLiteral("Day"), QStringLiteral("Month"), QStringLiteral("Time")};
    // Keyed by the full date and time, so ordinates of different hydrographs at the same moment
    // share a row and the rows come out in time order, whatever the order of the input.
    std::map<QDateTime, std::vector<std::optional<double>>> rows;
    for (size_t k = 0; k < hydrographs.size(); ++k) {
        const Hydrograph& h = hydrographs[k];
        const QString name = qsizetype(k) < names.size() ? names[qsizetype(k)]
                                                         : SeriesName(h.station, h.plan, h.ratio);
        heads << QStringLiteral("%1 flow (%2)").arg(name, u.flow);
        for (const FlowOrdinate& o : h.ordinates) {
            auto& r = rows[o.time];
            // Widens a row on first use, with empty values for hydrographs that have no ordinate
            // at this time. If one hydrograph repeats a time, its later flow replaces the earlier.
            r.resize(hydrographs.size());
            r[k] = o.flow;
        }
    }
    QByteArray out = Csv::Record(heads);
    // The C locale gives English month names, such as JAN, whatever the user's language.
    const QLocale c = QLocale::c();
    for (auto& [time, flows] : rows) {
        flows.resize(hydrographs.size());
        QStringList cells{QString::number(time.date().day()),
                          c.monthName(time.date().month(), QLocale::ShortFormat).toUpper(),
                          time.time().toString(QStringLiteral("HHmm"))};
        for (const auto& f : flows) cells << ValueText(f);
        out += Csv::Record(cells);
    }
    return out;
}
