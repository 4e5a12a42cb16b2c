// The series editor in the main window: Edit > Edit Series..., the card list's context menu and
// the field editor's button open it on the current series card.

#include <QMenu>
#include <QMenuBar>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/series/SeriesCards.h"
#include "ui/cardlist/CardListView.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/kit/WindowPlacer.h"
#include "ui/series/SeriesEdit.h"

// One action serves both the Edit menu and the card list's context menu, so its enabled state is
// worked out again just before either one appears.
void Brimwell::buildSeries() {
    mEditSeries = new QAction(tr("Edit &Series..."), this);
    mEditSeries->setObjectName(QStringLiteral("mEditSeries"));
    mEdit->addSeparator();
    mEdit->addAction(mEditSeries);
    connect(mEditSeries, &QAction::triggered, this, &Brimwell::mEditSeries_Click);
    // The range test comes before line(i) is read, so an empty deck or no current line just greys
    // the action.
    const auto update = [this] {
        const int i = ListIndex();
        mEditSeries->setEnabled(deckMayChange() && i >= 0 && i < m_deck->count() &&
                                Series::IsSeriesId(m_deck->line(i).left(2)));
    };
    connect(mEdit, &QMenu::aboutToShow, this, update);

    DataFileList1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DataFileList1, &QWidget::customContextMenuRequested, this,
            [this, update](const QPoint& at) {
                const QModelIndex row = DataFileList1->indexAt(at);
                // The command works on ListIndex(), so a right click on another row makes that row
                // current first. A click below the last card gives an invalid index and leaves the
                // current line as the target.
                if (row.isValid() && row.row() != ListIndex()) selectLine(row.row());
                update();
                QMenu menu(this);
                menu.addAction(mEditSeries);
                menu.exec(DataFileList1->viewport()->mapToGlobal(at));
            });
}

void Brimwell::mEditSeries_Click() {
    // Asked again here because the enabled state dates from the last time a menu opened.
    if (!deckMayChange()) return;
    storeOpenEdit();
    editSeriesAt(ListIndex());
}

bool Brimwell::editSeriesAt(int line) {
    // An index outside the deck is refused before seriesEdit() would create the window.
    if (line < 0 || line >= m_deck->count()) return false;
    return seriesEdit()->openAt(line);
}

SeriesEdit* Brimwell::seriesEdit() {
    if (!m_seriesEdit)
        m_seriesEdit = m_placer->manage(new SeriesEdit(*m_deck, *this, *m_platform.prompt, this));
    return m_seriesEdit;
}
