/*
 * Runs the brimwell program as a child process and checks its exit status, its two output streams
 * and the files it leaves. Before each test init() makes a new temporary folder and an environment
 * that points to a fake HEC-1; a test writes decks there, may change the environment, and then
 * starts the program. The fake writes a log, from which tests tell which decks were run, or that
 * none was. The exit statuses expected are 0 when all went well, 1 when a deck did not end
 * normally, and 2 when the command line or the table was at fault.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "RunTestSupport.h"
#include "core/results/OutputReader.h"
#include "core/runs/RunStore.h"

namespace {

// Decks the checker passes: --run checks each deck before it runs it.
const QByteArray kDeck = "ID  RUN\nIT    60\nKK  A\nZZ\n";
// The stand-ins end a deck with this title without the normal end line.
const QByteArray kFailing = "ID  FAIL\nIT    60\nKK  A\nZZ\n";
// Two errors: no IT card, and a number HEC-1 cannot read.
const QByteArray kTwoErrors = "ID  RUN\nKK  A\nBA  1.2.3\nZZ\n";

// Hidden entries are included so that leftover scratch files show up, and the order by name lets
// the result be compared with a fixed list.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Processes whose command line holds text (the runs' processes are found by their INPUT=).
int ProcessesWith(const QByteArray& text) {
    int n = 0;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        // Process folders are named by number; the other entries of /proc are passed over.
        if (pid.isEmpty() || !pid[0].isDigit()) continue;
        QFile f("/proc/" + pid + "/cmdline");
        // A process may end between the listing and this open, which then fails and is not
        // counted. The arguments in cmdline are separated by zero bytes, so the text sought must
        // lie within one argument.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) ++n;
    }
    return n;
}

}  // namespace

class TestRunMode : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void severalDecksOneFailing_data();
    void severalDecksOneFailing();
    void allNormalEndsWithZero();
    void peakAtLastStation_data();
    void peakAtLastStation();
    void signalStopsEveryRun_data();
    void signalStopsEveryRun();
    void badCommandLines_data();
    void badCommandLines();
    void helpNeedsNoDisplay();
    void decksWithErrorsAreNotRun_data();
    void decksWithErrorsAreNotRun();
    void folderForADeck();
    void multiRatioPeaks();
    void tableToStandardOutput_data();
    void tableToStandardOutput();
    void tableIntoPipeOrDevice_data();
    void tableIntoPipeOrDevice();
    void tableThatIsNoFile();
    void runsKeptAndCompared();

  private:
    // brimwell with the environment of a machine without a display.
    void startBrimwell(QProcess& p, const QStringList& args);
    // Gives the exit code, or -1 if the program crashed or was still running after 60 seconds; no
    // test expects -1. On such a timeout out and err keep what they held before.
    int runBrimwell(const QStringList& args, QByteArray* out, QByteArray* err);
    // Writes a deck below the test's folder, making its folder if needed, and gives the full path.
    // An existing deck of that name is overwritten.
    QString deck(const QString& path, const QByteArray& bytes = kDeck);

    // Holds the decks, results, scratch files and log of one test; destroying it removes them from
    // disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The environment handed to the program, not that of the test itself. Tests may change it
    // freely, since init() builds it anew for every test and data row.
    QProcessEnvironment m_env;
};

void TestRunMode::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("tmp")));
    m_env = QProcessEnvironment::systemEnvironment();
    // Were a window system touched, Qt would end the program: there is no display to reach.
    m_env.remove("DISPLAY");
    m_env.remove("WAYLAND_DISPLAY");
    m_env.insert("QT_QPA_PLATFORM", "xcb");
    // Job folders then land where a test can check that none is left behind.
    m_env.insert("TMPDIR", m_dir->filePath("tmp"));
    m_env.insert("BRIMWELL_HEC1", FakesDir() + "/hec1");
    // Settings in the shell that starts the tests would otherwise change which runner is used and
    // what the fake does.
    m_env.remove("BRIMWELL_HEC1_RUNNER");
    m_env.remove("BRIMWELL_KEEP_RUN");
    m_env.remove("BRIMWELL_FAKE_NO_OUTPUT");
    m_env.remove("BRIMWELL_FAKE_SLEEP_MS");
    // The log appears only once the fake has been started, so its absence proves that no deck was
    // run.
    m_env.insert("BRIMWELL_FAKE_LOG", m_dir->filePath("fake.log"));
}

void TestRunMode::cleanup() {
    m_dir.reset();
}

void TestRunMode::startBrimwell(QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(m_env);
    // Decks are mostly given by relative names, which the program resolves against this folder.
    p.setWorkingDirectory(m_dir->path());
    p.start(BRIMWELL_EXE, args);
}

int TestRunMode::runBrimwell(const QStringList& args, QByteArray* out, QByteArray* err) {
    QProcess p;
    startBrimwell(p, args);
    if (!p.waitForFinished(60000)) return -1;
    *out = p.readAllStandardOutput();
    *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString TestRunMode::deck(const QString& path, const QByteArray& bytes) {
    const QString full = m_dir->filePath(path);
    QDir().mkpath(QFileInfo(full).path());
    WriteBytes(full, bytes);
    return full;
}

void TestRunMode::severalDecksOneFailing_data() {
    QTest::addColumn<QString>("runner");
    QTest::newRow("Linux program") << "native";
    QTest::newRow("DOS program through DOSBox") << "dosbox";
    QTest::newRow("Windows program through wine") << "wine";
}

void TestRunMode::severalDecksOneFailing() {
    QFETCH(QString, runner);
    // Only the program differs here; no runner is named, so brimwell has to see from the file
    // itself that it needs DOSBox.
    if (runner == "dosbox") m_env.insert("BRIMWELL_HEC1", FakesDir() + "/dos_hec1.exe");
    if (runner == "wine") {
        // A Windows hec1.exe and a "wine" on PATH that hands it to the stand-in.
        const QString bin = m_dir->filePath("bin");
        QDir().mkpath(bin);
        // The least that marks a file as a Windows program: MZ at the start, at 0x3C the offset
        // 0x40, and at that offset the PE signature.
        QByteArray pe(0x80, '\0');
        pe[0] = 'M';
        pe[1] = 'Z';
        pe[0x3C] = 0x40;
        // The length is given because the signature contains zero bytes, at which a plain C string
        // would end.
        pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
        WriteBytes(bin + "/hec1.exe", pe);
        // The first argument is the path of hec1.exe; shift drops it, and "$@" passes the others
        // on with each still one word.
        WriteBytes(bin + "/wine", "#!/bin/sh\nshift\nexec \"" + QFile::encodeName(FakesDir()) +
                                      "/hec1\" \"$@\"\n");
        QFile(bin + "/wine").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Placed in front, so this wine is found before one installed on the machine.
        m_env.insert("PATH", bin + ":" + m_env.value("PATH"));
        m_env.insert("BRIMWELL_HEC1", bin + "/hec1.exe");
    }
    deck("Runs/A.dat");
    deck("Runs/B,1.dat", kFailing);
    deck("My Runs/C 1.dat");
    QByteArray out, err;
    // The names cover a comma, which the table must quote, blanks in folder and file, and a deck
    // that does not exist. With two jobs the failures must not keep the others from running.
    const int status = runBrimwell({"--run", "Runs/A.dat", "Runs/B,1.dat", "My Runs/C 1.dat",
                                    "Runs/gone.dat", "--jobs", "2", "--csv", "table.csv"},
                                   &out, &err);
    QVERIFY2(err.isEmpty(), err.constData());
    // Two of the four decks fail, and one would be enough for status 1.
    QCOMPARE(status, 1);
    // One line per deck, in the order the runs ended.
    QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    // Two runs at a time may end in either order, so the lines are sorted before they are
    // compared.
    lines.sort();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], "My Runs/C 1.dat: normal end");
    QCOMPARE(lines[1], "Runs/A.dat: normal end");
    // Only the start of the reason is fixed here, as what follows the exit status is left open.
    QVERIFY2(lines[2].startsWith("Runs/B,1.dat: failed: the output has no NORMAL END OF HEC-1 "
                                 "(exit status 3"),
             qPrintable(lines[2]));
    QCOMPARE(lines[3],
             "Runs/gone.dat: failed: there is no deck file " + m_dir->filePath("Runs/gone.dat"));
    // The table keeps the order given.
    const QString d = m_dir->path();
    // The reason is taken from the line, so the table must give the very same text.
    const QString reason = lines[2].mid(QString("Runs/B,1.dat: failed: ").size());
    // The deck column keeps the name as typed, while the output column has the full path. Both are
    // quoted for B,1, and "C 1.dat" has its output in C_1.out. The deck that does not exist has no
    // output path, and the peak columns are blank throughout.
    QCOMPARE(QString::fromUtf8(ReadBytes(m_dir->filePath("table.csv"))),
             "deck,result,reason,output,last station,peak flow,flow unit,time of peak "
             "(hours)\r\n"
             "Runs/A.dat,normal end,," +
                 d + "/Runs/A.out,,,,\r\n" + "\"Runs/B,1.dat\",failed," + reason + ",\"" + d +
                 "/Runs/B,1.out\",,,,\r\n" + "My Runs/C 1.dat,normal end,," + d +
                 "/My Runs/C_1.out,,,,\r\n" + "Runs/gone.dat,failed,there is no deck file " + d +
                 "/Runs/gone.dat,,,,,\r\n");
    // Results beside the decks, scratch files and job folders gone.
    QCOMPARE(Entries(m_dir->filePath("Runs")),
             QStringList({"A.dat", "A.dss", "A.out", "B,1.dat", "B,1.dss", "B,1.out"}));
    // The deck keeps its blank while its results have an underscore; no C_1.dat or .bak may
    // remain.
    QCOMPARE(Entries(m_dir->filePath("My Runs")), QStringList({"C 1.dat", "C_1.dss", "C_1.out"}));
    QVERIFY(ReadBytes(m_dir->filePath("Runs/A.out")).contains("NORMAL END OF HEC-1"));
    QVERIFY(Entries(m_dir->filePath("tmp")).isEmpty());
}

void TestRunMode::allNormalEndsWithZero() {
    deck("Runs/A.dat");
    deck("Runs/B.dat");
    QByteArray out, err;
    QCOMPARE(runBrimwell({"--run", "Runs/A.dat", "Runs/B.dat"}, &out, &err), 0);
    // Two line ends mean one line per deck and nothing more. Their order is not checked, as it
    // depends on which run ends first.
    QCOMPARE(out.count('\n'), 2);
    QVERIFY(out.contains("Runs/A.dat: normal end\n") && out.contains("Runs/B.dat: normal end\n"));
}

void TestRunMode::peakAtLastStation_data() {
    QTest::addColumn<bool>("ends");  // false: the stand-in stops after the first station
    QTest::newRow("normal end") << true;
    QTest::newRow("no end line, no summary") << false;
}

void TestRunMode::peakAtLastStation() {
    QFETCH(bool, ends);
    if (!ends) m_env.insert("BRIMWELL_FAKE_NO_END", "1");
    // A full sample deck, because the short decks above give no peak to report.
    deck("CREEK.DAT", ReadBytes(QStringLiteral(BRIMWELL_SAMPLES "/CREEK.DAT")));
    QByteArray out, err;
    const int status = runBrimwell({"--run", "CREEK.DAT", "--csv", "table.csv"}, &out, &err);
    m_env.remove("BRIMWELL_FAKE_NO_END");
    QVERIFY2(err.isEmpty(), err.constData());
    QCOMPARE(status, ends ? 0 : 1);
    const QString line = QString::fromUtf8(out).trimmed();
    const QStringList rows = QString::fromUtf8(ReadBytes(m_dir->filePath("table.csv")))
                                 .split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 2);
    if (!ends) {
        QVERIFY2(line.startsWith("CREEK.DAT: failed: ") && !line.contains("peak"),
                 qPrintable(line));
        // A failed run that wrote output still names the file, with the four columns after it
        // blank.
        QVERIFY2(rows[1].endsWith("/CREEK.out,,,,"), qPrintable(rows[1]));
        return;
    }
    // The figures of the summary's last row, as the output reader finds them.
    RunOutput output;
    // The expected figures are read from the output file instead of being written out here, so the
    // test checks that line and table agree with the file.
    QVERIFY(ReadRunOutputFile(m_dir->filePath("CREEK.out"), &output));
    QVERIFY(output.summary && !output.summary->rows.empty());
    const SummaryRow& last = output.summary->rows.back();
    // Pins the station by name, so that a reader that stopped at an earlier row could not pass
    // unseen.
    QCOMPARE(last.station, QStringLiteral("RES1"));
    const QString flow = QString::number(*last.peakFlow), time = QString::number(*last.peakTime);
    QCOMPARE(line, "CREEK.DAT: normal end; RES1 peak flow " + flow + " cfs at " + time + " hours");
    QCOMPARE(rows[1], "CREEK.DAT,normal end,," + m_dir->filePath("CREEK.out") + ",RES1," + flow +
                          ",cfs," + time);
}

void TestRunMode::signalStopsEveryRun_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestRunMode::signalStopsEveryRun() {
    QFETCH(int, signal);
    // A minute is well beyond the 20 second limits below, so the runs can only end in time by
    // being stopped.
    m_env.insert("BRIMWELL_FAKE_SLEEP_MS", "60000");
    // The temporary folder's name is unique, and as part of the deck names it keeps the process
    // count from including runs of other tests on the machine.
    const QByteArray tag = QFileInfo(m_dir->path()).fileName().toUtf8();
    const QStringList decks{"Runs/" + tag + "a.dat", "Runs/" + tag + "b.dat",
                            "Runs/" + tag + "c.dat"};
    for (const QString& d : decks) deck(d);
    QProcess p;
    startBrimwell(p, QStringList{"--run", "--jobs", "2"} + decks);
    // Two runs under way (the third waits for a place) before the signal comes.
    QElapsedTimer t;
    t.start();
    while (ProcessesWith("INPUT=" + tag) < 2 && t.elapsed() < 20000) QTest::qWait(20);
    // Exactly two: fewer would mean that the wait above timed out, more that --jobs was not kept.
    QCOMPARE(ProcessesWith("INPUT=" + tag), 2);
    ::kill(pid_t(p.processId()), signal);
    QVERIFY(p.waitForFinished(20000));
    // The clock has run since before the wait for the two runs, so start and stop together must
    // fit into 20 seconds.
    QVERIFY(t.elapsed() < 20000);
    // The program must handle the signal and leave by itself; being killed by it would show as a
    // crash exit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    // The third deck, which never got a place, is reported as stopped too.
    QCOMPARE(lines,
             QStringList({decks[0] + ": stopped", decks[1] + ": stopped", decks[2] + ": stopped"}));
    // No HEC-1 process may outlive the program that started it.
    QCOMPARE(ProcessesWith("INPUT=" + tag), 0);
    // Only the decks remain: a stopped run leaves neither output nor DSS file beside them.
    QCOMPARE(Entries(m_dir->filePath("Runs")),
             QStringList({tag + "a.dat", tag + "b.dat", tag + "c.dat"}));
    QVERIFY(Entries(m_dir->filePath("tmp")).isEmpty());
}

void TestRunMode::badCommandLines_data() {
    QTest::addColumn<QStringList>("args");
    // A part of the message that points to the fault, so that the rest of the wording can change.
    QTest::addColumn<QString>("errorHas");
    QTest::newRow("no deck") << QStringList{"--run"} << "one or more decks";
    QTest::newRow("no jobs") << QStringList{"--run", "A.dat", "--jobs", "0"} << "--jobs";
    QTest::newRow("jobs not a number")
        << QStringList{"--run", "A.dat", "--jobs", "many"} << "\"many\"";
    // The table's folder has to be checked before the runs, not when the table is written after
    // them.
    QTest::newRow("table in a missing folder")
        << QStringList{"--run", "A.dat", "--csv", "missing/t.csv"} << "missing/t.csv";
    QTest::newRow("unknown option") << QStringList{"--run", "A.dat", "--fast"} << "fast";
    QTest::newRow("with --check") << QStringList{"--check", "--run", "A.dat"}
                                  << "--check and --run do not go together";
}

void TestRunMode::badCommandLines() {
    QFETCH(QStringList, args);
    QFETCH(QString, errorHas);
    // The deck exists and has no errors, so a refusal can only come from the command line.
    deck("A.dat");
    QByteArray out, err;
    QCOMPARE(runBrimwell(args, &out, &err), 2);
    QVERIFY2(QString::fromUtf8(err).contains(errorHas), err.constData());
    QVERIFY(out.isEmpty());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("fake.log")));  // nothing was run
}

void TestRunMode::helpNeedsNoDisplay() {
    QByteArray out, err;
    // init() has taken the display away, so status 0 also shows that the help is printed without a
    // window system.
    QCOMPARE(runBrimwell({"--help"}, &out, &err), 0);
    QVERIFY2(out.contains("--run DECK...") && out.contains("--jobs N") &&
                 out.contains("--csv FILE") && out.contains("BRIMWELL_HEC1_RUNNER"),
             out.constData());
}

void TestRunMode::decksWithErrorsAreNotRun_data() {
    QTest::addColumn<bool>("force");
    QTest::newRow("checked") << false;
    QTest::newRow("--force") << true;
}

// Each deck is checked first: one with errors is reported and left alone, unless --force.
void TestRunMode::decksWithErrorsAreNotRun() {
    QFETCH(bool, force);
    deck("Good.dat");
    deck("Bad.dat", kTwoErrors);
    // This deck has a single error, the absent IT card, to check the singular "1 error" against
    // Bad.dat's "2 errors".
    deck("One.dat", "ID  RUN\nKK  A\nZZ\n");
    QStringList args{"--run", "Good.dat", "Bad.dat", "One.dat", "--jobs", "1", "--csv", "t.csv"};
    if (force) args << "--force";
    QByteArray out, err;
    const int status = runBrimwell(args, &out, &err);
    QVERIFY2(err.isEmpty(), err.constData());
    QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    // One entry for each start of the fake, with the arguments it was given.
    const QList<FakeRun> runs = ReadFakeLog(m_dir->filePath("fake.log"));
    if (force) {
        // The fake ends normally for any deck not titled FAIL, so with --force even the faulty
        // decks succeed.
        QCOMPARE(status, 0);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith("Bad.dat: normal end") &&
                     lines[1].startsWith("Good.dat: normal end") &&
                     lines[2].startsWith("One.dat: normal end"),
                 qPrintable(lines.join('\n')));
        QCOMPARE(runs.size(), 3);
        return;
    }
    QCOMPARE(status, 1);
    const QString noIt =
        "2:1: no IT card before the first station: HEC-1 has no time interval, start and length "
        "for the run";
    QCOMPARE(lines,
             QStringList({"Bad.dat: not run: 2 errors, first: " + noIt, "Good.dat: normal end",
                          "One.dat: not run: 1 error, first: " + noIt}));
    QCOMPARE(runs.size(), 1);
    // The one run must be the good deck's; the count alone would not tell which deck was run.
    QCOMPARE(runs[0].args.first(), QStringLiteral("INPUT=Good.dat"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("Bad.out")));
    const QStringList rows =
        QString::fromUtf8(ReadBytes(m_dir->filePath("t.csv"))).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 4);
    // Row 0 is the header and row 1 the good deck. The comma before "first:" makes the reason
    // quoted.
    QCOMPARE(rows[2], "Bad.dat,not run,\"2 errors, first: " + noIt + "\",,,,,");
    QCOMPARE(rows[3], "One.dat,not run,\"1 error, first: " + noIt + "\",,,,,");
}

void TestRunMode::folderForADeck() {
    // The name ends like a deck's, so only a look at the disk shows that it is a folder.
    QVERIFY(QDir().mkpath(m_dir->filePath("Runs.dat")));
    QByteArray out, err;
    // Status 1, not 2: a folder counts as a deck that failed, not as a wrong command line.
    QCOMPARE(runBrimwell({"--run", "Runs.dat"}, &out, &err), 1);
    QCOMPARE(QString::fromUtf8(out), "Runs.dat: failed: " + m_dir->filePath("Runs.dat") +
                                         " is a folder, not a deck file\n");
}

// A JR card: HEC-1 prints the multi-ratio summary instead of the runoff summary, and the last
// station's peak is given for each ratio, in the line and a row each in the table.
void TestRunMode::multiRatioPeaks() {
    QByteArray jr = ReadBytes(QStringLiteral(BRIMWELL_SAMPLES "/CREEK.DAT"));
    // Were this text not in the sample, the replacement below would do nothing and the deck would
    // run without its JR card.
    QVERIFY(jr.contains("IO     5"));
    jr.replace("IO     5", "IO     5\r\nJR  PREC     .50    1.00    1.50");
    deck("JR.DAT", jr);
    QByteArray out, err;
    QCOMPARE(runBrimwell({"--run", "JR.DAT", "--csv", "t.csv"}, &out, &err), 0);
    QVERIFY2(err.isEmpty(), err.constData());
    RunOutput output;
    QVERIFY(ReadRunOutputFile(m_dir->filePath("JR.out"), &output));
    // The two summaries exclude each other, so code that reads only the runoff summary would find
    // no peak here.
    QVERIFY(!output.summary && output.ratios && !output.ratios->rows.empty());
    const RatioRow& last = output.ratios->rows.back();
    QCOMPARE(last.station, QStringLiteral("RES1"));
    QCOMPARE(last.peakFlow.size(), size_t(3));
    // The ratio column is added only for such runs; the other tables in these tests have no such
    // column.
    QStringList peaks, rows{
                           "deck,result,reason,output,last station,peak flow,flow unit,time of "
                           "peak (hours),ratio"};
    // Ratios are written as plain numbers: .50 on the card becomes 0.5, and 1.00 becomes 1.
    const QString ratios[] = {"0.5", "1", "1.5"};
    for (size_t i = 0; i < 3; ++i) {
        QVERIFY(last.peakFlow[i] && last.peakTime[i]);
        const QString flow = QString::number(*last.peakFlow[i]);
        const QString time = QString::number(*last.peakTime[i]);
        peaks << flow + " cfs at " + time + " hours (ratio " + ratios[i] + ")";
        // Deck, result and output are repeated in each row, and only flow, time and ratio differ.
        rows << "JR.DAT,normal end,," + m_dir->filePath("JR.out") + ",RES1," + flow + ",cfs," +
                    time + "," + ratios[i];
    }
    QCOMPARE(QString::fromUtf8(out).trimmed(),
             "JR.DAT: normal end; RES1 peak flow " + peaks.join(", "));
    QCOMPARE(
        QString::fromUtf8(ReadBytes(m_dir->filePath("t.csv"))).split("\r\n", Qt::SkipEmptyParts),
        rows);
}

void TestRunMode::tableToStandardOutput_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("-") << "-";
    QTest::newRow("/dev/stdout, a pipe") << "/dev/stdout";
}

// "--csv -": the table alone on standard output, the deck lines on standard error.
void TestRunMode::tableToStandardOutput() {
    QFETCH(QString, name);
    deck("A.dat");
    QByteArray out, err;
    QCOMPARE(runBrimwell({"--run", "A.dat", "--csv", name}, &out, &err), 0);
    // The deck lines move to standard error, because mixed into standard output they would spoil
    // the table for a program reading it.
    QCOMPARE(err, QByteArray("A.dat: normal end\n"));
    QCOMPARE(out,
             "deck,result,reason,output,last station,peak flow,flow unit,time of peak "
             "(hours)\r\nA.dat,normal end,," +
                 QFile::encodeName(m_dir->filePath("A.out")) + ",,,,\r\n");
    // The dash must not be taken as a file name.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("-")));
}

void TestRunMode::tableIntoPipeOrDevice_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("character device") << "null";
    QTest::newRow("character device that is full") << "full";
}

// A pipe or a device is written into, never replaced by a file of the same name; a write that
// fails there is reported.
void TestRunMode::tableIntoPipeOrDevice() {
    QFETCH(QString, kind);
    // The devices are made under this name in the test's own folder, with the numbers Linux gives
    // to its null and full devices. Writing to the latter fails with "No space left", and a
    // program that replaced the node would harm only the copy.
    const QString node = m_dir->filePath("table");
    const QByteArray name = QFile::encodeName(node);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, kind == "null" ? 3 : 7)) != 0) {
        // Without the needed rights the two device rows are skipped; the pipe row needs none and
        // still runs.
        QSKIP("making a device node needs root");
    }
    // The reader is there before the table is written, as a shell's would be.
    const int reader = kind == "fifo" ? ::open(name.constData(), O_RDONLY | O_NONBLOCK) : -1;
    deck("A.dat");
    QByteArray out, err;
    const int status = runBrimwell({"--run", "A.dat", "--csv", node}, &out, &err);
    struct stat st {};
    // lstat looks at the entry itself, so a regular file or a link put in its place would be
    // noticed.
    QCOMPARE(::lstat(name.constData(), &st), 0);
    QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
    QCOMPARE(out, QByteArray("A.dat: normal end\n"));
    if (kind == "full") {
        // The deck ended normally, yet the status is 2, because the table asked for was not
        // delivered.
        QCOMPARE(status, 2);
        QVERIFY2(err.contains("the table could not be written to " + name + ": No space left"),
                 err.constData());
        return;
    }
    QVERIFY2(err.isEmpty(), err.constData());
    QCOMPARE(status, 0);
    if (reader >= 0) {
        QByteArray got(4096, '\0');
        // The program has ended, but what it wrote stays in the pipe as long as the reader is
        // open. This small table fits into one read of 4096 bytes.
        const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
        ::close(reader);
        QVERIFY(n > 0);
        got.truncate(n);
        QVERIFY2(got.startsWith("deck,result,") && got.endsWith(",,,,\r\n"), got.constData());
    }
}

// Anything else that is not a regular file is refused before a deck is run.
void TestRunMode::tableThatIsNoFile() {
    const QString path = m_dir->filePath("sock");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Strictly shorter, to leave room for the closing zero, which comes from addr being cleared
    // above.
    QVERIFY(size_t(name.size()) < sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    // It is bind that creates the socket's entry in the folder.
    QCOMPARE(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    deck("A.dat");
    QByteArray out, err;
    QCOMPARE(runBrimwell({"--run", "A.dat", "--csv", path}, &out, &err), 2);
    ::close(s);
    QVERIFY2(err.contains("the table " + name + " cannot be written there: It is a socket"),
             err.constData());
    QVERIFY(out.isEmpty());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("fake.log")));  // nothing was run
    // The socket must not have been replaced by a regular file.
    QVERIFY(!QFileInfo(path).isFile());
}

// Each --run keeps its run: two good runs with PB changed between them compare by station, and
// a failing run after them is kept with the good ones before it. The deck's name has blanks.
void TestRunMode::runsKeptAndCompared() {
    // The history of runs is kept below this folder, so the test neither sees nor changes the
    // user's own.
    m_env.insert("XDG_DATA_HOME", m_dir->filePath("data"));
    QByteArray creek = ReadBytes(QStringLiteral(BRIMWELL_SAMPLES "/CREEK.DAT"));
    const QString d = deck("My Runs/Creek 1.dat", creek);
    QByteArray out, err;
    QCOMPARE(runBrimwell({"--run", d}, &out, &err), 0);
    const qsizetype pb = creek.indexOf("PB  4.20");
    QVERIFY(pb > 0);
    // Both texts are 8 bytes long, so the card's columns stay in place. Only the first PB card is
    // changed, which leaves the second subbasin's rain as it was.
    creek.replace(pb, 8, "PB  5.10");
    // The same path is used again, because the history is looked up by deck.
    WriteBytes(d, creek);
    QCOMPARE(runBrimwell({"--run", d}, &out, &err), 0);

    QCOMPARE(runBrimwell({"--history", d}, &out, &err), 0);
    QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    for (const QString& l : lines)
        QVERIFY2(QRegularExpression(
                     "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d  normal end  RES1 \\d+ cfs at [0-9.]+ h$")
                     .match(l)
                     .hasMatch(),
                 qPrintable(l));
    // More rain on the first subbasin: its peak rises; the other subbasin's stays.
    QCOMPARE(runBrimwell({"--compare", d, "--runs", "-1", "-2", "--csv", "c.csv"}, &out, &err), 0);
    lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].startsWith("SUB1") && lines[0].contains('+'), qPrintable(lines[0]));
    // \1 repeats the first number, so both peaks must be equal, with a change of 0 and 0.0%.
    QVERIFY2(QRegularExpression("^SUB2 +(\\d+) +\\1 +0 +0\\.0%").match(lines[2]).hasMatch(),
             qPrintable(lines[2]));
    QVERIFY(ReadBytes(m_dir->filePath("c.csv")).startsWith("station,peak A,peak B,change,"));

    // A failing run: the good output it replaced stays in the history.
    const QByteArray good = ReadBytes(m_dir->filePath("My Runs/Creek_1.out"));
    // The added first card gives the deck the title at which the fake leaves out the normal end
    // line.
    WriteBytes(d, "ID  FAIL\r\n" + creek);
    QCOMPARE(runBrimwell({"--run", d}, &out, &err), 1);
    QCOMPARE(runBrimwell({"--history", d}, &out, &err), 0);
    lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // The newest run comes first, so the failure is at the top.
    QVERIFY2(lines[0].contains("  failed"), qPrintable(lines[0]));
    // Opens the same store directly, through the folder set by XDG_DATA_HOME, to see what the
    // history lines do not show.
    const std::vector<KeptRun> kept = RunStore(m_dir->filePath("data") + "/brimwell/runs").runs(d);
    QCOMPARE(kept.size(), size_t(3));
    // Index 0 is the failed run and 1 the second good one, whose output must be kept byte for
    // byte.
    QCOMPARE(RunStore::ReadOutput(kept[1]), std::optional<QByteArray>(good));
    // The exit status of HEC-1 itself, not the 1 that brimwell returned.
    QCOMPARE(kept[0].exitCode, std::optional<int>(3));
    QCOMPARE(kept[0].runner, QString("native"));
    // Each run keeps what the check found in the deck it ran.
    for (const KeptRun& k : kept)
        QVERIFY2(
            QRegularExpression("^(no findings|\\d+ warnings?)$").match(k.checkSummary).hasMatch(),
            qPrintable(k.checkSummary));
}

// The test program itself starts without a display as well, since it needs only a
// QCoreApplication.
QTEST_GUILESS_MAIN(TestRunMode)
#include "tst_runmode.moc"
