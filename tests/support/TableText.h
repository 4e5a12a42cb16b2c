/*
 * Text is read from the view's model, not its widgets, so rows and columns keep the model's order
 * and hidden ones are included; the view must have a model set.
 */
#pragma once

// What a table view shows, as text, for tests to compare.

#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>

inline QString Cell(const QTableView* t, int row, int col) {
    return t->model()->index(row, col).data().toString();
}

inline QStringList Column(const QTableView* t, int col) {
    QStringList s;
    for (int r = 0; r < t->model()->rowCount(); ++r) s << Cell(t, r, col);
    return s;
}

// A section whose header data is not convertible to text still adds an empty string, so positions
// match column numbers.
inline QStringList Heads(const QTableView* t) {
    QStringList s;
    for (int c = 0; c < t->model()->columnCount(); ++c)
        s << t->model()->headerData(c, Qt::Horizontal).toString();
    return s;
}
