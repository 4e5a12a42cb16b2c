// The Run History window on two kept runs of one deck with PB changed between them; the
// Results window comparing them (columns beside the peaks at the default size, the deck's
// changes, the overlay); restoring a run's deck from the main window as one undo step; the
// plot's fitted first view, Reset zoom and read-out.

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "core/document/Deck.h"
#include "core/results/OutputReader.h"
#include "core/runs/RunStore.h"
#include "core/undo/DeckUndo.h"
#include "ui/results/HydrographChart.h"
#include "ui/results/RunResults.h"
#include "ui/runs/RunHistory.h"

namespace {

// Drives the Run History and Results windows by selections and clicks, and reads back table cells,
// labels, chart series and the history on disk. Before each test, init sets up the fixture, points
// XDG_DATA_HOME at a folder of its own and keeps two runs there; only then can a window or a
// default RunStore find them. The tests rely on the older run being row 1 and the newer row 0.
// Questions and file dialogs are answered by the scripted prompt of the fixture, whose answers
// must be queued before the click that asks.
QString Fixture(const QString& name) {
    return QStringLiteral(BRIMWELL_RESULTS_FIXTURES "/") + name;
}

// These two times are what the windows show: they end up in the run list, the column headers, the
// series names and the undo text, so changing one means changing the expected texts too.
const QDateTime kFirst(QDate(2026, 5, 6), QTime(9, 30));
const QDateTime kSecond(QDate(2026, 5, 6), QTime(9, 40));

QString Header(const QTableView* t, int column) {
    return t->model()->headerData(column, Qt::Horizontal).toString();
}

QString CellText(const QTableView* t, int row, int column) {
    return t->model()->index(row, column).data().toString();
}

// Looks for the station in column 1 and gives -1 when no row has it. Rows are found by name so
// that the tests do not depend on the order of the stations.
int RowOf(const QTableView* t, const QString& station) {
    for (int r = 0; r < t->model()->rowCount(); ++r)
        if (CellText(t, r, 1) == station) return r;
    return -1;
}

}  // namespace

class TestRunHistoryWindow : public QObject, public MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void listsBothRuns();
    void comparesTwoRuns();
    void compareWithAnEarlierRun();
    void otherUnitsNotCompared();
    void restoreFromTheMainWindow();
    void noRestoreWhileAnEditorHasTheDeck();
    void deleteAfterAsking();
    void plotFitsTheFlows();

  private:
    // Keeps two runs of Dam.dat: PB 3.80 with one-station.out, then PB 4.10 with SUB1's peak
    // raised to 1015.
    void keepTwoRuns();
    QString m_deck;
    QByteArray m_saved;
};

// The order matters: the fixture has to begin before path is used, and the variable has to be set
// before keepTwoRuns makes its RunStore, whose root follows it.
void TestRunHistoryWindow::init() {
    begin();
    qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
    m_deck = path("Dam.dat");
    keepTwoRuns();
}

void TestRunHistoryWindow::cleanup() {
    end();
}

void TestRunHistoryWindow::keepTwoRuns() {
    RunStore store;
    QByteArray raised = ReadBytes(Fixture("one-station.out"));
    // Same length as the text it replaces, so the columns of the output stay in place.
    raised.replace("SUB1            812.        1.50", "SUB1           1015.        1.75");
    WriteBytes(path("raised.out"), raised);
    const QByteArray deck = "ID  DAM\r\nKK  SUB1\r\nPB  3.80\r\nZZ\r\n";
    for (const auto& [output, time, pb] :
         {std::tuple{Fixture("one-station.out"), kFirst, QByteArray("3.80")},
          std::tuple{path("raised.out"), kSecond, QByteArray("4.10")}}) {
        RunToKeep r;
        r.deckPath = m_deck;
        r.time = time;
        // Works on a copy, so the deck still holds 3.80 for the next round to replace. In the
        // first round 3.80 is replaced by itself.
        r.deck = QByteArray(deck).replace("3.80", pb);
        r.outputFile = output;
        QString error;
        QVERIFY2(store.keep(r, nullptr, &error), qPrintable(error));
    }
    // The file on disk is the deck of the newer run. Restoring the older one is therefore a real
    // change, from 4.10 back to 3.80.
    m_saved = QByteArray(deck).replace("3.80", "4.10");
    WriteBytes(m_deck, m_saved);
}

