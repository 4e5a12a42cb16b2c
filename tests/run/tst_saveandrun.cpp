#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

namespace {
const QByteArray kOld = "ID  OLD DECK\r\nKK  A\r\nZZ\r\n";
// Differs from kOld only in the first card, the one openEdited() replaces, so a save must give
// exactly these bytes, CR LF line ends included.
const QByteArray kNew = "ID  NEW DECK\r\nKK  A\r\nZZ\r\n";
}  // namespace

class TestSaveAndRun : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void runOnFile_data();
    void runOnFile();
    void secondRunBacksUpTheFirstSave();
    void blankFreeNameOfAnotherDeckAsked();
    void nothingWithoutDocument();
    void newDocumentAsksForName_data();
    void newDocumentAsksForName();
    void missingProgramIsReportedAfterSave();
    void runWithoutOutputIsReported();
    void programThatDoesNotStartIsReported();
    void oldOutputThatCannotGoStopsTheRun();
    void secondRunRefusedWhileOneIsInProgress();
    void windowsProgramRunsThroughWine();
    void dosProgramRunsThroughDosbox();

  private:
    // Opens a deck holding kOld at folder/name and changes its first line.
    void openEdited(const QString& folder, const QString& name);
    QString log() const { return tmp->filePath("fake.log"); }
};

void TestSaveAndRun::init() {
    begin();
    openWindow({}, Bare);
    UseFakeHec1(log());
}

void TestSaveAndRun::cleanup() {
    end(false);  // the reports here are OK-only boxes, left to the prompt's default answer
}

// The file is written under the name as given, blanks included; it is the run that changes the
// name. The edit is made in the deck in memory only, so the disk holds kOld until a save.
void TestSaveAndRun::openEdited(const QString& folder, const QString& name) {
    QVERIFY(QDir().mkpath(folder));
    WriteBytes(folder + "/" + name, kOld);
    w->openDeck(folder + "/" + name);
    QVERIFY(w->listShown());
    w->deck().replaceLine(0, QStringLiteral("ID  NEW DECK"));
    w->setFileChanged(true);
}

// Blanks in the deck's name become underscores in the saved file, while the backup keeps the
// original name: "Dam 2.dat" is saved as "Dam_2.dat", its old content goes to "Dam 2.bak", and the
// base for the results is "Dam_2". The folder's name is never changed.
void TestSaveAndRun::runOnFile_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("saved");   // the file the card list is saved as
    QTest::addColumn<QString>("backup");  // where the previous version is kept
    QTest::addColumn<QString>("base");
    QTest::newRow("plain") << "Runs"
                           << "Dam1.dat"
                           << "Dam1.dat"
                           << "Dam1.bak"
                           << "Dam1";
    QTest::newRow("blank in name") << "Runs"
                                   << "Dam 2.dat"
                                   << "Dam_2.dat"
                                   << "Dam 2.bak"
                                   << "Dam_2";
    QTest::newRow("blank in folder") << "My Runs"
                                     << "Dam1.dat"
                                     << "Dam1.dat"
                                     << "Dam1.bak"
                                     << "Dam1";
    // With no extension to replace, .bak, .out and .dss are simply added to the name.
    QTest::newRow("no extension") << "Runs"
                                  << "RUN1"
                                  << "RUN1"
                                  << "RUN1.bak"
                                  << "RUN1";
    // Names a shell would take apart or run; each must reach HEC-1 as one argument.
    QTest::newRow("semicolon") << "a;b"
                               << "x;y.dat"
                               << "x;y.dat"
                               << "x;y.bak"
                               << "x;y";
    QTest::newRow("quotes") << "q'\""
                            << "it's \"q\".dat"
                            << "it's_\"q\".dat"
                            << "it's \"q\".bak"
                            << "it's_\"q\"";
    // If a shell expanded this name, touch would leave a file called HIT; runOnFile() looks for
    // one both in the deck's folder and in the temporary folder.
    QTest::newRow("command substitution") << "$(touch HIT)"
                                          << "$(touch HIT).dat"
                                          << "$(touch_HIT).dat"
                                          << "$(touch HIT).bak"
                                          << "$(touch_HIT)";
    // The name follows "INPUT=" in its argument, so the dash does not come first there.
    QTest::newRow("leading dash") << "-r"
                                  << "-rf.dat"
                                  << "-rf.dat"
                                  << "-rf.bak"
                                  << "-rf";
}

