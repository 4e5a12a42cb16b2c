#pragma once

// The findings of a LiveCheck as a table for the DeckCheck window's list: line (from 1, as the
// card list and HEC-1's listing count), severity and message. It follows the check's updates.

#include <QAbstractTableModel>

namespace Check {

class LiveCheck;

class FindingsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { LineColumn, SeverityColumn, MessageColumn, ColumnCount };
    // The finding's 0-based line, on every column.
    static constexpr int LineRole = Qt::UserRole;
    // Its severity (Check::Severity as an int), on every column.
    static constexpr int SeverityRole = Qt::UserRole + 1;

    explicit FindingsModel(const LiveCheck& check, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const LiveCheck& m_check;
};

}  // namespace Check
