/*
 * Checks how RunBatch schedules deck runs, and how deck results become text lines and a CSV table.
 * The scheduling tests give the batch a factory for fake runs that share one Runs record: a fake
 * enters itself there when started, and the test then finds it by deck name and ends it by hand.
 * Its finished signal drives the batch, which starts the next deck before end() returns, so the
 * order of starts can be checked without an event loop. Only the deletion of ended runs waits for
 * that loop. The remaining tests call the formatting functions directly on hand-made or
 * fixture-read results.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/run/RunBatch.h"

namespace {

// A run the test ends by hand; one whose deck starts with "refuse" finishes inside start().
struct Runs;
class FakeRun : public DeckRun {
  public:
    FakeRun(Runs& runs, QString deck) : m_runs(runs), m_deck(std::move(deck)) {}
    ~FakeRun() override;
    void start() override;
    void stop() override;
    void end(DeckResult::End e, const QString& reason = {});
    QString deck() const { return m_deck; }

  private:
    Runs& m_runs;
    QString m_deck;
};

// The record shared by the fakes of one test. They hold a reference to it and use it in their
// destructors, so it must outlive the batch; the tests ensure that by declaring it before the
// batch.
struct Runs {
    QList<FakeRun*> live;  // started and not yet deleted
    QStringList started;
    QStringList stopped;
    int mostAtOnce = 0;
    int running = 0;
    // Gives null for a deck that is not in live, and callers use the result unchecked, so ask only
    // for decks already started. An ended run is still found until it is deleted.
    FakeRun* find(const QString& deck) {
        for (FakeRun* r : live)
            if (r->deck() == deck) return r;
        return nullptr;
    }
};

FakeRun::~FakeRun() {
    // Removing the run here lets a test see from live being empty that the ended runs have been
    // deleted.
    m_runs.live.removeAll(this);
}

void FakeRun::start() {
    m_runs.live << this;
    m_runs.started << m_deck;
    // The run counts itself before it may refuse, because end() takes one off again: a refused run
    // goes 0, 1, 0 and never below zero.
    m_runs.mostAtOnce = qMax(m_runs.mostAtOnce, ++m_runs.running);
    if (m_deck.startsWith("refuse")) end(DeckResult::End::Failed, "refused");
}

void FakeRun::end(DeckResult::End e, const QString& reason) {
    DeckResult r;
    r.end = e;
    r.reason = reason;
    // The count must drop before the signal, since the batch starts the next deck inside the emit.
    // With two running, b's end gives 1 and c's start 2; the other way round c would make it 3 and
    // mostAtOnce would be wrong.
    --m_runs.running;
    emit finished(r);
}

// Ends at once, inside the caller's stopAll(), so the batch hears of each end while it is still
// stopping the others.
void FakeRun::stop() {
    m_runs.stopped << m_deck;
    end(DeckResult::End::Stopped);
}

// The result lines of the recorded deckFinished signals, in the order they were emitted; the
// signal's first argument is the DeckResult.
QStringList Lines(const QSignalSpy& spy) {
    QStringList lines;
    for (const QList<QVariant>& args : spy) lines << ResultLine(args[0].value<DeckResult>());
    return lines;
}

}  // namespace

// QSignalSpy keeps signal arguments as QVariants, and this lets a QVariant hold a DeckResult.
Q_DECLARE_METATYPE(DeckResult)

class TestRunBatch : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { qRegisterMetaType<DeckResult>(); }
    void runsAtMostJobsAtOnce();
    void refusedRunsDoNotStopTheRest();
    void stopEndsRunningAndUnstartedDecks();
    void clashingDecks();
    void csv_data();
    void csv();
    void lines();
    void lastStation_data();
    void lastStation();
};

void TestRunBatch::runsAtMostJobsAtOnce() {
    Runs runs;
    const QStringList decks{"a", "b", "c", "d", "e"};
    RunBatch batch(decks, 2,
                   [&](int, const QString& d) { return std::make_unique<FakeRun>(runs, d); });
    QSignalSpy ended(&batch, &RunBatch::deckFinished);
    QSignalSpy done(&batch, &RunBatch::finished);
    batch.start();
    // Two jobs, so only the first two of five decks start; the others wait for an end.
    QCOMPARE(runs.started, QStringList({"a", "b"}));
    // Ending out of order: the next deck takes the freed place.
    runs.find("b")->end(DeckResult::End::Normal);
    QCOMPARE(runs.started, QStringList({"a", "b", "c"}));
    // The end of a starts d and that of c starts e, which is why both can be found and ended in
    // the lines below.
    runs.find("a")->end(DeckResult::End::Failed, "no output");
    runs.find("c")->end(DeckResult::End::Normal);
    runs.find("d")->end(DeckResult::End::Normal);
    QCOMPARE(done.size(), 0);
    // False already, because a has failed; the decks still to end cannot change that.
    QVERIFY(!batch.allNormal());
    runs.find("e")->end(DeckResult::End::Normal);
    QCOMPARE(done.size(), 1);
    QCOMPARE(runs.mostAtOnce, 2);
    // Lines come as runs end; results stay in the order given.
    QCOMPARE(Lines(ended), QStringList({"b: normal end", "a: failed: no output", "c: normal end",
                                        "d: normal end", "e: normal end"}));
    QStringList order;
    // Decks ended in the order b, a, c, d, e, yet results() has a first, so index 0 below is the
    // failed deck.
    for (const DeckResult& r : batch.results()) order << r.deck;
    QCOMPARE(order, decks);
    QCOMPARE(batch.results()[0].reason, QString("no output"));
    QVERIFY(!batch.allNormal());
    // Ended runs are deleted once control is back in the event loop.
    QTRY_VERIFY(runs.live.isEmpty());
}

void TestRunBatch::refusedRunsDoNotStopTheRest() {
    // Every run ends inside its own start(): the batch must go on to the next and finish.
    Runs runs;
    QStringList decks;
    // With one job, each refusal must lead to the next start before start() returns: 500 refused
    // decks plus "last" make 501 starts. A batch that recursed for each of them would go 500
    // levels deep.
    for (int i = 0; i < 500; ++i) decks << QString("refuse%1").arg(i);
    decks << "last";
    RunBatch batch(decks, 1,
                   [&](int, const QString& d) { return std::make_unique<FakeRun>(runs, d); });
    QSignalSpy done(&batch, &RunBatch::finished);
    batch.start();
    QCOMPARE(runs.started.size(), 501);
    QCOMPARE(done.size(), 0);
    runs.find("last")->end(DeckResult::End::Normal);
    QCOMPARE(done.size(), 1);
    QCOMPARE(batch.results()[0].reason, QString("refused"));
    // Index 500 is "last", after refuse0 to refuse499.
    QCOMPARE(batch.results()[500].end, DeckResult::End::Normal);
    QVERIFY(!batch.allNormal());
}

void TestRunBatch::stopEndsRunningAndUnstartedDecks() {
    Runs runs;
    RunBatch batch({"a", "b", "c", "d"}, 2,
                   [&](int, const QString& d) { return std::make_unique<FakeRun>(runs, d); });
    QSignalSpy ended(&batch, &RunBatch::deckFinished);
    QSignalSpy done(&batch, &RunBatch::finished);
    batch.start();
    runs.find("a")->end(DeckResult::End::Normal);  // c starts in its place
    batch.stopAll();
    // Only the runs under way are stopped: a has already ended. Each stop frees a place, but the
    // batch must not give it to d.
    QCOMPARE(runs.stopped, QStringList({"b", "c"}));
    QCOMPARE(runs.started, QStringList({"a", "b", "c"}));  // d never starts
    QCOMPARE(done.size(), 1);
    // d gets its line and its signal though no run was ever made for it, so listeners still hear
    // once of each deck.
    QCOMPARE(Lines(ended),
             QStringList({"a: normal end", "b: stopped", "c: stopped", "d: stopped"}));
    batch.stopAll();  // a second stop changes nothing
    QCOMPARE(done.size(), 1);
    QCOMPARE(ended.size(), 4);
}

void TestRunBatch::clashingDecks() {
    // "Dam 1.dat" is saved and run as Dam_1: its results are Dam_1.dat's.
    const std::vector<int> clash = ClashingDecks(
        {"/r/Dam 1.dat", "/r/Dam_1.dat", "/s/Dam_1.dat", "/r/Dam_1.hc1", "/r/Dam2.dat"});
    // Each entry is the index of the earlier deck whose results would be overwritten, or -1. Decks
    // 1 and 3 share the folder /r and the base name Dam_1 with deck 0, the extension making no
    // difference; deck 2 has that name in another folder.
    QCOMPARE(clash, (std::vector<int>{-1, 0, -1, 0, -1}));
}

// A field is quoted only if it holds a comma, a quote or a line end, and quotes inside it are
// doubled. Blanks alone need no quoting, and an empty field stays empty rather than becoming a
// pair of quotes.
void TestRunBatch::csv_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "runs/Dam1.dat"
                           << "runs/Dam1.dat";
    QTest::newRow("blank") << "my runs/Dam 1.dat"
                           << "my runs/Dam 1.dat";
    QTest::newRow("comma") << "a,b.dat"
                           << "\"a,b.dat\"";
    QTest::newRow("quote") << "say \"hi\".dat"
                           << "\"say \"\"hi\"\".dat\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRunBatch::csv() {
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(CsvField(field), written);
}

void TestRunBatch::lines() {
    // The end is not set here: the line expected below relies on a new DeckResult counting as
    // failed.
    DeckResult failed;
    failed.deck = "runs/a,b.dat";
    failed.reason = "HEC-1 wrote no output file (exit status 2)";
    DeckResult normal;
    normal.deck = "x.dat";
    normal.end = DeckResult::End::Normal;
    normal.output = "/r/x.out";
    DeckResult kept;
    kept.deck = "k.dat";
    kept.end = DeckResult::End::Stopped;
    // The job folder shows in the line but has no column in the table, so k.dat's row there is
    // blank after "stopped".
    kept.jobFolder = "/tmp/brimwell-run-1";
    QCOMPARE(ResultLine(failed),
             "runs/a,b.dat: failed: HEC-1 wrote no output file (exit status 2)");
    QCOMPARE(ResultLine(kept), "k.dat: stopped (job folder /tmp/brimwell-run-1)");
    // The peak at the last station, where it was read; a time is given only with a flow.
    DeckResult peak;
    peak.deck = "p.dat";
    peak.end = DeckResult::End::Normal;
    peak.output = "/r/p.out";
    peak.lastStation = "RES1";
    peak.peakFlow = 1165;
    peak.peakTime = 13.5;
    peak.units = UnitSystem::English;
    QCOMPARE(ResultLine(peak), "p.dat: normal end; RES1 peak flow 1165 cfs at 13.5 hours");
    DeckResult cut = peak;
    cut.deck = "c.dat";
    cut.end = DeckResult::End::Failed;
    cut.reason = "the output has no NORMAL END OF HEC-1 (exit status 3)";
    // Without a time the line ends after the unit, and the table leaves its last column blank.
    cut.peakTime.reset();
    cut.units = UnitSystem::Metric;
    QCOMPARE(ResultLine(cut),
             "c.dat: failed: the output has no NORMAL END OF HEC-1 (exit status 3); RES1 peak "
             "flow 1165 m3/s");
    // With a station and a time but no flow, the line says nothing of a peak. The table still
    // writes RES1 and 13.5 and leaves both flow and unit blank.
    DeckResult noFlow = peak;
    noFlow.deck = "n.dat";
    noFlow.peakFlow.reset();
    QCOMPARE(ResultLine(noFlow), "n.dat: normal end");
    // The comma in the first deck's name makes its field quoted. Each row keeps eight fields,
    // blank ones included, and ends in CR LF.
    QCOMPARE(CsvTable({failed, normal, kept, peak, cut, noFlow}),
             QByteArray("deck,result,reason,output,last station,peak flow,flow unit,time of peak "
                        "(hours)\r\n"
                        "\"runs/a,b.dat\",failed,HEC-1 wrote no output file (exit status "
                        "2),,,,,\r\n"
                        "x.dat,normal end,,/r/x.out,,,,\r\n"
                        "k.dat,stopped,,,,,,\r\n"
                        "p.dat,normal end,,/r/p.out,RES1,1165,cfs,13.5\r\n"
                        "c.dat,failed,the output has no NORMAL END OF HEC-1 (exit status "
                        "3),/r/p.out,RES1,1165,m3/s,\r\n"
                        "n.dat,normal end,,/r/p.out,RES1,,,13.5\r\n"));
}

// The last row of the summary, read from the output files of the results' fixtures.
void TestRunBatch::lastStation_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");  // what ResultLine adds after the deck's end
    QTest::newRow("combining") << "combining.out"
                               << "; CP1 peak flow 1480 cfs at 1.5 hours";
    QTest::newRow("reservoir") << "reservoir.out"
                               << "; RES1 peak flow 300 cfs at 2.25 hours";
    QTest::newRow("metric") << "metric.out"
                            << "; SUB1 peak flow 23 m3/s at 1.5 hours";
    QTest::newRow("cut off: the last row read") << "cut-summary.out"
                                                << "; SUB1 peak flow 812 cfs at 1.5 hours";
    QTest::newRow("no summary") << "no-summary.out"
                                << "";
    QTest::newRow("no such file") << "none.out"
                                  << "";
    QTest::newRow("no output") << ""
                               << "";
}

void TestRunBatch::lastStation() {
    QFETCH(QString, file);
    QFETCH(QString, line);
    DeckResult r;
    r.deck = "d.dat";
    r.end = DeckResult::End::Normal;
    // The row with no file name leaves the output path empty, as for a run that gave no output.
    if (!file.isEmpty()) r.output = QStringLiteral(BRIMWELL_RESULTS_FIXTURES "/") + file;
    // What was there before is replaced, not added to.
    r.lastStation = "OLD";
    // Were these old values kept when nothing can be read, the line would show a peak of 1 at OLD.
    r.peakFlow = 1;
    ReadLastStation(r);
    QCOMPARE(ResultLine(r), "d.dat: normal end" + line);
    // The station must be cleared exactly when no peak was found, as the table writes it even
    // without a flow.
    QCOMPARE(r.lastStation.isEmpty(), line.isEmpty());
}

// Gives the tests a QCoreApplication, whose event loop the deferred deletion of ended runs needs,
// without needing a display.
QTEST_GUILESS_MAIN(TestRunBatch)
#include "tst_runbatch.moc"
