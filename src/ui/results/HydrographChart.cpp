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
    QChart* c = chart();
    c->zoomReset();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    m_time = nullptr;
    m_flow = nullptr;
    m_flowUnit = UnitNamesOf(units).flow;
    m_origin = {};
    for (const Hydrograph& h : hydrographs)
        for (const FlowOrdinate& o : h.ordinates)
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
    double maxX = 0, maxY = 0, minY = 0;
    for (const Hydrograph& h : hydrographs) {
        auto* s = new QLineSeries;
        s->setName(SeriesName(h.station, h.plan, h.ratio));
        QList<QPointF> points;
        points.reserve(qsizetype(h.ordinates.size()));
        for (const FlowOrdinate& o : h.ordinates) {
            const double x = double(m_origin.msecsTo(o.time)) / 3600000.0;
            points.append({x, o.flow});
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, o.flow);
            minY = std::min(minY, o.flow);
        }
        s->replace(points);
        c->addSeries(s);
        s->attachAxis(m_time);
        s->attachAxis(m_flow);
    }
    if (maxX <= 0) maxX = 1;
    if (maxY <= minY) maxY = minY + 1;
    m_flow->setRange(minY, maxY);
    m_flow->applyNiceNumbers();
    m_time->setRange(0, maxX);
    labelTimes(0, maxX);
    connect(m_time, &QCategoryAxis::rangeChanged, this, [this](qreal from, qreal to) {
        if (!m_labelling) labelTimes(from, to);
    });
}

void HydrographChart::labelTimes(double from, double to) {
    if (!m_time || !(to > from)) return;
    m_labelling = true;
    for (const QString& l : m_time->categoriesLabels()) m_time->remove(l);
    // Steps of whole quarters, hours and days, about six of them across.
    static const double kSteps[] = {0.25, 0.5, 1, 2, 3, 6, 12, 24, 48, 96, 168, 336, 720};
    double step = kSteps[std::size(kSteps) - 1];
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void HydrographChart::resetZoom() {
    chart()->zoomReset();
}

void HydrographChart::wheelEvent(QWheelEvent* e) {
    const QRectF area = chart()->plotArea();
    if (!m_time || !area.isValid() || e->angleDelta().y() == 0) return;
    const double factor = std::pow(0.8, e->angleDelta().y() / 120.0);
    const QPointF at = chart()->mapFromScene(mapToScene(e->position().toPoint()));
    const QPointF anchor = area.contains(at) ? at : area.center();
    QRectF r(0, 0, area.width() * factor, area.height() * factor);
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
    const QPointF v = chart()->mapToValue(at, chart()->series().first());
    emit readout(QStringLiteral("%1   %2 %3")
                     .arg(QLocale::c().toString(timeAt(v.x()), QStringLiteral("dd MMM hh:mm")),
                          QString::number(v.y(), 'f', v.y() < 10 ? 2 : 0), m_flowUnit));
}

void HydrographChart::leaveEvent(QEvent* e) {
    emit readout(QString());
    QChartView::leaveEvent(e);
}
