// The Save and Run job without a window: its steps in order, what each leaves on disk when it
// is the one that fails, and the messages. HEC-1 is a recording stand-in behind ProcessRunner.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"
#include "core/catalogue/Catalogue.h"
#include "core/document/Deck.h"
#include "core/results/RunOutput.h"
#include "core/run/SaveAndRun.h"
#include "core/runs/DeckDifference.h"
#include "core/runs/RunStore.h"

namespace {

const QByteArray kOld = "ID  OLD\r\nZZ\r\n";

// Stands in for HEC-1: records what it was given and what it found, then writes the output
// file HEC-1 would write (unless told not to).
struct FakeHec1 : ProcessRunner {
    bool startFails = false;
    bool writeOutput = true;
    int runs = 0;
    QString program, workDir;
    QStringList args;
    QByteArray input;  // the deck as it was on disk when HEC-1 started
    bool outputExisted = false, dssExisted = false;
    // How HEC-1 ends in the deck's folder: its status, what it printed, a stop meanwhile.
    int exitCode = 0;
    QByteArray console;
    bool stopped = false;

    Outcome runHec1InFolder(const Hec1Program& hec1, const QStringList& a,
                            const QString& dir) override {
        Outcome o = runAndWait(hec1.program, hec1.arguments + a, dir);
        if (!o.started) return o;
        o.exitCode = stopped ? -1 : exitCode;
        o.console = console;
        o.stopped = stopped;
        return o;
    }

    Outcome runAndWait(const QString& prog, const QStringList& a, const QString& dir) override {
        ++runs;
        program = prog;
        args = a;
        workDir = dir;
        Outcome o;
        if (startFails) {
            o.error = QStringLiteral("no such interpreter");
            return o;
        }
        auto value = [&](const QString& key) {
            for (const QString& s : a)
                if (s.startsWith(key)) return QDir(dir).filePath(s.mid(key.size()));
            return QString();
        };
        input = ReadBytes(value("INPUT="));
        outputExisted = QFileInfo::exists(value("OUTPUT="));
        dssExisted = QFileInfo::exists(value("DSS="));
        if (writeOutput) WriteBytes(value("OUTPUT="), "output of " + input);
        o.started = true;
        o.exitCode = 0;
        return o;
    }
    Outcome startDetached(const QString&, const QStringList&, const QString&) override {
        return {};
    }
    // A DOS build: the real one copies the deck into a job folder and moves the output back.
    QString jobDeck;
    Outcome runInJobFolder(const Hec1Program&, const QString& deck) override {
        ++runs;
        jobDeck = deck;
        input = ReadBytes(deck);
        const QString output = QFileInfo(deck).path() + "/" + QFileInfo(deck).completeBaseName();
        WriteBytes(output + ".out", "output of " + input);
        Outcome o;
        o.started = true;
        o.exitCode = 0;
        return o;
    }
};

Hec1Program Found() {
    Hec1Program p;
    p.program = QStringLiteral("/opt/hec1/hec1");
    p.arguments = {QStringLiteral("--lead")};
    return p;
}

}  // namespace

class TestSaveAndRunJob : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void runsInOrder();
    void failingStep_data();
    void failingStep();
    void nothingToRun_data();
    void nothingToRun();
    void deckNamedLikeItsResults_data();
    void deckNamedLikeItsResults();
    void earlierSummary_data();
    void earlierSummary();
    void dosProgramRunsInAJobFolder();
    void howHec1Ended_data();
    void howHec1Ended();
    void runsKeptWithTheirDecks();
    void badRunAfterAGoodOne_data();
    void badRunAfterAGoodOne();
    void historyRefusingStopsTheRun();

  private:
    // A deck opened from folder/name holding kOld, then changed.
    void openChanged(const QString& folder, const QString& name);

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_startDir;
    Deck m_deck;
    FakeHec1 m_hec1;
};

void TestSaveAndRunJob::init() {
    m_startDir = QDir::currentPath();
    m_tmp = std::make_unique<QTemporaryDir>();
    m_hec1 = FakeHec1();
}

