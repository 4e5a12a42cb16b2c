#include "document/CardListView.h"

#include <QMouseEvent>

CardListView::CardListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);  // a deck of a million lines opens at once
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CardListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid()) emit lineClicked();
            });
}

void CardListView::mousePressEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    m_pressOnCurrent = at.isValid() && at == currentIndex();
    QListView::mousePressEvent(e);
}

void CardListView::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    // A click on the line that is already current changes nothing, so Qt says nothing.
    if (m_pressOnCurrent && e->button() == Qt::LeftButton &&
        indexAt(e->position().toPoint()) == currentIndex())
        emit lineClicked();
    m_pressOnCurrent = false;
}
