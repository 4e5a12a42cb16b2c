#pragma once

// The rows of the Results window's tables as one model the views ask for cells: each cell's
// text and the value it sorts by, made once when the table is filled.

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <vector>

class QTableView;

class ResultsTable : public QAbstractTableModel {
  public:
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr int kStationRole = Qt::UserRole + 1;  // column 0 only
    // False for a row of a station with a hydrograph table only: it has no summary to export.
    static constexpr int kSummaryRowRole = Qt::UserRole + 2;  // column 0 only

    struct Row {
        QStringList text;
        QVariantList sort;  // none where a value was not read: it sorts last
        QString station;
        bool summary = false;
    };

    // Columns from rightFrom on are aligned right.
    ResultsTable(int rightFrom, QObject* parent)
        : QAbstractTableModel(parent), m_right(rightFrom) {}

    void setRows(QStringList heads, std::vector<Row> rows);
    void clear() { setRows({}, {}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QStringList m_heads;
    std::vector<Row> m_rows;
    int m_right;
};