void TestSaveAndRunJob::cleanup() {
    QDir::setCurrent(m_startDir);
    m_tmp.reset();
}

void TestSaveAndRunJob::openChanged(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    WriteBytes(folder + "/" + name, kOld);
    m_deck.setLines({"ID  OLD", "ZZ"});
    m_deck.setFileName(folder + "/" + name);
    m_deck.setChanged(false);
    m_deck.replaceLine(0, "ID  NEW");
}

void TestSaveAndRunJob::runsInOrder() {
    const QString dir = m_tmp->filePath("My Runs");
    openChanged(dir, "Dam 1.dat");
    WriteBytes(dir + "/Dam_1.out", "stale");
    WriteBytes(dir + "/Dam_1.dss", "stale");

    SaveAndRunJob job(m_deck, m_hec1, Found);
    QCOMPARE(job.run(), SaveAndRunJob::Outcome::Ran);

    QCOMPARE(m_hec1.runs, 1);
    QCOMPARE(m_hec1.program, QString("/opt/hec1/hec1"));
    QCOMPARE(m_hec1.args,
             (QStringList{"--lead", "INPUT=Dam_1.dat", "OUTPUT=Dam_1.out", "DSS=Dam_1.dss"}));
    QCOMPARE(m_hec1.workDir, dir + "/");
    QCOMPARE(QDir::currentPath(), m_startDir);  // HEC-1 got the folder, the process kept its own
    // The old results were gone and the new deck saved before HEC-1 started.
    QVERIFY(!m_hec1.outputExisted && !m_hec1.dssExisted);
    QCOMPARE(m_hec1.input, QByteArray("ID  NEW\r\nZZ\r\n"));
    QCOMPARE(ReadBytes(dir + "/Dam 1.bak"), kOld);
    QCOMPARE(m_deck.fileName(), dir + "/Dam_1.dat");
    QVERIFY(!m_deck.isChanged());
    QCOMPARE(job.outputPath(), dir + "/Dam_1.out");
    QCOMPARE(job.files().output(), QString("Dam_1.out"));
    QCOMPARE(job.commandLine(),
             QString("/opt/hec1/hec1 --lead INPUT=Dam_1.dat OUTPUT=Dam_1.out DSS=Dam_1.dss"));
    QCOMPARE(job.process().exitCode, 0);
    QCOMPARE(job.message(), QString());
}

// The step that fails, and what is then on disk: each step after it did nothing.
void TestSaveAndRunJob::failingStep_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");  // a part of the message
    QTest::addColumn<QByteArray>("deck");  // Dam1.dat afterwards; empty: not a file
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("ran");

    const int stopped = int(SaveAndRunJob::Outcome::Stopped);
    const QByteArray now = "ID  NEW\r\nZZ\r\n";
    QTest::newRow("folder gone") << "folder" << stopped << "cannot be opened" << QByteArray()
                                 << false << false;
    QTest::newRow("old output is a folder")
        << "output folder" << stopped << "Dam1.out could not be deleted.\nIt is a folder." << kOld
        << false << false;
    QTest::newRow("save fails") << "save" << stopped << "Dam1.dat could not be saved"
                                << QByteArray() << false << false;
    QTest::newRow("no HEC-1") << "program" << stopped << "there is no file /x/hec1.exe" << now
                              << true << false;
    QTest::newRow("HEC-1 does not start")
        << "start" << stopped
        << "could not be started:\n/opt/hec1/hec1 --lead INPUT=Dam1.dat OUTPUT=Dam1.out "
           "DSS=Dam1.dss\nno such interpreter"
        << now << true << true;
    QTest::newRow("no output written")
        << "no output" << int(SaveAndRunJob::Outcome::NoOutput)
        << "ended without writing the output file " << now << true << true;
}

