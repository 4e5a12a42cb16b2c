#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "RunTestSupport.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "document/CardListModel.h"
#include "run/Lister.h"
#include "run/OutputView.h"

namespace {
const QByteArray kOld = "ID  OLD DECK\r\nKK  A\r\nZZ\r\n";
const QByteArray kNew = "ID  NEW DECK\r\nKK  A\r\nZZ\r\n";
}  // namespace

class TestSaveAndRun : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void runOnFile_data();
    void runOnFile();
    void secondRunBacksUpTheFirstSave();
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
    QString log() const { return m_dir->filePath("fake.log"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestPlatform> m_tp;
    std::unique_ptr<Brimwell> m_w;
    QString m_startDir;
};

void TestSaveAndRun::init() {
    m_startDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    m_tp = std::make_unique<TestPlatform>();
    m_w = std::make_unique<Brimwell>(m_tp->platform, QStringList{});
    m_w->setFileName({});  // as start-up leaves it
    UseFakeHec1(log());
}

void TestSaveAndRun::cleanup() {
    m_w.reset();
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

void TestSaveAndRun::openEdited(const QString& folder, const QString& name) {
    QVERIFY(QDir().mkpath(folder));
    WriteBytes(folder + "/" + name, kOld);
    m_w->openDeck(folder + "/" + name);
    QVERIFY(m_w->listShown());
    m_w->cards()->replaceLine(0, QStringLiteral("ID  NEW DECK"));
    m_w->setFileChanged(true);
}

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
    QTest::newRow("command substitution") << "$(touch HIT)"
                                          << "$(touch HIT).dat"
                                          << "$(touch_HIT).dat"
                                          << "$(touch HIT).bak"
                                          << "$(touch_HIT)";
    QTest::newRow("leading dash") << "-r"
                                  << "-rf.dat"
                                  << "-rf.dat"
                                  << "-rf.bak"
                                  << "-rf";
}

void TestSaveAndRun::runOnFile() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QFETCH(QString, backup);
    QFETCH(QString, base);
    const QString dir = m_dir->filePath(folder);
    openEdited(dir, name);
    WriteBytes(dir + "/" + base + ".out", "stale output");
    WriteBytes(dir + "/" + base + ".dss", "stale dss");

    QTest::mouseClick(m_w->RunHEC1, Qt::LeftButton);

    const QList<FakeRun> runs = ReadFakeLog(log());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].cwd, QDir(dir).canonicalPath());
    QCOMPARE(runs[0].args,
             QStringList({"INPUT=" + saved, "OUTPUT=" + base + ".out", "DSS=" + base + ".dss"}));
    QVERIFY(!runs[0].outputExisted);
    QVERIFY(!runs[0].dssExisted);

    QCOMPARE(ReadBytes(dir + "/" + backup), kOld);
    QCOMPARE(ReadBytes(dir + "/" + saved), kNew);
    QCOMPARE(QFileInfo::exists(dir + "/" + name), name == saved);
    QVERIFY(!QFileInfo::exists(dir + "/HIT") && !QFileInfo::exists(m_dir->filePath("HIT")));
    QCOMPARE(m_w->fileName(), dir + "/" + saved);
    QVERIFY(!m_w->fileChanged());
    QCOMPARE(QDir::currentPath(), dir);
    QVERIFY(m_w->RunHEC1->isEnabled() && m_w->Edit->isEnabled() && m_w->EditNotePad->isEnabled());
    QCOMPARE(m_tp->prompt.shown.size(), 0);

    Lister* viewer = m_w->listerIfLoaded();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), dir + "/" + base + ".out");
    const QString shown = viewer->RichTextBox1->toPlainText();
    QVERIFY2(shown.contains("ID  NEW DECK") && shown.contains("NORMAL END OF HEC-1"),
             qPrintable(shown));
    QCOMPARE(ReadBytes(dir + "/" + base + ".dss"), QByteArray("ZDSS fake\n"));
}

void TestSaveAndRun::secondRunBacksUpTheFirstSave() {
    const QString dir = m_dir->filePath("Runs");
    openEdited(dir, "Dam 2.dat");
    m_w->mRunHEc1->trigger();
    m_w->cards()->replaceLine(1, QStringLiteral("KK  B"));
    m_w->mRunHEc1->trigger();

    const QList<FakeRun> runs = ReadFakeLog(log());
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].args, runs[0].args);
    QVERIFY(!runs[1].outputExisted);  // the first run's output was gone before the second
    QCOMPARE(ReadBytes(dir + "/Dam 2.bak"), kOld);
    QCOMPARE(ReadBytes(dir + "/Dam_2.bak"), kNew);
    QCOMPARE(ReadBytes(dir + "/Dam_2.dat"), QByteArray("ID  NEW DECK\r\nKK  B\r\nZZ\r\n"));
    QVERIFY(m_w->lister()->RichTextBox1->toPlainText().contains("KK  B"));
}

