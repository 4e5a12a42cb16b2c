#pragma once

// The plot of hydrographs: flow against date and time, one line per hydrograph, with a legend.
// It opens on the span where any flow is above 1% of its peak, with headroom over the highest
// peak; the wheel zooms about the pointer, a dragged rectangle zooms into it, resetZoom()
// shows everything. The read-out under the pointer gives the time and each series' flow.
// Two runs are overlaid by plotCompared(): the other run's lines dashed, each named by its run.
// The time axis is labelled by the printed dates and times themselves (no time zone ever
// shifts them).

#include <QChartView>
#include <QDateTime>
#include <vector>

#include "core/results/RunOutput.h"

class QCategoryAxis;
class QValueAxis;

class HydrographChart : public QChartView {
    Q_OBJECT
  public:
    explicit HydrographChart(QWidget* parent = nullptr);

    // Plots these, or shows message instead when there are none.
    void plot(const std::vector<Hydrograph>& hydrographs, UnitSystem units,
              const QString& message = {});
    // This run's hydrographs and the other run's, each series named "STATION (NAME)".
    void plotCompared(const std::vector<Hydrograph>& hydrographs, const QString& name,
                      const std::vector<Hydrograph>& other, const QString& otherName,
                      UnitSystem units, const QString& message = {});
    // The ranges shown now: time in hours from the first ordinate, and flow.
    QPointF timeRange() const;
    QPointF flowRange() const;
    // What the read-out says at x hours.
    QString readoutAt(double x) const;
    // Whether series i is drawn dashed (the other run's).
    bool isDashed(int i) const;
    int seriesCount() const;
    QStringList seriesNames() const;
    qsizetype pointCount() const;
    void resetZoom();
    // Lays out what is pending (the legend's markers appear only then), for a picture now.
    void settle();
    // The date and time at x (hours after the first plotted ordinate).
    QDateTime timeAt(double x) const { return m_origin.addMSecs(qint64(x * 3600000.0)); }

  signals:
    // The place under the pointer, or an empty text when it left the plot.
    void readout(const QString& text);

  protected:
    void wheelEvent(QWheelEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    struct Line {
        const Hydrograph* hydrograph;
        QString name;
        bool dashed;
    };
    void plotLines(const std::vector<Line>& lines, UnitSystem units, const QString& message);
    void labelTimes(double from, double to);
    void showSpan(double from, double to, double lowest, double highest);

    QCategoryAxis* m_time = nullptr;
    QValueAxis* m_flow = nullptr;
    QDateTime m_origin;
    QString m_flowUnit;
    bool m_labelling = false;
    QList<QList<QPointF>> m_points;  // by series
    QPointF m_fullTime, m_fullFlow;
};
