#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "FileSizeLimit.h"
#include "RunTestSupport.h"
#include "core/run/RunBatch.h"
#include "core/runs/RunStore.h"
#include "platform/GroupProcess.h"
#include "platform/Hec1Job.h"

// QSignalSpy keeps signal arguments as QVariants; this lets a DeckResult be stored in one and
// taken out again.
Q_DECLARE_METATYPE(DeckResult)

namespace {

const QByteArray kDeck = "ID  STORM RUN\r\nKK  A\r\nBA  1.5\r\nZZ\r\n";
const QByteArray kEnd = "\r\n *** NORMAL END OF HEC-1 ***\r\n";

// The application folder is left empty, so the program is found by the path given and not by
// searching that folder.
Hec1Program Find(const QString& program, const QString& runner = {}) {
    return FindHec1(QString(), program, runner,
                    [](const QString& n) { return QStandardPaths::findExecutable(n); });
}

// Hidden files are listed too, so a forgotten dot file fails a test. The order is by name with
// capitals first: A.DAT comes before A.dss.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

}  // namespace

class TestHec1Job : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dosRun_data();
    void dosRun();
    void dosFailureKeptForALook();
    void twoDecksOfOneFolderAtOnce();
    void stopDuringADosRun();
    void missingDosbox();
    void nativeRunInAJobFolder();
    void windowsProgramThroughWine();
    void nativeFailures_data();
    void nativeFailures();
    void outputToAnotherDisk_data();
    void outputToAnotherDisk();

  private:
    // Writes kDeck (or bytes) to folder/name under the test's folder; returns its path.
    QString deck(const QString& folder, const QString& name, const QByteArray& bytes = kDeck);
    // Starts the job and waits for its end; see the definition for jobs that end at once.
    DeckResult run(Hec1Job& job);
    QString dosProgram() const { return FakesDir() + "/dos_hec1.exe"; }

    // A pointer, so that init can make a new folder for each test and cleanup can delete it by
    // letting go.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_tmp, m_home;
    QByteArray m_oldTmp, m_oldHome, m_oldPath;
};

void TestHec1Job::initTestCase() {
    qRegisterMetaType<DeckResult>();
    // Orphans of stopped groups come here to be collected, as in brimwell --run.
    AdoptOrphans();
    // Checked once here, so that a missing dosbox gives one clear message instead of a failure in
    // each DOS test.
    QVERIFY2(!QStandardPaths::findExecutable("dosbox").isEmpty(),
             "dosbox is needed (scripts/install-deps.sh)");
    QVERIFY(QFileInfo(dosProgram()).isFile());
}

void TestHec1Job::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_tmp = m_dir->filePath("tmp");
    m_home = m_dir->filePath("home");
    // TMPDIR must exist: a job whose TMPDIR is missing fails, as the "no job folder" row shows.
    QVERIFY(QDir().mkpath(m_tmp) && QDir().mkpath(m_home));
    // Saved before anything is changed, for cleanup to restore.
    m_oldTmp = qgetenv("TMPDIR");
    m_oldHome = qgetenv("HOME");
    m_oldPath = qgetenv("PATH");
    // Job folders go under TMPDIR; DOSBox must leave the user's home alone.
    qputenv("TMPDIR", QFile::encodeName(m_tmp));
    qputenv("HOME", QFile::encodeName(m_home));
    qunsetenv("BRIMWELL_KEEP_RUN");
    // Comes with each test because the log lies in the new folder, and a switch set by an earlier
    // row, such as the one for no output, must not carry over.
    UseFakeHec1(m_dir->filePath("fake.log"));
}

void TestHec1Job::cleanup() {
    // QTest calls this after a failed test too, so the next init does not save the temporary
    // values as the old ones.
    qputenv("TMPDIR", m_oldTmp);
    qputenv("HOME", m_oldHome);
    qputenv("PATH", m_oldPath);
    qunsetenv("BRIMWELL_KEEP_RUN");
    m_dir.reset();
}

QString TestHec1Job::deck(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString dir = m_dir->filePath(folder);
    QDir().mkpath(dir);
    WriteBytes(dir + "/" + name, bytes);
    return dir + "/" + name;
}

DeckResult TestHec1Job::run(Hec1Job& job) {
    QSignalSpy finished(&job, &DeckRun::finished);
    job.start();
    // A job that cannot start may finish inside start(). The spy then has its signal already, and
    // waiting for another would take the full 30 seconds.
    if (finished.isEmpty()) finished.wait(30000);
    // No signal, or more than one, gives a default result instead of the job's own.
    if (finished.size() != 1) return {};
    // The first signal's second argument is the result; its first is index 0 of the inner list.
    return finished[0][0].value<DeckResult>();
}

