/*
 * Serves findings straight from the checker, which must outlive the model: no copy is kept, and a
 * row number is the finding's index in the checker's current list.
 */
#include "core/check/FindingsModel.h"

#include "core/check/LiveCheck.h"

namespace Check {

FindingsModel::FindingsModel(const LiveCheck& check, QObject* parent)
    : QAbstractTableModel(parent), m_check(check) {
    // The check gives all its findings anew after each edit; most edits move rows around.
    connect(&check, &LiveCheck::findingsChanged, this, [this] {
        // A reset makes views drop their selection and persistent indexes, so a selected finding
        // has to be found again afterwards.
        beginResetModel();
        endResetModel();
    });
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_check.findings().size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    // An index from before an update may lie past a shorter list: with 3 findings, row 3 gets an
    // empty value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Finding& f = m_check.findings().at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case LineColumn:
                    return f.line + 1;
                case SeverityColumn:
                    return SeverityName(f.severity);
                case MessageColumn:
                    return m_check.shownMessage(f);
            }
            return {};
        case Qt::ToolTipRole:
            return index.column() == MessageColumn ? QVariant(m_check.shownMessage(f)) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() == LineColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant();
        case LineRole:
            // Not shifted: the deck's first line gives 0 here but 1 in the Line column.
            return f.line;
        case SeverityRole:
            // Error is 0 and Warning 1, so ascending order puts errors first.
            return int(f.severity);
    }
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers stay empty, where the base class would number them.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case LineColumn:
            return QStringLiteral("Line");
        case SeverityColumn:
            return QStringLiteral("Severity");
        case MessageColumn:
            return QStringLiteral("Message");
    }
    return {};
}

}  // namespace Check
