/*
 * Builds a sorted list from the catalogue and turns the selected row back into a card ID. The
 * constructor fills the list once; each row shows a shortened text and carries its full entry as
 * item data, which both entries() and OK_Click read. OK and a double click share one path, which
 * emits the card ID and then hides the window. Cancel and the close box leave by signals of their
 * own, so the receiver can tell the two apart.
 */
#include "ui/insert/HEC1cards.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "core/catalogue/Catalogue.h"
#include "core/insert/CardGroups.h"
#include "ui/kit/Twips.h"

namespace {
constexpr int kEntryRole = Qt::UserRole;
}

HEC1cards::HEC1cards(const Catalogue& catalogue, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HEC1cards"));
    setWindowTitle(QStringLiteral("HEC1 commands"));
    CardFieldNum = new QListWidget(this);
    CardFieldNum->setObjectName(QStringLiteral("CardFieldNum"));
    CardFieldNum->move(Twips(120), Twips(120));
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    // The y of 0 is only a start value: resizeEvent sets the buttons' height in the window and
    // keeps their x.
    OK->setGeometry(Twips(120), 0, Twips(1215), Twips(375));
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setGeometry(Twips(1560), 0, Twips(1215), Twips(375));
    connect(OK, &QPushButton::clicked, this, &HEC1cards::OK_Click);
    connect(Cancel, &QPushButton::clicked, this, &HEC1cards::Cancel_Click);
    connect(CardFieldNum, &QListWidget::itemDoubleClicked, this, &HEC1cards::OK_Click);
    SizeTwips(this, 8364, 5544);
    fill(catalogue);
}

void HEC1cards::fill(const Catalogue& catalogue) {
    QStringList all;
    for (const CatalogueEntry& e : catalogue.entries())
        if (auto entry = CardGroups::CardListEntry(e.tag, e.description1)) all << *entry;
    // Sorts whole entries by character code, so capitals come before small letters and equal card
    // IDs follow the order of their descriptions.
    std::sort(all.begin(), all.end());
    for (const QString& entry : all) {
        // A description runs over several lines; the list shows the first, the tip all of it.
        auto* item = new QListWidgetItem(entry.section(u'\r', 0, 0).section(u'\n', 0, 0));
        item->setData(kEntryRole, entry);
        item->setToolTip(entry);
        CardFieldNum->addItem(item);
    }
}

QStringList HEC1cards::entries() const {
    QStringList out;
    for (int i = 0; i < CardFieldNum->count(); ++i)
        out << CardFieldNum->item(i)->data(kEntryRole).toString();
    return out;
}

void HEC1cards::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Margins in twips; a window smaller than them (minimised) keeps sizes at zero.
    const int w = std::max(0, width() - Twips(500));
    // In twips, at a height of 5544 the list runs from 120 to 4664 and the buttons start at 4744,
    // which leaves a gap of 80.
    const int h = std::max(0, height() - Twips(1000));
    CardFieldNum->resize(w, h);
    const int top = std::max(0, height() - Twips(800));
    OK->move(OK->x(), top);
    Cancel->move(Cancel->x(), top);
}

void HEC1cards::closeEvent(QCloseEvent* e) {
    e->accept();
    emit discarded();  // the next opening builds the list anew
}

void HEC1cards::OK_Click() {
    QListWidgetItem* item = CardFieldNum->currentItem();
    // A list can have a current item that is not selected; then nothing is emitted and the window
    // stays open.
    if (!item || !item->isSelected()) return;
    emit cardChosen(CardGroups::EntryCardId(item->data(kEntryRole).toString()));
    hide();
}

void HEC1cards::Cancel_Click() {
    hide();
    emit backToGroups();
}