void TestHec1Job::dosRun_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("program");  // where the DOS stand-in is put, under the test folder
    QTest::addColumn<QString>("base");     // of the results beside the deck
    QTest::newRow("8.3 names") << "Runs"
                               << "DAM1.DAT"
                               << "bin/HEC1.EXE"
                               << "DAM1";
    // The results take the deck's name without its extension and with blanks turned into
    // underscores: "Storm 100yr 24h.dat" gives Storm_100yr_24h.out.
    QTest::newRow("long name with blanks, folder with blanks") << "My Runs/Spring 2024"
                                                               << "Storm 100yr 24h.dat"
                                                               << "bin/HEC1.EXE"
                                                               << "Storm_100yr_24h";
    // DOS cannot name the program: it is linked into the job folder under a name it can.
    QTest::newRow("program DOS cannot name") << "Runs"
                                             << "dam1.dat"
                                             << "Program Files/HEC-1 stand-in.exe"
                                             << "dam1";
}

void TestHec1Job::dosRun() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, program);
    QFETCH(QString, base);
    const QString exe = m_dir->filePath(program);
    // QFile::copy does not make folders, so the target's folder has to be there first.
    QVERIFY(QDir().mkpath(QFileInfo(exe).path()));
    QVERIFY(QFile::copy(dosProgram(), exe));
    const Hec1Program hec1 = Find(exe);
    // No runner is named, so the kind has to come from the program file itself.
    QCOMPARE(hec1.kind, ProgramKind::Dosbox);
    const QString path = deck(folder, name);
    Hec1Job job(path, hec1, name);
    const DeckResult r = run(job);
    QVERIFY2(r.end == DeckResult::End::Normal, qPrintable(r.reason));
    QCOMPARE(r.deck, name);
    QCOMPARE(job.exitStatus(), 0);
    const QString dir = m_dir->filePath(folder);
    QCOMPARE(r.output, dir + "/" + base + ".out");
    // A byte for byte match shows that the whole deck went in and the whole output came back, with
    // its line ends unchanged.
    QCOMPARE(ReadBytes(r.output), kDeck + kEnd);
    QCOMPARE(ReadBytes(dir + "/" + base + ".dss"), QByteArray("ZDSS fake\r\n"));
    // Beside the deck: the deck and its results, no scratch file.
    QStringList expected{name, base + ".out", base + ".dss"};
    // Sorted as Entries sorts, since the base name decides nothing about the order of the three
    // extensions.
    expected.sort();
    QCOMPARE(Entries(dir), expected);
    QVERIFY(Entries(m_tmp).isEmpty());
    QVERIFY(Entries(m_home).isEmpty());
    // The job folder linked to the program's folder; removing it left that folder whole.
    QCOMPARE(ReadBytes(exe), ReadBytes(dosProgram()));
    QVERIFY(!ProcessGroupExists(job.group()));
}

void TestHec1Job::dosFailureKeptForALook() {
    // Keeps the job folder after the run so that its files can be read below; cleanup takes the
    // setting away again.
    qputenv("BRIMWELL_KEEP_RUN", "1");
    const QString path = deck("Runs", "BAD.DAT", "FAIL\r\nZZ\r\n");
    Hec1Job job(path, Find(dosProgram()));
    const DeckResult r = run(job);
    QCOMPARE(r.end, DeckResult::End::Failed);
    // DOSBox ends with 0 whatever the program did; the status comes from the batch file.
    QCOMPARE(job.exitStatus(), 3);
    QVERIFY2(r.reason.contains("NORMAL END OF HEC-1") && r.reason.contains("exit status 3") &&
                 r.reason.contains("stand-in HEC-1 done"),
             qPrintable(r.reason));
    // The output of a failed run is still delivered beside the deck, while the scratch file stays
    // in the job folder.
    QCOMPARE(ReadBytes(m_dir->filePath("Runs/BAD.out")), QByteArray("FAIL\r\nZZ\r\n"));
    QVERIFY(!r.jobFolder.isEmpty());
    QCOMPARE(QFileInfo(r.jobFolder).path(), m_tmp);
    QCOMPARE(ReadBytes(r.jobFolder + "/TAPE21"), QByteArray("scratch\r\n"));
    // DOS sees the deck under the fixed name DECK.DAT, whatever it is called outside.
    QCOMPARE(ReadBytes(r.jobFolder + "/DECK.DAT"), QByteArray("FAIL\r\nZZ\r\n"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("Runs/TAPE21")));
    QVERIFY(Entries(m_home).isEmpty());
}

