/*
 * Draws the columns of a series as a chart, built afresh on each call of plot once the old series
 * and axes are removed. Two or more columns become curves over one shared vertical axis; a single
 * column is drawn over time or row number, as filled bars or as a line. In both forms the ranges
 * come first, then the axes are added to the chart, and the series are attached to them last.
 * curves reads the result back from the chart itself.
 */
#include "ui/series/SeriesPlot.h"

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

#include "core/series/SeriesCards.h"

namespace {

// Wording for the axis titles, and for the chart title of a single column. A kind without a case
// here shows its bare ID.
QString Quantity(const QString& id) {
    switch (Series::KindOf(id)) {
        case Series::Kind::Cumulative:
            return QStringLiteral("cumulative rainfall (PC)");
        case Series::Kind::Incremental:
            return QStringLiteral("rainfall per interval (PI)");
        case Series::Kind::Hydrograph:
            return QStringLiteral("flow (%1)").arg(id);
        case Series::Kind::UnitGraph:
            return QStringLiteral("unit hydrograph ordinate (UI)");
        case Series::Kind::Storage:
            return QStringLiteral("storage (SV)");
        case Series::Kind::Elevation:
            return QStringLiteral("elevation (SE)");
        case Series::Kind::Outflow:
            return QStringLiteral("outflow (SQ)");
        case Series::Kind::Area:
            return QStringLiteral("area (SA)");
        default:
            return id;
    }
}

QValueAxis* Axis(QChart* chart, const QString& title, Qt::Alignment side, double lo, double hi) {
    auto* a = new QValueAxis;
    a->setTitleText(title);
    // A flat series would give a range of no height, so 5 to 5 becomes 4 to 6. applyNiceNumbers
    // may then widen the range further to reach round tick values.
    if (lo == hi) {
        lo -= 1;
        hi += 1;
    }
    a->setRange(lo, hi);
    a->applyNiceNumbers();
    chart->addAxis(a, side);
    return a;
}

void Attach(QChart* chart, QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y) {
    // attachAxis needs the series and the axis to be in the same chart already, so addSeries comes
    // first and both axes must have been through Axis.
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
}

std::pair<double, double> Range(const QList<double>& v) {
    // For an empty list minmax_element returns the end iterator, which must not be dereferenced.
    if (v.isEmpty()) return {0, 1};
    const auto [lo, hi] = std::minmax_element(v.cbegin(), v.cend());
    return {*lo, *hi};
}

}  // namespace

SeriesPlot::SeriesPlot(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("SeriesPlot"));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
}

