// Save and Run while HEC-1 runs: the window with the time elapsed and Stop, Exit and the close
// box during a run, and what HEC-1 printed and its exit status in the messages. HEC-1 is a
// shell script written by each test, the DOS stand-in under the real DOSBox, or the Linux
// stand-in through a fake wine.

#include <unistd.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "core/document/Deck.h"
#include "core/run/RunReport.h"
#include "core/runs/RunStore.h"
#include "platform/GroupProcess.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"
#include "ui/run/RunProgress.h"

namespace {

const QString kStopped = QStringLiteral(
    "HEC-1 was stopped. The old output had already been removed; no new output was written.");

// The shell lines that give $out the OUTPUT= argument.
const QByteArray kFindOutput =
    "for a; do case \"$a\" in OUTPUT=*) out=\"${a#OUTPUT=}\";; esac; done\n";

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Everything written to our own standard output and error while it lives goes to a file.
struct CapturedStdio {
    QTemporaryFile file;
    int saved[2] = {-1, -1};
    CapturedStdio() {
        file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2}) {
            saved[fd - 1] = ::dup(fd);
            ::dup2(file.handle(), fd);
        }
    }
    QByteArray take() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2})
            if (saved[fd - 1] >= 0) {
                ::dup2(saved[fd - 1], fd);
                ::close(saved[fd - 1]);
                saved[fd - 1] = -1;
            }
        return ReadBytes(file.fileName());
    }
    ~CapturedStdio() { take(); }
};

}  // namespace

class TestRunProgress : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stopDuringARun_data();
    void stopDuringARun();
    void exitDuringARun_data();
    void exitDuringARun();
    void consoleAndExitStatus_data();
    void consoleAndExitStatus();
    void dosConsoleAndExitStatus();
    void runnerChosenByEnvironment_data();
    void runnerChosenByEnvironment();

  private:
    // A deck at Runs/name whose first line is changed to first; saved by the run.
    void openDeck(const QString& name, const QString& first);
    // A shell script as HEC-1.
    void useScript(const QByteArray& body);
    // Runs Save and Run; while HEC-1 runs, calls during() once ready() holds.
    void runWhile(const std::function<bool()>& ready, const std::function<void()>& during);
    QString runs() const { return tmp->filePath("Runs"); }
    QString marker() const { return tmp->filePath("started"); }
};

void TestRunProgress::initTestCase() {
    // Orphans of a stopped group are collected here, so that the group is seen to be gone.
    AdoptOrphans();
}

void TestRunProgress::init() {
    begin();
    openWindow({}, Bare);
    UseFakeHec1(tmp->filePath("fake.log"));
    qunsetenv("BRIMWELL_HEC1_RUNNER");
    qputenv("TMPDIR", QFile::encodeName(tmp->filePath("jobs")));
    QVERIFY(QDir().mkpath(tmp->filePath("jobs")));
}

void TestRunProgress::cleanup() {
    end(false);  // the reports are OK-only boxes; each test counts what was shown
    qunsetenv("TMPDIR");
    qunsetenv("BRIMWELL_HEC1_RUNNER");
}

void TestRunProgress::openDeck(const QString& name, const QString& first) {
    QVERIFY(QDir().mkpath(runs()));
    WriteBytes(runs() + "/" + name, "ID  OLD\r\nKK  A\r\nZZ\r\n");
    w->openDeck(runs() + "/" + name);
    QVERIFY(w->listShown());
    w->deck().replaceLine(0, first);
    w->setFileChanged(true);
}

void TestRunProgress::useScript(const QByteArray& body) {
    const QString path = tmp->filePath("hec1.sh");
    WriteBytes(path, "#!/bin/sh\n" + body);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BRIMWELL_HEC1", QFile::encodeName(path));
}

void TestRunProgress::runWhile(const std::function<bool()>& ready,
                               const std::function<void()>& during) {
    QTimer poll;
    bool done = false;
    QElapsedTimer waited;
    waited.start();
    connect(&poll, &QTimer::timeout, this, [&] {
        if (done || waited.elapsed() > 20000) return poll.stop();
        if (tp->processes.runningGroup() <= 0 || !ready()) return;
        done = true;
        poll.stop();
        during();
    });
    poll.start(50);
    w->RunHEC1_Click();
    QVERIFY2(done, "HEC-1 ended before the test could act");
}