void TestRunHistoryWindow::listsBothRuns() {
    RunHistory h(tp->prompt);
    // Choosing the deck fills the table from the history, newest run first.
    h.setDeck(m_deck);
    QCOMPARE(h.Runs->rowCount(), 2);
    QCOMPARE(h.Runs->item(0, 0)->text(), QString("2026-05-06 09:40"));
    QCOMPARE(h.Runs->item(1, 0)->text(), QString("2026-05-06 09:30"));
    QCOMPARE(h.Runs->item(0, 1)->text(), QString("normal end"));
    QCOMPARE(h.Runs->item(0, 2)->text(), QString("SUB1"));
    QCOMPARE(h.Runs->item(0, 3)->text(), QString("1015 cfs"));
    QCOMPARE(h.Runs->item(1, 4)->text(), QString("1.5"));
    // What changed in the deck since the run before; the oldest has none to compare with.
    QCOMPARE(h.Runs->item(0, RunHistory::kChangesColumn)->text(), QString("PB field 1"));
    // The cell names only the card and the field; the tool tip has the full line with both values.
    QCOMPARE(h.Runs->item(0, RunHistory::kChangesColumn)->toolTip(),
             QString("line 3 PB (STORM, field 1): 3.80 -> 4.10"));
    QCOMPARE(h.Runs->item(1, RunHistory::kChangesColumn)->text(), QString());
    // One run chosen: everything but Compare.
    QVERIFY(h.OpenRunOutput->isEnabled() && h.RestoreRunDeck->isEnabled());
    // A comparison takes two runs, so it is off with one chosen. With both chosen it is the other
    // way round: Open output needs a single run.
    QVERIFY(!h.CompareRuns->isEnabled());
    h.Runs->selectAll();
    QVERIFY(h.CompareRuns->isEnabled() && !h.OpenRunOutput->isEnabled());
    // Open output: the kept output, expanded, for the viewer.
    QString opened;
    // The window does not open the viewer itself but sends the name of a file, which is caught
    // here and read back.
    connect(&h, &RunHistory::openOutput, this, [&](const QString& f) { opened = f; });
    h.Runs->selectRow(1);
    QTest::mouseClick(h.OpenRunOutput, Qt::LeftButton);
    // The store keeps outputs compressed; equal bytes show that the file handed over is expanded
    // and unaltered.
    QCOMPARE(ReadBytes(opened), ReadBytes(Fixture("one-station.out")));
}

void TestRunHistoryWindow::comparesTwoRuns() {
    RunHistory h(tp->prompt);
    h.setDeck(m_deck);
    h.show();
    h.Runs->selectAll();
    QTest::mouseClick(h.CompareRuns, Qt::LeftButton);
    // The Results window is made on demand, so the pointer may be null and is checked before use.
    RunResults* r = h.resultsIfMade();
    QVERIFY(r && r->isVisible());
    // The widths checked below mean something only once the window is on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(r));
    QTableView* t = r->SummaryTable;
    // The earlier run's peak and time, the change and its percent, right after the peak.
    QCOMPARE(Header(t, 2), QString("Peak flow (cfs)"));
    QCOMPARE(Header(t, 4), QString("Peak 09:30"));
    QCOMPARE(Header(t, 5), QString("Time 09:30"));
    QCOMPARE(Header(t, 6), QString("Change"));
    QCOMPARE(Header(t, 7), QString("Change %"));
    const int row = RowOf(t, "SUB1");
    QVERIFY(row >= 0);
    // Column 2 stays the newer run's own peak and column 4 is the earlier one's, so the change is
    // 1015 - 812 = +203 and the percent 203 / 812 = 25.0.
    QCOMPARE(CellText(t, row, 2), QString("1015"));
    QCOMPARE(CellText(t, row, 4), QString("812"));
    QCOMPARE(CellText(t, row, 5), QString("1.5"));
    QCOMPARE(CellText(t, row, 6), QString("+203"));
    QCOMPARE(CellText(t, row, 7), QString("25.0"));
    // Seen at the default size, without scrolling.
    QHeaderView* header = t->horizontalHeader();
    // The right edge of the last added column, its position plus its width, must lie within the
    // viewport.
    QVERIFY2(header->sectionViewportPosition(7) + header->sectionSize(7) <= t->viewport()->width(),
             qPrintable(QString::number(header->sectionViewportPosition(7))));
    QVERIFY(r->DeckDifference->isVisible());
    QVERIFY2(r->DeckDifference->toPlainText().contains("line 3 PB (STORM, field 1): 3.80 -> 4.10"),
             qPrintable(r->DeckDifference->toPlainText()));
    // SUB1 of both runs, the earlier dashed, each named by its run.
    QCOMPARE(r->Plot->seriesNames(), QStringList({"SUB1 (run of 09:40)", "SUB1 (run of 09:30)"}));
    // Series 0 is the newer run and solid, series 1 the earlier and dashed.
    QVERIFY(!r->Plot->isDashed(0) && r->Plot->isDashed(1));
    QVERIFY(r->comparison() && r->comparison()->comparable);
    QVERIFY(r->CompareWith->currentText().startsWith("2026-05-06 09:30"));
}

