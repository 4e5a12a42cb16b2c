// Open, Save, Save As and LoadFile, driven through the main window's menu actions.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "MainWindowFixture.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"

// Drives the main window's file commands against a scripted prompt, then checks the deck, its
// name, its changed flag and the bytes on disk. A test queues file choices in tp->prompt.files and
// button answers in tp->prompt.answers before it triggers an action, because the command asks for
// them while it runs. Afterwards the dialogs and messages that appeared are read from
// tp->prompt.dialogs and tp->prompt.shown. The two command line tests build their own platform and
// Brimwell instead of using the fixture's window.
class TestFileCommands : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void openLoadsLinesAndName();
    void openCancelChangesNothing();
    void openMissingNameStartsEmptyDeck();
    void openOutputNameLeavesDocument_data();
    void openOutputNameLeavesDocument();
    void openWhileChangedAsks();
    void unreadableFileIsReportedAndDocumentKept();
    void saveWithBlanksInName();
    void saveTwiceKeepsFirstInBackup();
    void saveAsNewNameMakesNoBackup();
    void saveAsCancelIsSilent();
    void saveWithoutNameRunsSaveAs();
    void failedSaveIsReported();
    void bytesRoundTrip();
    void commandLineOpensDeck();
    void commandLineMissingDeckIsReported();
};

// Qt Test calls this before each test function and again for each data row, so one row's deck and
// name do not reach the next.
void TestFileCommands::init() {
    begin();
    openWindow();
}

// Runs after a failed test too, since a failing check only returns from the test function.
void TestFileCommands::cleanup() {
    end();
}

void TestFileCommands::openLoadsLinesAndName() {
    // Three lines, each with its end: the last CR LF must not add a fourth, empty line.
    WriteBytes(path("dam.dat"), "ID  DAM\r\nKK   A\r\nZZ\r\n");
    tp->prompt.files.push_back(path("dam.dat"));
    // With the flag set, opening has to ask first. The check below that it is clear then shows
    // that the load reset it.
    w->setFileChanged(true);
    tp->prompt.answers.push_back(Prompt::Answer::No);  // discard the changes
    trigger("mFileOpen");
    QCOMPARE(w->deck().lines(), (QStringList{"ID  DAM", "KK   A", "ZZ"}));
    QCOMPARE(control<QLabel>("DataFileName")->text(), path("dam.dat"));
    QVERIFY(w->listShown());
    QVERIFY(!w->fileChanged());
    QCOMPARE(tp->prompt.dialogs.size(), 1);
    QCOMPARE(tp->prompt.dialogs[0].filter,
             QStringLiteral("Data files(*.dat)|*.dat|Output files(*.out)|*.out|Backup files "
                            "(*.bak)|*.bak|All files(*.*)|*.*"));
    QVERIFY(!tp->prompt.dialogs[0].save);
    // The process's folder stays; the next dialog starts beside the file chosen.
    QCOMPARE(QDir::currentPath(), startDir);
    // An empty optional is a cancelled dialog. This second open is there only to record the folder
    // the dialog was offered.
    tp->prompt.files.push_back(std::nullopt);
    trigger("mFileOpen");
    QCOMPARE(tp->prompt.dialogs.size(), 2);
    // Both sides are made canonical, so a temporary folder that is itself reached through a link
    // still compares equal.
    QCOMPARE(QDir(tp->prompt.dialogs[1].folder).canonicalPath(), QDir(tmp->path()).canonicalPath());
}

void TestFileCommands::openCancelChangesNothing() {
    w->deck().setLines({"KK   A"});
    w->setFileName(path("a.dat"));
    tp->prompt.files.push_back(std::nullopt);
    trigger("mFileOpen");
    QCOMPARE(w->deck().lines(), QStringList{"KK   A"});
    QCOMPARE(w->fileName(), path("a.dat"));
}

// A name chosen in the dialog need not exist: the old lines go and an empty deck takes the new
// name, with no message expected. A missing name on the command line is treated differently, see
// commandLineMissingDeckIsReported.
void TestFileCommands::openMissingNameStartsEmptyDeck() {
    w->deck().setLines({"KK   A"});
    tp->prompt.files.push_back(path("new.dat"));
    trigger("mFileOpen");
    QCOMPARE(w->deck().count(), 0);
    QCOMPARE(w->fileName(), path("new.dat"));
}

// The extension counts whole and in any case: "run.OuT" is an output file, while "run.outx" is
// read as a deck.
void TestFileCommands::openOutputNameLeavesDocument_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("output");
    QTest::newRow("lower") << "run.out" << true;
    QTest::newRow("mixed") << "run.OuT" << true;
    QTest::newRow("outx is data") << "run.outx" << false;
}