void TestSaveAndRun::nothingWithoutDocument() {
    m_w->RunHEC1_Click();
    QCOMPARE(m_tp->prompt.dialogs.size(), 0);
    QCOMPARE(m_tp->prompt.shown.size(), 0);
    QVERIFY(!QFileInfo::exists(log()));
    QVERIFY(!m_w->listerIfLoaded());
    QVERIFY(m_w->RunHEC1->isEnabled());
}

void TestSaveAndRun::newDocumentAsksForName_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("named") << false;
}

void TestSaveAndRun::newDocumentAsksForName() {
    QFETCH(bool, cancel);
    m_w->cards()->setLines({QStringLiteral("ID  NEW DECK"), QStringLiteral("ZZ")});
    m_w->showList();
    const QString chosen = m_dir->filePath("New Run.dat");
    m_tp->prompt.files.push_back(cancel ? std::nullopt : std::optional<QString>(chosen));
    m_w->RunHEC1_Click();
    QCOMPARE(m_tp->prompt.dialogs.size(), 1);
    QVERIFY(m_tp->prompt.dialogs[0].save);
    QCOMPARE(m_tp->prompt.shown.size(), 0);
    QVERIFY(m_w->RunHEC1->isEnabled());
    const QList<FakeRun> runs = ReadFakeLog(log());
    if (cancel) {
        QVERIFY(runs.isEmpty());
        QVERIFY(m_w->fileName().isEmpty());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args[0], QStringLiteral("INPUT=New_Run.dat"));
    QCOMPARE(ReadBytes(m_dir->filePath("New_Run.dat")), QByteArray("ID  NEW DECK\r\nZZ\r\n"));
    QVERIFY(m_w->lister()->isVisible());
}

void TestSaveAndRun::missingProgramIsReportedAfterSave() {
    const QString missing = m_dir->filePath("nowhere/hec1.exe");
    qputenv("BRIMWELL_HEC1", QFile::encodeName(missing));
    const QString dir = m_dir->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    m_w->RunHEC1_Click();
    QCOMPARE(m_tp->prompt.shown.size(), 1);
    QVERIFY2(m_tp->prompt.shown[0].text.contains(missing), qPrintable(m_tp->prompt.shown[0].text));
    QCOMPARE(ReadBytes(dir + "/Dam1.dat"), kNew);  // the save still happened
    QVERIFY(!m_w->fileChanged());
    QVERIFY(!m_w->listerIfLoaded());
    QVERIFY(m_w->RunHEC1->isEnabled() && m_w->Edit->isEnabled() && m_w->EditNotePad->isEnabled());
}

void TestSaveAndRun::runWithoutOutputIsReported() {
    qputenv("BRIMWELL_FAKE_NO_OUTPUT", "1");
    const QString dir = m_dir->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    WriteBytes(dir + "/Dam1.out", "stale output");
    m_w->RunHEC1_Click();
    QCOMPARE(ReadFakeLog(log()).size(), 1);
    QCOMPARE(m_tp->prompt.shown.size(), 1);
    const QString text = m_tp->prompt.shown[0].text;
    QVERIFY2(text.contains(dir + "/Dam1.out") &&
                 text.contains("INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss"),
             qPrintable(text));
    QVERIFY(!m_w->listerIfLoaded());  // nothing stale is shown
    QVERIFY(m_w->RunHEC1->isEnabled());
}

void TestSaveAndRun::programThatDoesNotStartIsReported() {
    // Executable, but its interpreter is missing: the start itself fails.
    const QString prog = m_dir->filePath("broken-hec1");
    WriteBytes(prog, "#!/nonexistent/interpreter\n");
    QFile(prog).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BRIMWELL_HEC1", QFile::encodeName(prog));
    const QString dir = m_dir->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    m_w->RunHEC1_Click();
    QCOMPARE(m_tp->prompt.shown.size(), 1);
    const QString text = m_tp->prompt.shown[0].text;
    QVERIFY2(text.contains("could not be started") &&
                 text.contains(prog + " INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss"),
             qPrintable(text));
    QVERIFY(!m_w->listerIfLoaded());
    QVERIFY(m_w->RunHEC1->isEnabled() && m_w->Edit->isEnabled() && m_w->EditNotePad->isEnabled());
}

