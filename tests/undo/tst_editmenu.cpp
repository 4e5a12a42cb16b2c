// The Edit menu in the main window: every kind of change undone (the deck byte for byte, the
// current line, the flag at the saved point, no editor opened) and redone; the menu itself;
// choosing lines; the restore question when a deck with a journal is opened.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <QtTest>
#include <functional>

#include "../outside/OutsideWindow.h"
#include "TestFiles.h"
#include "WindowControls.h"
#include "core/undo/DeckUndo.h"
#include "core/undo/RecoveryJournal.h"
#include "core/util/CardUtil.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/insert/HEC1cards.h"
#include "ui/insert/InsertCards.h"
#include "ui/reformat/Reformat.h"

namespace {

const QByteArray kDeck =
    "ID  undo test\r\nKK  SUB1\r\nBA  1.5\r\nPC  0.1  0.2\r\nKK  SUB2\r\nBA  2.5\r\nZZ\r\n";

// A main window with kDeck open from a file of its own, so no test depends on what another did to
// the deck. The window `w` can be destroyed with `w.reset()` and made again with `openWindow()`,
// while `tp`, which holds the queued answers and the questions shown, lives on. That is how the
// tests act out a killed program and its next start.
struct Window : OutsideWindow {
    // Kept because the journal's path is derived from it, and because the tests rewrite and reopen
    // the deck through it.
    QString deckPath;
    Window() {
        // The catalogue is filled before the deck is opened. The insert tests draw on it: row 0 of
        // the alphabetical list has to yield the BA card, so the order of these entries counts.
        Catalogue& c = w->catalogue();
        c.append({"BA.00", "BA", "Basin card", ""});
        c.append({"BA.01", "TAREA", "Subbasin area", ""});
        c.append({"KK.00", "KK", "Station identification", ""});
        c.append({"KM.00", "KM", "Comment", ""});
        c.append({"EOF", "", "", ""});
        deckPath = openDeck(QStringLiteral("d"), QStringLiteral("UNDO.DAT"), kDeck);
        w->show();
        // Only a warning, so a test goes on even when the platform never reports the window as
        // exposed.
        if (!QTest::qWaitForWindowExposed(w.get())) qWarning("the window was not shown");
    }
    // Makes rows selected, the first current, without the click handling.
    void choose(const QList<int>& rows) {
        // Blocks what the list itself emits, so nothing connected to the list's own signals
        // reacts. The selection model is a separate object and still tells the view about the new
        // rows.
        QSignalBlocker quiet(control<CardListView>("DataFileList1"));
        auto* sel = control<CardListView>("DataFileList1")->selectionModel();
        // ClearAndSelect drops the earlier selection and makes the first row current; the loop
        // below then adds rows with Select, which leaves the current row alone. `rows` must not be
        // empty, since `front()` is taken unchecked. For {1, 3, 5} the current row is 1 and all
        // three are selected.
        sel->setCurrentIndex(w->cards()->index(rows.front()), QItemSelectionModel::ClearAndSelect);
        for (int r : rows) sel->select(w->cards()->index(r), QItemSelectionModel::Select);
        // The line commands act only while the card list has the focus, as
        // lineCommandsNeedTheCardList() checks, so every choice ends by giving it the focus.
        control<CardListView>("DataFileList1")->setFocus();
    }
    // Null until the field editor has been loaded, which is why editorShown() tests the pointer
    // before asking for visibility.
    Hec1Edit* editor() const { return w->hec1EditIfLoaded(); }
    bool editorShown() const { return editor() && editor()->isVisible(); }
    // Types as a user would: Ctrl+A selects the old text and the first key replaces it. The editor
    // must already be loaded and have that field, as neither pointer is checked. The text is not
    // in the deck yet; that takes OK, moving to another line or a line command.
    void retype(int field, const QString& text) {
        FieldBox* f = editor()->findChild<FieldBox*>(QStringLiteral("Field%1").arg(field));
        f->setFocus();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, text);
    }
    QAction* action(const char* name) const { return w->findChild<QAction*>(QLatin1String(name)); }
};

using Change = std::function<void(Window&)>;

}  // namespace

// Lets the function type travel in a QVariant, as the columns of a Qt Test table do. It has to
// stand at global scope, outside the unnamed namespace, because it specializes a Qt template.
Q_DECLARE_METATYPE(Change)

class TestEditMenu : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not
    // a test: it fills the table for the slot of the same name, which then runs once for each row.
    void menu();
    void everyChangeUndoneAndRedone_data();
    void everyChangeUndoneAndRedone();
    void historyAcrossASave();
    void shiftAndCtrlChooseWithoutOpening();
    void lineCommandsNeedTheCardList();
    void chosenLinesWithTheEditorOpen();
    void restoreAfterACrash_data();
    void restoreAfterACrash();
    void restoreOntoAChangedFile();
    void exitAndSaveRemoveTheJournal();
    void endingsKeepTheJournal_data();
    void endingsKeepTheJournal();
    void secondWindowLeavesTheJournal();
    void changesOnAChangedFileStayUntilDecided_data();
    void changesOnAChangedFileStayUntilDecided();
    void nothingChangesTheDeckDuringTheWait();
    void navigationKeysTakeTheSelection_data();
    void navigationKeysTakeTheSelection();
    void flagFollowsTheBytes();
    void reloadStepHoldsTheDifferingLines();
    void unstorableCharactersNotPasted();
};