void TestSaveAndRunJob::failingStep() {
    QFETCH(QString, fault);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QByteArray, deck);
    QFETCH(bool, saved);
    QFETCH(bool, ran);
    const QString dir = m_tmp->filePath("Runs");
    openChanged(dir, "Dam1.dat");
    SaveAndRunJob::FindProgram find = Found;
    if (fault == "folder") QVERIFY(QDir(dir).removeRecursively());
    if (fault == "output folder") QVERIFY(QDir().mkpath(dir + "/Dam1.out/inside"));
    // A folder where the deck was: nothing can be saved under its name.
    if (fault == "save")
        QVERIFY(QFile::remove(dir + "/Dam1.dat") && QDir().mkdir(dir + "/Dam1.dat"));
    if (fault == "program")
        find = [] {
            Hec1Program p;
            p.problem = QStringLiteral("HEC-1 was not found: there is no file /x/hec1.exe.");
            return p;
        };
    m_hec1.startFails = fault == "start";
    m_hec1.writeOutput = fault != "no output";

    SaveAndRunJob job(m_deck, m_hec1, find);
    QCOMPARE(int(job.run()), outcome);
    QVERIFY2(job.message().contains(message), qPrintable(job.message()));
    QCOMPARE(QFileInfo(dir + "/Dam1.dat").isFile() ? ReadBytes(dir + "/Dam1.dat") : QByteArray(),
             deck);
    QCOMPARE(m_deck.isChanged(), !saved);
    QCOMPARE(QFileInfo::exists(dir + "/Dam1.bak"), saved);
    QCOMPARE(m_hec1.runs, ran ? 1 : 0);
    if (fault == "no output") QVERIFY(job.message().contains(job.commandLine()));
}

void TestSaveAndRunJob::nothingToRun_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("no name") << "";
    QTest::newRow("a folder's name") << "/tmp/";
    QTest::newRow("only an extension") << ".dat";
}

void TestSaveAndRunJob::nothingToRun() {
    QFETCH(QString, name);
    m_deck.setLines({"ID  X"});
    m_deck.setFileName(name);
    m_deck.setChanged(true);
    SaveAndRunJob job(m_deck, m_hec1, Found);
    QCOMPARE(job.run(), SaveAndRunJob::Outcome::NothingToRun);
    QCOMPARE(job.message(), QString());
    QCOMPARE(m_hec1.runs, 0);
    QVERIFY(m_deck.isChanged());
    QCOMPARE(QDir::currentPath(), m_startDir);
}

// A deck named like the output or DSS file of its own run: the run would delete it and HEC-1
// write over it, so nothing is touched. Names differing in case only are two files here.
void TestSaveAndRunJob::deckNamedLikeItsResults_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("output name") << "run.out" << true;
    QTest::newRow("DSS name") << "run.dss" << true;
    QTest::newRow("blank made _ gives the output name") << "my run.out" << true;
    QTest::newRow("output name in capitals, another file on Linux") << "run.OUT" << false;
    QTest::newRow("a .dat deck") << "run.dat" << false;
}

void TestSaveAndRunJob::deckNamedLikeItsResults() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    const QString dir = m_tmp->filePath("Runs");
    openChanged(dir, name);
    SaveAndRunJob job(m_deck, m_hec1, Found);
    const SaveAndRunJob::Outcome outcome = job.run();
    const QString deckFile = dir + "/" + QString(name).replace(' ', '_');
    if (refused) {
        QCOMPARE(outcome, SaveAndRunJob::Outcome::Stopped);
        QCOMPARE(job.message(), QString("The deck has the name of its output file. Save it under "
                                        "a .dat name first."));
        QCOMPARE(m_hec1.runs, 0);
        QCOMPARE(ReadBytes(dir + "/" + name), kOld);
        QVERIFY(m_deck.isChanged());
    } else {
        QCOMPARE(outcome, SaveAndRunJob::Outcome::Ran);
        QCOMPARE(m_hec1.runs, 1);
        QCOMPARE(ReadBytes(deckFile), QByteArray("ID  NEW\r\nZZ\r\n"));
        QVERIFY(ReadBytes(dir + "/run.out").startsWith("output of "));
    }
}

