/*
 * Keeps the values as text in columns 1 and up, beside labels in column 0 that cannot be edited.
 * Changes made by code run with m_filling set, which silences the itemChanged handler; those that
 * alter values by hand or paste then emit valuesChanged once themselves, while filling, labelling
 * and marking emit nothing. A listener can therefore renew labels and marks in answer to
 * valuesChanged without setting it off again.
 */
#include "ui/series/SeriesTable.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>

#include "core/util/CardUtil.h"

namespace {

QTableWidgetItem* LabelItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(236, 236, 236));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* ValueItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The cells of a pasted text, row by row: a spreadsheet's rows split at tabs; typed text is one
// column of values split at blanks, commas and line ends.
QList<QStringList> PastedCells(const QString& text) {
    QList<QStringList> rows;
    // "\r\n" stands first, or a Windows line end would count as two breaks. Trailing blank lines
    // are dropped because copied text often ends in a line break, which would add an empty row.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!lines.isEmpty() && CardUtil::TrimBlanks(lines.last()).isEmpty()) lines.removeLast();
    // One tab anywhere makes the whole text a block, where empty cells are kept so that the
    // columns stay in line. In typed text empty parts vanish: "1, 2 3" gives three rows of one
    // value.
    if (text.contains(u'\t')) {
        for (const QString& l : lines) {
            QStringList cells = l.split(u'\t');
            for (QString& c : cells) c = CardUtil::TrimBlanks(c);
            rows.append(cells);
        }
        return rows;
    }
    for (const QString& l : lines)
        for (const QString& v :
             l.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts))
            rows.append({v});
    return rows;
}

}  // namespace

SeriesTable::SeriesTable(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("SeriesTable"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(false);
    // itemChanged also fires for a new background or tooltip, so without m_filling a mark would be
    // reported as an edit.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() > 0) emit valuesChanged();
    });
}

void SeriesTable::fill(const QStringList& ids, const QList<QStringList>& columns) {
    QScopedValueRollback filling(m_filling, true);
    clear();
    // Columns may differ in length: with 3 and 5 values the table gets 5 rows, and the first
    // column's last two cells have no item. values and mark allow for that.
    int rows = 0;
    for (const QStringList& c : columns) rows = std::max(rows, int(c.size()));
    setColumnCount(int(ids.size()) + 1);
    setRowCount(rows);
    setHorizontalHeaderLabels(QStringList{QStringLiteral("Time")} + ids);
    for (int k = 0; k < columns.size(); ++k)
        for (int r = 0; r < columns[k].size(); ++r) setItem(r, k + 1, ValueItem(columns[k][r]));
}

void SeriesTable::setRowLabels(const QStringList& labels) {
    QScopedValueRollback filling(m_filling, true);
    for (int r = 0; r < rowCount(); ++r) setItem(r, 0, LabelItem(labels.value(r)));
}

QStringList SeriesTable::values(int column) const {
    QStringList v;
    // Blank values in between are kept, so that an index in the result is still the table row:
    // "4", "", "6", "" gives three entries.
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem* item = this->item(r, column);
        v.append(item ? CardUtil::TrimBlanks(item->text()) : QString());
    }
    while (!v.isEmpty() && v.last().isEmpty()) v.removeLast();
    return v;
}

void SeriesTable::mark(int column, int row, const QString& message) {
    if (row < 0 || row >= rowCount() || column < 1 || column >= columnCount()) return;
    QScopedValueRollback filling(m_filling, true);
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = ValueItem(QString());
        setItem(row, column, it);
    }
    it->setBackground(QColor(255, 200, 200));
    // clearMarks knows a mark by its tooltip, so message must not be empty.
    it->setToolTip(message);
}

void SeriesTable::clearMarks() {
    QScopedValueRollback filling(m_filling, true);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 1; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c); it && !it->toolTip().isEmpty()) {
                it->setBackground(QBrush());
                it->setToolTip(QString());
            }
}

void SeriesTable::ensureRows(int rows) {
    if (rows > rowCount()) setRowCount(rows);
}

void SeriesTable::pasteText(const QString& text) {
    const QList<QStringList> cells = PastedCells(text);
    if (cells.isEmpty()) return;
    // Without a current cell the paste starts at the first value, and the labels in column 0 are
    // not pasted over. Four lines pasted at row index 3 need 7 rows; cells past the last column
    // are dropped.
    const int row0 = std::max(currentRow(), 0);
    const int col0 = std::max(currentColumn(), 1);
    {
        QScopedValueRollback filling(m_filling, true);
        ensureRows(row0 + int(cells.size()));
        for (int r = 0; r < cells.size(); ++r)
            for (int c = 0; c < cells[r].size() && col0 + c < columnCount(); ++c)
                setItem(row0 + r, col0 + c, ValueItem(cells[r][c]));
    }
    emit valuesChanged();
}

void SeriesTable::insertRowHere() {
    // Taken before insertRow, which moves the current cell down along with its row; setCurrentCell
    // then goes back to the new row.
    const int at = currentRow() >= 0 ? currentRow() : rowCount();
    {
        QScopedValueRollback filling(m_filling, true);
        insertRow(at);
        for (int c = 1; c < columnCount(); ++c) setItem(at, c, ValueItem(QString()));
    }
    setCurrentCell(at, std::max(currentColumn(), 1));
    emit valuesChanged();
}

void SeriesTable::deleteChosenRows() {
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) rows.append(i.row());
    if (rows.isEmpty() && currentRow() >= 0) rows.append(currentRow());
    if (rows.isEmpty()) return;
    // Several chosen cells in one row list that row more than once: 4, 2, 4 becomes 2, 4. Removal
    // then runs from the bottom, since taking out row 2 first would turn row 4 into row 3.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    {
        QScopedValueRollback filling(m_filling, true);
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) removeRow(*it);
    }
    emit valuesChanged();
}

void SeriesTable::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteText(QApplication::clipboard()->text());
        return;
    }
    if (e->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        {
            QScopedValueRollback filling(m_filling, true);
            for (QTableWidgetItem* it : selectedItems())
                if (it->column() > 0) it->setText(QString());
        }
        emit valuesChanged();
        return;
    }
    QTableWidget::keyPressEvent(e);
}
