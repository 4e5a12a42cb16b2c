// The Edit menu: undo and redo over the deck's history, the line commands on the card list's
// selection; and, on opening a deck, what its recovery journal left behind.

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QUndoStack>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/document/DeckFile.h"
#include "core/document/DeckSave.h"
#include "core/undo/LineCommands.h"
#include "core/undo/Recovery.h"
#include "core/undo/RecoveryJournal.h"
#include "core/util/CardUtil.h"
#include "ui/cardlist/CardListView.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/undo/DeckUndo.h"

void Brimwell::buildEditMenu() {
    m_undo = new DeckUndo(*m_deck, this);
    m_journal = new RecoveryJournal(*m_deck, this);
    connect(m_undo, &DeckUndo::lineToShow, this, [this](int line) { showLines({line}); });
    connect(m_deck, &Deck::saved, this, [this](const QString& path) {
        m_undo->markSaved();
        m_journal->begin(path, FileIdentity::OfFile(path));
    });
    connect(m_journal, &RecoveryJournal::failed, this, [this](const QString& why) {
        m_platform.prompt->message(
            this, tr("Unsaved changes cannot be kept for recovery after a crash:\n%1").arg(why),
            QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
    });

    mEdit = menuBar()->addMenu(tr("&Edit"));
    mEdit->setObjectName(QStringLiteral("mEdit"));
    auto action = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                         void (Brimwell::*run)()) {
        QAction* a = mEdit->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    mUndo =
        action("mUndo", tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &Brimwell::mUndo_Click);
    mRedo =
        action("mRedo", tr("&Redo"),
               {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
               &Brimwell::mRedo_Click);
    mEdit->addSeparator();
    // Ctrl+X stays Exit.
    mCutLines = action("mCutLines", tr("Cu&t lines"), {QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
                       &Brimwell::mCutLines_Click);
    mCopyLines = action("mCopyLines", tr("&Copy lines"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
                        &Brimwell::mCopyLines_Click);
    mPasteLines = action("mPasteLines", tr("&Paste lines"), {QKeySequence(Qt::CTRL | Qt::Key_V)},
                         &Brimwell::mPasteLines_Click);
    mDeleteLines = action("mDeleteLines", tr("&Delete lines"), {QKeySequence(Qt::Key_Delete)},
                          &Brimwell::mDeleteLines_Click);
    mMoveLinesUp = action("mMoveLinesUp", tr("Move lines up"), {QKeySequence(Qt::ALT | Qt::Key_Up)},
                          &Brimwell::mMoveLinesUp_Click);
    mMoveLinesDown =
        action("mMoveLinesDown", tr("Move lines down"), {QKeySequence(Qt::ALT | Qt::Key_Down)},
               &Brimwell::mMoveLinesDown_Click);
    QUndoStack& stack = m_undo->stack();
    connect(&stack, &QUndoStack::indexChanged, this, &Brimwell::updateUndoActions);
    connect(&stack, &QUndoStack::cleanChanged, this, &Brimwell::updateUndoActions);
    updateUndoActions();
}

void Brimwell::updateUndoActions() {
    const QUndoStack& stack = m_undo->stack();
    mUndo->setEnabled(stack.canUndo());
    mRedo->setEnabled(stack.canRedo());
    mUndo->setText(stack.canUndo() ? tr("&Undo %1").arg(m_undo->undoName()) : tr("&Undo"));
    mRedo->setText(stack.canRedo() ? tr("&Redo %1").arg(m_undo->redoName()) : tr("&Redo"));
}

void Brimwell::storeOpenEdit() {
    // What the field editor holds is stored first, as a step of its own, so that undo and the
    // line commands work on the lines the user sees. The store makes its line the only one
    // chosen: the line commands take the chosen lines before it.
    Hec1Edit* editor = hec1EditIfLoaded();
    if (!editor || !editor->isVisible()) return;
    // Only a changed line is written back: an untouched one keeps its bytes and the flag.
    if (editor->edited())
        editor->OK_Click();
    else
        editor->CancelEdit_Click();
}

// The current line the list moves along with lines that come and go is no click: nothing
// opens while a command changes lines.
void Brimwell::mUndo_Click() {
    storeOpenEdit();
    QScopedValueRollback quiet(m_restoringCurrent, true);
    m_undo->undo();
}

void Brimwell::mRedo_Click() {
    storeOpenEdit();
    QScopedValueRollback quiet(m_restoringCurrent, true);
    m_undo->redo();
}

void Brimwell::showLines(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    QItemSelectionModel* sel = DataFileList1->selectionModel();
    const QModelIndex first = cards()->index(rows.front());
    if (!first.isValid()) return;
    QScopedValueRollback quiet(m_restoringCurrent, true);
    sel->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    for (int r : rows) sel->select(cards()->index(r), QItemSelectionModel::Select);
    DataFileList1->scrollTo(first);
}

bool Brimwell::linesHaveFocus() const {
    return DataFileList1->hasFocus() || focusWidget() == DataFileList1;
}

QList<int> Brimwell::selectedLines() const {
    QList<int> rows;
    for (const QModelIndex& i : DataFileList1->selectionModel()->selectedIndexes())
        rows.append(i.row());
    if (rows.isEmpty() && ListIndex() >= 0) rows.append(ListIndex());
    return LineCommands::Normalised(*m_deck, rows);
}

void Brimwell::mCopyLines_Click() {
    if (!linesHaveFocus()) return;
    const QList<int> rows = selectedLines();
    if (!rows.isEmpty()) QApplication::clipboard()->setText(LineCommands::CopyText(*m_deck, rows));
}

void Brimwell::mCutLines_Click() {
    if (!linesHaveFocus()) return;
    const QList<int> rows = selectedLines();
    storeOpenEdit();
    QScopedValueRollback quiet(m_restoringCurrent, true);
    if (rows.isEmpty()) return;
    QApplication::clipboard()->setText(LineCommands::CopyText(*m_deck, rows));
    showLines(LineCommands::Delete(*m_deck, rows, true));
}

void Brimwell::mDeleteLines_Click() {
    if (!linesHaveFocus()) return;
    const QList<int> rows = selectedLines();
    storeOpenEdit();
    QScopedValueRollback quiet(m_restoringCurrent, true);
    showLines(LineCommands::Delete(*m_deck, rows));
}

void Brimwell::mPasteLines_Click() {
    if (!linesHaveFocus()) return;
    const int at = ListIndex() < 0 ? m_deck->count() : ListIndex();
    storeOpenEdit();
    QScopedValueRollback quiet(m_restoringCurrent, true);
    const QList<int> rows = LineCommands::Paste(*m_deck, at, QApplication::clipboard()->text());
    if (rows.isEmpty()) return;
    showList();
    showLines(rows);
}

void Brimwell::mMoveLinesUp_Click() {
    if (!linesHaveFocus()) return;
    const QList<int> rows = selectedLines();
    storeOpenEdit();
    QScopedValueRollback quiet(m_restoringCurrent, true);
    showLines(LineCommands::MoveUp(*m_deck, rows));
}

void Brimwell::mMoveLinesDown_Click() {
    if (!linesHaveFocus()) return;
    const QList<int> rows = selectedLines();
    storeOpenEdit();
    QScopedValueRollback quiet(m_restoringCurrent, true);
    showLines(LineCommands::MoveDown(*m_deck, rows));
}

// --- recovery ---

void Brimwell::offerRecovery(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const Recovery::Offer offer = Recovery::Look(absolute);
    const QString name = QFileInfo(absolute).fileName();
    const QString date = offer.when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const int whole = int(offer.contents.records.size());
    if (offer.state == Recovery::State::Restorable) {
        const Prompt::Answer a = m_platform.prompt->message(
            this, tr("Unsaved changes to %1 from %2 were found. Restore them?").arg(name, date),
            QStringLiteral("Brimwell"), Prompt::Buttons::YesNo, Prompt::Icon::None);
        if (a == Prompt::Answer::Yes) {
            const int made = Recovery::Restore(*m_deck, m_journal, absolute, offer);
            showList();
            const int lost = offer.contents.unreadable + (whole - made);
            if (lost > 0)
                m_platform.prompt->message(
                    this,
                    tr("%1 of the changes could not be read and were not restored.").arg(lost),
                    QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
            return;
        }
    } else if (offer.state == Recovery::State::FileChanged) {
        if (!offer.basePath.isEmpty()) {
            const Prompt::Answer a = m_platform.prompt->message(
                this,
                tr("Unsaved changes to %1 from %2 were found, but %1 has changed on disk since, "
                   "so they are not restored onto it. They were made on the version kept in %3.\n"
                   "Save that version with the changes under another name?")
                    .arg(name, date, QFileInfo(offer.basePath).fileName()),
                QStringLiteral("Brimwell"), Prompt::Buttons::YesNo, Prompt::Icon::None);
            if (a == Prompt::Answer::Yes) saveRestoredCopy(offer);
        } else {
            m_platform.prompt->message(
                this,
                tr("Unsaved changes to %1 from %2 were found, but %1 has changed on disk since "
                   "and no version they were made on is left, so they cannot be restored.")
                    .arg(name, date),
                QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        }
    }
    m_journal->begin(absolute, FileIdentity::OfFile(absolute));
}

void Brimwell::saveRestoredCopy(const Recovery::Offer& offer) {
    DeckFile::ReadResult base = DeckFile::ReadDeck(offer.basePath);
    if (base.status != DeckFile::ReadStatus::Ok) return;
    Deck restored;
    restored.load(std::move(base.lines));
    restored.setLineEnd(base.lineEnd);
    Recovery::Restore(restored, nullptr, QString(), offer);
    Prompt::FileDialog d;
    d.save = true;
    d.filter = QStringLiteral("Data files(*.dat)|*.dat|All Files (*.*)|*.*");
    d.title = tr("Save the restored lines as");
    for (;;) {
        const std::optional<QString> chosen = showHec1files(d);
        if (!chosen) return;
        // The changed file keeps what is in it now.
        if (QFileInfo(*chosen).absoluteFilePath() ==
                QFileInfo(m_deck->fileName()).absoluteFilePath() ||
            QFileInfo(CardUtil::SafeName(*chosen)).absoluteFilePath() ==
                QFileInfo(m_deck->fileName()).absoluteFilePath()) {
            m_platform.prompt->message(this, tr("Choose another name than the deck's own."),
                                       QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                       Prompt::Icon::Warning);
            continue;
        }
        const DeckSave::Outcome o =
            DeckSave::Write(restored, CardUtil::SafeName(*chosen), {*chosen});
        if (!o.ok) {
            reportSaveFailure(o.message);
            continue;
        }
        m_platform.prompt->message(this, tr("The restored lines were saved as %1.").arg(o.target),
                                   QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                   Prompt::Icon::Information);
        return;
    }
}