// The old output's summary is read before the file goes, and only what it really holds.
void TestSaveAndRunJob::earlierSummary_data() {
    QTest::addColumn<QString>("old");  // the old output: a fixture, "" for none, "stale" text
    QTest::addColumn<QStringList>("stations");  // of the summary kept; empty: none kept
    QTest::newRow("a summary") << "combining.out" << QStringList{"SUB1", "SUB2", "CP1"};
    QTest::newRow("cut off: the rows read") << "cut-summary.out" << QStringList{"SUB1"};
    QTest::newRow("no summary in it") << "no-summary.out" << QStringList{};
    QTest::newRow("no end line, no summary") << "no-end.out" << QStringList{};
    QTest::newRow("no old output") << "" << QStringList{};
    QTest::newRow("not an output") << "stale" << QStringList{};
}

void TestSaveAndRunJob::earlierSummary() {
    QFETCH(QString, old);
    QFETCH(QStringList, stations);
    const QString dir = m_tmp->filePath("Runs");
    openChanged(dir, "Dam1.dat");
    if (old == "stale")
        WriteBytes(dir + "/Dam1.out", "stale");
    else if (!old.isEmpty())
        QVERIFY(
            QFile::copy(QStringLiteral(BRIMWELL_RESULTS_FIXTURES "/") + old, dir + "/Dam1.out"));

    SaveAndRunJob job(m_deck, m_hec1, Found);
    QVERIFY(job.prepare() && job.enterFolder());
    QVERIFY(!job.earlierSummary());
    QVERIFY(job.removeOldResults());
    QVERIFY(!QFileInfo::exists(dir + "/Dam1.out"));
    QStringList got;
    if (job.earlierSummary())
        for (const SummaryRow& r : job.earlierSummary()->rows) got << r.station;
    QCOMPARE(got, stations);
    QCOMPARE(job.earlierSummary().has_value(), !stations.isEmpty());
    if (old == "combining.out") {
        QCOMPARE(job.earlierSummary()->units, UnitSystem::English);
        QCOMPARE(job.earlierSummary()->rows[2].peakFlow, std::optional<double>(1480));
    }

    // The run's own output (the stand-in's text) does not replace what was kept.
    QVERIFY(job.save() && job.findProgram() && job.runProgram() && job.findOutput());
    QCOMPARE(job.earlierSummary().has_value(), !stations.isEmpty());
    // A second run finds this run's output, which has no summary: nothing to compare with.
    SaveAndRunJob again(m_deck, m_hec1, Found);
    QCOMPARE(again.run(), SaveAndRunJob::Outcome::Ran);
    QVERIFY(!again.earlierSummary());
}

void TestSaveAndRunJob::dosProgramRunsInAJobFolder() {
    const QString dir = m_tmp->filePath("My Runs");
    openChanged(dir, "Dam 1.dat");
    SaveAndRunJob job(m_deck, m_hec1, [] {
        Hec1Program p = Found();
        p.kind = ProgramKind::Dosbox;
        return p;
    });
    QCOMPARE(job.run(), SaveAndRunJob::Outcome::Ran);
    // The saved deck goes to the job folder run; nothing runs in the deck's folder.
    QCOMPARE(m_hec1.runs, 1);
    QCOMPARE(m_hec1.jobDeck, dir + "/Dam_1.dat");
    QVERIFY(m_hec1.program.isEmpty());
    QCOMPARE(m_hec1.input, QByteArray("ID  NEW\r\nZZ\r\n"));
    QCOMPARE(job.outputPath(), dir + "/Dam_1.out");
}

