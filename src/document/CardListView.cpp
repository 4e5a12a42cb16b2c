#include "document/CardListView.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace {

constexpr Qt::KeyboardModifiers kChoosing = Qt::ShiftModifier | Qt::ControlModifier;

}  // namespace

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
                // Shift and Ctrl with a click or an arrow only choose lines for the line
                // commands: they open nothing, and the card list keeps the focus.
                if (QGuiApplication::keyboardModifiers() & kChoosing) return;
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
    if (m_pressOnCurrent && e->button() == Qt::LeftButton && !(e->modifiers() & kChoosing) &&
        indexAt(e->position().toPoint()) == currentIndex())
        emit lineClicked();
    m_pressOnCurrent = false;
}
