#pragma once

// Where a hydrograph plot looks first: the span of time in which any plotted flow is above 1%
// of its own peak (one ordinate more on each side, so the rise and the tail show), and a flow
// axis with headroom over the highest peak. Points are (hours, flow), in time order.

#include <QList>
#include <QPointF>
#include <optional>

struct PlotSpan {
    double from = 0, to = 1;         // hours
    double lowest = 0, highest = 1;  // flow, highest with headroom
};

// fraction: of each series' own peak. Series without a positive peak count whole.
PlotSpan FitSpan(const QList<QList<QPointF>>& series, double fraction = 0.01);
// The whole of every series, with the same headroom.
PlotSpan FullSpan(const QList<QList<QPointF>>& series);
// The flow at x, straight between the two ordinates around it; none outside the series.
std::optional<double> FlowAt(const QList<QPointF>& points, double x);