void TestRunProgress::stopDuringARun_data() {
    QTest::addColumn<bool>("dos");
    QTest::newRow("script that ignores SIGTERM and leaves a child") << false;
    QTest::newRow("DOS stand-in under DOSBox") << true;
}

void TestRunProgress::stopDuringARun() {
    QFETCH(bool, dos);
    QString name = "Dam1.dat";
    if (dos) {
        qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/dos_hec1.exe"));
        openDeck(name, "HANG");  // the DOS stand-in loops for ever on it
    } else {
        // Only SIGKILL ends it, and its child is in its group; it writes a part of an output.
        useScript("trap '' TERM\n" + kFindOutput + "echo partial > \"$out\"\nsleep 30 &\n" +
                  "echo $$ > '" + QFile::encodeName(marker()) + "'\nsleep 30\n");
        openDeck(name, "ID  NEW");
    }
    WriteBytes(runs() + "/Dam1.out", "old output");
    const QString oldTime =
        QFileInfo(runs() + "/Dam1.out").lastModified().toString(QStringLiteral("HH:mm"));
    qint64 group = 0;
    QString caption, elapsed;
    bool shown = false, buttonsOff = false;
    QElapsedTimer clock;
    clock.start();
    runWhile(
        // DOSBox takes about half a second to start: let the stop meet the stand-in looping.
        [&] { return dos ? clock.elapsed() > 1500 : QFileInfo::exists(marker()); },
        [&] {
            group = tp->processes.runningGroup();
            RunProgress* p = w->runProgressIfLoaded();
            QVERIFY(p);
            shown = p->isVisible();
            caption = p->RunCaption->text();
            elapsed = p->RunElapsed->text();
            buttonsOff = !control<QPushButton>("RunHEC1")->isEnabled();
            QTest::mouseClick(p->StopRun, Qt::LeftButton);
        });
    QVERIFY(shown && buttonsOff);
    QCOMPARE(caption, QString("Running HEC-1 on Dam1.dat..."));
    QCOMPARE(w->runProgressIfLoaded()->windowTitle(), caption);
    QVERIFY2(elapsed.startsWith("Time elapsed: 0:0"), qPrintable(elapsed));

    QVERIFY(group > 0);
    QVERIFY(!ProcessGroupExists(group));
    QCOMPARE(tp->prompt.shown.size(), 1);
    // The message says where the old output went.
    QCOMPARE(tp->prompt.shown[0].text,
             kStopped + "\n\nThe previous output of " + oldTime + " is kept in the run history.");
    const std::vector<KeptRun> kept = RunStore().runs(runs() + "/Dam1.dat");
    const auto previous = std::find_if(
        kept.begin(), kept.end(), [](const KeptRun& r) { return r.status == RunStatus::Earlier; });
    QVERIFY(previous != kept.end());
    QCOMPARE(RunStore::ReadOutput(*previous), std::optional<QByteArray>("old output"));
    // The old output went before the run, and nothing of the stopped one is left.
    QCOMPARE(Entries(runs()), QStringList({"Dam1.bak", "Dam1.dat"}));
    QVERIFY(QDir(tmp->filePath("jobs")).isEmpty());
    QVERIFY(!w->runProgressIfLoaded()->isVisible());
    QVERIFY(!w->listerIfLoaded());
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled() &&
            control<QPushButton>("Edit")->isEnabled());
}

void TestRunProgress::exitDuringARun_data() {
    QTest::addColumn<bool>("closeBox");  // else File > Exit
    QTest::addColumn<bool>("stop");      // the answer to "Stop it and exit?"
    QTest::newRow("Exit, stopped") << false << true;
    QTest::newRow("Exit, kept running") << false << false;
    QTest::newRow("close box, stopped") << true << true;
    QTest::newRow("close box, kept running") << true << false;
}