// One full run through the button, checked from three sides: what HEC-1 was given, what is on
// disk, and what the window shows.
void TestSaveAndRun::runOnFile() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QFETCH(QString, backup);
    QFETCH(QString, base);
    const QString dir = tmp->filePath(folder);
    openEdited(dir, name);
    WriteBytes(dir + "/" + base + ".out", "stale output");
    WriteBytes(dir + "/" + base + ".dss", "stale dss");

    QTest::mouseClick(control<QPushButton>("RunHEC1"), Qt::LeftButton);

    const QList<FakeRun> runs = ReadFakeLog(log());
    QCOMPARE(runs.size(), 1);
    // The canonical path is compared because a process sees its working folder with symbolic links
    // resolved, and the temporary folder may lie behind one.
    QCOMPARE(runs[0].cwd, QDir(dir).canonicalPath());
    // Bare names, relative to the working folder, so a blank or quote in the folder's name never
    // reaches the arguments.
    QCOMPARE(runs[0].args,
             QStringList({"INPUT=" + saved, "OUTPUT=" + base + ".out", "DSS=" + base + ".dss"}));
    QVERIFY(!runs[0].outputExisted);
    QVERIFY(!runs[0].dssExisted);

    QCOMPARE(ReadBytes(dir + "/" + backup), kOld);
    QCOMPARE(ReadBytes(dir + "/" + saved), kNew);
    // When the blanks forced a new name, the file under the old name must be gone; its content
    // lives on only in the backup. When the name did not change, the file is still there.
    QCOMPARE(QFileInfo::exists(dir + "/" + name), name == saved);
    QVERIFY(!QFileInfo::exists(dir + "/HIT") && !QFileInfo::exists(tmp->filePath("HIT")));
    QCOMPARE(w->fileName(), dir + "/" + saved);
    QVERIFY(!w->fileChanged());
    QCOMPARE(QDir::currentPath(), startDir);  // HEC-1 got the folder, the process kept its own
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled() &&
            control<QPushButton>("Edit")->isEnabled() &&
            control<QPushButton>("EditNotePad")->isEnabled());
    QCOMPARE(tp->prompt.shown.size(), 0);

    Lister* viewer = w->listerIfLoaded();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), dir + "/" + base + ".out");
    const QString shown = viewer->RichTextBox1->toPlainText();
    // The new card and the end line together rule out the "stale output" written above.
    QVERIFY2(shown.contains("ID  NEW DECK") && shown.contains("NORMAL END OF HEC-1"),
             qPrintable(shown));
    QCOMPARE(ReadBytes(dir + "/" + base + ".dss"), QByteArray("ZDSS fake\n"));
}

// After the first run the window holds "Dam_2.dat", so the second run backs up that file as
// "Dam_2.bak". The original deck in "Dam 2.bak" is therefore not overwritten by the second backup.
void TestSaveAndRun::secondRunBacksUpTheFirstSave() {
    const QString dir = tmp->filePath("Runs");
    openEdited(dir, "Dam 2.dat");
    control<QAction>("mRunHEc1")->trigger();
    w->deck().replaceLine(1, QStringLiteral("KK  B"));
    control<QAction>("mRunHEc1")->trigger();

    const QList<FakeRun> runs = ReadFakeLog(log());
    QCOMPARE(runs.size(), 2);
    // "Dam_2" has no blanks left, so the second run keeps the name and passes the same arguments.
    QCOMPARE(runs[1].args, runs[0].args);
    QVERIFY(!runs[1].outputExisted);  // the first run's output was gone before the second
    QCOMPARE(ReadBytes(dir + "/Dam 2.bak"), kOld);
    QCOMPARE(ReadBytes(dir + "/Dam_2.bak"), kNew);
    QCOMPARE(ReadBytes(dir + "/Dam_2.dat"), QByteArray("ID  NEW DECK\r\nKK  B\r\nZZ\r\n"));
    QVERIFY(w->lister()->RichTextBox1->toPlainText().contains("KK  B"));
}