void TestEditMenu::menu() {
    Window s;
    const QList<QAction*> top = s.w->menuBar()->actions();
    QStringList names;
    // An entry of the menu bar that opens a menu is known by the menu's object name, one that does
    // not by the action's own. The Edit menu must stand directly after File, while Insert only has
    // to come somewhere later.
    for (QAction* a : top) names << (a->menu() ? a->menu()->objectName() : a->objectName());
    QCOMPARE(names.indexOf("mEdit"), names.indexOf("mFile") + 1);
    QVERIFY(names.indexOf("mInsert") > names.indexOf("mEdit"));
    QCOMPARE(s.control<QMenu>("mEdit")->title(), QStringLiteral("&Edit"));
    const struct {
        const char* name;
        const char* caption;
        QList<QKeySequence> keys;
    } expected[] = {
        {"mUndo", "&Undo", {QKeySequence("Ctrl+Z")}},
        {"mRedo", "&Redo", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {"mCutLines", "Cu&t lines", {QKeySequence("Shift+Del")}},
        {"mCopyLines", "&Copy lines", {QKeySequence("Ctrl+C")}},
        {"mPasteLines", "&Paste lines", {QKeySequence("Ctrl+V")}},
        {"mDeleteLines", "&Delete lines", {QKeySequence("Del")}},
        {"mMoveLinesUp", nullptr, {QKeySequence("Alt+Up")}},
        {"mMoveLinesDown", nullptr, {QKeySequence("Alt+Down")}},
    };
    // A null caption means the text is not compared, as for the two move commands. The shortcuts
    // are compared as whole lists, so a missing, extra or reordered key fails; Redo must have
    // Ctrl+Y first and Ctrl+Shift+Z second.
    for (const auto& e : expected) {
        QAction* a = s.action(e.name);
        QVERIFY2(a, e.name);
        QCOMPARE(a->parent(), s.control<QMenu>("mEdit"));
        if (e.caption) QCOMPARE(a->text(), QString::fromLatin1(e.caption));
        QCOMPARE(a->shortcuts(), e.keys);
    }
    // Ctrl+X belongs to Exit, so it cannot also serve for cutting lines; Cut has Shift+Del
    // instead.
    QCOMPARE(s.action("mFileExit")->shortcut(), QKeySequence("Ctrl+X"));
    // Opening a deck is not a step, so both commands start out disabled.
    QVERIFY(!s.action("mUndo")->isEnabled());
    QVERIFY(!s.action("mRedo")->isEnabled());
}

// Each change from the opened deck; the undo caption, the line undo and redo make current,
// and the flag after undo and after redo.
void TestEditMenu::everyChangeUndoneAndRedone_data() {
    // The change is itself a column: each row carries a function that is run on a fresh window.
    // Every row must leave exactly one step on the stack, whatever number of lines or calls it
    // takes.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("redoLine");  // -1: the same
    QTest::addColumn<bool>("flagUndone");
    QTest::addColumn<bool>("flagRedone");
    QTest::newRow("field editor OK") << Change([](Window& s) {
        s.choose({2});
        s.w->SetListIndex(2);
        s.retype(1, QStringLiteral("9.75"));
        QTest::mouseClick(s.editor()->findChild<QPushButton*>("OK"), Qt::LeftButton);
    }) << "&Undo field edit on line 3"
                                     << 2 << -1 << false << true;
    // The edit of row 5 is stored by the click on row 1, so the current line and the edited line
    // differ when undo runs. Undo must go to row 5, the line it changes, and not stay on row 1.
    QTest::newRow("field editor stores on moving to another line") << Change([](Window& s) {
        s.w->SetListIndex(5);
        s.retype(1, QStringLiteral("3.25"));
        s.clickLine(1);  // stores line 6, opens line 2
        QVERIFY(s.editorShown());
    }) << "&Undo field edit on line 6" << 5 << -1 << false << true;
    QTest::newRow("card group") << Change([](Window& s) {
        s.choose({4});
        s.control<QRadioButton>("ClickOption1")->setChecked(true);
        s.w->mInsert_Click();
        s.w->insertCards()->DamData->setChecked(true);
        QTest::mouseClick(s.w->insertCards()->OK, Qt::LeftButton);
    }) << "&Undo insert of Dam Data (6 lines)"
                                << 4 << -1 << false << true;
    QTest::newRow("card from the alphabetical list") << Change([](Window& s) {
        s.choose({1});
        HEC1cards* list = s.w->hec1Cards();
        list->show();
        list->CardFieldNum->setCurrentRow(0);
        QTest::mouseClick(list->OK, Qt::LeftButton);
    }) << "&Undo insert of BA card (1 line)" << 1 << -1
                                                     << false << true;
    // The text ends in a line break, yet the step counts three lines: the final break closes the
    // third line and does not begin an empty fourth.
    QTest::newRow("reformat insert") << Change([](Window& s) {
        s.choose({3});
        s.w->reformat()->show();
        s.w->reformat()->Reformatted->setPlainText(QStringLiteral("PC  1\nPC  2\nPC  3\n"));
        QTest::mouseClick(s.w->reformat()->OK, Qt::LeftButton);
    }) << "&Undo reformat insert (3 lines)"
                                     << 3 << -1 << false << true;
    QTest::newRow("delete at the start") << Change([](Window& s) {
        s.choose({0, 1});
        s.action("mDeleteLines")->trigger();
    }) << "&Undo delete of 2 lines" << 0 << -1
                                         << false << true;
    // Undo brings row 6 back and makes it current. Redo takes it away again, leaving rows 0 to 5,
    // so the line to show is 5. This row uses the Delete key where the one above triggers the
    // action.
    QTest::newRow("delete the last line") << Change([](Window& s) {
        s.choose({6});
        QTest::keyClick(s.control<CardListView>("DataFileList1"), Qt::Key_Delete);
    }) << "&Undo delete of 1 line" << 6 << 5
                                          << false << true;
    // Three lines that do not touch each other are still one step. The clipboard gets them in deck
    // order, each ended by a plain line feed and not by the CR LF of the file.
    QTest::newRow("cut scattered") << Change([](Window& s) {
        s.choose({1, 3, 5});
        s.action("mCutLines")->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("KK  SUB1\nPC  0.1  0.2\nBA  2.5\n"));
    }) << "&Undo cut of 3 lines" << 1
                                   << -1 << false << true;
    // The clipboard holds CR LF between the lines and no ending after the last. It must still
    // count as two lines, with no CR left over to spoil the text.
    QTest::newRow("paste in the middle") << Change([](Window& s) {
        QApplication::clipboard()->setText(QStringLiteral("KM  one\r\nKM  two"));
        s.choose({3});
        s.action("mPasteLines")->trigger();
    }) << "&Undo paste of 2 lines" << 3 << -1
                                         << false << true;
    // The pair at rows 5 and 6 lands on 4 and 5. Undo shows where the lines came from, row 5, and
    // redo where they went, row 4.
    QTest::newRow("move up from the end") << Change([](Window& s) {
        s.choose({5, 6});
        QTest::keyClick(s.control<CardListView>("DataFileList1"), Qt::Key_Up, Qt::AltModifier);
    }) << "&Undo move of 2 lines" << 5 << 4
                                          << false << true;
    // The mirror case: rows 1 and 2 land on 2 and 3, so undo shows row 1 and redo row 2.
    QTest::newRow("move down") << Change([](Window& s) {
        s.choose({1, 2});
        s.action("mMoveLinesDown")->trigger();
    }) << "&Undo move of 2 lines"
                               << 1 << 2 << false << true;
    // The reload's lines are the file's: undoing it leaves lines the file no longer holds.
    QTest::newRow("reload after an outside editor") << Change([](Window& s) {
        qputenv("FAKE_EDITOR_APPEND", "KK  EDITED");
        s.control<QPushButton>("EditNotePad")->click();
        QCOMPARE(s.w->deck().line(7), QStringLiteral("KK  EDITED"));
    }) << "&Undo reload after outside editor" << 6 << 7
                                                    << true << false;
}

