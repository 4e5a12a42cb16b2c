// The card list's click handling: opens the current line in the field editor or in the
// reformat editor.

#include <QFontMetrics>
#include <QRadioButton>
#include <QScrollBar>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/editor/LineDescription.h"
#include "core/reformat/ReformatEngine.h"
#include "core/session/DeckSession.h"
#include "ui/cardlist/CardListView.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/reformat/Reformat.h"

void Brimwell::DataFileList1_Click() {
    if (!m_session->mayChangeDeck()) return;  // the outside editor has the deck
    const int index = ListIndex();

    // An edit still open is stored first. Storing makes the stored line current; the line the
    // user chose becomes current again, so that the list shows what the editor will show and
    // the arrow keys go on from there.
    if (Hec1Edit* dlg = hec1EditIfLoaded(); dlg && dlg->isVisible()) {
        // Storing scrolls the list to the stored line; the line the user clicked stays where it
        // was under the pointer.
        const int top = DataFileList1->verticalScrollBar()->value();
        const int left = DataFileList1->horizontalScrollBar()->value();
        dlg->OK_Click();
        // A refused store keeps its values open, for them to be put right first.
        if (dlg->isVisible()) return;
        if (index >= 0 && ListIndex() != index)
            DataFileList1->selectionModel()->setCurrentIndex(cards()->index(index),
                                                             QItemSelectionModel::ClearAndSelect);
        DataFileList1->verticalScrollBar()->setValue(top);
        DataFileList1->horizontalScrollBar()->setValue(left);
    }
    showClickedLine(index, true);
}

void Brimwell::lineStored(int i) {
    selectLine(i);
    showClickedLine(i, false);
}

void Brimwell::showClickedLine(int index, bool openEditor) {
    if (index < 0 || index >= m_deck->count()) return;
    if (ClickOption2->isChecked()) {
        const ReformatEngine::ClickedCard card =
            ReformatEngine::CardForReformat(m_deck->lineView(index), m_deck->codec());
        (card.fixed ? Fixed : Free)->setChecked(true);
        reformat()->loadCard(card, index);
        return;
    }

    // Described by byte columns, as HEC-1 reads them; the editor decodes each field.
    const CardLine::LineDescription d =
        CardLine::describeLine(QString::fromLatin1(m_deck->lineView(index)), catalogue());
    if (d.layout == CardLine::Layout::None) return;
    if (d.layout == CardLine::Layout::Fields) (d.fixed ? Fixed : Free)->setChecked(true);
    // The card's entry becomes the catalogue's current one, which the viewer follows.
    GetVar(d.cardTag);
    if (!openEditor) return;
    Hec1Edit* dlg = hec1Edit();
    // The title box is as wide as 78 characters of this window's font.
    if (d.typingLimit > 0)
        dlg->setWholeLineWidth(QFontMetrics(font()).horizontalAdvance(QString(78, u'W')));
    dlg->showLine(index, d);
}

void Brimwell::selectLine(int i) {
    const QModelIndex idx = cards()->index(i);
    if (!idx.isValid()) return;
    DataFileList1->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    DataFileList1->scrollTo(idx);
}
