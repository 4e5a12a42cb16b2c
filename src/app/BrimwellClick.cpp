// The card list's click handling: opens the current line in the field editor or in the
// reformat editor.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "app/Brimwell.h"
#include "document/CardListView.h"
#include "document/Deck.h"
#include "editor/FieldBox.h"
#include "editor/Hec1Edit.h"
#include "reformat/FixCRLF.h"
#include "reformat/Reformat.h"
#include "util/CardUtil.h"

namespace {

constexpr int kIdLineLimit = 800;

QString TwoDigits(int i) {
    return (QStringLiteral("00") + QString::number(i)).right(2);
}

}  // namespace

void Brimwell::DataFileList1_Click() {
    if (m_restoringCurrent) return;
    const int index = ListIndex();

    // An edit still open is stored first. Storing makes the stored line current; the line the
    // user chose becomes current again, so that the list shows what the editor will show and
    // the arrow keys go on from there.
    if (Hec1Edit* dlg = hec1EditIfLoaded(); dlg && dlg->isVisible()) {
        dlg->OK_Click();
        if (index >= 0 && ListIndex() != index) {
            QScopedValueRollback quiet(m_restoringCurrent, true);
            DataFileList1->selectionModel()->setCurrentIndex(cards()->index(index),
                                                             QItemSelectionModel::ClearAndSelect);
        }
    }
    if (index < 0 || index >= m_deck->count()) return;
    const QString line = m_deck->line(index);

    if (ClickOption2->isChecked()) {
        Reformat* r = reformat();
        const bool fixed = !line.contains(u',');
        (fixed ? r->Fixed : r->Free)->setChecked(true);
        (fixed ? Fixed : Free)->setChecked(true);
        r->IDcode1->setText(line.left(2).toUpper());
        QString text = line.mid(2);
        FixCRLF(text);
        // Only its effect on the text counts: a leading comma goes in free format.
        CardUtil::SplitCardFields(text, Fixed->isChecked());
        r->PasteText->setPlainText(text);
        r->Reformatted->clear();
        r->show();
        r->raise();
        return;
    }

    Hec1Edit* dlg = hec1Edit();
    dlg->IndexNumber->setText(QString::number(index));
    QString cardId;
    if (line.startsWith(u'*')) {
        dlg->ClearFields(0);
        dlg->Field[0]->setText(line);
        dlg->placeWholeLineAtFieldRow();
        dlg->CardID->setText(QString());
    } else {
        if (line.size() < 2) return;
        cardId = line.left(2);
        QString rest = line.mid(2);
        dlg->CardID->setText(cardId);
        if (cardId == QLatin1String("ID")) {
            dlg->ClearFields(0);
            dlg->Field[0]->setText(rest);
            dlg->Field[0]->setTypingLimit(kIdLineLimit);
            dlg->setWholeLineWidth(QFontMetrics(font()).horizontalAdvance(QString(78, u'W')));
            dlg->placeWholeLineAtFieldRow();
        } else if (cardId == QLatin1String("KK") || cardId == QLatin1String("KM")) {
            dlg->ClearFields(0);
            dlg->Field[0]->setText(rest);
            dlg->placeWholeLineAtFieldRow();
        } else if (cardId == QLatin1String("ZZ")) {
            dlg->ClearFields(0);
        } else {
            const bool fixed = !rest.contains(u',');
            (fixed ? Fixed : Free)->setChecked(true);
            (fixed ? dlg->Fixed : dlg->Free)->setChecked(true);
            int count = 0;
            // Every value of a long free line is kept here; the editor shows the first ten.
            const QStringList fields = CardUtil::SplitCardFields(rest, Fixed->isChecked(), &count);
            dlg->ClearFields(1);
            for (int i = 1; i <= count && i <= 10; ++i) {
                const QString tag = cardId + u'.' + TwoDigits(i);
                dlg->Field[i]->setText(i - 1 < fields.size() ? fields[i - 1] : QString());
                dlg->Var[i]->setText(GetVar(tag));
                Hec1Edit::showDescription(dlg->Des[i], GetDes(0));
            }
        }
    }
    GetVar(cardId + QStringLiteral(".00"));
    Hec1Edit::showDescription(dlg->CardDescription, GetDes(0));
    dlg->openEdit(index);
}