void TestFileCommands::openOutputNameLeavesDocument() {
    QFETCH(QString, name);
    QFETCH(bool, output);
    WriteBytes(path(name), "1 HEC-1 OUTPUT\r\n");
    // An output file goes to the word processor: here one that cannot start, which is reported.
    qputenv("BRIMWELL_WRITE", "/nonexistent/word-processor");
    // Only the output rows bring up a message, so only they need an answer queued.
    if (output) tp->prompt.answers.push_back(Prompt::Answer::Ok);
    w->deck().setLines({"KK   A"});
    w->setFileName(path("a.dat"));
    tp->prompt.files.push_back(path(name));
    trigger("mFileOpen");
    // Unset before the checks: a failing one returns at once and would leave the variable set for
    // later tests.
    qunsetenv("BRIMWELL_WRITE");
    if (output) {
        QCOMPARE(tp->prompt.shown.size(), 1);
        QCOMPARE(w->deck().lines(), QStringList{"KK   A"});
        QCOMPARE(w->fileName(), path("a.dat"));
    } else {
        QCOMPARE(w->deck().lines(), QStringList{"1 HEC-1 OUTPUT"});
        QCOMPARE(w->fileName(), path(name));
    }
}

void TestFileCommands::openWhileChangedAsks() {
    WriteBytes(path("a.dat"), "KK   A\r\n");
    WriteBytes(path("b.dat"), "KK   B\r\n");
    tp->prompt.files.push_back(path("a.dat"));
    trigger("mFileOpen");
    w->deck().replaceLine(0, QStringLiteral("KK  A2"));
    w->setFileChanged(true);

    // Cancel keeps the edit.
    tp->prompt.files.push_back(path("b.dat"));
    tp->prompt.answers.push_back(Prompt::Answer::Cancel);
    trigger("mFileOpen");
    QCOMPARE(w->deck().lines(), QStringList{"KK  A2"});
    QCOMPARE(tp->prompt.shown.last().text, QStringLiteral("Save file first?"));

    // Yes saves it, then opens the other deck.
    tp->prompt.files.push_back(path("b.dat"));
    tp->prompt.answers.push_back(Prompt::Answer::Yes);
    trigger("mFileOpen");
    // The edit went to the old name, a.dat, so the save was done before b.dat replaced the deck
    // and its name.
    QCOMPARE(ReadBytes(path("a.dat")), QByteArray("KK  A2\r\n"));
    QCOMPARE(w->deck().lines(), QStringList{"KK   B"});
    QCOMPARE(w->fileName(), path("b.dat"));
}

void TestFileCommands::unreadableFileIsReportedAndDocumentKept() {
    WriteBytes(path("a.dat"), "KK   A\r\n");
    tp->prompt.files.push_back(path("a.dat"));
    trigger("mFileOpen");
    // A folder under a deck's name cannot be read as a file whoever runs the test. A file without
    // read permission would still open for root.
    QVERIFY(QDir(tmp->path()).mkdir(QStringLiteral("folder.dat")));
    tp->prompt.files.push_back(path("folder.dat"));
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    trigger("mFileOpen");
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains(path("folder.dat")));
    QCOMPARE(w->deck().lines(), QStringList{"KK   A"});
    QCOMPARE(w->fileName(), path("a.dat"));
}

// Saving "my run.dat" moves to a name without blanks. The old text ends up in "my run.bak", blanks
// kept, the new text in "my_run.dat", and nothing is left under the first name.
void TestFileCommands::saveWithBlanksInName() {
    WriteBytes(path("my run.dat"), "old\r\n");
    tp->prompt.files.push_back(path("my run.dat"));
    trigger("mFileOpen");
    w->deck().replaceLine(0, QStringLiteral("new"));
    w->setFileChanged(true);
    trigger("mFileSave");
    QVERIFY(!QFile::exists(path("my run.dat")));
    QCOMPARE(ReadBytes(path("my run.bak")), QByteArray("old\r\n"));
    QCOMPARE(ReadBytes(path("my_run.dat")), QByteArray("new\r\n"));
    QCOMPARE(w->fileName(), path("my_run.dat"));
    QVERIFY(!w->fileChanged());
}

void TestFileCommands::saveTwiceKeepsFirstInBackup() {
    WriteBytes(path("dam.dat"), "v0\r\n");
    tp->prompt.files.push_back(path("dam.dat"));
    trigger("mFileOpen");
    w->deck().replaceLine(0, QStringLiteral("v1"));
    trigger("mFileSave");
    w->deck().replaceLine(0, QStringLiteral("v2"));
    trigger("mFileSave");
    // The first save put v0 in the backup and v1 in the deck; the second replaced the backup with
    // v1. So the backup is one save behind, and v0 is gone.
    QCOMPARE(ReadBytes(path("dam.bak")), QByteArray("v1\r\n"));
    QCOMPARE(ReadBytes(path("dam.dat")), QByteArray("v2\r\n"));
}