void TestEditMenu::everyChangeUndoneAndRedone() {
    QFETCH(Change, change);
    QFETCH(QString, undoText);
    QFETCH(int, line);
    QFETCH(int, redoLine);
    QFETCH(bool, flagUndone);
    QFETCH(bool, flagRedone);
    Window s;
    const QByteArray opened = s.w->deck().fileBytes();
    // Loading and writing back must give the same bytes, or the comparisons with `opened` further
    // down would prove nothing about undo.
    QCOMPARE(opened, kDeck);
    QVERIFY(!s.w->fileChanged());
    change(s);
    // One of the changes leaves the editor open on another line. It is closed here so that the
    // later checks of editorShown() speak only of undo and redo. Cancelling must not add a step,
    // which the count of 1 below confirms.
    if (s.editorShown()) s.editor()->CancelEdit_Click();
    const QByteArray changed = s.w->deck().fileBytes();
    QVERIFY(changed != opened);
    QCOMPARE(s.w->undoHistory().stack().count(), 1);
    // The history's own text has no ampersand; the menu adds it as the mnemonic. A copy of the
    // string is changed, since remove() works in place and `undoText` is needed whole for the Redo
    // caption.
    QCOMPARE(s.w->undoHistory().undoText(), QString(undoText).remove(u'&'));
    QCOMPARE(s.action("mUndo")->text(), undoText);
    QVERIFY(s.action("mUndo")->isEnabled());

    s.action("mUndo")->trigger();
    QCOMPARE(s.w->deck().fileBytes(), opened);
    QCOMPARE(s.w->ListIndex(), line);
    QCOMPARE(s.w->fileChanged(), flagUndone);
    // The flag is checked twice, in the window's state and in the check box the user sees, as the
    // two have to agree.
    QCOMPARE(s.control<QCheckBox>("FileChanged")->isChecked(), flagUndone);
    QVERIFY(!s.editorShown());
    QVERIFY(!s.action("mUndo")->isEnabled());
    QCOMPARE(s.action("mRedo")->text(), QString(undoText).replace("&Undo", "&Redo"));

    s.action("mRedo")->trigger();
    QCOMPARE(s.w->deck().fileBytes(), changed);
    // A redo line of -1 in the table stands for the same line as after undo.
    QCOMPARE(s.w->ListIndex(), redoLine < 0 ? line : redoLine);
    QCOMPARE(s.w->fileChanged(), flagRedone);
    QVERIFY(!s.editorShown());
    QVERIFY(!s.action("mRedo")->isEnabled());
}

void TestEditMenu::historyAcrossASave() {
    Window s;
    s.choose({1});
    s.action("mDeleteLines")->trigger();
    s.action("mFileSave")->trigger();
    QVERIFY(!s.w->fileChanged());
    // The stack now holds two steps with the saved point between them, at index 1. The first undo
    // returns to it. The second goes to index 0, where the lines equal the deck as first opened
    // but no longer the file, which was saved with one line fewer.
    s.choose({0});
    s.action("mDeleteLines")->trigger();
    s.action("mUndo")->trigger();
    QVERIFY(!s.w->fileChanged());  // what was saved
    s.action("mUndo")->trigger();
    QVERIFY(s.w->fileChanged());  // before the save
    QCOMPARE(s.w->deck().fileBytes(), kDeck);
    // A user's tick is no step.
    s.control<QCheckBox>("FileChanged")->setChecked(false);
    // Clearing the tick by hand must leave the stack where it is, at index 0. The redo that
    // follows then moves to the saved point and leaves the flag clear because the lines match the
    // file again.
    QCOMPARE(s.w->undoHistory().stack().index(), 0);
    s.action("mRedo")->trigger();
    QVERIFY(!s.w->fileChanged());
    // Opening a deck starts a new history.
    s.w->openDeck(s.deckPath);
    QVERIFY(!s.action("mUndo")->isEnabled());
    QVERIFY(!s.action("mRedo")->isEnabled());
}