void TestSaveAndRun::oldOutputThatCannotGoStopsTheRun() {
    const QString dir = m_dir->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    QVERIFY(QDir().mkpath(dir + "/Dam1.out/inside"));
    m_w->RunHEC1_Click();
    QCOMPARE(m_tp->prompt.shown.size(), 1);
    QVERIFY(m_tp->prompt.shown[0].text.contains(dir + "/Dam1.out"));
    QVERIFY(ReadFakeLog(log()).isEmpty());
    QCOMPARE(ReadBytes(dir + "/Dam1.dat"), kOld);  // not saved, not backed up
    QVERIFY(!QFileInfo::exists(dir + "/Dam1.bak"));
    QVERIFY(m_w->fileChanged());
    QVERIFY(m_w->RunHEC1->isEnabled());
}

void TestSaveAndRun::secondRunRefusedWhileOneIsInProgress() {
    qputenv("BRIMWELL_FAKE_SLEEP_MS", "1500");
    const QString dir = m_dir->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    bool fired = false, runOff = true, editOff = true, notepadOff = true, viewOn = false,
         menuOn = false;
    QTimer::singleShot(300, m_w.get(), [&] {
        fired = true;
        runOff = !m_w->RunHEC1->isEnabled();
        editOff = !m_w->Edit->isEnabled();
        notepadOff = !m_w->EditNotePad->isEnabled();
        viewOn = m_w->ViewOutFile->isEnabled();
        menuOn = m_w->mRunHEc1->isEnabled();
        m_w->mRunHEc1->trigger();  // refused: the first run is still waiting
        m_w->ViewOutFile_Click();  // its question answered Yes would start one too
    });
    m_tp->prompt.answers.push_back(Prompt::Answer::Yes);
    m_w->RunHEC1_Click();
    QVERIFY(fired);  // events ran while HEC-1 did
    QVERIFY(runOff && editOff && notepadOff);
    QVERIFY(viewOn && menuOn);
    QCOMPARE(ReadFakeLog(log()).size(), 1);
    QVERIFY(m_w->RunHEC1->isEnabled());
    QVERIFY(m_w->lister()->isVisible());
}

void TestSaveAndRun::windowsProgramRunsThroughWine() {
    // A Windows hec1.exe and a "wine" on PATH that hands it to the stand-in.
    const QString bin = m_dir->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    // "MZ" with a PE header at the offset stored at 0x3C: a Windows program, not a DOS one.
    QByteArray pe(0x80, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    pe[0x3C] = 0x40;
    pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
    WriteBytes(bin + "/hec1.exe", pe);
    WriteBytes(bin + "/wine",
               "#!/bin/sh\nexec \"" + QFile::encodeName(FakesDir()) + "/hec1\" \"$@\"\n");
    QFile(bin + "/wine").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + oldPath);
    qputenv("BRIMWELL_HEC1", QFile::encodeName(bin + "/hec1.exe"));
    const QString dir = m_dir->filePath("Runs");
    openEdited(dir, "Dam1.dat");
    m_w->RunHEC1_Click();
    qputenv("PATH", oldPath);
    const QList<FakeRun> runs = ReadFakeLog(log());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args,
             QStringList({bin + "/hec1.exe", "INPUT=Dam1.dat", "OUTPUT=Dam1.out", "DSS=Dam1.dss"}));
    QVERIFY(m_w->lister()->isVisible());
}

void TestSaveAndRun::dosProgramRunsThroughDosbox() {
    // The DOS stand-in through the real DOSBox: it sees 8.3 copies in a job folder, and the
    // results come back beside the deck under the names a run in its folder would give them.
    const QString tmp = m_dir->filePath("tmp");
    QVERIFY(QDir().mkpath(tmp));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp));
    qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/dos_hec1.exe"));
    const QString dir = m_dir->filePath("My Runs");
    openEdited(dir, "Storm 1.dat");
    WriteBytes(dir + "/Storm_1.out", "stale output");
    m_w->RunHEC1_Click();
    qputenv("TMPDIR", oldTmp);
    QCOMPARE(m_tp->prompt.shown.size(), 0);
    QCOMPARE(ReadBytes(dir + "/Storm_1.out"), kNew + "\r\n *** NORMAL END OF HEC-1 ***\r\n");
    QCOMPARE(ReadBytes(dir + "/Storm_1.dss"), QByteArray("ZDSS fake\r\n"));
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
             QStringList({"Storm 1.bak", "Storm_1.dat", "Storm_1.dss", "Storm_1.out"}));
    QVERIFY(QDir(tmp).isEmpty());
    Lister* viewer = m_w->listerIfLoaded();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), dir + "/Storm_1.out");
    QVERIFY(viewer->RichTextBox1->toPlainText().contains("NORMAL END OF HEC-1"));
    QVERIFY(m_w->RunHEC1->isEnabled());
}

QTEST_MAIN(TestSaveAndRun)
#include "tst_saveandrun.moc"
