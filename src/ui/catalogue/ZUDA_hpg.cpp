/*
 * Shows one catalogue model in four side-by-side lists, one column each, and keeps their selection
 * and scrolling in step. Control runs two ways: showCurrent() carries the catalogue's current
 * entry into the lists and the text box, and userSelected() carries a user's selection back to the
 * catalogue and across to the other lists. m_syncing keeps the first from setting off the second.
 * m_shown and m_stale record what is on display, so that work for a hidden window waits until
 * showEvent().
 */
#include "ui/catalogue/ZUDA_hpg.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueModel.h"
#include "ui/kit/Twips.h"
#include "ui/kit/UiKit.h"

ZUDA_hpg::ZUDA_hpg(Catalogue& catalogue, QWidget* parent)
    : QWidget(parent, Qt::Window), m_catalogue(catalogue) {
    setObjectName(QStringLiteral("ZUDA_hpg"));
    setWindowTitle(QStringLiteral("ZUDA HPG file reader"));
    move(Twips(108), Twips(396));
    resize(Twips(9648), Twips(6336));

    m_model = new CatalogueModel(&m_catalogue, this);
    auto makeList = [this](const char* name, int column, int left, int width) {
        auto* list = new QListView(this);
        list->setObjectName(QLatin1String(name));
        list->setModel(m_model);
        list->setModelColumn(column);
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Scrolling by item makes the scroll bar's value a row number, which is why copying the
        // value from list to list lines up the same entries.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        list->setWordWrap(false);
        PlaceTwips(list, left, 360, width, 5424);
        // Has to follow setModel(), which gives the list the selection model connected here.
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, list] { userSelected(list); });
        return list;
    };
    CardFieldNum = makeList("CardFieldNum", CatalogueModel::TagColumn, 120, 1215);
    VarName = makeList("VarName", CatalogueModel::NameColumn, 1560, 1215);
    VarDescription = makeList("VarDescription", CatalogueModel::Description1Column, 2880, 7095);
    VarDescription2 = makeList("VarDescription2", CatalogueModel::Description2Column, 4200, 7095);

    // The lists scroll together, so that a row of one stands beside the same entry in the
    // others wherever they show past Text1.
    const QList<QListView*> lists{CardFieldNum, VarName, VarDescription, VarDescription2};
    for (QListView* from : lists) {
        // The echo dies out by itself: if one list moves to 12, the others are set to 12 and
        // signal in turn, but setting a bar to the value it already has raises nothing.
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [lists, from](int v) {
            for (QListView* to : lists)
                if (to != from) to->verticalScrollBar()->setValue(v);
        });
    }

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(UiKit::Courier(7.8));
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 128));
    pal.setColor(QPalette::Text, Qt::black);
    Text1->setPalette(pal);
    Text1->setPlainText(QStringLiteral("Text1\r\n"));
    PlaceTwips(Text1, 480, 960, 5532, 4692);
    Text1->raise();
}

void ZUDA_hpg::catalogueReset() {
    m_model->reset();
    // After a reload the same index may stand for a different entry, so the old one must not count
    // as shown.
    m_shown = -1;
    m_stale = true;
    if (isVisible()) showCurrent();
}

void ZUDA_hpg::followCurrent() {
    // The index alone is not enough: the view can be behind although the number matches, as after
    // a reload.
    if (!m_stale && m_shown == m_catalogue.current()) return;
    m_stale = true;
    if (isVisible()) showCurrent();
}

void ZUDA_hpg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_stale) showCurrent();
}

void ZUDA_hpg::showCurrent() {
    const Catalogue& cat = m_catalogue;
    const int i = cat.current();
    // Each selection made below raises selectionChanged; with the flag up userSelected() ignores
    // it instead of writing back to the catalogue.
    m_syncing = true;
    for (QListView* list : {CardFieldNum, VarName, VarDescription, VarDescription2}) {
        QItemSelectionModel* sel = list->selectionModel();
        if (i < 0) {
            sel->clear();
            continue;
        }
        const QModelIndex idx = m_model->index(i, list->modelColumn());
        if (sel->currentIndex() != idx || !sel->isSelected(idx))
            sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    }
    // The row goes to the top: below it Text1 covers most of the lists.
    if (i >= 0) CardFieldNum->scrollTo(m_model->index(i, 0), QAbstractItemView::PositionAtTop);
    m_syncing = false;
    if (i >= 0) {
        const CatalogueEntry& e = cat.at(i);
        Text1->setPlainText(e.name + QLatin1String("\r\n") + e.description1);
    }
    m_shown = i;
    m_stale = false;
}

void ZUDA_hpg::userSelected(QListView* list) {
    if (m_syncing) return;
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    // A selection that was just cleared also arrives here; the catalogue then keeps its current
    // entry.
    if (rows.isEmpty()) return;
    const int row = rows.first().row();
    m_catalogue.setCurrent(row);
    // A click leaves the clicked list where it is; the others scroll with it.
    m_syncing = true;
    for (QListView* other : {CardFieldNum, VarName, VarDescription, VarDescription2}) {
        if (other == list) continue;
        other->selectionModel()->setCurrentIndex(m_model->index(row, other->modelColumn()),
                                                 QItemSelectionModel::ClearAndSelect);
    }
    m_syncing = false;
    const CatalogueEntry& e = m_catalogue.at(row);
    Text1->setPlainText(e.name + QLatin1String("\r\n") + e.description1);
    // With the row noted as shown, a later followCurrent() for the same entry returns at once and
    // doesn't scroll the clicked row to the top.
    m_shown = row;
    m_stale = false;
}
