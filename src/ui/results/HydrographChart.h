#pragma once

// The plot of hydrographs: flow against date and time, one line per hydrograph, with a legend.
// The wheel zooms about the pointer, a dragged rectangle zooms into it, resetZoom() goes back.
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
    void labelTimes(double from, double to);

    QCategoryAxis* m_time = nullptr;
    QValueAxis* m_flow = nullptr;
    QDateTime m_origin;
    QString m_flowUnit;
    bool m_labelling = false;
};