void TestEditMenu::shiftAndCtrlChooseWithoutOpening() {
    Window s;
    // The plain click sets the row from which Shift extends. Shift and a click on row 3 choose 1
    // to 3, Shift+Down adds 4, and Ctrl and a click add 6 alone. Row 5 stays out, and so its "BA
    // 2.5" is missing from the copied text below.
    s.clickLine(1);
    QVERIFY(s.editorShown());
    s.editor()->CancelEdit_Click();
    const QRect r3 = s.control<CardListView>("DataFileList1")->visualRect(s.w->cards()->index(3));
    // Mouse events of an item view go to its viewport, and visualRect() gives the row's place in
    // the viewport's coordinates.
    QTest::mouseClick(s.control<CardListView>("DataFileList1")->viewport(), Qt::LeftButton,
                      Qt::ShiftModifier, r3.center());
    QTest::keyClick(s.control<CardListView>("DataFileList1"), Qt::Key_Down, Qt::ShiftModifier);
    // Taken only now, after the key press, since moving the current row may scroll the list and
    // shift the rows.
    const QRect r6 = s.control<CardListView>("DataFileList1")->visualRect(s.w->cards()->index(6));
    QTest::mouseClick(s.control<CardListView>("DataFileList1")->viewport(), Qt::LeftButton,
                      Qt::ControlModifier, r6.center());
    QVERIFY(!s.editorShown());
    QCOMPARE(s.w->selectedLines(), QList<int>({1, 2, 3, 4, 6}));
    QCOMPARE(s.w->ListIndex(), 6);
    s.action("mCopyLines")->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("KK  SUB1\nBA  1.5\nPC  0.1  0.2\nKK  SUB2\nZZ\n"));
    // A plain click opens the line it chose, as before.
    s.clickLine(2);
    QVERIFY(s.editorShown());
    QCOMPARE(s.w->selectedLines(), QList<int>({2}));
}

void TestEditMenu::lineCommandsNeedTheCardList() {
    Window s;
    s.choose({1});
    // Row 1 stays chosen, but the focus moves to a check box. Neither the Delete key nor the
    // triggered action may then touch the deck, or a key meant for another control would delete
    // lines.
    s.control<QCheckBox>("FileChanged")->setFocus();
    QTest::keyClick(s.control<QCheckBox>("FileChanged"), Qt::Key_Delete);
    s.action("mDeleteLines")->trigger();
    QCOMPARE(s.w->deck().fileBytes(), kDeck);
    QVERIFY(!s.action("mUndo")->isEnabled());
}

// A click opens the editor, Shift and a click choose more: the open edit is stored first, and
// the command still acts on every chosen line.
void TestEditMenu::chosenLinesWithTheEditorOpen() {
    Window s;
    s.clickLine(2);
    QVERIFY(s.editorShown());
    s.retype(1, QStringLiteral("9.9"));
    const QRect r4 = s.control<CardListView>("DataFileList1")->visualRect(s.w->cards()->index(4));
    QTest::mouseClick(s.control<CardListView>("DataFileList1")->viewport(), Qt::LeftButton,
                      Qt::ShiftModifier, r4.center());
    // Rows 2 to 4 are chosen and row 2 has an unstored 9.9. The stack gets two steps in this
    // order: the field edit, then the delete. One undo therefore brings back three lines with 9.9
    // already in row 2, and the next undo on offer is the field edit.
    QTest::keyClick(s.control<CardListView>("DataFileList1"), Qt::Key_Delete);
    QCOMPARE(s.w->deck().lines(), QStringList({"ID  undo test", "KK  SUB1", "BA  2.5", "ZZ"}));
    QVERIFY(!s.editorShown());
    QCOMPARE(s.action("mUndo")->text(), QStringLiteral("&Undo delete of 3 lines"));
    s.action("mUndo")->trigger();
    QVERIFY2(s.w->deck().line(2).contains(QStringLiteral("9.9")), qPrintable(s.w->deck().line(2)));
    QCOMPARE(s.action("mUndo")->text(), QStringLiteral("&Undo field edit on line 3"));
}