void TestHec1Job::twoDecksOfOneFolderAtOnce() {
    // Both write TAPE21 and run on copies named DECK.DAT: in one folder they would clash.
    const Hec1Program hec1 = Find(dosProgram());
    // A different text from kDeck, so that outputs swapped between the jobs would show.
    const QByteArray deckB = "ID  SECOND\r\nZZ\r\n";
    Hec1Job a(deck("Runs", "A.DAT"), hec1), b(deck("Runs", "B.DAT", deckB), hec1);
    QSignalSpy aDone(&a, &DeckRun::finished), bDone(&b, &DeckRun::finished);
    a.start();
    // Both are started before either is waited for, so that the runs overlap.
    b.start();
    QVERIFY(a.group() > 0 && b.group() > 0 && a.group() != b.group());
    QVERIFY(aDone.wait(30000) || aDone.size() == 1);
    // b may have ended during the wait for a. Its signal is then already in the spy, so the count
    // is looked at before waiting.
    QVERIFY(bDone.size() == 1 || bDone.wait(30000));
    QVERIFY2(a.result().end == DeckResult::End::Normal, qPrintable(a.result().reason));
    QVERIFY2(b.result().end == DeckResult::End::Normal, qPrintable(b.result().reason));
    QCOMPARE(ReadBytes(m_dir->filePath("Runs/A.out")), kDeck + kEnd);
    QCOMPARE(ReadBytes(m_dir->filePath("Runs/B.out")), deckB + kEnd);
    QCOMPARE(Entries(m_dir->filePath("Runs")),
             QStringList({"A.DAT", "A.dss", "A.out", "B.DAT", "B.dss", "B.out"}));
    QVERIFY(Entries(m_tmp).isEmpty());
}

void TestHec1Job::stopDuringADosRun() {
    const QString path = deck("Runs", "HANG.DAT", "HANG\r\nZZ\r\n");
    // Left over from an earlier run, to show that a stopped run does not leave old results looking
    // like new ones.
    WriteBytes(m_dir->filePath("Runs/HANG.out"), "old output");
    Hec1Job job(path, Find(dosProgram()));
    // In milliseconds, and well below the 10 seconds allowed for the end further down.
    job.setGrace(1000);
    QSignalSpy finished(&job, &DeckRun::finished);
    job.start();
    QVERIFY(job.started());
    // Noted before the stop, to check afterwards that this very group is gone.
    const qint64 group = job.group();
    // DOSBox takes about half a second to start: let the stop meet the stand-in looping.
    QTest::qWait(1200);
    // The deck's HANG must still be holding the program, or the stop would meet a job that had
    // already ended.
    QVERIFY(finished.isEmpty());
    QVERIFY(ProcessGroupExists(group));
    job.stop();
    QVERIFY(finished.wait(10000));
    QCOMPARE(job.result().end, DeckResult::End::Stopped);
    QVERIFY(!ProcessGroupExists(group));
    // The old output went before the run; the stopped one left none.
    QCOMPARE(Entries(m_dir->filePath("Runs")), QStringList{"HANG.DAT"});
    QVERIFY(Entries(m_tmp).isEmpty());
}

void TestHec1Job::missingDosbox() {
    const QString empty = m_dir->filePath("emptybin");
    QVERIFY(QDir().mkpath(empty));
    // PATH is replaced, not extended, so that an installed dosbox cannot be found.
    qputenv("PATH", QFile::encodeName(empty));
    const Hec1Program hec1 = Find(dosProgram());
    QVERIFY(!hec1.found());
    QVERIFY2(hec1.problem.contains("dosbox is not installed") &&
                 hec1.problem.contains("Debian package dosbox"),
             qPrintable(hec1.problem));
    // A job may be given a program that was not found: it finishes as Failed with the lookup's
    // message and starts no process.
    Hec1Job job(deck("Runs", "DAM1.DAT"), hec1);
    const DeckResult r = run(job);
    QCOMPARE(r.end, DeckResult::End::Failed);
    QCOMPARE(r.reason, hec1.problem);
    QVERIFY(!job.started());
    QVERIFY(Entries(m_tmp).isEmpty());
}

