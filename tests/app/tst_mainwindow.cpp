/*
 * Drives the main window through its widgets, menu actions and methods, and checks what becomes of
 * the deck, the files on disk and the running program. The window is opened by init() before each
 * test function, and again before each row of a table. File dialogs and message boxes go to the
 * fixture's prompt: a test queues its answers there before the click that asks for them, then
 * reads back what was shown. A test that clicks at a point on the screen first shows the window
 * and waits until it is exposed.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "MainWindowFixture.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "app/Configure.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"
#include "ui/kit/Twips.h"

// moc needs QObject to be the first of several bases. The fixture is a private base, since only
// the tests themselves use its helpers.
class TestMainWindow : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    // Qt Test knows init and cleanup by name and runs them around the tests, not as tests.
    void init();
    void cleanup();

    void startUpState();
    void menusAndShortcuts_data();
    void menusAndShortcuts();
    void backgroundClickOpensOnlyWithoutFile();
    void onlyTheBareBackgroundOpens_data();
    void onlyTheBareBackgroundOpens();
    void exitUnchangedEndsAtOnce();
    void exitChanged_data();
    void exitChanged();
    void exitAfterFailedSaveKeepsRunning();
    void closeWithChangesAsks_data();
    void closeWithChangesAsks();
    void changeButtonStatus();
    void configureKeepsChoicesWhileRunning();
    void listClickIsRaisedOnceForEveryWay();
    void documentWidgetsMirrorTheDeck();
};

void TestMainWindow::init() {
    begin();
    openWindow();
}

void TestMainWindow::cleanup() {
    end();
}

void TestMainWindow::startUpState() {
    QCOMPARE(w->windowTitle(), QStringLiteral("Brimwell 2.01"));
    QVERIFY(w->fileName().isEmpty());
    QVERIFY(!w->listShown());
    QVERIFY(!w->fileChanged());
    QCOMPARE(w->pos(), QPoint(0, 0));
    QVERIFY(control<QRadioButton>("ClickOption1")->isChecked());
    QVERIFY(control<QRadioButton>("Fixed")->isChecked());
    QVERIFY(control<QPushButton>("RunHEC1")->font().bold());
    QCOMPARE(control<CardListView>("DataFileList1")->selectionMode(),
             QAbstractItemView::ExtendedSelection);
    QCOMPARE(control<CardListView>("DataFileList1")->font().family(),
             QStringLiteral("Courier New"));
    // These object names are what findChild looks for throughout the tests, so renaming a widget
    // breaks them. The second argument of QVERIFY2 prints the name that was not found.
    for (const char* name : {"Frame1", "ClickOption1", "ClickOption2", "InsertText", "ExitButton",
                             "FileChanged", "Format", "Fixed", "Free", "DataFileList1",
                             "ViewOutFile", "Edit", "EditNotePad", "RunHEC1", "DataFileName"})
        QVERIFY2(w->findChild<QWidget*>(QLatin1String(name)), name);
}

void TestMainWindow::menusAndShortcuts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("key");
    // The keys are not the customary ones: Ctrl+F opens a deck, Ctrl+O an .OUT file, Ctrl+A is
    // Save As and Ctrl+X leaves the program. Going over to the platform's standard keys would fail
    // these rows.
    QTest::newRow("open") << "mFileOpen"
                          << "&Open .DAT file" << QKeySequence(Qt::CTRL | Qt::Key_F);
    QTest::newRow("open out") << "mFileOpenOutFile"
                              << "Open .OU&T file" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("save") << "mFileSave"
                          << "&Save" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("save as") << "mFileSaveAs"
                             << "Save&As" << QKeySequence(Qt::CTRL | Qt::Key_A);
    // An empty key sequence is checked like the others: the entry must have no shortcut.
    QTest::newRow("run") << "mRunHEc1"
                         << "&Run HEC-1" << QKeySequence();
    QTest::newRow("exit") << "mFileExit"
                          << "E&xit" << QKeySequence(Qt::CTRL | Qt::Key_X);
    QTest::newRow("insert") << "mInsert"
                            << "Insert" << QKeySequence();
    QTest::newRow("configure") << "mConfigure"
                               << "Configure" << QKeySequence();
    QTest::newRow("manual") << "mHelpViewPDFfile"
                            << "HEC1user.PDF" << QKeySequence();
    QTest::newRow("readme") << "mReadMe"
                            << "&ReadMe file" << QKeySequence();
    QTest::newRow("about") << "mHelpAbout"
                           << "About" << QKeySequence();
}

void TestMainWindow::menusAndShortcuts() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, key);
    QAction* a = w->findChild<QAction*>(name);
    QVERIFY(a);
    // text() still contains the "&", so the underlined letter is checked along with the caption,
    // such as the T in "Open .OU&T file".
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), key);
}

void TestMainWindow::backgroundClickOpensOnlyWithoutFile() {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QWidget* client = w->centralWidget();
    const QPoint empty(Twips(9000), Twips(6900));  // between the list and the buttons
    // Guards the test's premise: should a later layout put a control here, the test stops at this
    // line and not at a puzzling count below.
    QCOMPARE(client->childAt(empty), nullptr);

    // Answers the coming file dialog with no file chosen.
    tp->prompt.files.push_back(std::nullopt);
    QTest::mouseClick(client, Qt::LeftButton, {}, empty);
    QCOMPARE(tp->prompt.dialogs.size(), 1);

    w->setFileName(path(QStringLiteral("a.dat")));
    QTest::mouseClick(client, Qt::LeftButton, {}, empty);
    // Still 1: once there is a file name, the same click must not ask again.
    QCOMPARE(tp->prompt.dialogs.size(), 1);
}

void TestMainWindow::onlyTheBareBackgroundOpens_data() {
    QTest::addColumn<QString>("control");  // objectName; empty: the window's own client area
    QTest::addColumn<QPoint>("at");        // in the control, twips
    QTest::addColumn<bool>("opens");
    QTest::newRow("bare background") << QString() << QPoint(9000, 6900) << true;
    // A hidden child takes no clicks, so before the list is shown this spot is still background.
    QTest::newRow("where the hidden list will be") << QString() << QPoint(4000, 3000) << true;
    // A widget that ignores a mouse press hands it on to its parent. Without care, a click on a
    // label or on the blank part of a frame would therefore count as one on the background.
    QTest::newRow("file name label") << "DataFileName" << QPoint(5000, 120) << false;
    QTest::newRow("Mouse Click frame, blank") << "Frame1" << QPoint(600, 1150) << false;
    QTest::newRow("Mouse Click frame, caption") << "Frame1" << QPoint(300, 60) << false;
    QTest::newRow("Format frame, blank") << "Format" << QPoint(1000, 400) << false;
    // Inside the widget but beside the part that toggles: the click must neither open a dialog nor
    // tick the box, which the last check of the test looks at.
    QTest::newRow("File Changed box, blank part") << "FileChanged" << QPoint(1620, 126) << false;
}

// Clicked through the window as a user does: the event reaches the control under the pointer
// first, and whatever it leaves goes on to the window.
void TestMainWindow::onlyTheBareBackgroundOpens() {
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(bool, opens);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QWidget* target = control.isEmpty() ? w->centralWidget() : w->findChild<QWidget*>(control);
    QVERIFY(target);
    const QPoint local(Twips(at.x()), Twips(at.y()));
    // A point outside the control would land on something else and prove nothing about this row.
    QVERIFY(target->rect().contains(local));
    // Nothing smaller under the point: the click lands on the control itself.
    QCOMPARE(target->childAt(local), nullptr);
    if (opens) tp->prompt.files.push_back(std::nullopt);
    // The window handle exists only once the window has been shown, and it expects window
    // coordinates, so the point is mapped out of the control first.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, target->mapTo(w.get(), local));
    QCOMPARE(tp->prompt.dialogs.size(), opens ? 1 : 0);
    QVERIFY(!w->fileChanged());
}

void TestMainWindow::exitUnchangedEndsAtOnce() {
    QTest::mouseClick(control<QPushButton>("ExitButton"), Qt::LeftButton);
    QCOMPARE(tp->ended, 1);
    // Without changes there is nothing to ask.
    QVERIFY(tp->prompt.shown.isEmpty());
}

void TestMainWindow::exitChanged_data() {
    QTest::addColumn<Prompt::Answer>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("saved");
    // Cancel must leave the program, the file and the changed mark as they were. Yes saves and
    // then ends, and No ends without writing.
    QTest::newRow("cancel") << Prompt::Answer::Cancel << false << false;
    QTest::newRow("yes") << Prompt::Answer::Yes << true << true;
    QTest::newRow("no") << Prompt::Answer::No << true << false;
}

void TestMainWindow::exitChanged() {
    QFETCH(Prompt::Answer, answer);
    QFETCH(bool, ends);
    QFETCH(bool, saved);
    const QString dat = path(QStringLiteral("x.dat"));
    // The file starts out different from the deck, so its bytes tell at the end whether a save
    // took place: "new\r\n" after Yes, "old\r\n" after the other two answers.
    WriteBytes(dat, "old\r\n");
    w->deck().setLines({"new"});
    w->setFileName(dat);
    // setLines counts as loading and does not mark the deck as changed, so the mark is set by
    // hand.
    w->setFileChanged(true);
    tp->prompt.answers.push_back(answer);
    w->findChild<QAction*>(QStringLiteral("mFileExit"))->trigger();
    QCOMPARE(tp->prompt.shown.size(), 1);
    QCOMPARE(tp->prompt.shown[0].text, QStringLiteral("Save file first?"));
    QCOMPARE(tp->prompt.shown[0].title, QStringLiteral("File was changed"));
    QCOMPARE(tp->prompt.shown[0].buttons, Prompt::Buttons::YesNoCancel);
    QCOMPARE(tp->ended, ends ? 1 : 0);
    QCOMPARE(ReadBytes(dat), saved ? QByteArray("new\r\n") : QByteArray("old\r\n"));
    // Saving clears the mark; after No it stays set although the program ends.
    QCOMPARE(w->fileChanged(), !saved);
    QCOMPARE(w->deck().lines(), QStringList{"new"});
}

void TestMainWindow::exitAfterFailedSaveKeepsRunning() {
    // A folder that bears the deck's name cannot be opened for writing, which makes the save fail.
    QVERIFY(QDir(tmp->path()).mkdir(QStringLiteral("d.dat")));
    w->deck().setLines({"new"});
    w->setFileName(path(QStringLiteral("d.dat")));
    w->setFileChanged(true);
    // Two messages will come, so two answers are queued: Yes to the question, Ok to the notice of
    // failure.
    tp->prompt.answers = {Prompt::Answer::Yes, Prompt::Answer::Ok};
    w->mFileExit_Click();
    QCOMPARE(tp->prompt.shown.size(), 2);  // the question, then the failure
    // A failed save has to stop the exit, or the changed lines would be lost with the program.
    QCOMPARE(tp->ended, 0);
    QVERIFY(w->fileChanged());
}

void TestMainWindow::closeWithChangesAsks_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<Prompt::Answer>("answer");
    QTest::addColumn<bool>("closes");
    // No question comes for an unchanged deck, so the answer in this row is a filler and is not
    // queued.
    QTest::newRow("unchanged") << false << Prompt::Answer::Ok << true;
    QTest::newRow("changed, cancel") << true << Prompt::Answer::Cancel << false;
    QTest::newRow("changed, no") << true << Prompt::Answer::No << true;
}

void TestMainWindow::closeWithChangesAsks() {
    QFETCH(bool, changed);
    QFETCH(Prompt::Answer, answer);
    QFETCH(bool, closes);
    w->show();
    w->setFileChanged(changed);
    if (changed) tp->prompt.answers.push_back(answer);
    // close() returns false when the window refuses the close event, and the program must then go
    // on running.
    QCOMPARE(w->close(), closes);
    QCOMPARE(tp->ended, closes ? 1 : 0);
    QCOMPARE(tp->prompt.shown.size(), changed ? 1 : 0);
}

void TestMainWindow::changeButtonStatus() {
    w->ChangeButtonStatus(false);
    QVERIFY(!control<QPushButton>("EditNotePad")->isEnabled() &&
            !control<QPushButton>("Edit")->isEnabled() &&
            !control<QPushButton>("RunHEC1")->isEnabled());
    // ViewOutFile is not one of the buttons switched here: it stays enabled while the other three
    // are off.
    QVERIFY(control<QPushButton>("ViewOutFile")->isEnabled());
    w->ChangeButtonStatus(true);
    QVERIFY(control<QPushButton>("EditNotePad")->isEnabled() &&
            control<QPushButton>("Edit")->isEnabled() &&
            control<QPushButton>("RunHEC1")->isEnabled());
}

void TestMainWindow::configureKeepsChoicesWhileRunning() {
    w->findChild<QAction*>(QStringLiteral("mConfigure"))->trigger();
    Configure* c = w->configure();
    QVERIFY(c->isVisible());
    QCOMPARE(c->windowTitle(), QStringLiteral("Brimwell Configuration"));
    QVERIFY(c->LoadLastFile->isChecked() && c->Check2->isChecked() && c->FieldEditor->isChecked());
    c->LoadLastFile->setChecked(false);
    c->ReformatEditor->setChecked(true);
    QTest::mouseClick(c->Ok, Qt::LeftButton);
    QVERIFY(!c->isVisible());
    w->findChild<QAction*>(QStringLiteral("mConfigure"))->trigger();
    // Read through configure() again, so the test does not depend on the same form object being
    // kept between two openings.
    QVERIFY(!w->configure()->LoadLastFile->isChecked());
    QVERIFY(w->configure()->ReformatEditor->isChecked());
    // A new run starts from the initial state.
    TestPlatform p;
    // A second instance in the same process stands for the next start. The choices altered above
    // must not reach it, so they may not be kept in anything the two share.
    Brimwell fresh(p.platform, {});
    QVERIFY(fresh.configure()->LoadLastFile->isChecked());
    QVERIFY(fresh.configure()->FieldEditor->isChecked());
}

void TestMainWindow::listClickIsRaisedOnceForEveryWay() {
    w->deck().setLines({"ID  A", "KK   B", "ZZ"});
    // The reformat editor stores nothing back.
    control<QRadioButton>("ClickOption2")->setChecked(true);
    w->showList();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Attached after showList(), so whatever the list raises while being filled and shown is not
    // counted.
    QSignalSpy spy(control<CardListView>("DataFileList1"), &CardListView::lineClicked);
    // visualRect answers in viewport coordinates, which is why the clicks below go to viewport()
    // and not to the list itself.
    const auto center = [&](int row) {
        return control<CardListView>("DataFileList1")->visualRect(w->cards()->index(row)).center();
    };

    QTest::mouseClick(control<CardListView>("DataFileList1")->viewport(), Qt::LeftButton, {},
                      center(1));
    QCOMPARE(spy.count(), 1);  // a user's click on a new line
    // The current line stays the same here, so a signal tied only to a change of the current line
    // would miss this click.
    QTest::mouseClick(control<CardListView>("DataFileList1")->viewport(), Qt::LeftButton, {},
                      center(1));
    QCOMPARE(spy.count(), 2);  // again on the current line
    w->SetListIndex(2);
    QCOMPARE(spy.count(), 3);  // a change from code
    QCOMPARE(w->ListIndex(), 2);
    QTest::keyClick(control<CardListView>("DataFileList1"), Qt::Key_Up);
    QCOMPARE(spy.count(), 4);  // from the keyboard
    QCOMPARE(w->ListIndex(), 1);
    w->SetListIndex(1);
    QCOMPARE(spy.count(), 5);  // from code, on the line that is already current
    w->deck().setLines({"KK   C"});
    QCOMPARE(w->ListIndex(), -1);
    QCOMPARE(spy.count(), 5);  // a new deck has no current line and raises nothing
}

// The name label and the FileChanged box show the deck; the user's tick on the box goes back
// into the deck.
void TestMainWindow::documentWidgetsMirrorTheDeck() {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Deck& deck = w->deck();
    // The blank in the name has to reach the label unaltered.
    deck.setFileName(path("a b.dat"));
    QCOMPARE(control<QLabel>("DataFileName")->text(), path("a b.dat"));
    QVERIFY(!control<QCheckBox>("FileChanged")->isChecked());
    deck.setLines({"ID  A", "ZZ"});
    QVERIFY(!control<QCheckBox>("FileChanged")->isChecked());  // loading is not a change
    deck.replaceLine(0, "ID  A");
    QVERIFY(!control<QCheckBox>("FileChanged")->isChecked());  // nor is writing the same bytes
    deck.replaceLine(0, "ID  B");
    QVERIFY(control<QCheckBox>("FileChanged")->isChecked());
    QTest::mouseClick(control<QCheckBox>("FileChanged"), Qt::LeftButton);
    QVERIFY(!deck.isChanged());
    QVERIFY(!w->fileChanged());
    // The other way round, a tick alone marks the deck as changed without an edit.
    QTest::mouseClick(control<QCheckBox>("FileChanged"), Qt::LeftButton);
    QVERIFY(deck.isChanged());
    deck.setChanged(false);
    QVERIFY(!control<QCheckBox>("FileChanged")->isChecked());
}

// Widgets cannot exist without a QApplication, so unlike the command line tests this program needs
// a platform plugin to run on.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
