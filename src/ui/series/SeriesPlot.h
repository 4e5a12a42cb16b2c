#pragma once

// The plot beside the series editor's table: rainfall as hyetograph bars (incremental) or a
// line (cumulative), flows over time, a reservoir's storage-elevation and elevation-outflow
// curves, a table's second column over its first. Values at fault are marked in red.

#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class SeriesPlot : public QChartView {
    Q_OBJECT
  public:
    explicit SeriesPlot(QWidget* parent = nullptr);

    struct Column {
        QString id;
        QList<double> values;
        QList<int> marked;  // rows at fault
    };
    // columns side by side, as in the table; minutes: the time between values of a timed
    // series, nullopt to plot against the row number.
    void plot(const QList<Column>& columns, std::optional<double> minutes);

    // What the last plot drew, for tests: each curve's name and number of points.
    QStringList curves() const;
};