void TestRunHistoryWindow::compareWithAnEarlierRun() {
    RunHistory h(tp->prompt);
    h.setDeck(m_deck);
    h.Runs->selectRow(0);
    QTest::mouseClick(h.ShowRunResults, Qt::LeftButton);
    RunResults* r = h.resultsIfMade();
    QVERIFY(r && !r->comparison());
    QVERIFY(!r->DeckDifference->isVisibleTo(r));
    // No comparison, the one earlier run (not this one), and another file.
    const int plainColumns = r->SummaryTable->model()->columnCount();
    QComboBox* with = r->CompareWith;
    QCOMPARE(with->count(), 3);
    QVERIFY(with->itemText(1).startsWith("2026-05-06 09:30"));
    QCOMPARE(with->itemText(2), QString("Other output file..."));
    with->setCurrentIndex(1);
    emit with->activated(1);
    QVERIFY(r->comparison());
    QCOMPARE(CellText(r->SummaryTable, RowOf(r->SummaryTable, "SUB1"), 6), QString("+203"));
    // Back to none: the columns go.
    with->setCurrentIndex(0);
    emit with->activated(0);
    QVERIFY(!r->comparison());
    QCOMPARE(r->SummaryTable->model()->columnCount(), plainColumns);
    QVERIFY(!Header(r->SummaryTable, 4).startsWith("Peak 09:30"));
    // Another output file, through the file dialog.
    tp->prompt.files.push_back(Fixture("routing.out"));
    with->setCurrentIndex(2);
    emit with->activated(2);
    QVERIFY(r->comparison());
    QCOMPARE(Header(r->SummaryTable, 4), QString("Peak routing.out"));
    const int rch = RowOf(r->SummaryTable, "RCH1");
    QVERIFY(rch >= 0);
    QCOMPARE(CellText(r->SummaryTable, rch, 0), QString("only in routing.out"));
    QCOMPARE(CellText(r->SummaryTable, rch, 4), QString("660"));
}

void TestRunHistoryWindow::otherUnitsNotCompared() {
    RunResults r(tp->prompt);
    QVERIFY(r.loadFile(Fixture("one-station.out")));
    RunOutput metric;
    QVERIFY(ReadRunOutputFile(Fixture("metric.out"), &metric));
    r.compareWith(metric, "run of 08:00");
    // The refusal is added at the end of the status line, and the table keeps its plain columns.
    QVERIFY2(r.RunStatus->text().endsWith("Not compared with the run of 08:00: the units differ."),
             qPrintable(r.RunStatus->text()));
    QVERIFY(!Header(r.SummaryTable, 4).startsWith("Peak"));
}

void TestRunHistoryWindow::restoreFromTheMainWindow() {
    openWindow();
    w->openDeck(m_deck);
    trigger("mRunHistory");
    RunHistory* h = w->runHistoryIfLoaded();
    QVERIFY(h && h->isVisible());
    QCOMPARE(h->Runs->rowCount(), 2);
    // Row 1 is the run of 09:30, whose deck has PB 3.80.
    h->Runs->selectRow(1);
    QTest::mouseClick(h->RestoreRunDeck, Qt::LeftButton);
    QCOMPARE(w->deck().lines(), QStringList({"ID  DAM", "KK  SUB1", "PB  3.80", "ZZ"}));
    // The restored deck is only in the editor: it counts as an unsaved change until the user saves
    // it.
    QVERIFY(w->deck().isChanged());
    QCOMPARE(w->undoHistory().undoText(), QString("Undo restore of the deck of 09:30"));
    // One undo brings the whole deck back, however many lines the restore replaced.
    w->undoHistory().undo();
    QCOMPARE(w->deck().lines()[2], QString("PB  4.10"));
}