// Dam_3.dat is another deck: No stops the run before anything is removed or written.
void TestSaveAndRun::blankFreeNameOfAnotherDeckAsked() {
    const QString dir = tmp->filePath("Runs");
    openEdited(dir, "Dam 3.dat");
    WriteBytes(dir + "/Dam_3.dat", "ID  OTHER\r\nZZ\r\n");
    WriteBytes(dir + "/Dam_3.out", "its output");
    tp->prompt.answers.push_back(Prompt::Answer::No);
    control<QAction>("mRunHEc1")->trigger();
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.startsWith("Dam_3.dat already exists."));
    QVERIFY(!QFileInfo::exists(log()));
    QCOMPARE(ReadBytes(dir + "/Dam_3.dat"), QByteArray("ID  OTHER\r\nZZ\r\n"));
    QCOMPARE(ReadBytes(dir + "/Dam_3.out"), QByteArray("its output"));
    QVERIFY(w->fileChanged());

    tp->prompt.answers.push_back(Prompt::Answer::Yes);
    control<QAction>("mRunHEc1")->trigger();
    QCOMPARE(ReadFakeLog(log()).size(), 1);
    QCOMPARE(ReadBytes(dir + "/Dam_3.dat"), kNew);
    QCOMPARE(ReadBytes(dir + "/Dam_3.bak"), QByteArray("ID  OTHER\r\nZZ\r\n"));
}

// With no deck open the click does nothing at all: no file dialog, no message, no start.
void TestSaveAndRun::nothingWithoutDocument() {
    w->RunHEC1_Click();
    QCOMPARE(tp->prompt.dialogs.size(), 0);
    QCOMPARE(tp->prompt.shown.size(), 0);
    QVERIFY(!QFileInfo::exists(log()));
    QVERIFY(!w->listerIfLoaded());
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled());
}

void TestSaveAndRun::newDocumentAsksForName_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("named") << false;
}

void TestSaveAndRun::newDocumentAsksForName() {
    QFETCH(bool, cancel);
    // The cards go straight into the deck without a file, so there is no file name and the run has
    // to ask for one.
    w->deck().setLines({QStringLiteral("ID  NEW DECK"), QStringLiteral("ZZ")});
    w->showList();
    const QString chosen = tmp->filePath("New Run.dat");
    // Queued before the click, because the dialog is answered from this list while the click is
    // being handled. An empty optional stands for Cancel.
    tp->prompt.files.push_back(cancel ? std::nullopt : std::optional<QString>(chosen));
    w->RunHEC1_Click();
    QCOMPARE(tp->prompt.dialogs.size(), 1);
    QVERIFY(tp->prompt.dialogs[0].save);
    QCOMPARE(tp->prompt.shown.size(), 0);
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled());
    const QList<FakeRun> runs = ReadFakeLog(log());
    if (cancel) {
        QVERIFY(runs.isEmpty());
        QVERIFY(w->fileName().isEmpty());
        QCOMPARE(QDir(tmp->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QCOMPARE(runs.size(), 1);
    // A name chosen in the dialog has its blanks replaced like that of an opened file.
    QCOMPARE(runs[0].args[0], QStringLiteral("INPUT=New_Run.dat"));
    QCOMPARE(ReadBytes(tmp->filePath("New_Run.dat")), QByteArray("ID  NEW DECK\r\nZZ\r\n"));
    QVERIFY(w->lister()->isVisible());
}

// The deck is saved even though the program cannot be found, so the user's edit is kept on disk
// and the changed flag is cleared. Only the run is given up, with one message naming the missing
// path.
void TestSaveAndRun::missingProgramIsReportedAfterSave() {
    const QString missing = tmp->filePath("nowhere/hec1.exe");
    qputenv("BRIMWELL_HEC1", QFile::encodeName(missing));
    const QString dir = tmp->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    w->RunHEC1_Click();
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY2(tp->prompt.shown[0].text.contains(missing), qPrintable(tp->prompt.shown[0].text));
    QCOMPARE(ReadBytes(dir + "/Dam1.dat"), kNew);  // the save still happened
    QVERIFY(!w->fileChanged());
    QVERIFY(!w->listerIfLoaded());
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled() &&
            control<QPushButton>("Edit")->isEnabled() &&
            control<QPushButton>("EditNotePad")->isEnabled());
}

void TestSaveAndRun::runWithoutOutputIsReported() {
    qputenv("BRIMWELL_FAKE_NO_OUTPUT", "1");
    const QString dir = tmp->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    // If this file were left in place, it would pass for the result of a run that wrote nothing.
    WriteBytes(dir + "/Dam1.out", "stale output");
    w->RunHEC1_Click();
    // One entry shows that the program did run, so the message is about the missing output and not
    // about a failed start.
    QCOMPARE(ReadFakeLog(log()).size(), 1);
    QCOMPARE(tp->prompt.shown.size(), 1);
    const QString text = tp->prompt.shown[0].text;
    QVERIFY2(text.contains(dir + "/Dam1.out") &&
                 text.contains("INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss"),
             qPrintable(text));
    QVERIFY(!w->listerIfLoaded());  // nothing stale is shown
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled());
}