void SeriesPlot::plot(const QList<Column>& columns, std::optional<double> minutes) {
    QChart* c = chart();
    c->removeAllSeries();
    // axes() returns a list of its own, so axes can be removed while looping. removeAxis hands the
    // axis back to the caller, hence the delete; removeAllSeries has deleted the series itself.
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    if (columns.isEmpty()) return;

    const auto elevation = std::find_if(columns.cbegin(), columns.cend(), [](const Column& col) {
        return Series::KindOf(col.id) == Series::Kind::Elevation;
    });
    const bool paired = columns.size() > 1;
    if (paired) {
        // Curves over one vertical quantity: elevation where the reservoir has it, else the
        // first column; each other column has its own horizontal axis.
        const Column& y = elevation != columns.cend() ? *elevation : columns.first();
        const auto [ylo, yhi] = Range(y.values);
        QValueAxis* yAxis = Axis(c, Quantity(y.id), Qt::AlignLeft, ylo, yhi);
        int side = 0;
        for (const Column& x : columns) {
            // y refers to an element of columns, so comparing addresses skips just that column,
            // even if another has the same ID.
            if (&x == &y) continue;
            // Rows pair up to the end of the shorter column: 12 and 10 values give 10 points, and
            // marks beyond those are passed over.
            const int n = int(std::min(x.values.size(), y.values.size()));
            auto* line = new QLineSeries;
            line->setName(QStringLiteral("%1 - %2").arg(y.id, x.id));
            line->setPointsVisible(n <= 200);
            auto* bad = new QScatterSeries;
            bad->setName(QStringLiteral("at fault"));
            bad->setColor(Qt::red);
            bad->setMarkerSize(9);
            QList<QPointF> points;
            points.reserve(n);
            for (int k = 0; k < n; ++k) points.append({x.values[k], y.values[k]});
            line->replace(points);
            for (int k : x.marked + y.marked)
                if (k < n) bad->append(points[k]);
            const auto [xlo, xhi] = Range(x.values.mid(0, n));
            QValueAxis* xAxis =
                Axis(c, Quantity(x.id), side++ % 2 ? Qt::AlignTop : Qt::AlignBottom, xlo, xhi);
            Attach(c, line, xAxis, yAxis);
            // A series that was not added to the chart has no owner, so an unused one is deleted
            // here. This also keeps an empty "at fault" entry out of the legend.
            if (bad->count() > 0)
                Attach(c, bad, xAxis, yAxis);
            else
                delete bad;
        }
        c->setTitle(QStringLiteral("Curves of the reservoir or table"));
        return;
    }

    const Column& col = columns.first();
    const double step = minutes ? *minutes / 60.0 : 1.0;
    const int n = int(col.values.size());
    const auto [lo, hi] = Range(col.values);
    const bool bars = Series::KindOf(col.id) == Series::Kind::Incremental;
    // Bars fill their last interval; a line ends at its last value.
    const double xEnd = std::max(1, bars ? n : n - 1) * step;
    // Four values 15 minutes apart (a step of 0.25) need an axis to 1 hour as bars but to 0.75 as
    // a line. Without minutes the axis counts rows from 1 and reaches at least 2, so that a single
    // row still has some width.
    QValueAxis* xAxis = Axis(c, minutes ? QStringLiteral("hours") : QStringLiteral("row"),
                             Qt::AlignBottom, minutes ? 0.0 : 1.0, minutes ? xEnd : std::max(n, 2));
    QValueAxis* yAxis = Axis(c, Quantity(col.id), Qt::AlignLeft, std::min(0.0, lo), hi);
    auto x = [&](int k) { return minutes ? k * step : k + 1.0; };
    QList<QPointF> points;
    if (bars) {
        // Bars: each value held over its interval, filled down to zero.
        points.reserve(2 * n);
        // With a step of 0.25 the value at k = 2 gives two points of the same height, at 0.5 and
        // 0.75. The next value starts at 0.75 again, which draws the upright edge between them.
        for (int k = 0; k < n; ++k) {
            points.append({k * step, col.values[k]});
            points.append({(k + 1) * step, col.values[k]});
        }
        auto* upper = new QLineSeries;
        upper->replace(points);
        auto* lower = new QLineSeries;
        lower->append(0, 0);
        lower->append(n * step, 0);
        auto* area = new QAreaSeries(upper, lower);
        area->setName(col.id);
        area->setColor(QColor(70, 110, 200));
        area->setBorderColor(QColor(30, 60, 140));
        Attach(c, area, xAxis, yAxis);
    } else {
        points.reserve(n);
        for (int k = 0; k < n; ++k) points.append({x(k), col.values[k]});
        auto* line = new QLineSeries;
        line->setName(col.id);
        line->setPointsVisible(n <= 200);
        line->replace(points);
        Attach(c, line, xAxis, yAxis);
    }
    if (!col.marked.isEmpty()) {
        auto* bad = new QScatterSeries;
        bad->setName(QStringLiteral("at fault"));
        bad->setColor(Qt::red);
        bad->setMarkerSize(9);
        for (int k : col.marked)
            if (k < n) bad->append(x(k), col.values[k]);
        Attach(c, bad, xAxis, yAxis);
    }
    c->setTitle(Quantity(col.id));
}

QStringList SeriesPlot::curves() const {
    QStringList out;
    for (QAbstractSeries* s : chart()->series()) {
        // An area is counted by its upper line, which has two points a value, so four PI values
        // read "PI:8". Fault markers are listed as a curve too.
        int points = 0;
        if (auto* xy = qobject_cast<QXYSeries*>(s))
            points = int(xy->count());
        else if (auto* area = qobject_cast<QAreaSeries*>(s))
            points = int(area->upperSeries()->count());
        out.append(QStringLiteral("%1:%2").arg(s->name()).arg(points));
    }
    return out;
}
