/*
 * Draws hydrographs as line series over shared time and flow axes, with x counted in hours from
 * the earliest ordinate of all lines. Both public plot calls build a list of Line and hand it to
 * plotLines, which rebuilds the chart from nothing and keeps the points in series order for the
 * read-out. showSpan sets the visible ranges, and later zooming comes back through the time axis's
 * rangeChanged signal to labelTimes. A null m_time means that nothing is plotted.
 */
#include "ui/results/HydrographChart.h"

#include <QCategoryAxis>
#include <QCoreApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/results/PlotFit.h"
#include "core/results/ResultsText.h"

HydrographChart::HydrographChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("Hydrograph"));
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    setMinimumSize(360, 240);
}

void HydrographChart::plot(const std::vector<Hydrograph>& hydrographs, UnitSystem units,
                           const QString& message) {
    // Each Line points into the caller's vector, so the list must not outlive this call; plotLines
    // copies the ordinates out.
    std::vector<Line> lines;
    for (const Hydrograph& h : hydrographs)
        lines.push_back({&h, SeriesName(h.station, h.plan, h.ratio), false});
    plotLines(lines, units, message);
}

void HydrographChart::plotCompared(const std::vector<Hydrograph>& hydrographs, const QString& name,
                                   const std::vector<Hydrograph>& other, const QString& otherName,
                                   UnitSystem units, const QString& message) {
    // This run goes first: plotLines must have collected the solid lines' colours before it
    // reaches the dashed ones.
    std::vector<Line> lines;
    for (const Hydrograph& h : hydrographs) lines.push_back({&h, RunSeriesName(h, name), false});
    for (const Hydrograph& h : other) lines.push_back({&h, RunSeriesName(h, otherName), true});
    plotLines(lines, units, message);
}