void TestEditMenu::restoreAfterACrash_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestEditMenu::restoreAfterACrash() {
    QFETCH(bool, restore);
    Window s;
    s.choose({2});
    s.action("mDeleteLines")->trigger();
    // The clipboard is set here, after the delete, so that the paste is sure to find this text.
    // Two steps of different kinds are in the journal when the window goes.
    QApplication::clipboard()->setText(QStringLiteral("KM  pasted"));
    s.choose({0});
    s.action("mPasteLines")->trigger();
    const QByteArray shown = s.w->deck().fileBytes();
    const QString journal = RecoveryJournal::PathFor(s.deckPath);
    QVERIFY(QFile::exists(journal));
    // The window goes as a killed program does: no Exit, nothing asked.
    s.w.reset();

    // The answers must be queued before the window is made, because the question comes up while
    // the deck is opened at start-up. Between the reset above and openWindow() there is no window,
    // so control() and action() cannot be used.
    s.tp->prompt.answers = {restore ? Prompt::Answer::Yes : Prompt::Answer::No};
    s.openWindow({s.deckPath});  // start-up on the same deck
    QCOMPARE(s.tp->prompt.shown.size(), 1);
    const QString asked = s.tp->prompt.shown[0].text;
    // The start and the end of the question are compared separately, and what stands between them
    // is left unchecked.
    QVERIFY2(asked.startsWith(QStringLiteral("Unsaved changes to UNDO.DAT from ")),
             qPrintable(asked));
    QVERIFY2(asked.endsWith(QStringLiteral(" were found. Restore them?")), qPrintable(asked));
    // No means the file as it is on disk, with a clear flag, and the journal gone so that the next
    // start does not ask again.
    if (!restore) {
        QCOMPARE(s.w->deck().fileBytes(), kDeck);
        QVERIFY(!s.w->fileChanged());
        QVERIFY(!QFile::exists(journal));
        return;
    }
    QCOMPARE(s.w->deck().fileBytes(), shown);
    QVERIFY(s.w->fileChanged());
    // The delete and the paste come back together as one step. A single undo leads to the file's
    // own lines, and since the file was never saved over, the flag clears there.
    QCOMPARE(s.action("mUndo")->text(), QStringLiteral("&Undo restore"));
    s.action("mUndo")->trigger();
    QCOMPARE(s.w->deck().fileBytes(), kDeck);
    QVERIFY(!s.w->fileChanged());
    QVERIFY(!s.action("mUndo")->isEnabled());
}

void TestEditMenu::restoreOntoAChangedFile() {
    Window s;
    s.choose({1});
    s.action("mDeleteLines")->trigger();
    const QByteArray shown = s.w->deck().fileBytes();
    s.w.reset();
    // The deck is saved elsewhere meanwhile, its old version kept as the backup.
    QVERIFY(QFile::copy(s.deckPath, CardUtil::BackupName(s.deckPath)));
    WriteBytes(s.deckPath, kDeck + "KK  LATER\r\n");
    const QString copy = s.path(QStringLiteral("RESTORED.DAT"));
    // Two answers for the two messages expected, Yes to the question and Ok to the one after it.
    // `files` holds the name the file dialog returns, where the restored deck is written.
    s.tp->prompt.answers = {Prompt::Answer::Yes, Prompt::Answer::Ok};
    s.tp->prompt.files = {copy};
    s.openWindow({s.deckPath});
    QCOMPARE(s.tp->prompt.shown.size(), 2);
    QVERIFY2(s.tp->prompt.shown[0].text.contains(QStringLiteral("has changed on disk since")),
             qPrintable(s.tp->prompt.shown[0].text));
    // The changed file is left as it is, and open as it is.
    QCOMPARE(ReadBytes(s.deckPath), kDeck + "KK  LATER\r\n");
    QCOMPARE(s.w->deck().fileBytes(), kDeck + "KK  LATER\r\n");
    QVERIFY(!s.w->fileChanged());
    // The copy holds the deck as it stood when the window went, without the later line. The
    // changes now live in a file, so the journal has no more use and is removed.
    QCOMPARE(ReadBytes(copy), shown);
    QVERIFY(!QFile::exists(RecoveryJournal::PathFor(s.deckPath)));
}

void TestEditMenu::exitAndSaveRemoveTheJournal() {
    Window s;
    const QString journal = RecoveryJournal::PathFor(s.deckPath);
    s.choose({1});
    s.action("mDeleteLines")->trigger();
    QVERIFY(QFile::exists(journal));
    s.action("mFileSave")->trigger();
    QVERIFY(!QFile::exists(journal));
    // A change after a save begins a journal anew, under the same path.
    s.choose({1});
    s.action("mDeleteLines")->trigger();
    QVERIFY(QFile::exists(journal));
    s.tp->prompt.answers = {Prompt::Answer::No};  // "Save file first?"
    s.action("mFileExit")->trigger();
    QVERIFY(!QFile::exists(journal));
    // Only the first delete was saved. The second took away "BA  1.5", and answering No must leave
    // that line in the file.
    QCOMPARE(ReadBytes(s.deckPath), QByteArray(kDeck).replace("KK  SUB1\r\n", ""));
}

// Only the user throws unsaved changes away; every other end of the program leaves the journal
// for the next start to offer.
void TestEditMenu::endingsKeepTheJournal_data() {
    QTest::addColumn<std::function<void(Window&)>>("end");
    QTest::addColumn<bool>("kept");
    QTest::newRow("told to stop (SIGTERM, Ctrl+C)")
        << std::function<void(Window&)>([](Window& s) { s.w->endProgram(); }) << true;
    // A cancelled close must change nothing: the window stays visible and the journal stays. Only
    // then does endProgram() end the program, so the count of endings is still 1 in the test.
    QTest::newRow("the window closed, then Cancel") << std::function<void(Window&)>([](Window& s) {
        s.tp->prompt.answers = {Prompt::Answer::Cancel};
        s.w->close();
        QVERIFY(s.w->isVisible());
        s.w->endProgram();
    }) << true;
    QTest::newRow("Exit, No to saving") << std::function<void(Window&)>([](Window& s) {
        s.tp->prompt.answers = {Prompt::Answer::No};
        s.action("mFileExit")->trigger();
    }) << false;
}