void TestHec1Job::nativeRunInAJobFolder() {
    const QString path = deck("My Runs", "Dam 1.dat");
    Hec1Job job(path, Find(FakesDir() + "/hec1"));
    const DeckResult r = run(job);
    QVERIFY2(r.end == DeckResult::End::Normal, qPrintable(r.reason));
    const QList<FakeRun> runs = ReadFakeLog(m_dir->filePath("fake.log"));
    QCOMPARE(runs.size(), 1);
    // Bare names natively, in a folder of its own under TMPDIR.
    QCOMPARE(runs[0].args, QStringList({"INPUT=Dam_1.dat", "OUTPUT=Dam_1.out", "DSS=Dam_1.dss"}));
    // The run's own folder is already deleted, so its recorded path is compared: its parent must
    // be the temporary folder.
    QCOMPARE(QFileInfo(runs[0].cwd).path(), m_tmp);
    QCOMPARE(Entries(m_dir->filePath("My Runs")),
             QStringList({"Dam 1.dat", "Dam_1.dss", "Dam_1.out"}));
    QVERIFY(ReadBytes(m_dir->filePath("My Runs/Dam_1.out")).contains("NORMAL END OF HEC-1"));
    QVERIFY(Entries(m_tmp).isEmpty());
}

void TestHec1Job::windowsProgramThroughWine() {
    // A Windows hec1.exe and a "wine" on PATH that hands it to the stand-in.
    const QString bin = m_dir->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    // The smallest file that passes for a Windows program: MZ at the start, and at 0x3C the
    // little-endian offset 0x40, where the PE signature stands. It is never executed.
    QByteArray pe(0x80, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    pe[0x3C] = 0x40;
    // The length 4 is given because the literal would otherwise end at its first zero byte.
    pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
    WriteBytes(bin + "/hec1.exe", pe);
    WriteBytes(bin + "/wine",
               "#!/bin/sh\nshift\nexec \"" + QFile::encodeName(FakesDir()) + "/hec1\" \"$@\"\n");
    QFile(bin + "/wine").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // bin goes first so that this wine is taken even where a real one is installed; the old PATH
    // stays for the other programs.
    qputenv("PATH", QFile::encodeName(bin) + ":" + m_oldPath);
    const Hec1Program hec1 = Find(bin + "/hec1.exe");
    QCOMPARE(hec1.kind, ProgramKind::Wine);
    Hec1Job job(deck("Runs", "Dam1.dat"), hec1);
    const DeckResult r = run(job);
    QVERIFY2(r.end == DeckResult::End::Normal, qPrintable(r.reason));
    const QList<FakeRun> runs = ReadFakeLog(m_dir->filePath("fake.log"));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args, QStringList({"INPUT=Dam1.dat", "OUTPUT=Dam1.out", "DSS=Dam1.dss"}));
    QCOMPARE(QFileInfo(runs[0].cwd).path(), m_tmp);
    QVERIFY(QFileInfo::exists(m_dir->filePath("Runs/Dam1.out")));
}

// setup names the obstacle that the test puts in place before the run; an empty one means that the
// deck alone causes the failure.
void TestHec1Job::nativeFailures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // empty: no deck file at all
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reasonHas");
    QTest::newRow("no deck") << "GONE.DAT" << QByteArray() << ""
                             << "there is no deck file";
    QTest::newRow("deck is a folder") << "RUNS.DAT" << QByteArray() << "deck-folder"
                                      << "RUNS.DAT is a folder, not a deck file";
    QTest::newRow("no normal end") << "BAD.DAT" << QByteArray("FAIL\nZZ\n") << ""
                                   << "no NORMAL END OF HEC-1 (exit status 3)";
    QTest::newRow("no output") << "DAM1.DAT" << kDeck << "no-output"
                               << "wrote no output file (exit status 1)";
    QTest::newRow("old output is a folder") << "DAM1.DAT" << kDeck << "output-folder"
                                            << "could not be deleted: it is a folder";
    QTest::newRow("no job folder") << "DAM1.DAT" << kDeck << "no-tmp"
                                   << "no job folder could be made";
}