void HydrographChart::plotLines(const std::vector<Line>& lines, UnitSystem units,
                                const QString& message) {
    QChart* c = chart();
    c->zoomReset();
    c->removeAllSeries();
    // removeAxis hands ownership back to the caller, hence the delete. The members are nulled
    // next, so an early return leaves no pointer to a deleted axis.
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    m_time = nullptr;
    m_flow = nullptr;
    m_points.clear();
    m_flowUnit = UnitNamesOf(units).flow;
    m_origin = {};
    for (const Line& l : lines)
        for (const FlowOrdinate& o : l.hydrograph->ordinates)
            if (!m_origin.isValid() || o.time < m_origin) m_origin = o.time;
    if (!m_origin.isValid()) {
        c->setTitle(message);
        return;
    }
    c->setTitle(QString());
    m_time = new QCategoryAxis;
    m_time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_time->setTitleText(QStringLiteral("Date and time"));
    m_flow = new QValueAxis;
    m_flow->setTitleText(QStringLiteral("Flow (%1)").arg(m_flowUnit));
    c->addAxis(m_time, Qt::AlignBottom);
    c->addAxis(m_flow, Qt::AlignLeft);
    // The other run's line of a station takes the colour of this run's.
    std::vector<QColor> colours;
    for (const Line& l : lines) {
        auto* s = new QLineSeries;
        s->setName(l.name);
        QList<QPointF> points;
        points.reserve(qsizetype(l.hydrograph->ordinates.size()));
        // Milliseconds become hours: an ordinate 90 minutes after m_origin gets x = 1.5.
        for (const FlowOrdinate& o : l.hydrograph->ordinates)
            points.append({double(m_origin.msecsTo(o.time)) / 3600000.0, o.flow});
        // A line series joins its points in list order, so they must run forward in time.
        std::sort(points.begin(), points.end(),
                  [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        s->replace(points);
        // m_points must stay index for index with chart()->series(); readoutAt pairs them by
        // position.
        m_points << points;
        // The series joins the chart before the rest: the chart's theme gives it its colour here,
        // and attachAxis needs both series and axis in the same chart.
        c->addSeries(s);
        s->attachAxis(m_time);
        s->attachAxis(m_flow);
        if (!l.dashed) {
            colours.push_back(s->color());
        } else {
            QPen pen = s->pen();
            // Position among the dashed lines: with 3 solid lines, the line at index 4 gives k = 1
            // and takes the second solid colour. One with no counterpart keeps its theme colour.
            const size_t k = size_t(m_points.size() - 1) - colours.size();
            if (k < colours.size()) pen.setColor(colours[k]);
            pen.setStyle(Qt::DashLine);
            s->setPen(pen);
        }
    }
    const PlotSpan full = FullSpan(m_points);
    m_fullTime = {full.from, full.to};
    m_fullFlow = {full.lowest, full.highest};
    const PlotSpan fit = FitSpan(m_points);
    showSpan(fit.from, fit.to, fit.lowest, fit.highest);
    // Connected after the first showSpan, which labels the axis itself. m_labelling stops range
    // changes raised during relabelling from starting another round.
    connect(m_time, &QCategoryAxis::rangeChanged, this, [this](qreal from, qreal to) {
        if (!m_labelling) labelTimes(from, to);
    });
}

void HydrographChart::showSpan(double from, double to, double lowest, double highest) {
    if (!m_time) return;
    m_flow->setRange(lowest, highest);
    // Rounds the flow range out to even tick values, so flowRange() may be wider than what was
    // passed in; the time range stays exact.
    m_flow->applyNiceNumbers();
    m_time->setRange(from, to);
    labelTimes(from, to);
}

QPointF HydrographChart::timeRange() const {
    return m_time ? QPointF(m_time->min(), m_time->max()) : QPointF();
}

QPointF HydrographChart::flowRange() const {
    return m_flow ? QPointF(m_flow->min(), m_flow->max()) : QPointF();
}

bool HydrographChart::isDashed(int i) const {
    const QList<QAbstractSeries*> all = chart()->series();
    auto* l = i >= 0 && i < all.size() ? qobject_cast<QLineSeries*>(all[i]) : nullptr;
    return l && l->pen().style() == Qt::DashLine;
}

QString HydrographChart::readoutAt(double x) const {
    QStringList parts{QLocale::c().toString(timeAt(x), QStringLiteral("dd MMM hh:mm"))};
    const QList<QAbstractSeries*> all = chart()->series();
    for (qsizetype i = 0; i < all.size() && i < m_points.size(); ++i) {
        // A series without a flow at x is left out, and the unit is added only when at least one
        // flow was found. Flows under 10 show two decimals: 3.456 reads 3.46, 123.4 reads 123.
        const std::optional<double> q = FlowAt(m_points[i], x);
        if (!q) continue;
        parts << QStringLiteral("%1 %2").arg(all[i]->name(),
                                             QString::number(*q, 'f', std::abs(*q) < 10 ? 2 : 0));
    }
    return parts.join(QStringLiteral("   ")) +
           (parts.size() > 1 ? QStringLiteral(" ") + m_flowUnit : QString());
}

void HydrographChart::labelTimes(double from, double to) {
    if (!m_time || !(to > from)) return;
    m_labelling = true;
    // categoriesLabels() returns a copy, so removing labels does not disturb the loop.
    for (const QString& l : m_time->categoriesLabels()) m_time->remove(l);
    // Steps of whole quarters, hours and days, about six of them across.
    static const double kSteps[] = {0.25, 0.5, 1, 2, 3, 6, 12, 24, 48, 96, 168, 336, 720};
    double step = kSteps[std::size(kSteps) - 1];
    // Takes the smallest step that divides the span into 7 or fewer: 48 hours gives 8 at step 6
    // but 4 at step 12, so 12 is used.
    for (double s : kSteps)
        if ((to - from) / s <= 7) {
            step = s;
            break;
        }
    while ((to - from) / step > 50) step *= 2;  // a range beyond every step
    // Ticks fall on the clock: count the hours from the first day's midnight.
    const double offset = m_origin.time().msecsSinceStartOfDay() / 3600000.0;
    const QLocale c = QLocale::c();
    m_time->setStartValue(from);
    // With an origin at 06:30 the offset is 6.5; from 0 at step 6 the first t is 12, placed at x =
    // 5.5 and labelled 12:00.
    for (double t = std::ceil((from + offset) / step) * step; t - offset <= to; t += step) {
        const QDateTime when = timeAt(t - offset);
        m_time->append(c.toString(when, QStringLiteral("dd MMM hh:mm")), t - offset);
    }
    m_labelling = false;
}

int HydrographChart::seriesCount() const {
    return int(chart()->series().size());
}

QStringList HydrographChart::seriesNames() const {
    QStringList n;
    for (QAbstractSeries* s : chart()->series()) n << s->name();
    return n;
}

qsizetype HydrographChart::pointCount() const {
    qsizetype n = 0;
    for (QAbstractSeries* s : chart()->series())
        if (auto* l = qobject_cast<QLineSeries*>(s)) n += l->count();
    return n;
}

void HydrographChart::settle() {
    // The null receiver delivers pending layout requests of every object at once, without waiting
    // for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void HydrographChart::resetZoom() {
    // Drops the chart's own zoom state before the full ranges are set; with nothing plotted,
    // showSpan then returns at once.
    chart()->zoomReset();
    // Everything, not the first view: that was fitted to the flows.
    showSpan(m_fullTime.x(), m_fullTime.y(), m_fullFlow.x(), m_fullFlow.y());
}

void HydrographChart::wheelEvent(QWheelEvent* e) {
    const QRectF area = chart()->plotArea();
    if (!m_time || !area.isValid() || e->angleDelta().y() == 0) return;
    // One wheel notch is 120 units: forward gives 0.8 and zooms in, backward gives 1.25 and zooms
    // out.
    const double factor = std::pow(0.8, e->angleDelta().y() / 120.0);
    const QPointF at = chart()->mapFromScene(mapToScene(e->position().toPoint()));
    const QPointF anchor = area.contains(at) ? at : area.center();
    QRectF r(0, 0, area.width() * factor, area.height() * factor);
    // Keeps the anchor at the same fraction of the view: with left 100, width 400 and anchor 200,
    // the new left is 120 and the width 320, a quarter across both times.
    r.moveTopLeft({anchor.x() - (anchor.x() - area.left()) * factor,
                   anchor.y() - (anchor.y() - area.top()) * factor});
    chart()->zoomIn(r);
    e->accept();
}

void HydrographChart::mouseMoveEvent(QMouseEvent* e) {
    QChartView::mouseMoveEvent(e);
    const QPointF at = chart()->mapFromScene(mapToScene(e->position().toPoint()));
    if (!m_time || chart()->series().isEmpty() || !chart()->plotArea().contains(at)) {
        emit readout(QString());
        return;
    }
    // The series share both axes, so the first one serves to convert the position for all.
    const QPointF v = chart()->mapToValue(at, chart()->series().first());
    emit readout(readoutAt(v.x()));
}

void HydrographChart::leaveEvent(QEvent* e) {
    emit readout(QString());
    QChartView::leaveEvent(e);
}