void TestEditMenu::endingsKeepTheJournal() {
    QFETCH(std::function<void(Window&)>, end);
    QFETCH(bool, kept);
    Window s;
    const QString journal = RecoveryJournal::PathFor(s.deckPath);
    s.choose({1});
    s.action("mDeleteLines")->trigger();
    const QByteArray shown = s.w->deck().fileBytes();
    end(s);
    QCOMPARE(s.tp->ended, 1);
    QCOMPARE(QFile::exists(journal), kept);
    s.w.reset();
    if (!kept) return;
    // The next start offers the changes, and they are all there.
    s.tp->prompt.shown.clear();
    s.tp->prompt.answers = {Prompt::Answer::Yes};
    s.openWindow({s.deckPath});
    QCOMPARE(s.tp->prompt.shown.size(), 1);
    QVERIFY(s.tp->prompt.shown[0].text.endsWith(QStringLiteral("Restore them?")));
    QCOMPARE(s.w->deck().fileBytes(), shown);
}

// Two windows on one deck: the journal is the first one's while it runs.
void TestEditMenu::secondWindowLeavesTheJournal() {
    Window s;
    const QString journal = RecoveryJournal::PathFor(s.deckPath);
    s.choose({1});
    s.action("mDeleteLines")->trigger();
    QVERIFY(QFile::exists(journal));

    // A second complete fixture, opened bare and without a deck, so that its answer to the notice
    // is queued before openDeck() runs. Its begin() and end() enclose everything the second window
    // does.
    MainWindowFixture other;
    other.begin();
    other.openWindow({}, MainWindowFixture::Bare);
    other.tp->prompt.answers = {Prompt::Answer::Ok};
    other.w->openDeck(s.deckPath);
    QCOMPARE(other.tp->prompt.shown.size(), 1);
    QCOMPARE(other.tp->prompt.shown[0].text,
             QStringLiteral("UNDO.DAT is open in another Brimwell window. Its unsaved changes are "
                            "kept for recovery there; changes made in this window are not."));
    QVERIFY(other.w->journal().heldElsewhere());
    // Its own changes, its Exit without saving and a save leave the first one's journal alone.
    QVERIFY(other.w->deck().replaceLine(0, QStringLiteral("ID  second window")));
    other.tp->prompt.answers = {Prompt::Answer::No};
    other.w->mFileExit_Click();
    QCOMPARE(other.tp->ended, 1);
    other.end();
    QVERIFY(QFile::exists(journal));

    // The first window goes on journaling into the same file.
    s.choose({1});
    s.action("mDeleteLines")->trigger();
    const QByteArray shown = s.w->deck().fileBytes();
    s.w.reset();
    s.tp->prompt.answers = {Prompt::Answer::Yes};
    s.openWindow({s.deckPath});
    QCOMPARE(s.tp->prompt.shown.size(), 1);
    QCOMPARE(s.w->deck().fileBytes(), shown);
}

// Changes made on a version of the deck that is no longer the file: they stay until they are
// saved under another name or thrown away on purpose, and are offered again meanwhile.
void TestEditMenu::changesOnAChangedFileStayUntilDecided_data() {
    // `answers` is also the number of messages expected. `chooseFile` tells whether the file
    // dialog returns a name or is cancelled, and `kept` whether the changes must be offered again
    // at a later start.
    QTest::addColumn<QList<Prompt::Answer>>("answers");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Yes, then Cancel in the dialog")
        << QList<Prompt::Answer>{Prompt::Answer::Yes} << false << true;
    QTest::newRow("Cancel") << QList<Prompt::Answer>{Prompt::Answer::Cancel} << false << true;
    QTest::newRow("No throws them away")
        << QList<Prompt::Answer>{Prompt::Answer::No} << false << false;
    QTest::newRow("Yes, saved") << QList<Prompt::Answer>{Prompt::Answer::Yes, Prompt::Answer::Ok}
                                << true << false;
}

void TestEditMenu::changesOnAChangedFileStayUntilDecided() {
    QFETCH(QList<Prompt::Answer>, answers);
    QFETCH(bool, chooseFile);
    QFETCH(bool, kept);
    Window s;
    s.choose({1});
    s.action("mDeleteLines")->trigger();
    const QByteArray shown = s.w->deck().fileBytes();
    s.w.reset();
    QVERIFY(QFile::copy(s.deckPath, CardUtil::BackupName(s.deckPath)));
    WriteBytes(s.deckPath, kDeck + "KK  LATER\r\n");
    const QString copy = s.path(QStringLiteral("RESTORED.DAT"));
    s.tp->prompt.answers = {answers.begin(), answers.end()};
    s.tp->prompt.files.clear();
    // The dialog comes only after Yes, so a result is queued only then. An empty optional stands
    // for a cancelled dialog.
    if (answers[0] == Prompt::Answer::Yes)
        s.tp->prompt.files = {chooseFile ? std::optional<QString>(copy) : std::nullopt};
    s.openWindow({s.deckPath});
    QCOMPARE(s.tp->prompt.shown.size(), answers.size());
    QCOMPARE(QFile::exists(copy), chooseFile);
    // Editing and saving the deck as it is now does not take the kept changes with it.
    s.choose({0});
    s.action("mDeleteLines")->trigger();
    s.action("mFileSave")->trigger();
    s.w.reset();

    s.tp->prompt.answers = {Prompt::Answer::Yes};
    s.tp->prompt.files.clear();
    s.tp->prompt.shown.clear();
    WriteBytes(s.deckPath, kDeck);  // the version the changes were made on, back in place
    s.openWindow({s.deckPath});
    if (!kept) {
        // Changes thrown away or saved under another name must not come back, even though the file
        // once more matches the version they were made on.
        QCOMPARE(s.tp->prompt.shown.size(), 0);
        return;
    }
    QCOMPARE(s.tp->prompt.shown.size(), 1);
    QVERIFY2(s.tp->prompt.shown[0].text.endsWith(QStringLiteral("Restore them?")),
             qPrintable(s.tp->prompt.shown[0].text));
    QCOMPARE(s.w->deck().fileBytes(), shown);
    // Restored, the changes are journaled as the deck's own again; the set-aside copy is gone.
    QVERIFY(!QFile::exists(RecoveryJournal::KeptPathFor(s.deckPath, 1)));
    QVERIFY(QFile::exists(RecoveryJournal::PathFor(s.deckPath)));
}