void TestHec1Job::nativeFailures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, setup);
    QFETCH(QString, reasonHas);
    // Empty content writes nothing, so the path stays free for the row that wants no deck and for
    // the one that makes a folder there.
    const QString path = content.isEmpty() ? m_dir->filePath(name) : deck(".", name, content);
    if (setup == "no-output") qputenv("BRIMWELL_FAKE_NO_OUTPUT", "1");
    // The folder takes the exact name of the output: DAM1.DAT gives DAM1.out.
    if (setup == "output-folder")
        QVERIFY(QDir().mkpath(m_dir->filePath(QFileInfo(name).completeBaseName() + ".out")));
    // Find does not need TMPDIR, but the job does, so this must be set before it runs.
    if (setup == "no-tmp") qputenv("TMPDIR", QFile::encodeName(m_dir->filePath("missing")));
    if (setup == "deck-folder") QVERIFY(QDir().mkpath(path));
    Hec1Job job(path, Find(FakesDir() + "/hec1"));
    const DeckResult r = run(job);
    QCOMPARE(r.end, DeckResult::End::Failed);
    QVERIFY2(r.reason.contains(reasonHas), qPrintable(r.reason));
    // Without BRIMWELL_KEEP_RUN these failures leave no job folder behind.
    QVERIFY(Entries(m_tmp).isEmpty());
}

void TestHec1Job::outputToAnotherDisk_data() {
    QTest::addColumn<bool>("full");
    QTest::newRow("room enough") << false;
    QTest::newRow("the disk fills up") << true;
}

// The job folder and the deck on two file systems: the output is copied across, and a copy
// that fails leaves the job folder, with the whole output in it, and says where it is.
void TestHec1Job::outputToAnotherDisk() {
    QFETCH(bool, full);
    QTemporaryDir other(QStringLiteral("/dev/shm/brimwell-test-XXXXXX"));
    struct stat a {
    }, b{};
    if (!other.isValid() || ::stat(QFile::encodeName(other.path()), &a) != 0 ||
        ::stat(QFile::encodeName(m_tmp), &b) != 0 || a.st_dev == b.st_dev)
        QSKIP("needs /dev/shm on another file system than the temporary folder");
    const QString path = other.filePath("DAM1.DAT");
    WriteBytes(path, kDeck);
    WriteBytes(other.filePath("DAM1.out"), "old output");
    Hec1Job job(path, Find(FakesDir() + "/hec1"));
    QSignalSpy finished(&job, &DeckRun::finished);
    job.start();
    QVERIFY(job.started());
    // Set once HEC-1 runs, so that only the copy meets the full disk.
    std::unique_ptr<FileSizeLimit> limit;
    if (full) limit = std::make_unique<FileSizeLimit>(512);
    QVERIFY(finished.wait(30000));
    limit.reset();
    const DeckResult r = job.result();
    if (!full) {
        QVERIFY2(r.end == DeckResult::End::Normal, qPrintable(r.reason));
        QVERIFY(ReadBytes(other.filePath("DAM1.out")).contains("NORMAL END OF HEC-1"));
        QVERIFY(Entries(m_tmp).isEmpty());
        QCOMPARE(Entries(other.path()), QStringList({"DAM1.DAT", "DAM1.dss", "DAM1.out"}));
        return;
    }
    QCOMPARE(r.end, DeckResult::End::Failed);
    QCOMPARE(Entries(m_tmp).size(), 1);
    const QString kept = m_tmp + "/" + Entries(m_tmp).first();
    QCOMPARE(r.jobFolder, kept);
    QVERIFY2(
        r.reason.startsWith("the output could not be moved to " + other.filePath("DAM1.out") +
                            ": ") &&
            r.reason.endsWith("; the output is still in the job folder, at " + kept + "/DAM1.out"),
        qPrintable(r.reason));
    QVERIFY(ReadBytes(kept + "/DAM1.out").contains("NORMAL END OF HEC-1"));
    // Beside the deck: no part of a copy. The old output went before the run, as always.
    QCOMPARE(Entries(other.path()), QStringList({"DAM1.DAT"}));
    // The run history keeps the output and DSS file from the job folder, their only copies.
    QCOMPARE(r.outputLeft, kept + "/DAM1.out");
    QCOMPARE(r.dssLeft, kept + "/DAM1.dss");
    RunStore history(m_dir->filePath("runs"));
    KeptRun run;
    QString why;
    QVERIFY2(history.keep(BatchRunToKeep(path, r, QDateTime::currentDateTime(), job.exitStatus(),
                                         job.console(), QStringLiteral("native")),
                          &run, &why),
             qPrintable(why));
    QVERIFY(run.hasOutput && run.hasDss);
    const std::optional<QByteArray> output = RunStore::ReadOutput(run);
    QVERIFY(output && output->contains("NORMAL END OF HEC-1"));
}

QTEST_GUILESS_MAIN(TestHec1Job)
#include "tst_hec1job.moc"
