/*
 * Works out the axis ranges of a hydrograph plot and reads a flow between two ordinates. FitSpan
 * starts from FullSpan, keeps its flow axis and narrows only the time axis. FlowAt stands apart
 * from both and needs its points in time order.
 */
#include "core/results/PlotFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A tenth over the peak, so that it does not touch the frame.
constexpr double kHeadroom = 1.1;

void Flows(const QList<QList<QPointF>>& series, PlotSpan& s) {
    // Starting at zero makes the axis begin at zero unless some flow is negative. Flows from 0 to
    // 200 give 0 to 220; flows that are all zero give 0 to 1.
    double lo = 0, hi = 0;
    for (const QList<QPointF>& points : series)
        for (const QPointF& p : points) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
    s.lowest = lo;
    s.highest = hi > 0 ? hi * kHeadroom : lo + 1;
}

}  // namespace

PlotSpan FullSpan(const QList<QList<QPointF>>& series) {
    PlotSpan s;
    double from = std::numeric_limits<double>::max(), to = std::numeric_limits<double>::lowest();
    for (const QList<QPointF>& points : series)
        for (const QPointF& p : points) {
            from = std::min(from, p.x());
            to = std::max(to, p.x());
        }
    // Without a point the two limits are still crossed; zeros here make the span 0 to 1.
    if (from > to) from = to = 0;
    s.from = from;
    s.to = to > from ? to : from + 1;
    Flows(series, s);
    return s;
}

PlotSpan FitSpan(const QList<QList<QPointF>>& series, double fraction) {
    PlotSpan s = FullSpan(series);
    double from = std::numeric_limits<double>::max(), to = std::numeric_limits<double>::lowest();
    for (const QList<QPointF>& points : series) {
        double peak = 0;
        for (const QPointF& p : points) peak = std::max(peak, p.y());
        if (points.isEmpty()) continue;
        qsizetype first = -1, last = -1;
        if (peak > 0) {
            for (qsizetype i = 0; i < points.size(); ++i)
                if (points[i].y() > fraction * peak) {
                    if (first < 0) first = i;
                    last = i;
                }
        } else {
            first = 0;
            last = points.size() - 1;
        }
        // One ordinate wider on each side, held inside the series: with flows 0, 0, 5, 100, 3,
        // 0.5, 0 and a fraction of 0.01, indices 2 to 4 exceed 1, so 1 to 5 are shown.
        first = std::max<qsizetype>(0, first - 1);
        last = std::min(points.size() - 1, last + 1);
        from = std::min(from, points[first].x());
        to = std::max(to, points[last].x());
    }
    // Not met without points or with a single time; the full span then stays.
    if (from < to) {
        s.from = from;
        s.to = to;
    }
    return s;
}

std::optional<double> FlowAt(const QList<QPointF>& points, double x) {
    if (points.isEmpty() || x < points.front().x() || x > points.back().x()) return std::nullopt;
    const auto after = std::lower_bound(points.begin(), points.end(), x,
                                        [](const QPointF& p, double v) { return p.x() < v; });
    // At the first ordinate there is no earlier one to interpolate from.
    if (after == points.begin()) return after->y();
    const QPointF b = *after, a = *(after - 1);
    if (b.x() == a.x()) return b.y();
    return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
}
