// Save and Run through the window, as the user starts it: what the window and the disk show at
// the moment HEC-1 starts and once it has ended. HEC-1 is a stand-in behind ProcessRunner that
// looks at the window when it is started, so that a step of the job taken out of its order
// (saving after the run, removing the old output after it, turning the buttons off late) shows.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/results/RunResults.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"
#include "ui/run/RunProgress.h"

namespace {

const QByteArray kOld = "ID  OLD DECK\r\nKK  A\r\nZZ\r\n";

// What the stand-in saw when it was started.
struct AtStart {
    QByteArray deckOnDisk;
    bool outputExisted = true, dssExisted = true;
    bool resultsShown = true;  // the Results window, showing the output about to be replaced
    bool runButtonOn = true;
    bool progressShown = false;
    bool changedFlag = true;
    QString workDir, cwd;
};

struct LookingHec1 : QProcessRunner {
    const Brimwell* window = nullptr;
    QList<AtStart> starts;

    Outcome runHec1InFolder(const Hec1Program&, const QStringList& args,
                            const QString& dir) override {
        auto value = [&](const QString& key) {
            for (const QString& s : args)
                if (s.startsWith(key)) return QDir(dir).filePath(s.mid(key.size()));
            return QString();
        };
        AtStart s;
        s.deckOnDisk = ReadBytes(value("INPUT="));
        s.outputExisted = QFileInfo::exists(value("OUTPUT="));
        s.dssExisted = QFileInfo::exists(value("DSS="));
        const RunResults* results = window->runResultsIfLoaded();
        s.resultsShown = results && results->isVisible();
        s.runButtonOn = window->findChild<QPushButton*>("RunHEC1")->isEnabled();
        s.progressShown =
            window->runProgressIfLoaded() && window->runProgressIfLoaded()->isVisible();
        s.changedFlag = window->fileChanged();
        s.workDir = dir;
        s.cwd = QDir::currentPath();
        starts.append(s);
        WriteBytes(value("OUTPUT="), s.deckOnDisk + "\r\n *** NORMAL END OF HEC-1 ***\r\n");
        WriteBytes(value("DSS="), "ZDSS stand-in\r\n");
        Outcome o;
        o.started = true;
        o.exitCode = 0;
        return o;
    }
};

}  // namespace

class TestRunOrder : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void stepsInOrderThroughTheWindow();

  private:
    LookingHec1 m_hec1;
};

void TestRunOrder::init() {
    begin();
    UseFakeHec1(tmp->filePath("fake.log"));  // found as HEC-1; the stand-in above runs instead
    m_hec1 = LookingHec1();
    tp->platform.processes = &m_hec1;
    openWindow({}, Shown);  // no card rules: no question before the run
    m_hec1.window = w.get();
}

void TestRunOrder::cleanup() {
    end();
}

void TestRunOrder::stepsInOrderThroughTheWindow() {
    const QString dir = tmp->filePath("My Runs");
    QVERIFY(QDir().mkpath(dir));
    WriteBytes(dir + "/Dam 1.dat", kOld);
    w->openDeck(dir + "/Dam 1.dat");
    w->deck().replaceLine(0, QStringLiteral("ID  FIRST"));
    auto* run = w->findChild<QPushButton*>("RunHEC1");
    QVERIFY(run);

    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(m_hec1.starts.size(), 1);
    RunResults* results = w->runResultsIfLoaded();
    QVERIFY(results && results->isVisible());
    QCOMPARE(results->outputFile(), dir + "/Dam_1.out");

    // The second run replaces the output the Results window shows.
    w->deck().replaceLine(0, QStringLiteral("ID  SECOND"));
    QVERIFY(w->fileChanged());
    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(m_hec1.starts.size(), 2);
    const AtStart& s = m_hec1.starts[1];
    // Saved before HEC-1 started, under the blank-free name, the flag cleared by the save.
    QCOMPARE(s.deckOnDisk, QByteArray("ID  SECOND\r\nKK  A\r\nZZ\r\n"));
    QVERIFY(!s.changedFlag);
    // The old results were gone, and the window no longer showed them as this run's.
    QVERIFY(!s.outputExisted && !s.dssExisted);
    QVERIFY(!s.resultsShown);
    // The buttons were off and the progress shown while HEC-1 ran, in the deck's folder; the
    // process's own folder never moved.
    QVERIFY(!s.runButtonOn);
    QVERIFY(s.progressShown);
    QCOMPARE(s.workDir, dir + "/");
    QCOMPARE(s.cwd, startDir);

    // Once it ended: the buttons back on, this run's output in the viewer and in Results.
    QVERIFY(run->isEnabled());
    QVERIFY(!w->runProgressIfLoaded()->isVisible());
    Lister* viewer = w->listerIfLoaded();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), dir + "/Dam_1.out");
    QVERIFY(viewer->RichTextBox1->toPlainText().contains("ID  SECOND"));
    QVERIFY(results->isVisible());
    QCOMPARE(QDir::currentPath(), startDir);
    QCOMPARE(ReadBytes(dir + "/Dam 1.bak"), kOld);
    QCOMPARE(ReadBytes(dir + "/Dam_1.bak"), QByteArray("ID  FIRST\r\nKK  A\r\nZZ\r\n"));
    QCOMPARE(tp->prompt.shown.size(), 0);
}

QTEST_MAIN(TestRunOrder)
#include "tst_runorder.moc"