// While an outside editor has the deck's file nothing may change the deck: a restore then
// would be overwritten by the reload after the editor, unnoticed.
void TestRunHistoryWindow::noRestoreWhileAnEditorHasTheDeck() {
    openWindow();
    w->openDeck(m_deck);
    trigger("mRunHistory");
    RunHistory* h = w->runHistoryIfLoaded();
    QVERIFY(h && h->isVisible());
    h->Runs->selectRow(1);
    w->setWaitingForEditor(true);
    QTest::mouseClick(h->RestoreRunDeck, Qt::LeftButton);
    QCOMPARE(w->deck().lines()[2], QString("PB  4.10"));
    QVERIFY(!w->deck().isChanged());
    QVERIFY(!w->undoHistory().canUndo());
    // The editor done, the restore is there again.
    w->setWaitingForEditor(false);
    QTest::mouseClick(h->RestoreRunDeck, Qt::LeftButton);
    QCOMPARE(w->deck().lines()[2], QString("PB  3.80"));
}

void TestRunHistoryWindow::deleteAfterAsking() {
    RunHistory h(tp->prompt);
    h.setDeck(m_deck);
    h.Runs->selectRow(1);
    // Taken in turn: the first click is answered No and must leave both runs, the second Yes.
    tp->prompt.answers = {Prompt::Answer::No, Prompt::Answer::Yes};
    QTest::mouseClick(h.DeleteRun, Qt::LeftButton);
    // A new RunStore reads the history from disk, so the check does not lean on what the window
    // shows.
    QCOMPARE(RunStore().runs(m_deck).size(), size_t(2));
    h.Runs->selectRow(1);
    QTest::mouseClick(h.DeleteRun, Qt::LeftButton);
    QCOMPARE(tp->prompt.shown.last().text,
             QString("Delete the run of 09:30 from the run history?"));
    QCOMPARE(h.Runs->rowCount(), 1);
    QCOMPARE(RunStore().runs(m_deck).size(), size_t(1));
    // The run left is the newer one: the chosen row went, not simply the first.
    QCOMPARE(RunStore().runs(m_deck)[0].time, kSecond);
}

void TestRunHistoryWindow::plotFitsTheFlows() {
    // 48 hours of quarter-hour ordinates, flowing only between hours 10 and 16.
    Hydrograph a, b;
    a.station = "A";
    b.station = "A";
    const QDateTime start(QDate(1999, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i <= 192; ++i) {
        const double hours = i / 4.0;
        // Half a sine wave over six hours: 0 at hour 10, 1000 at hour 13 and 0 again at hour 16.
        // The first flow, at 10.25, is about 130 and well above 1% of the peak, so the view begins
        // one ordinate earlier, at 10.
        const double q = hours > 10 && hours < 16 ? 1000 * std::sin((hours - 10) / 6 * M_PI) : 0;
        a.ordinates.push_back({i + 1, start.addSecs(i * 900), q, {}, {}});
        // The second series has the same shape at half the flow, so both fit the same stretch of
        // time and the read-out at hour 13 gives 1000 and 500.
        b.ordinates.push_back({i + 1, start.addSecs(i * 900), q / 2, {}, {}});
    }
    HydrographChart c;
    c.plotCompared({a}, "run of 10:00", {b}, "run of 09:00", UnitSystem::English);
    // One ordinate either side of what is above 1% of the peak.
    QVERIFY2(c.timeRange().x() >= 9.75 && c.timeRange().x() <= 10.25,
             qPrintable(QString::number(c.timeRange().x())));
    QVERIFY2(c.timeRange().y() >= 15.75 && c.timeRange().y() <= 16.25,
             qPrintable(QString::number(c.timeRange().y())));
    QVERIFY(c.flowRange().y() >= 1100);  // headroom over the peak of 1000
    QVERIFY(c.flowRange().y() <= 1500);
    c.resetZoom();
    // The full range runs from the first ordinate to the last, in hours: 192 quarter hours are 48.
    QCOMPARE(c.timeRange(), QPointF(0, 48));
    // Each series' flow at the time under the pointer.
    QCOMPARE(c.readoutAt(13),
             QString("01 Jan 13:00   A (run of 10:00) 1000   A (run of 09:00) 500 cfs"));
}

// These tests show real widgets, so they need the full application and a platform to draw on.
QTEST_MAIN(TestRunHistoryWindow)
#include "tst_runhistorywindow.moc"