// While an outside editor has the deck, no path changes it: menu, key or call.
void TestEditMenu::nothingChangesTheDeckDuringTheWait() {
    Window s;
    s.choose({1});
    // Gives the history a step, so that Undo would be enabled if the wait did not forbid it. Row 2
    // and the clipboard text below do the same for the line commands and for Paste.
    s.action("mDeleteLines")->trigger();
    s.choose({2});
    QApplication::clipboard()->setText(QStringLiteral("KM  pasted"));
    const QByteArray held = s.w->deck().fileBytes();
    s.w->setWaitingForEditor(true);
    // Three ways in are tried in turn: the actions, the keys and the methods themselves. trigger()
    // does nothing on a disabled action, so the direct calls further down are what shows that each
    // method also refuses by itself.
    for (const char* name : {"mUndo", "mRedo", "mCutLines", "mPasteLines", "mDeleteLines",
                             "mMoveLinesUp", "mMoveLinesDown"}) {
        QVERIFY2(!s.action(name)->isEnabled(), name);
        s.action(name)->trigger();
    }
    for (const auto& key : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Delete),
                            QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                            QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::ALT | Qt::Key_Up)})
        QTest::keySequence(Control<CardListView>(*s.w, "DataFileList1"), key);
    s.w->mUndo_Click();
    s.w->mRedo_Click();
    s.w->mCutLines_Click();
    s.w->mPasteLines_Click();
    s.w->mDeleteLines_Click();
    s.w->mMoveLinesUp_Click();
    s.w->mMoveLinesDown_Click();
    // The windows that write into the deck are off, and do nothing when called either.
    s.w->insertCards()->InsertTheCards(QStringLiteral("(KM)"));
    Reformat* r = s.w->reformat();
    r->findChild<QPlainTextEdit*>(QStringLiteral("Reformatted"))->setPlainText("KM  new\n");
    r->OK_Click();
    QCOMPARE(s.w->deck().fileBytes(), held);
    // Copy changes nothing, and stays.
    QVERIFY(s.action("mCopyLines")->isEnabled());
    s.w->setWaitingForEditor(false);
    QVERIFY(s.action("mUndo")->isEnabled());
    // One undo reaches the opened deck, so the attempts during the wait left no step behind.
    s.w->mUndo_Click();
    QCOMPARE(s.w->deck().fileBytes(), kDeck);
}

// A key that moves the current line takes the selection along, so a line command acts on the
// line the user sees; Shift extends it.
void TestEditMenu::navigationKeysTakeTheSelection_data() {
    // Key and modifiers travel as plain integers and are turned back into Qt's types where the key
    // is sent. Each row starts with row 2 current and chosen, so Ctrl+Down gives {3}, and
    // Ctrl+Shift+Up gives {1, 2}.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("chosen");
    const int ctrl = int(Qt::ControlModifier), shift = int(Qt::ShiftModifier);
    // With extended selection a Qt view by default moves only the current item when Ctrl is held
    // with such a key, leaving the selection behind. These rows check that the card list does not.
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << QList<int>{6};
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << QList<int>{0};
    QTest::newRow("End") << int(Qt::Key_End) << 0 << QList<int>{6};
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << QList<int>{3};
    QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << ctrl << QList<int>{6};
    QTest::newRow("Shift+End extends") << int(Qt::Key_End) << shift << QList<int>{2, 3, 4, 5, 6};
    QTest::newRow("Ctrl+Shift+Up extends") << int(Qt::Key_Up) << (ctrl | shift) << QList<int>{1, 2};
}

void TestEditMenu::navigationKeysTakeTheSelection() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, chosen);
    Window s;
    s.clickLine(2);
    QVERIFY(s.editorShown());
    // The click opened the editor, which would take the keys. Escape closes it and leaves row 2
    // current, and the focus then goes to the list.
    QTest::keyClick(s.editor(), Qt::Key_Escape);
    QVERIFY(!s.editorShown());
    Control<CardListView>(*s.w, "DataFileList1")->setFocus();
    QTest::keyClick(Control<CardListView>(*s.w, "DataFileList1"), Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
    QCOMPARE(s.w->selectedLines(), chosen);
}

