// The Edit menu: undo and redo over the session's history, the line commands on the card
// list's selection.

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/session/DeckSession.h"
#include "core/undo/DeckUndo.h"
#include "core/undo/LineCommands.h"
#include "core/undo/RecoveryJournal.h"
#include "ui/cardlist/CardListView.h"
#include "ui/editor/Hec1Edit.h"

// Builds the Edit menu and carries out its commands on the deck. Undo and redo go to the session's
// history; the line commands act on the rows chosen in the card list and run only while the list
// has the focus. A command that changes the deck first asks deckMayChange(), then settles the edit
// open in the field editor, and only then touches the lines. Cut, delete and move read the chosen
// rows before that store, because storing replaces the selection. The rows a line command returns
// go to showLines(), which makes them the new selection.
void Brimwell::buildEditMenu() {
    connect(&undoHistory(), &DeckUndo::lineToShow, this, [this](int line) { showLines({line}); });

    mEdit = menuBar()->addMenu(tr("&Edit"));
    mEdit->setObjectName(QStringLiteral("mEdit"));
    auto action = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                         void (Brimwell::*run)()) {
        QAction* a = mEdit->addAction(caption);
        a->setObjectName(QLatin1String(name));
        // A list, since one action may have several keys: Redo answers to Ctrl+Y and to
        // Ctrl+Shift+Z.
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
    connect(&undoHistory(), &DeckUndo::changed, this, &Brimwell::updateUndoActions);
    // The signal reports later changes only, so the first state is set by hand. All of this needs
    // mUndo and mRedo to exist already.
    updateUndoActions();
}

DeckUndo& Brimwell::undoHistory() {
    // The history belongs to the session, so m_session has to be set before buildEditMenu()
    // connects to it.
    return m_session->undo();
}

RecoveryJournal& Brimwell::journal() {
    return m_session->journal();
}

void Brimwell::updateUndoActions() {
    const DeckUndo& undo = undoHistory();
    // The two conditions are kept apart: while the deck may not change, the action is disabled but
    // its caption still names the step.
    mUndo->setEnabled(undo.canUndo() && deckMayChange());
    mRedo->setEnabled(undo.canRedo() && deckMayChange());
    mUndo->setText(undo.canUndo() ? tr("&Undo %1").arg(undo.undoName()) : tr("&Undo"));
    mRedo->setText(undo.canRedo() ? tr("&Redo %1").arg(undo.redoName()) : tr("&Redo"));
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
    // Asked before storeOpenEdit(), which may itself write to the deck.
    if (!deckMayChange()) return;
    // With a changed line open in the editor, the store becomes the newest step, so Ctrl+Z takes
    // back that edit and not the command before it.
    storeOpenEdit();
    undoHistory().undo();
}

void Brimwell::mRedo_Click() {
    if (!deckMayChange()) return;
    storeOpenEdit();
    undoHistory().redo();
}

void Brimwell::showLines(const QList<int>& rows) {
    // A command that returns no rows leaves the selection as it is.
    if (rows.isEmpty()) return;
    QItemSelectionModel* sel = DataFileList1->selectionModel();
    const QModelIndex first = cards()->index(rows.front());
    if (!first.isValid()) return;
    // The first row becomes the current line and clears the old selection; the loop then only
    // adds. For rows 4, 5 and 6 all three end up chosen, with 4 current.
    sel->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    for (int r : rows) sel->select(cards()->index(r), QItemSelectionModel::Select);
    DataFileList1->scrollTo(first);
}

bool Brimwell::linesHaveFocus() const {
    // focusWidget() still names the list when another window is active, so the commands also work
    // while the field editor is in front.
    return DataFileList1->hasFocus() || focusWidget() == DataFileList1;
}

QList<int> Brimwell::selectedLines() const {
    QList<int> rows;
    for (const QModelIndex& i : DataFileList1->selectionModel()->selectedIndexes())
        rows.append(i.row());
    // With nothing selected the current line stands in; with no current line either, the result
    // starts from an empty list.
    if (rows.isEmpty() && ListIndex() >= 0) rows.append(ListIndex());
    // Qt returns selected indexes in no fixed order, so the rows are not handed on as they come.
    return LineCommands::Normalised(*m_deck, rows);
}

void Brimwell::mCopyLines_Click() {
    if (!linesHaveFocus()) return;
    // Copying changes no line, so it neither asks deckMayChange() nor stores an open edit.
    const QList<int> rows = selectedLines();
    if (!rows.isEmpty()) QApplication::clipboard()->setText(LineCommands::CopyText(*m_deck, rows));
}

void Brimwell::mCutLines_Click() {
    if (!linesHaveFocus() || !deckMayChange()) return;
    const QList<int> rows = selectedLines();
    storeOpenEdit();
    if (rows.isEmpty()) return;
    // The text has to be taken before Delete(), while the rows still hold these lines.
    QApplication::clipboard()->setText(LineCommands::CopyText(*m_deck, rows));
    showLines(LineCommands::Delete(*m_deck, rows, true));
}

void Brimwell::mDeleteLines_Click() {
    if (!linesHaveFocus() || !deckMayChange()) return;
    const QList<int> rows = selectedLines();
    storeOpenEdit();
    showLines(LineCommands::Delete(*m_deck, rows));
}

void Brimwell::mPasteLines_Click() {
    if (!linesHaveFocus() || !deckMayChange()) return;
    // Without a current line the paste goes to the end: in a deck of 10 lines that is position 10,
    // one past the last row.
    const int at = ListIndex() < 0 ? m_deck->count() : ListIndex();
    const QString text = QApplication::clipboard()->text();
    // Tested before the open edit is stored, so a refused paste leaves both the deck and the
    // editor as they were.
    if (const QString bad = m_deck->codec().unstorable(text); !bad.isEmpty()) {
        m_platform.prompt->message(this, m_deck->codec().refusalMessage(bad),
                                   QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                   Prompt::Icon::Warning);
        return;
    }
    storeOpenEdit();
    const QList<int> rows = LineCommands::Paste(*m_deck, at, text);
    if (rows.isEmpty()) return;
    showList();
    showLines(rows);
}

void Brimwell::mMoveLinesUp_Click() {
    if (!linesHaveFocus() || !deckMayChange()) return;
    const QList<int> rows = selectedLines();
    storeOpenEdit();
    // The returned rows become the selection, and the next Alt+Up starts from them.
    showLines(LineCommands::MoveUp(*m_deck, rows));
}

void Brimwell::mMoveLinesDown_Click() {
    if (!linesHaveFocus() || !deckMayChange()) return;
    const QList<int> rows = selectedLines();
    storeOpenEdit();
    showLines(LineCommands::MoveDown(*m_deck, rows));
}