void TestFileCommands::saveAsNewNameMakesNoBackup() {
    // Planted where a backup of other.dat would go. As other.dat does not exist yet, there is
    // nothing to back up and this file must survive.
    WriteBytes(path("other.bak"), "older backup\r\n");
    w->deck().setLines({"KK   A"});
    w->setFileChanged(true);
    tp->prompt.files.push_back(path("other.dat"));
    trigger("mFileSaveAs");
    QCOMPARE(ReadBytes(path("other.dat")), QByteArray("KK   A\r\n"));
    QCOMPARE(ReadBytes(path("other.bak")), QByteArray("older backup\r\n"));
    QCOMPARE(w->fileName(), path("other.dat"));
    QVERIFY(!w->fileChanged());
    // Unlike the filter for opening, this one does not offer backup files.
    QCOMPARE(
        tp->prompt.dialogs[0].filter,
        QStringLiteral("Data files(*.dat)|*.dat|Output files(*.out)|*.out|All files(*.*)|*.*"));
    QVERIFY(tp->prompt.dialogs[0].save);
}

// Cancelling must leave the deck unsaved and unnamed: the flag stays set, the name stays empty and
// no message appears.
void TestFileCommands::saveAsCancelIsSilent() {
    w->deck().setLines({"KK   A"});
    w->setFileChanged(true);
    tp->prompt.files.push_back(std::nullopt);
    trigger("mFileSaveAs");
    QVERIFY(w->fileChanged());
    QVERIFY(w->fileName().isEmpty());
    QVERIFY(tp->prompt.shown.isEmpty());
}

void TestFileCommands::saveWithoutNameRunsSaveAs() {
    w->deck().setLines({"KK   A"});
    tp->prompt.files.push_back(path("fresh.dat"));
    // The deck has no name yet, so Save has to ask for one with a save dialog.
    trigger("mFileSave");
    QCOMPARE(tp->prompt.dialogs.size(), 1);
    QVERIFY(tp->prompt.dialogs[0].save);
    QCOMPARE(ReadBytes(path("fresh.dat")), QByteArray("KK   A\r\n"));
}

void TestFileCommands::failedSaveIsReported() {
    // A folder stands where the deck should be written, so the save cannot succeed.
    QVERIFY(QDir(tmp->path()).mkdir(QStringLiteral("deck.dat")));
    w->deck().setLines({"KK   A", "ZZ"});
    w->setFileName(path("deck.dat"));
    w->setFileChanged(true);
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    trigger("mFileSave");
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains(path("deck.dat")));
    // The flag has to outlast the failure, or the next open would discard the lines without
    // asking.
    QVERIFY(w->fileChanged());
    QCOMPARE(w->deck().lines(), (QStringList{"KK   A", "ZZ"}));
    QCOMPARE(w->fileName(), path("deck.dat"));
}

void TestFileCommands::bytesRoundTrip() {
    // Holds what a text conversion or trimming would lose: trailing blanks and a tab, an empty
    // line, a line of blanks only, control bytes, and the bytes e9 and ff, which are not valid
    // UTF-8 here.
    QByteArray deck = "ID  caf\xe9  \t\r\n\r\n   \r\nKK\x01\x7f\xff\r\nZZ\r\n";
    WriteBytes(path("bytes.dat"), deck);
    tp->prompt.files.push_back(path("bytes.dat"));
    trigger("mFileOpen");
    QCOMPARE(w->deck().count(), 5);
    trigger("mFileSave");
    // Nothing was edited, so the saved deck and its backup must both equal the file that was read.
    QCOMPARE(ReadBytes(path("bytes.dat")), deck);
    QCOMPARE(ReadBytes(path("bytes.bak")), deck);
}

void TestFileCommands::commandLineOpensDeck() {
    WriteBytes(path("cli.dat"), "KK   C\r\n");
    // Declared before the Brimwell that uses it, so it is destroyed after it.
    TestPlatform p;
    Brimwell b(p.platform, {path("cli.dat")});
    b.startUp();
    QCOMPARE(b.deck().lines(), QStringList{"KK   C"});
    QCOMPARE(b.fileName(), path("cli.dat"));
    QVERIFY(b.listShown());
}

// A missing deck given at the start is an error: one message naming it, no deck name taken and the
// list not shown.
void TestFileCommands::commandLineMissingDeckIsReported() {
    TestPlatform p;
    p.prompt.answers.push_back(Prompt::Answer::Ok);
    Brimwell b(p.platform, {path("missing.dat")});
    b.startUp();
    QCOMPARE(p.prompt.shown.size(), 1);
    QVERIFY(p.prompt.shown[0].text.contains(path("missing.dat")));
    QVERIFY(b.fileName().isEmpty());
    QVERIFY(!b.listShown());
}

QTEST_MAIN(TestFileCommands)
#include "tst_fileCommands.moc"
