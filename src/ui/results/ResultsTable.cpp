/*
 * Serves rows prepared beforehand to the table views, as a flat model without child items. setRows
 * swaps in heads and rows together, and data answers each role from the stored Row without
 * computing anything.
 */
#include "ui/results/ResultsTable.h"

void ResultsTable::setRows(QStringList heads, std::vector<Row> rows) {
    // The swap must stay between the begin and end calls, which make attached views drop their old
    // indexes and read the sizes again.
    beginResetModel();
    m_heads = std::move(heads);
    m_rows = std::move(rows);
    endResetModel();
}

int ResultsTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultsTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_heads.size());
}

QVariant ResultsTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) return {};
    const Row& r = m_rows[size_t(index.row())];
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // value() returns an empty string where a row has fewer texts than there are heads;
            // the sort values likewise give an invalid QVariant.
            return r.text.value(c);
        case Qt::TextAlignmentRole:
            return c >= m_right ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        case kSortRole:
            return r.sort.value(c);
        case kStationRole:
            return c == 0 ? QVariant(r.station) : QVariant();
        case kSummaryRowRole:
            return c == 0 ? QVariant(r.summary) : QVariant();
        default:
            return {};
    }
}

QVariant ResultsTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_heads.size())
        return m_heads[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ResultsTable::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}