void TestSaveAndRun::programThatDoesNotStartIsReported() {
    // Executable, but its interpreter is missing: the start itself fails.
    const QString prog = tmp->filePath("broken-hec1");
    // The file exists and may be executed, so it gets further than the path in
    // missingProgramIsReportedAfterSave(); the system refuses it only when it tries to load the
    // interpreter.
    WriteBytes(prog, "#!/nonexistent/interpreter\n");
    QFile(prog).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BRIMWELL_HEC1", QFile::encodeName(prog));
    const QString dir = tmp->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    w->RunHEC1_Click();
    QCOMPARE(tp->prompt.shown.size(), 1);
    const QString text = tp->prompt.shown[0].text;
    // The message shows the command line as it was tried: the program with its full path, the
    // files by their bare names.
    QVERIFY2(text.contains("could not be started") &&
                 text.contains(prog + " INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss"),
             qPrintable(text));
    QVERIFY(!w->listerIfLoaded());
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled() &&
            control<QPushButton>("Edit")->isEnabled() &&
            control<QPushButton>("EditNotePad")->isEnabled());
}

void TestSaveAndRun::oldOutputThatCannotGoStopsTheRun() {
    const QString dir = tmp->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    // A folder with something in it, standing where the output belongs, cannot be removed as a
    // file or as an empty folder.
    QVERIFY(QDir().mkpath(dir + "/Dam1.out/inside"));
    w->RunHEC1_Click();
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains(dir + "/Dam1.out"));
    QVERIFY(ReadFakeLog(log()).isEmpty());
    // An output that cannot be removed must stop the job before the save, so that the deck on disk
    // and the changed flag stay as they were.
    QCOMPARE(ReadBytes(dir + "/Dam1.dat"), kOld);  // not saved, not backed up
    QVERIFY(!QFileInfo::exists(dir + "/Dam1.bak"));
    QVERIFY(w->fileChanged());
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled());
}

void TestSaveAndRun::secondRunRefusedWhileOneIsInProgress() {
    qputenv("BRIMWELL_FAKE_SLEEP_MS", "1500");
    const QString dir = tmp->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    // Some of these start out as the values expected later, so the check of fired is what proves
    // that the lambda set them.
    bool fired = false, runOff = true, editOff = true, notepadOff = true, viewOn = false,
         menuOn = false;
    QTimer::singleShot(300, w.get(), [&] {
        fired = true;
        runOff = !control<QPushButton>("RunHEC1")->isEnabled();
        editOff = !control<QPushButton>("Edit")->isEnabled();
        notepadOff = !control<QPushButton>("EditNotePad")->isEnabled();
        viewOn = control<QPushButton>("ViewOutFile")->isEnabled();
        menuOn = control<QAction>("mRunHEc1")->isEnabled();
        // The menu item is still enabled, so the trigger does reach the window, and the refusal
        // has to come from the handler.
        control<QAction>("mRunHEc1")->trigger();  // refused: the first run is still waiting
        w->ViewOutFile_Click();                   // its question answered Yes would start one too
    });
    // Meant for the question ViewOutFile_Click() asks during the run. It is queued now because
    // RunHEC1_Click() returns only when the run is over.
    tp->prompt.answers.push_back(Prompt::Answer::Yes);
    w->RunHEC1_Click();
    QVERIFY(fired);  // events ran while HEC-1 did
    QVERIFY(runOff && editOff && notepadOff);
    QVERIFY(viewOn && menuOn);
    // One entry in the log: neither the menu nor the Yes started a second HEC-1.
    QCOMPARE(ReadFakeLog(log()).size(), 1);
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled());
    QVERIFY(w->lister()->isVisible());
}