// FileChanged says whether the deck's bytes differ from the saved ones: moving on with the
// field editor open, or OK, on a line nobody changed leaves it clear.
void TestEditMenu::flagFollowsTheBytes() {
    Window s;
    s.clickLine(2);
    QVERIFY(s.editorShown());
    // Each Down stores the open line and opens the next, going from row 2 through 3 and 4 to 5.
    // Storing a line with the text it already had must neither set the flag nor leave Exit with
    // something to ask.
    for (int i = 0; i < 3; ++i) {
        Control<CardListView>(*s.w, "DataFileList1")->setFocus();
        QTest::keyClick(Control<CardListView>(*s.w, "DataFileList1"), Qt::Key_Down);
        QVERIFY(s.editorShown());
    }
    QCOMPARE(s.w->ListIndex(), 5);
    QVERIFY(!s.w->fileChanged());
    QTest::mouseClick(s.editor()->findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    QVERIFY(!s.editorShown());
    QVERIFY(!s.w->fileChanged());
    // Exit has nothing to ask.
    s.action("mFileExit")->trigger();
    QCOMPARE(s.tp->prompt.shown.size(), 0);
    QCOMPARE(s.tp->ended, 1);
    // A change sets it; undoing back to the saved point clears it.
    s.w->show();
    s.clickLine(2);
    s.retype(1, QStringLiteral("7.5"));
    Control<CardListView>(*s.w, "DataFileList1")->setFocus();
    // The typed 7.5 reaches the deck only now, when moving on stores the line.
    QTest::keyClick(Control<CardListView>(*s.w, "DataFileList1"), Qt::Key_Down);
    QVERIFY(s.w->fileChanged());
    s.action("mUndo")->trigger();
    QVERIFY(!s.w->fileChanged());
}

// A reload after an outside editor: its undo step holds the lines the editor changed, not
// every line between the first and the last of them.
void TestEditMenu::reloadStepHoldsTheDifferingLines() {
    Window s;
    // Splitting after each line feed leaves an empty last piece, as the deck ends in one, and a CR
    // at the end of the others. Both are taken off so that the lines can be edited as plain text
    // and joined again with CR LF.
    QByteArrayList lines = QByteArray(kDeck).split('\n');
    lines.removeLast();
    for (QByteArray& l : lines) l.chop(1);
    lines[1] = "KK  FIRST";  // near the top
    lines.insert(5, "KM  added");
    // With the added line there are eight, so size minus 2 is row 6, the former row 5 with "BA
    // 2.5".
    lines[lines.size() - 2] = "BA  9.9";  // near the end
    QByteArray edited;
    for (const QByteArray& l : lines) edited += l + "\r\n";
    WriteBytes(s.deckPath, edited);
    QList<DeckChange> changes;
    // Connected after the window opened its deck and before the reload, so the list holds only the
    // changes the reload makes.
    QObject::connect(&s.w->deck(), &Deck::changed, [&](const DeckChange& c) { changes.append(c); });
    QCOMPARE(s.w->reloadDeck(s.deckPath), Brimwell::LoadStatus::Loaded);
    QCOMPARE(s.w->deck().fileBytes(), edited);
    QByteArrayList touched;
    for (const DeckChange& c : changes) touched += c.before + c.after;
    // Sorted because the order in which the changes arrive is not what is tested. Two replaced
    // lines give an old and a new text each and the added line gives one, five in all. A change
    // spanning rows 1 to 6 would also have brought in "BA  1.5", "PC  0.1  0.2" and "KK  SUB2".
    std::sort(touched.begin(), touched.end());
    QCOMPARE(touched, (QByteArrayList{"BA  2.5", "BA  9.9", "KK  FIRST", "KK  SUB1", "KM  added"}));
    QVERIFY(!s.w->fileChanged());
    // The separate changes form one step: a single undo takes all of them back. The flag is then
    // set, because the file on disk holds the edited lines.
    s.action("mUndo")->trigger();
    QCOMPARE(s.w->deck().fileBytes(), kDeck);
    QVERIFY(s.w->fileChanged());
    s.action("mRedo")->trigger();
    QCOMPARE(s.w->deck().fileBytes(), edited);
    QVERIFY(!s.w->fileChanged());
}

// Paste lines and the reformat editor's OK refuse, with a word, a text holding characters
// the deck cannot hold, before anything is written.
void TestEditMenu::unstorableCharactersNotPasted() {
    Window s;
    // Latin-1 ends at U+00FF, so the euro sign and the dash both lie outside it. They stand on
    // different lines, and the message must name both, which takes a look at the whole text before
    // the first line is written.
    const QString text = QString::fromUtf8("KM  cost 5\u20ac\nKM  \u2013 dash");
    QApplication::clipboard()->setText(text);
    s.choose({2});
    s.tp->prompt.answers = {Prompt::Answer::Ok};
    s.action("mPasteLines")->trigger();
    QCOMPARE(s.tp->prompt.shown.size(), 1);
    QCOMPARE(s.tp->prompt.shown[0].text,
             QString::fromUtf8("The deck cannot hold \u20ac (U+20AC), \u2013 (U+2013): its lines "
                               "are Latin-1 text. Nothing was changed."));
    QCOMPARE(s.w->deck().fileBytes(), kDeck);
    QVERIFY(!s.w->fileChanged());

    Reformat* r = s.w->reformat();
    r->show();
    r->findChild<QPlainTextEdit*>(QStringLiteral("Reformatted"))->setPlainText(text + u'\n');
    s.tp->prompt.answers = {Prompt::Answer::Ok};
    QTest::mouseClick(r->findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    // The list of messages was not emptied, so this one is the second.
    QCOMPARE(s.tp->prompt.shown.size(), 2);
    QVERIFY2(
        s.tp->prompt.shown[1].text.startsWith(QString::fromUtf8("The deck cannot hold \u20ac")),
        qPrintable(s.tp->prompt.shown[1].text));
    QCOMPARE(s.w->deck().fileBytes(), kDeck);
    // The window stays open after the refusal, so the user keeps the text and can correct it.
    QVERIFY(r->isVisible());
}

// These tests use widgets, the clipboard and key events, so they need a full QApplication, where
// the tests of the history alone do without a GUI.
QTEST_MAIN(TestEditMenu)
#include "tst_editmenu.moc"