// The run's last steps: a stop, a missing output, a non-zero exit status, each with what HEC-1
// printed; the partial results of a stopped run in the deck's folder go.
void TestSaveAndRunJob::howHec1Ended_data() {
    QTest::addColumn<bool>("writeOutput");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");  // the whole message
    const QString cmd = "/opt/hec1/hec1 --lead INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss";
    const QString said = "\n\nThe last lines it printed:\nERROR 12\nSTOP";
    QTest::newRow("normal end") << true << 0 << false << int(SaveAndRunJob::Outcome::Ran) << "";
    QTest::newRow("non-zero status with an output")
        << true << 5 << false << int(SaveAndRunJob::Outcome::Failed)
        << "HEC-1 ended with an error.\n" + cmd + "\nIt ended with exit status 5." + said;
    QTest::newRow("no output, status 0")
        << false << 0 << false << int(SaveAndRunJob::Outcome::NoOutput)
        << "HEC-1 ended without writing the output file " + QString("%1/Dam1.out.\n") + cmd +
               "\nIt ended with exit status 0." + said;
    QTest::newRow("stopped after writing a part")
        << true << 0 << true << int(SaveAndRunJob::Outcome::Interrupted)
        << "HEC-1 was stopped. The old output had already been removed; no new output was "
           "written.";
}

void TestSaveAndRunJob::howHec1Ended() {
    QFETCH(bool, writeOutput);
    QFETCH(int, exitCode);
    QFETCH(bool, stopped);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    const QString dir = m_tmp->filePath("Runs");
    openChanged(dir, "Dam1.dat");
    m_hec1.writeOutput = writeOutput;
    m_hec1.exitCode = exitCode;
    m_hec1.stopped = stopped;
    m_hec1.console = "\r\nERROR 12\r\n\r\nSTOP\r\n";
    SaveAndRunJob job(m_deck, m_hec1, Found);
    QCOMPARE(int(job.run()), outcome);
    QCOMPARE(job.message(), message.contains("%1") ? message.arg(dir) : message);
    QCOMPARE(job.interrupted(), stopped);
    QCOMPARE(QFileInfo::exists(dir + "/Dam1.out"), writeOutput && !stopped);
}

// Two runs with a PB value changed between them: both kept, each with the deck it ran, and the
// first run's output not kept a second time as the output the second replaced.
void TestSaveAndRunJob::runsKeptWithTheirDecks() {
    const QString dir = m_tmp->filePath("Runs");
    RunStore history(m_tmp->filePath("history"));
    openChanged(dir, "Dam1.dat");
    m_deck.setLines({"ID  TEST", "KK  SUB1", "PB  3.80", "ZZ"});
    SaveAndRunJob first(m_deck, m_hec1, Found);
    first.setHistory(&history);
    first.setCheckSummary("no findings");
    QCOMPARE(first.run(), SaveAndRunJob::Outcome::Ran);
    QVERIFY(first.keptRun());
    QVERIFY(!first.previousRun());  // the stand-in's output was not there before

    m_deck.replaceLine(2, "PB  4.10");
    SaveAndRunJob second(m_deck, m_hec1, Found);
    second.setHistory(&history);
    QCOMPARE(second.run(), SaveAndRunJob::Outcome::Ran);
    QCOMPARE(second.previousRun()->id, first.keptRun()->id);

    const std::vector<KeptRun> runs = history.runs(dir + "/Dam1.dat");
    QCOMPARE(runs.size(), size_t(2));
    QCOMPARE(runs[0].id, second.keptRun()->id);
    QCOMPARE(runs[1].checkSummary, QString("no findings"));
    for (const KeptRun& r : runs) {
        QCOMPARE(r.status, RunStatus::Normal);
        QCOMPARE(r.runner, QString("native"));
        QCOMPARE(r.exitCode, std::optional<int>(0));
        // What HEC-1 wrote for the deck it read.
        QCOMPARE(RunStore::ReadOutput(r), "output of " + RunStore::ReadDeck(r).value());
    }
    const QStringList earlier = QString::fromLatin1(*RunStore::ReadDeck(runs[1])).split("\r\n");
    const QStringList later = QString::fromLatin1(*RunStore::ReadDeck(runs[0])).split("\r\n");
    QCOMPARE(DifferenceLines(DiffDecks(earlier, later, Catalogue())),
             QStringList{"line 3 PB (field 1): 3.80 -> 4.10"});
}

