/*
 * Judges a series by its card ID and its numbers alone, handing back a finding that names a row, a
 * rule and a message, or nullopt when the series passes. OrderFinding picks an order from the ID
 * and compares neighbouring values; CountFinding measures a count against FixedCount.
 * PairCountFinding only words a mismatch: its caller compares the counts first, with CountsPaired
 * telling which IDs that applies to. No state is shared, so the calls may come in any order.
 */
#include "core/series/SeriesRules.h"

#include <QStringList>

namespace Series {

namespace {

// Up to ten significant digits without trailing zeros, so 12.50 shows as 12.5 in a message.
QString Num(double v) {
    return QString::number(v, 'g', 10);
}

}  // namespace

std::optional<RowFinding> OrderFinding(const QString& id, std::span<const double> values) {
    enum class Order { Rising, NotFalling };
    Order order;
    QString what;
    QString rule = QStringLiteral("series-not-increasing");
    if (id == QLatin1String("PC")) {
        order = Order::NotFalling;
        rule = QStringLiteral("series-decreasing");
        what = QStringLiteral("PC is a cumulative pattern and never falls");
    } else if (id == QLatin1String("SV") || id == QLatin1String("SE") ||
               id == QLatin1String("SA")) {
        order = Order::Rising;
        what = QStringLiteral("%1 must rise from row to row, as HEC-1 interpolates in it").arg(id);
    } else if (id == QLatin1String("SQ")) {
        // Outflows below a spillway crest are often zero row after row: equal is fine.
        order = Order::NotFalling;
        what = QStringLiteral("SQ outflows never fall as storage or elevation rises");
    } else {
        return std::nullopt;
    }
    // Starts at the second value, so an empty series or a single value passes.
    for (std::size_t k = 1; k < values.size(); ++k) {
        // SV with 0, 5, 5 stops at k = 2, since 5 is not above 5; SQ with the same values passes.
        // The negated form also makes a NaN break a rising order.
        const bool bad =
            order == Order::Rising ? !(values[k] > values[k - 1]) : values[k] < values[k - 1];
        if (!bad) continue;
        // The row counts from 0 but the message from 1: k = 2 is reported as value 3 against value
        // 2.
        return RowFinding{
            int(k), rule, true,
            QStringLiteral("%1, but value %2 (%3) %4 value %5 (%6)")
                .arg(what)
                .arg(k + 1)
                .arg(Num(values[k]), order == Order::Rising ? QStringLiteral("is not above")
                                                            : QStringLiteral("is below"))
                .arg(k)
                .arg(Num(values[k - 1]))};
    }
    return std::nullopt;
}

std::optional<int> FixedCount(const QString& id) {
    if (id == QLatin1String("RX") || id == QLatin1String("RY")) return 8;
    return std::nullopt;
}

std::optional<RowFinding> CountFinding(const QString& id, int count) {
    const std::optional<int> want = FixedCount(id);
    if (!want || count == *want) return std::nullopt;
    // The smaller count is the first row out of step: 6 values of 8 point at row 6, the first one
    // missing, and 10 of 8 at row 8, the first one too many.
    return RowFinding{std::min(count, *want), QStringLiteral("series-count"), false,
                      QStringLiteral("%1 has %2 values, but the cross-section it gives takes %3 "
                                     "points")
                          .arg(id)
                          .arg(count)
                          .arg(*want)};
}

bool CountsPaired(const QString& id) {
    static const QStringList paired{QStringLiteral("SV"), QStringLiteral("SE"),
                                    QStringLiteral("SQ"), QStringLiteral("SA")};
    return paired.contains(id);
}

RowFinding PairCountFinding(const QString& id, int count, const QString& firstId, int firstCount) {
    // With 5 values against 7 this is row 5, the first that only one of the two series fills.
    return RowFinding{std::min(count, firstCount), QStringLiteral("series-pair-count"), true,
                      QStringLiteral("%1 has %2 values but %3 of the same reservoir has %4: "
                                     "HEC-1 reads them side by side, one value of each a row")
                          .arg(id)
                          .arg(count)
                          .arg(firstId)
                          .arg(firstCount)};
}

}  // namespace Series