void TestSaveAndRun::windowsProgramRunsThroughWine() {
    // A Windows hec1.exe and a "wine" on PATH that hands it to the stand-in.
    const QString bin = tmp->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    // "MZ" with a PE header at the offset stored at 0x3C: a Windows program, not a DOS one.
    QByteArray pe(0x80, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    // The offset is stored with its low byte first, so this one byte and the zeros after it read
    // as 0x40, which lies inside the 0x80 bytes.
    pe[0x3C] = 0x40;
    // The length is given because the signature contains zero bytes; without it the array would
    // end after "PE".
    pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
    WriteBytes(bin + "/hec1.exe", pe);
    WriteBytes(bin + "/wine",
               "#!/bin/sh\nexec \"" + QFile::encodeName(FakesDir()) + "/hec1\" \"$@\"\n");
    QFile(bin + "/wine").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The test's folder comes first, so its wine is found before one installed on the machine.
    qputenv("PATH", QFile::encodeName(bin) + ":" + oldPath);
    qputenv("BRIMWELL_HEC1", QFile::encodeName(bin + "/hec1.exe"));
    const QString dir = tmp->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    w->RunHEC1_Click();
    // Put back before the first check, because a failing QCOMPARE leaves the function at once and
    // later tests would inherit the changed PATH.
    qputenv("PATH", oldPath);
    const QList<FakeRun> runs = ReadFakeLog(log());
    QCOMPARE(runs.size(), 1);
    // wine gets the program's path as its first argument and the script passes everything on, so
    // the log shows four arguments here and not three.
    QCOMPARE(runs[0].args,
             QStringList({bin + "/hec1.exe", "INPUT=Dam1.dat", "OUTPUT=Dam1.out", "DSS=Dam1.dss"}));
    QVERIFY(w->lister()->isVisible());
}

void TestSaveAndRun::dosProgramRunsThroughDosbox() {
    // The DOS stand-in through the real DOSBox: it sees 8.3 copies in a job folder, and the
    // results come back beside the deck under the names a run in its folder would give them.
    const QString jobs = tmp->filePath("tmp");
    QVERIFY(QDir().mkpath(jobs));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(jobs));
    qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/dos_hec1.exe"));
    const QString dir = tmp->filePath("My Runs");
    openEdited(dir, "Storm 1.dat");
    WriteBytes(dir + "/Storm_1.out", "stale output");
    w->RunHEC1_Click();
    // Restored before the checks for the same reason as PATH in the wine test.
    qputenv("TMPDIR", oldTmp);
    QCOMPARE(tp->prompt.shown.size(), 0);
    // The deck comes back inside the output with the new first card, so DOSBox was given the saved
    // version and not the one opened.
    QCOMPARE(ReadBytes(dir + "/Storm_1.out"), kNew + "\r\n *** NORMAL END OF HEC-1 ***\r\n");
    QCOMPARE(ReadBytes(dir + "/Storm_1.dss"), QByteArray("ZDSS fake\r\n"));
    // The whole folder is compared, so a short-named copy or batch file left beside the deck would
    // fail the test.
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
             QStringList({"Storm 1.bak", "Storm_1.dat", "Storm_1.dss", "Storm_1.out"}));
    // The job folder is removed once the results have been copied back.
    QVERIFY(QDir(jobs).isEmpty());
    Lister* viewer = w->listerIfLoaded();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), dir + "/Storm_1.out");
    QVERIFY(viewer->RichTextBox1->toPlainText().contains("NORMAL END OF HEC-1"));
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled());
}

// The tests click real widgets, so this main creates a QApplication.
QTEST_MAIN(TestSaveAndRun)
#include "tst_saveandrun.moc"