// A run that fails or is stopped after a good one: the good output is in the history, the
// message says so, and the failed run is kept too.
void TestSaveAndRunJob::badRunAfterAGoodOne_data() {
    QTest::addColumn<QString>(
        "before");  // "run": a good run first; "file": an output made elsewhere
    QTest::addColumn<bool>("writeOutput");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("status");  // of the bad run as kept
    const int failed = int(RunStatus::Failed), stoppedStatus = int(RunStatus::Stopped);
    QTest::newRow("failed") << "run" << true << 5 << false << failed;
    QTest::newRow("no output") << "run" << false << 0 << false << failed;
    QTest::newRow("stopped") << "run" << true << 0 << true << stoppedStatus;
    QTest::newRow("stopped, the output made elsewhere")
        << "file" << true << 0 << true << stoppedStatus;
}

void TestSaveAndRunJob::badRunAfterAGoodOne() {
    QFETCH(QString, before);
    QFETCH(bool, writeOutput);
    QFETCH(int, exitCode);
    QFETCH(bool, stopped);
    QFETCH(int, status);
    const QString dir = m_tmp->filePath("Runs");
    RunStore history(m_tmp->filePath("history"));
    openChanged(dir, "Dam1.dat");
    QByteArray good;
    QDateTime goodTime;  // the good run's start, or the other program's output's time
    if (before == "run") {
        SaveAndRunJob job(m_deck, m_hec1, Found);
        job.setHistory(&history);
        QCOMPARE(job.run(), SaveAndRunJob::Outcome::Ran);
        good = ReadBytes(dir + "/Dam1.out");
        goodTime = job.keptRun()->time;
    } else {
        good = "an output from another program";
        WriteBytes(dir + "/Dam1.out", good);
        goodTime = QFileInfo(dir + "/Dam1.out").lastModified();
    }
    const QString time = goodTime.toString(QStringLiteral("HH:mm"));

    m_deck.replaceLine(0, "ID  CHANGED");
    m_hec1.writeOutput = writeOutput;
    m_hec1.exitCode = exitCode;
    m_hec1.stopped = stopped;
    SaveAndRunJob job(m_deck, m_hec1, Found);
    job.setHistory(&history);
    QVERIFY(job.run() != SaveAndRunJob::Outcome::Ran);
    QVERIFY2(job.message().endsWith("\n\nThe previous output of " + time +
                                    " is kept in the run history."),
             qPrintable(job.message()));

    const std::vector<KeptRun> runs = history.runs(dir + "/Dam1.dat");
    QCOMPARE(runs.size(), size_t(2));
    QCOMPARE(int(runs[0].status), status);
    QCOMPARE(RunStore::ReadDeck(runs[0]), std::optional<QByteArray>("ID  CHANGED\r\nZZ\r\n"));
    QCOMPARE(runs[1].status, before == "run" ? RunStatus::Normal : RunStatus::Earlier);
    QCOMPARE(RunStore::ReadOutput(runs[1]), std::optional<QByteArray>(good));
    QCOMPARE(job.previousRun()->id, runs[1].id);
}

// A history that cannot take the output about to be deleted: the run stops before anything
// is deleted or saved.
void TestSaveAndRunJob::historyRefusingStopsTheRun() {
    const QString dir = m_tmp->filePath("Runs");
    openChanged(dir, "Dam1.dat");
    WriteBytes(dir + "/Dam1.out", "old output");
    WriteBytes(m_tmp->filePath("file"), "x");
    RunStore history(m_tmp->filePath("file/history"));
    SaveAndRunJob job(m_deck, m_hec1, Found);
    job.setHistory(&history);
    QCOMPARE(job.run(), SaveAndRunJob::Outcome::Stopped);
    QVERIFY2(job.message().startsWith("HEC-1 was not run: the previous output could not be kept "
                                      "in the run history.\n"),
             qPrintable(job.message()));
    QCOMPARE(ReadBytes(dir + "/Dam1.out"), QByteArray("old output"));
    QCOMPARE(m_hec1.runs, 0);
    QVERIFY(m_deck.isChanged());
}

QTEST_GUILESS_MAIN(TestSaveAndRunJob)
#include "tst_saveandrunjob.moc"
