/*
 * Sets two runoff summaries side by side and formats the result as text or CSV. CompareOutputs
 * checks that both outputs have summary rows and hands them to CompareRuns, which matches rows by
 * station name and occurrence and has Pair build each result row. ComparisonLines and
 * ComparisonCsv read the finished rows and do no matching of their own.
 */
#include "core/runs/RunComparison.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "core/results/Csv.h"
#include "core/results/ResultsText.h"

namespace {

// At least one of a and b must be given, since the name and operation are read from b, or from a
// when b is null.
StationComparison Pair(const SummaryRow* a, const SummaryRow* b) {
    StationComparison s;
    const SummaryRow& named = b ? *b : *a;
    s.station = named.station;
    s.operation = named.operation;
    s.in = a && b ? StationComparison::In::Both
           : a    ? StationComparison::In::EarlierOnly
                  : StationComparison::In::LaterOnly;
    if (a) {
        s.peakA = a->peakFlow;
        s.timeA = a->peakTime;
    }
    if (b) {
        s.peakB = b->peakFlow;
        s.timeB = b->peakTime;
    }
    // Peaks of 200 and then 150 give a change of -50 and -25 percent. Dividing by the absolute
    // value keeps the sign of the percentage that of the change, and an earlier peak of 0 leaves
    // it empty.
    if (s.peakA && s.peakB) {
        s.change = *s.peakB - *s.peakA;
        if (*s.peakA != 0) s.percent = *s.change / std::abs(*s.peakA) * 100.0;
    }
    return s;
}

QString Percent(const std::optional<double>& p) {
    if (!p) return {};
    return (*p > 0 ? QStringLiteral("+") : QString()) + QString::number(*p, 'f', 1) + u'%';
}

}  // namespace

RunComparison CompareRuns(const RunoffSummary& earlier, const RunoffSummary& later) {
    RunComparison c;
    // Returns with comparable still false and no rows, so callers need to look at problem first.
    if (earlier.units != later.units) {
        c.problem = QStringLiteral("the units differ");
        return c;
    }
    c.comparable = true;
    c.units = later.units;
    // The n-th row of a station in one run pairs with its n-th in the other.
    auto occurrences = [](const RunoffSummary& s) {
        // Counts from 0 within each name: stations A, B, A give 0, 0, 1.
        std::vector<int> n(s.rows.size());
        QHash<QString, int> seen;
        for (size_t i = 0; i < s.rows.size(); ++i) n[i] = seen[s.rows[i].station]++;
        return n;
    };
    const std::vector<int> na = occurrences(earlier);
    QHash<QString, std::vector<size_t>> inLater;
    // Indexes are added in row order, so the element at position k is the station's occurrence k.
    for (size_t j = 0; j < later.rows.size(); ++j) inLater[later.rows[j].station].push_back(j);
    std::vector<long> partnerOfA(earlier.rows.size(), -1);
    std::vector<long> partnerOfB(later.rows.size(), -1);
    for (size_t i = 0; i < earlier.rows.size(); ++i) {
        const auto it = inLater.constFind(earlier.rows[i].station);
        // An occurrence the later run does not have stays at -1. With A three times earlier and
        // twice later, the third has count 2 against a size of 2 and finds no partner.
        if (it != inLater.constEnd() && size_t(na[i]) < it->size()) {
            partnerOfA[i] = long((*it)[size_t(na[i])]);
            partnerOfB[size_t(partnerOfA[i])] = long(i);
        }
    }
    // Earlier-only stations come after the paired station they followed.
    std::vector<std::vector<size_t>> after(later.rows.size() + 1);
    long lastPaired = -1;
    for (size_t i = 0; i < earlier.rows.size(); ++i) {
        if (partnerOfA[i] >= 0)
            lastPaired = partnerOfA[i];
        else
            after[size_t(lastPaired + 1)].push_back(i);
    }
    for (size_t i : after[0]) c.rows.push_back(Pair(&earlier.rows[i], nullptr));
    for (size_t j = 0; j < later.rows.size(); ++j) {
        const long a = partnerOfB[j];
        c.rows.push_back(Pair(a >= 0 ? &earlier.rows[size_t(a)] : nullptr, &later.rows[j]));
        for (size_t i : after[j + 1]) c.rows.push_back(Pair(&earlier.rows[i], nullptr));
    }
    return c;
}

RunComparison CompareOutputs(const RunOutput& earlier, const RunOutput& later) {
    // A summary without rows is treated like a missing one.
    if (!earlier.summary || earlier.summary->rows.empty() || !later.summary ||
        later.summary->rows.empty()) {
        RunComparison c;
        c.problem = QStringLiteral("no runoff summary");
        return c;
    }
    return CompareRuns(*earlier.summary, *later.summary);
}

QString PresenceText(StationComparison::In in) {
    switch (in) {
        case StationComparison::In::EarlierOnly:
            return QStringLiteral("only in the earlier run");
        case StationComparison::In::LaterOnly:
            return QStringLiteral("only in the later run");
        case StationComparison::In::Both:
            break;
    }
    return {};
}

QStringList ComparisonLines(const RunComparison& c, const DeckCodec& codec) {
    auto cell = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    constexpr qsizetype kStationColumns = 8;
    QStringList lines;
    for (const StationComparison& s : c.rows) {
        // Multi-byte code pages are measured in encoded bytes. The padding is done by hand because
        // the width argument of arg counts QChars; a name wider than 8 columns gets none and
        // pushes its line to the right.
        const qsizetype columns =
            codec.isMultiByte() ? codec.byteLength(s.station) : s.station.size();
        const QString station =
            s.station + QString(std::max<qsizetype>(0, kStationColumns - columns), u' ');
        QString line = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                           .arg(station)
                           .arg(cell(ValueText(s.peakA)), 10)
                           .arg(cell(ValueText(s.peakB)), 10)
                           .arg(cell(ChangeText(s.change)), 10)
                           .arg(cell(Percent(s.percent)), 8)
                           .arg(cell(ValueText(s.timeA)), 7)
                           .arg(cell(ValueText(s.timeB)), 7);
        if (s.in != StationComparison::In::Both) line += QStringLiteral("  ") + PresenceText(s.in);
        lines << line;
    }
    return lines;
}

QByteArray ComparisonCsv(const RunComparison& c) {
    QByteArray out = Csv::Record(
        {QStringLiteral("station"), QStringLiteral("peak A"), QStringLiteral("peak B"),
         QStringLiteral("change"), QStringLiteral("percent"), QStringLiteral("time of peak A"),
         QStringLiteral("time of peak B"), QStringLiteral("flow unit"), QStringLiteral("note")});
    const QString unit = UnitNamesOf(c.units).flow;
    // The plus sign is taken off so that the change reads as a plain number, and missing values
    // become empty cells instead of "-". The unit is repeated on each row.
    for (const StationComparison& s : c.rows)
        out += Csv::Record({s.station, ValueText(s.peakA), ValueText(s.peakB),
                            ChangeText(s.change).remove(u'+'),
                            s.percent ? QString::number(*s.percent, 'f', 2) : QString(),
                            ValueText(s.timeA), ValueText(s.timeB), unit, PresenceText(s.in)});
    return out;
}
