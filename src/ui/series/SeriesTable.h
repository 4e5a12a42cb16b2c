#pragma once

// The series editor's table: a time (or row) column, then one column a series, one value a row.
// Values are text as on the cards. Ctrl+V pastes a column or a block from a spreadsheet (or
// values typed with blanks, commas or line breaks) from the current cell down, adding rows as
// needed; Delete empties the chosen cells.

#include <QTableWidget>

class SeriesTable : public QTableWidget {
    Q_OBJECT
  public:
    explicit SeriesTable(QWidget* parent = nullptr);

    // Fills the table: ids name the value columns, columns[k] their values; times the first
    // column's labels (one a row, as many as the longest column).
    void fill(const QStringList& ids, const QList<QStringList>& columns);
    void setRowLabels(const QStringList& labels);
    // A column's values, up to its last one that is not empty.
    QStringList values(int column) const;
    int valueColumns() const { return columnCount() - 1; }

    // Marks a value at fault (the message as its tooltip); clearMarks takes every mark off.
    void mark(int column, int row, const QString& message);
    void clearMarks();

    // Pastes text at the current cell as Ctrl+V does.
    void pasteText(const QString& text);
    // Inserts an empty row before the current one (at the end without one); removes the
    // chosen rows (the current one when none is chosen).
    void insertRowHere();
    void deleteChosenRows();

  signals:
    void valuesChanged();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void ensureRows(int rows);
    bool m_filling = false;
};