void TestRunProgress::exitDuringARun() {
    QFETCH(bool, closeBox);
    QFETCH(bool, stop);
    // Ends by itself a little later, with an output.
    useScript(kFindOutput + "echo $$ > '" + QFile::encodeName(marker()) +
              "'\nsleep 1\necho ' *** NORMAL END OF HEC-1 ***' > \"$out\"\n");
    openDeck("Dam1.dat", "ID  NEW");
    tp->prompt.answers.push_back(stop ? Prompt::Answer::Yes : Prompt::Answer::No);
    qint64 group = 0;
    runWhile([&] { return QFileInfo::exists(marker()); },
             [&] {
                 group = tp->processes.runningGroup();
                 if (closeBox)
                     w->close();
                 else
                     control<QAction>("mFileExit")->trigger();
             });
    QVERIFY(!ProcessGroupExists(group));
    QVERIFY(tp->prompt.shown.size() >= 1);
    QCOMPARE(tp->prompt.shown[0].text, QString("HEC-1 is still running. Stop it and exit?"));
    QCOMPARE(tp->prompt.shown[0].buttons, Prompt::Buttons::YesNo);
    QCOMPARE(tp->ended, stop ? 1 : 0);
    if (stop) {
        QCOMPARE(tp->prompt.shown.size(), 1);  // nothing more is said on the way out
        QVERIFY(!QFileInfo::exists(runs() + "/Dam1.out"));
        QVERIFY(!w->isVisible());
    } else {
        // The run went on to its end, and its output is shown.
        QCOMPARE(tp->prompt.shown.size(), 1);
        QVERIFY(w->listerIfLoaded() && w->listerIfLoaded()->isVisible());
    }
}

void TestRunProgress::consoleAndExitStatus_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("output");          // an output file is left
    QTest::addColumn<QStringList>("message");  // parts of the one message; none: no message
    const QByteArray say = "echo 'reading the deck'\necho '*** ERROR: NO KK CARD' >&2\n";
    const QByteArray write = "echo ' *** NORMAL END OF HEC-1 ***' > \"$out\"\n";
    const QString printed =
        "\n\nThe last lines it printed:\nreading the deck\n*** ERROR: NO KK CARD";
    QTest::newRow("no output, status 0")
        << say + "exit 0\n"
        << false
        << QStringList{"ended without writing the output file ", "/Runs/Dam1.out.\n",
                       "INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss",
                       "It ended with exit status 0." + printed};
    QTest::newRow("no output, status 4")
        << say + "exit 4\n"
        << false
        << QStringList{"without writing the output file", "It ended with exit status 4." + printed};
    QTest::newRow("no output, nothing printed")
        << QByteArray("exit 1\n") << false
        << QStringList{"without writing", "It ended with exit status 1. It printed nothing."};
    QTest::newRow("no output, crashed")
        << say + "kill -SEGV $$\n"
        << false << QStringList{"without writing", "It crashed." + printed};
    QTest::newRow("output, status 7")
        << say + write + "exit 7\n"
        << true
        << QStringList{"HEC-1 ended with an error.", "INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss",
                       "It ended with exit status 7." + printed};
    QTest::newRow("output, status 0, something printed") << say + write + "exit 0\n"
                                                         << true << QStringList{};
    // More than the message keeps: only the last lines, the first ones dropped.
    QTest::newRow("long console output")
        << QByteArray(
               "i=0; while [ $i -lt 500 ]; do echo \"line $i\"; i=$((i+1)); done\n"
               "exit 2\n")
        << false
        << QStringList{"exit status 2.\n\nThe last lines it printed:\nline 488\n", "\nline 499"};
}

void TestRunProgress::consoleAndExitStatus() {
    QFETCH(QByteArray, script);
    QFETCH(bool, output);
    QFETCH(QStringList, message);
    useScript(kFindOutput + script);
    openDeck("Dam1.dat", "ID  NEW");
    CapturedStdio ours;
    w->RunHEC1_Click();
    const QByteArray leaked = ours.take();
    // What HEC-1 printed went into the message, not to our own output.
    QVERIFY2(!leaked.contains("reading the deck") && !leaked.contains("NO KK CARD") &&
                 !leaked.contains("line 4"),
             leaked.constData());
    QCOMPARE(tp->prompt.shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        const QString text = tp->prompt.shown[0].text;
        for (const QString& part : message) QVERIFY2(text.contains(part), qPrintable(text));
        QVERIFY2(!text.contains("line 487"), qPrintable(text));
    }
    QCOMPARE(QFileInfo::exists(runs() + "/Dam1.out"), output);
    // The output, when there is one, is shown after the message.
    QCOMPARE(w->listerIfLoaded() && w->listerIfLoaded()->isVisible(), output);
}

void TestRunProgress::dosConsoleAndExitStatus() {
    // A deck the DOS stand-in fails on: an output without the end line, exit status 3, kept
    // by its batch file in the job folder, and its console line.
    qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/dos_hec1.exe"));
    openDeck("Storm 1.dat", "FAIL");
    w->RunHEC1_Click();
    QCOMPARE(tp->prompt.shown.size(), 1);
    const QString text = tp->prompt.shown[0].text;
    QVERIFY2(text.startsWith("HEC-1 ended with an error.") &&
                 text.contains("It ended with exit status 3.\n\nThe last lines it "
                               "printed:\nstand-in HEC-1 done"),
             qPrintable(text));
    QCOMPARE(Entries(runs()),
             QStringList({"Storm 1.bak", "Storm_1.dat", "Storm_1.dss", "Storm_1.out"}));
    QVERIFY(QDir(tmp->filePath("jobs")).isEmpty());
    QVERIFY(w->lister()->isVisible());
}

void TestRunProgress::runnerChosenByEnvironment_data() {
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("program");  // in the fakes folder
    QTest::newRow("wine for a program without a PE header") << "wine"
                                                            << "hec1";
    QTest::newRow("dosbox") << "dosbox"
                            << "dos_hec1.exe";
    QTest::newRow("dosbox missing") << "dosbox"
                                    << "dos_hec1.exe";
}

void TestRunProgress::runnerChosenByEnvironment() {
    QFETCH(QString, runner);
    QFETCH(QString, program);
    const bool missing = QString(QTest::currentDataTag()).endsWith("missing");
    // A "wine" that hands the program to the Linux stand-in; for a missing dosbox, a PATH
    // without one.
    const QString bin = tmp->filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    WriteBytes(bin + "/wine",
               "#!/bin/sh\nexec '" + QFile::encodeName(FakesDir()) + "/hec1' \"$@\"\n");
    QFile(bin + "/wine").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + (missing ? QByteArray() : ":" + oldPath));
    qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/" + program));
    qputenv("BRIMWELL_HEC1_RUNNER", runner.toLatin1());
    openDeck("Dam1.dat", "ID  NEW");
    w->RunHEC1_Click();
    qputenv("PATH", oldPath);
    if (missing) {
        QCOMPARE(tp->prompt.shown.size(), 1);
        QVERIFY2(tp->prompt.shown[0].text.contains("Install the Debian package dosbox"),
                 qPrintable(tp->prompt.shown[0].text));
        QCOMPARE(Entries(runs()), QStringList({"Dam1.bak", "Dam1.dat"}));
        return;
    }
    QCOMPARE(tp->prompt.shown.size(), 0);
    if (runner == "wine") {
        // In the deck's folder, on the bare names, as a run from the window always was.
        const QList<FakeRun> log = ReadFakeLog(tmp->filePath("fake.log"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].cwd, runs());
        QCOMPARE(log[0].args, QStringList({FakesDir() + "/hec1", "INPUT=Dam1.dat",
                                           "OUTPUT=Dam1.out", "DSS=Dam1.dss"}));
    }
    // The results beside the deck, and no scratch file of HEC-1's.
    QCOMPARE(Entries(runs()), QStringList({"Dam1.bak", "Dam1.dat", "Dam1.dss", "Dam1.out"}));
    QVERIFY(QDir(tmp->filePath("jobs")).isEmpty());
    QVERIFY(w->lister()->RichTextBox1->toPlainText().contains("NORMAL END OF HEC-1"));
}

QTEST_MAIN(TestRunProgress)
#include "tst_runprogress.moc"
