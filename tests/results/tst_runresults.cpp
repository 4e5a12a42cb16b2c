// The Results window on the stand-in HEC-1's output of the sample deck: rows, sorting, the
// stations plotted, the read-out and zoom, exports read back, and runs that went wrong.

#include <QAbstractItemModel>
#include <QCategoryAxis>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <algorithm>

#include "CsvRead.h"
#include "FileSizeLimit.h"
#include "TableText.h"
#include "TestPlatform.h"
#include "core/results/OutputReader.h"
#include "core/results/ResultsText.h"
#include "core/run/OutputText.h"
#include "ui/results/HydrographChart.h"
#include "ui/results/RunResults.h"

namespace {

// Runs the stand-in on dir/deck; env holds extra switches. The output's path, or empty.
QString RunStandIn(const QString& dir, const QString& deck, const QStringList& env = {}) {
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"BRIMWELL_FAKE_NO_END", "BRIMWELL_FAKE_NO_TABLES", "BRIMWELL_FAKE_LOG"})
        e.remove(v);
    for (const QString& v : env) e.insert(v, "1");
    p.setProcessEnvironment(e);
    // "CREEK.DAT" gives CREEK.out and CREEK.dss. The names are relative and land in dir because
    // that is the working directory, so a second run of the same deck in the same folder writes to
    // the same output path.
    const QString base = QFileInfo(deck).completeBaseName();
    p.start(FakesDir() + "/hec1",
            {"INPUT=" + deck, "OUTPUT=" + base + ".out", "DSS=" + base + ".dss"});
    // Blocks for up to 30 seconds. A timeout or a nonzero exit code gives an empty path, which
    // open() turns into false, so the calling test stops at its QVERIFY.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return dir + "/" + base + ".out";
}

void ClickHeader(QTableView* t, int col) {
    // The click goes to the header's viewport, the widget that takes the mouse in a scroll area.
    // It aims at the middle of the section, because a press near an edge would grab the resize
    // handle instead of sorting.
    QHeaderView* h = t->horizontalHeader();
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {},
        QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
}

// Clicks the row whose station (column 1) is given; with Ctrl it adds to the choice.
void ClickStation(QTableView* t, const QString& station, Qt::KeyboardModifiers mods = {}) {
    // The row is looked up by its text at the time of the click, so the helper still finds the
    // station after the table was sorted.
    for (int r = 0; r < t->model()->rowCount(); ++r)
        if (Cell(t, r, 1) == station) {
            const QRect rect = t->visualRect(t->model()->index(r, 1));
            QTest::mouseClick(t->viewport(), Qt::LeftButton, mods, rect.center());
            return;
        }
    // QFAIL records the failure but returns from this helper only. The calling test carries on
    // with the old selection and may report further failures.
    QFAIL(qPrintable("no row for " + station));
}

}  // namespace

class TestRunResults : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void creekRows();
    void columnsAsWideAsTheirCells();
    void sorting_data();
    void sorting();
    void stationChoice();
    void readoutAndZoom();
    void exports();
    void exportCancelledOrFailing();
    void exportOnFullDisk();
    void showInDeck();
    void changesSinceEarlierRun();
    void exportsWhatIsShown_data();
    void exportsWhatIsShown();
    void stationOfTheOtherRunOnly();
    void ratios();
    void noTables();
    void notEnded();
    void unreadableFile();

  private:
    bool open(const QString& out, std::optional<RunoffSummary> earlier = std::nullopt);
    QString m_dir;
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<TestPlatform> m_tp;
    // The window is constructed with m_tp->prompt and meets the file names that tests queue there
    // later, so m_tp has to outlive it. Being declared last, it is also destroyed first.
    std::unique_ptr<RunResults> m_w;
};

void TestRunResults::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    m_dir = m_tmp->path();
    QVERIFY(QFile::copy(QStringLiteral(BRIMWELL_SAMPLES "/CREEK.DAT"), m_dir + "/CREEK.DAT"));
    // QFile::copy carries the permissions over, so a read-only sample would give a read-only deck.
    // Several tests rewrite CREEK.DAT, so the copy is made writable.
    QFile::setPermissions(m_dir + "/CREEK.DAT", QFile::ReadOwner | QFile::WriteOwner);
    m_tp = std::make_unique<TestPlatform>();
    m_w = std::make_unique<RunResults>(m_tp->prompt);
    m_w->resize(1000, 760);
}

void TestRunResults::cleanup() {
    // Checked after every test, so even one that never looks at prompts fails if this count is not
    // zero.
    QCOMPARE(m_tp->prompt.unexpected, 0);
    // The window goes before the platform whose prompt it was given, and the folder with the files
    // it loaded goes last.
    m_w.reset();
    m_tp.reset();
    m_tmp.reset();
}

bool TestRunResults::open(const QString& out, std::optional<RunoffSummary> earlier) {
    // An empty path from a failed run is rejected before loadFile() is called. The earlier summary
    // is moved on, and without one the window gets std::nullopt.
    if (out.isEmpty() || !m_w->loadFile(out, std::move(earlier))) return false;
    m_w->show();
    // Clicks and cell positions need a window that has been laid out and shown, so success is
    // reported only once it is exposed. The same window can be opened again with another output.
    return QTest::qWaitForWindowExposed(m_w.get());
}

void TestRunResults::creekRows() {
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    QCOMPARE(m_w->windowTitle(), QStringLiteral("Results"));
    QVERIFY2(m_w->RunStatus->text().contains("ended normally"), qPrintable(m_w->RunStatus->text()));
    // The last lines and their button are for runs that stopped early, as notEnded() shows, so a
    // normal end keeps both hidden.
    QVERIFY(m_w->LastLines->isHidden() && m_w->ShowLastLines->isHidden());
    QVERIFY(m_w->RatioTable->isHidden());
    QTableView* t = m_w->findChild<QTableView*>("Summary");
    QCOMPARE(t, m_w->SummaryTable);
    QCOMPARE(Column(t, 0), (QStringList{"HYDROGRAPH AT", "ROUTED TO", "HYDROGRAPH AT",
                                        "COMBINED AT", "ROUTED TO"}));
    QCOMPARE(Column(t, 1), (QStringList{"SUB1", "RCH1", "SUB2", "CP1", "RES1"}));
    QCOMPARE(Heads(t), SummaryHeads(UnitSystem::English, false));
    QVERIFY(Heads(t).contains("Peak flow (cfs)") && Heads(t).contains("Basin area (sq mi)"));
    // Areas add up downstream; only the reservoir has a stage.
    QCOMPARE(Column(t, kArea), (QStringList{"2.35", "2.35", "1.8", "4.15", "4.15"}));
    // Four of the five cells are empty, and the next check shows that the filled one is row 4,
    // RES1.
    QCOMPARE(Column(t, kMaxStage).count(QString()), 4);
    QVERIFY(!Cell(t, 4, kMaxStage).isEmpty());
    QVERIFY(m_w->ReadNotes->isHidden());

    // The peak in the table is the highest ordinate of the plotted hydrograph.
    const RunOutput& out = m_w->output();
    for (int r = 0; r < 5; ++r) {
        const auto table =
            std::find_if(out.hydrographs.begin(), out.hydrographs.end(),
                         [&](const HydrographTable& h) { return h.station == Cell(t, r, 1); });
        QVERIFY(table != out.hydrographs.end());
        // The output holds the table in undecoded form, and its ordinates are worked out here from
        // the output and the table together.
        const Hydrograph h = DecodeHydrograph(out, *table);
        QCOMPARE(int(h.ordinates.size()), 300);
        double top = 0;
        for (const FlowOrdinate& o : h.ordinates) top = std::max(top, o.flow);
        // Both sides are compared as text, so the highest ordinate has to print exactly as the
        // cell shows it.
        QCOMPARE(ValueText(top), Cell(t, r, kPeakFlow));
    }
}

// Sized from the widest cell of each column, as Qt's own fit to the contents sizes them.
void TestRunResults::columnsAsWideAsTheirCells() {
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    QTableView* t = m_w->SummaryTable;
    // QTableView makes sizeHintForColumn() protected while QAbstractItemView has it public.
    // Calling through the base pointer reaches the same virtual method.
    const QAbstractItemView* view = t;  // the table's own measure of every cell
    // Keeps the loop below from passing on a model with few or no columns.
    QVERIFY(t->model()->columnCount() > 5);
    for (int c = 0; c < t->model()->columnCount(); ++c)
        QCOMPARE(t->columnWidth(c),
                 std::max(view->sizeHintForColumn(c), t->horizontalHeader()->sectionSizeHint(c)));
}

void TestRunResults::sorting_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    // The number of clicks also sets the direction: one click sorts rising, a second on the same
    // header turns it to falling.
    QTest::newRow("peak flow, rising") << int(kPeakFlow) << 1;
    QTest::newRow("peak flow, falling") << int(kPeakFlow) << 2;
    QTest::newRow("time of peak") << int(kPeakTime) << 1;
    QTest::newRow("stage: the rows without one last") << int(kMaxStage) << 2;
    QTest::newRow("station by name") << int(kStation) << 1;
}

void TestRunResults::sorting() {
    QFETCH(int, column);
    QFETCH(int, clicks);
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    QTableView* t = m_w->SummaryTable;
    for (int i = 0; i < clicks; ++i) ClickHeader(t, column);
    const bool rising = clicks == 1;
    // Confirms that one click really means rising, since the expected order below relies on it.
    QCOMPARE(t->horizontalHeader()->sortIndicatorOrder(),
             rising ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The expected order from the reader's rows, sorted here on their own terms.
    QVERIFY(m_w->output().summary);
    // Sorts a copy, so the window's own output stays in the order it was read.
    std::vector<SummaryRow> rows = m_w->output().summary->rows;
    // The sort is stable: stations with equal values keep the order of the output, and the table
    // has to do the same.
    std::stable_sort(rows.begin(), rows.end(), [&](const SummaryRow& a, const SummaryRow& b) {
        // Falling order swaps the operands instead of reversing the finished list, so ties stay in
        // output order both ways.
        if (column == kStation) return rising ? a.station < b.station : b.station < a.station;
        const auto x = SummaryValue(a, column), y = SummaryValue(b, column);
        // A row with a value goes before one without in either direction, and two rows without one
        // count as equal. The test for missing values has to come first, as the line below
        // dereferences both.
        if (!x || !y) return x.has_value() && !y.has_value();
        return rising ? *x < *y : *y < *x;
    });
    QStringList want;
    for (const SummaryRow& r : rows) want << r.station;
    QCOMPARE(Column(t, kStation), want);
    // RES1 is the only station with a stage. Falling order must put it first, with the four blank
    // rows behind it.
    if (column == kMaxStage) QCOMPARE(Column(t, kStation).first(), QStringLiteral("RES1"));
}

void TestRunResults::stationChoice() {
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    HydrographChart* plot = m_w->findChild<HydrographChart*>("Hydrograph");
    QCOMPARE(plot, m_w->Plot);
    // At first the first station is chosen.
    QCOMPARE(plot->seriesNames(), QStringList{"SUB1"});
    ClickStation(m_w->SummaryTable, "RES1", Qt::ControlModifier);
    QCOMPARE(plot->seriesNames(), (QStringList{"SUB1", "RES1"}));
    // Two stations with 300 ordinates each make 600 points.
    QCOMPARE(plot->pointCount(), qsizetype(600));
    QVERIFY(plot->chart()->legend()->isVisible());
    // A click without Ctrl replaces the whole choice, so both earlier series have to leave the
    // plot.
    ClickStation(m_w->SummaryTable, "RCH1");
    QCOMPARE(plot->seriesNames(), QStringList{"RCH1"});
    QCOMPARE(m_w->plottedStations(), QStringList{"RCH1"});
    // The points are the table's: hours from the first ordinate, and its flows.
    auto* s = qobject_cast<QLineSeries*>(plot->chart()->series().first());
    QVERIFY(s);
    QCOMPARE(s->at(0).x(), 0.0);
    QCOMPARE(s->at(4).x(), 1.0);  // 15-minute ordinates
    // The run starts at 12:00 and point 4 lies four steps of 15 minutes later, so x = 1.0 has to
    // read as 13:00.
    QCOMPARE(plot->timeAt(s->at(4).x()), QDateTime(QDate(1999, 1, 1), QTime(13, 0), Qt::UTC));
    // The time axis is labelled with dates and times of the run.
    auto* axis = qobject_cast<QCategoryAxis*>(plot->chart()->axes(Qt::Horizontal).first());
    QVERIFY(axis && !axis->categoriesLabels().isEmpty());
    QVERIFY2(axis->categoriesLabels().first().contains("Jan"),
             qPrintable(axis->categoriesLabels().join(',')));
}

void TestRunResults::readoutAndZoom() {
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    HydrographChart* plot = m_w->Plot;
    const QRectF area = plot->chart()->plotArea();
    // The plot area is in the chart's coordinates. It goes through the scene to the view's pixels,
    // which the mouse events below need.
    const QPoint middle = plot->mapFromScene(plot->chart()->mapToScene(area.center()));
    // No button is held, so this is a plain hover and cannot start a drag.
    QMouseEvent move(QEvent::MouseMove, middle, plot->viewport()->mapToGlobal(middle), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(plot->viewport(), &move);
    const QString readout = m_w->Readout->text();
    QVERIFY2(readout.contains("Jan") && readout.endsWith(" cfs"), qPrintable(readout));
    // Takes the same pixel back through the scene to the chart, giving x in hours on the first
    // series' axes. The read-out must show the time that timeAt() makes of it.
    const QPointF v = plot->chart()->mapToValue(
        plot->chart()->mapFromScene(plot->mapToScene(middle)), plot->chart()->series().first());
    QVERIFY(readout.contains(QLocale::c().toString(plot->timeAt(v.x()), "dd MMM hh:mm")));

    auto* x = qobject_cast<QCategoryAxis*>(plot->chart()->axes(Qt::Horizontal).first());
    auto* y = qobject_cast<QValueAxis*>(plot->chart()->axes(Qt::Vertical).first());
    // The ranges are noted before the zoom, as the limits below are relative to them.
    const double width = x->max() - x->min(), height = y->max() - y->min();
    // An angle delta of 240 is two notches of an ordinary wheel, at 120 each.
    QWheelEvent wheel(middle, plot->viewport()->mapToGlobal(middle), {}, {0, 240}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot->viewport(), &wheel);
    // The range must shrink by more than a fifth. This leaves the exact zoom factor open, so it
    // can be tuned without breaking the test.
    QVERIFY2(x->max() - x->min() < width * 0.8, qPrintable(QString::number(x->max() - x->min())));
    QVERIFY(y->max() - y->min() < height * 0.8);
    // The time labels follow the zoomed range.
    QVERIFY(!x->categoriesLabels().isEmpty());
    // Reset zoom shows every ordinate, which the first view, fitted to the flows, may not.
    QTest::mouseClick(m_w->ResetZoom, Qt::LeftButton);
    auto* first = qobject_cast<QLineSeries*>(plot->chart()->series().first());
    QCOMPARE(x->min(), 0.0);
    // The last ordinate sets the right end: 299 steps of 15 minutes are 74.75 hours.
    QCOMPARE(x->max(), first->at(first->count() - 1).x());
    // The first view may have been narrower than the whole run, so the reset range may be wider
    // than it but not narrower.
    QVERIFY(x->max() - x->min() >= width);
    QCOMPARE(y->max() - y->min(), height);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot, &leave);
    QVERIFY(m_w->Readout->text().isEmpty());
}

void TestRunResults::exports() {
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    // SUB1 is chosen from the start, so with Ctrl both SUB1 and SUB2 go into the hydrograph file.
    ClickStation(m_w->SummaryTable, "SUB2", Qt::ControlModifier);
    ClickHeader(m_w->SummaryTable, kPeakFlow);  // the export keeps the table's order
    const QString csv = m_dir + "/summary.csv", hyd = m_dir + "/hydro.csv",
                  png = m_dir + "/plot.png", svg = m_dir + "/plot.svg";
    // The names are handed out one per dialog in this order, so it has to match the order of the
    // clicks below.
    m_tp->prompt.files = {csv, hyd, png, svg};
    QTest::mouseClick(m_w->ExportSummary, Qt::LeftButton);
    QTest::mouseClick(m_w->ExportHydrographs, Qt::LeftButton);
    QTest::mouseClick(m_w->SavePlotPng, Qt::LeftButton);
    QTest::mouseClick(m_w->SavePlotSvg, Qt::LeftButton);
    QCOMPARE(m_tp->prompt.dialogs.size(), 4);
    QStringList proposed;
    for (const Prompt::FileDialog& d : m_tp->prompt.dialogs) {
        QVERIFY(d.save);
        proposed << d.proposed;
    }
    // The proposed names are built from the output's base name, CREEK, and lie in its folder.
    QCOMPARE(proposed, (QStringList{m_dir + "/CREEK-summary.csv", m_dir + "/CREEK-hydrographs.csv",
                                    m_dir + "/CREEK-plot.png", m_dir + "/CREEK-plot.svg"}));
    QCOMPARE(m_tp->prompt.dialogs[0].filter, QStringLiteral("CSV files(*.csv)|*.csv"));

    bool ok = false;
    const auto summary = ReadCsv(ReadBytes(csv), &ok);
    QVERIFY(ok);
    QCOMPARE(summary.size(), 6);
    QCOMPARE(summary[0], Heads(m_w->SummaryTable));
    // The cells are read from the table as it is now sorted, so a file written in the output's
    // order would fail here.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < summary[0].size(); ++c)
            QCOMPARE(summary[r + 1][c], Cell(m_w->SummaryTable, r, c));

    const auto hydro = ReadCsv(ReadBytes(hyd), &ok);
    QVERIFY(ok);
    QCOMPARE(hydro[0], (QStringList{"Day", "Month", "Time", "SUB1 flow (cfs)", "SUB2 flow (cfs)"}));
    // One head line and 300 ordinates.
    QCOMPARE(hydro.size(), 301);
    QCOMPARE(hydro[1].mid(0, 3), (QStringList{"1", "JAN", "1200"}));
    // 299 steps of 15 minutes after 12:00 on 1 January are 3 days, 2 hours and 45 minutes, which
    // gives 14:45 on 4 January.
    QCOMPARE(hydro[300].mid(0, 3), (QStringList{"4", "JAN", "1445"}));
    double top = 0;
    for (int r = 1; r < hydro.size(); ++r) top = std::max(top, hydro[r][3].toDouble());
    // The table was sorted by peak flow, so the row of SUB1 has to be looked up.
    const int sub1 = int(Column(m_w->SummaryTable, kStation).indexOf("SUB1"));
    QCOMPARE(ValueText(top), Cell(m_w->SummaryTable, sub1, kPeakFlow));

    // Under Xvfb, a look at the plot.
    if (const QString shot = qEnvironmentVariable("BRIMWELL_RESULTS_SHOT"); !shot.isEmpty())
        QVERIFY(m_w->grab().save(shot));
    const QImage image(png);
    QCOMPARE(image.size(), m_w->Plot->size());
    // The corner has to differ from at least one of two inner points, which an image of a single
    // colour cannot meet. Two points are tried because one alone may fall on the background.
    QVERIFY(image.pixel(2, 2) != image.pixel(image.width() / 2, image.height() / 2) ||
            image.pixel(2, 2) != image.pixel(image.width() / 3, image.height() / 3));
    const QByteArray svgText = ReadBytes(svg);
    QVERIFY(svgText.contains("<svg"));
    QVERIFY(svgText.contains("SUB1") && svgText.contains("SUB2"));
    QVERIFY(svgText.contains("<path") || svgText.contains("<polyline"));
}

void TestRunResults::exportCancelledOrFailing() {
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    // The missing first name stands for a cancelled dialog. The other two lead into a folder that
    // does not exist.
    m_tp->prompt.files = {std::nullopt, m_dir + "/no/such/folder/s.csv",
                          m_dir + "/no/such/folder/p.svg"};
    // Two answers for two error messages, as the cancelled export must not show any.
    m_tp->prompt.answers = {Prompt::Answer::Ok, Prompt::Answer::Ok};
    QTest::mouseClick(m_w->ExportSummary, Qt::LeftButton);
    // Checked before the failing exports, so a message from the cancelled one cannot be mistaken
    // for theirs.
    QVERIFY(m_tp->prompt.shown.isEmpty());
    QTest::mouseClick(m_w->ExportSummary, Qt::LeftButton);
    QTest::mouseClick(m_w->SavePlotSvg, Qt::LeftButton);
    QCOMPARE(m_tp->prompt.shown.size(), 2);
    QVERIFY(m_tp->prompt.shown[0].text.startsWith(m_dir + "/no/such/folder/s.csv"));
    QVERIFY(m_tp->prompt.shown[1].text.startsWith(m_dir + "/no/such/folder/p.svg"));
    QCOMPARE(m_tp->prompt.shown[0].title, QStringLiteral("Results"));
    QVERIFY(QDir(m_dir).entryList({"*.csv", "*.svg"}).isEmpty());
}

// A disk that fills up during an export: the window says so, and the file that was there is
// as it was, with nothing left beside it.
void TestRunResults::exportOnFullDisk() {
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    ClickStation(m_w->SummaryTable, "SUB2", Qt::ControlModifier);
    const QString csv = m_dir + "/summary.csv", hyd = m_dir + "/hydro.csv";
    const QByteArray old = "an older export\r\n";
    // Both targets already exist, so the test can tell whether a failed export damages the file it
    // was to replace.
    WriteBytes(csv, old);
    WriteBytes(hyd, old);
    m_tp->prompt.files = {csv, hyd};
    m_tp->prompt.answers = {Prompt::Answer::Ok, Prompt::Answer::Ok};
    {
        // The block keeps the limit object alive for the two exports only. The checks after it
        // read the files once it is gone.
        FileSizeLimit full(64);
        QVERIFY(full.set());
        QTest::mouseClick(m_w->ExportSummary, Qt::LeftButton);
        QTest::mouseClick(m_w->ExportHydrographs, Qt::LeftButton);
    }
    QCOMPARE(m_tp->prompt.shown.size(), 2);
    QVERIFY2(m_tp->prompt.shown[0].text.startsWith(csv + " could not be written: "),
             qPrintable(m_tp->prompt.shown[0].text));
    QVERIFY2(m_tp->prompt.shown[1].text.startsWith(hyd + " could not be written: "),
             qPrintable(m_tp->prompt.shown[1].text));
    QCOMPARE(ReadBytes(csv), old);
    QCOMPARE(ReadBytes(hyd), old);
    QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"CREEK.DAT", "CREEK.dss", "CREEK.out", "hydro.csv", "summary.csv"}));
}

void TestRunResults::showInDeck() {
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    // The spy has to exist before the click, as it records only what is emitted after it was made.
    QSignalSpy spy(m_w.get(), &RunResults::showInDeck);
    ClickStation(m_w->SummaryTable, "CP1");
    QTest::mouseClick(m_w->ShowInDeck, Qt::LeftButton);
    ClickStation(m_w->SummaryTable, "RES1");
    // Triggering the action directly avoids opening a menu, which would wait for input.
    m_w->mShowInDeck->trigger();  // the table's context menu
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0][0].toString(), QStringLiteral("CP1"));
    QCOMPARE(spy[1][0].toString(), QStringLiteral("RES1"));
    // trigger() does not prove that the action can be reached. With this policy Qt builds the
    // context menu from the table's actions, so both checks are needed.
    QVERIFY(m_w->SummaryTable->actions().contains(m_w->mShowInDeck));
    QCOMPARE(m_w->SummaryTable->contextMenuPolicy(), Qt::ActionsContextMenu);
}

void TestRunResults::changesSinceEarlierRun() {
    RunOutput first;
    // The first run is read into memory now, because the second run uses the same output path.
    QVERIFY(ReadRunOutputFile(RunStandIn(m_dir, "CREEK.DAT"), &first));
    QVERIFY(first.summary);
    // More rain on the lower subbasin; the upper one stays as it was.
    QByteArray deck = ReadBytes(m_dir + "/CREEK.DAT");
    const qsizetype sub2 = deck.indexOf("KK  SUB2");
    // The search starts at SUB2's card, so an equal rainfall card further up the deck is left
    // alone.
    const qsizetype pb = deck.indexOf("PB  4.20", sub2);
    QVERIFY(sub2 > 0 && pb > sub2);
    // Old and new text are both 8 characters long, so everything after them on the card keeps its
    // column.
    deck.replace(pb, 8, "PB  5.60");
    WriteBytes(m_dir + "/CREEK.DAT", deck);
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT"), first.summary));
    QTableView* t = m_w->SummaryTable;
    QCOMPARE(Heads(t), SummaryHeads(UnitSystem::English, true));
    // SUB1 and RCH1 lie above the change and must show a plain 0 rather than a blank.
    QCOMPARE(Cell(t, 0, kFlowChange), QStringLiteral("0"));
    QCOMPARE(Cell(t, 1, kFlowChange), QStringLiteral("0"));
    const double now = Cell(t, 2, kPeakFlow).toDouble();
    const double before = *first.summary->rows[2].peakFlow;
    QVERIFY(now > before);
    // Row 2 is SUB2 in both runs. The change is this run's peak less the earlier one, so more rain
    // gives a plus.
    QCOMPARE(Cell(t, 2, kFlowChange), ChangeText(now - before));
    QVERIFY(Cell(t, 3, kFlowChange).startsWith('+'));  // downstream of it
    // The stations chosen before stay chosen in a new run.
    ClickStation(t, "SUB2");
    ClickStation(t, "CP1", Qt::ControlModifier);
    // Loads into the same window again, which is what shows that the choice survives a new run.
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT"), first.summary));
    QCOMPARE(m_w->Plot->seriesNames(), (QStringList{"SUB2", "CP1"}));
    // Sorting by the change puts the unchanged upper stations first.
    ClickHeader(t, kFlowChange);
    // One click sorts rising. Both stations have a change of 0 and, as a tie, keep the order of
    // the output.
    QCOMPARE(Column(t, kStation).mid(0, 2), (QStringList{"SUB1", "RCH1"}));
}

void TestRunResults::exportsWhatIsShown_data() {
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("compared");
    QTest::addColumn<QString>("head4");
    // head4 is how the heading of column 4 begins, which tells the two layouts apart: an average
    // normally, the other run's peak in a comparison.
    QTest::newRow("changes since the run before") << true << false << "6-hour average";
    QTest::newRow("compared with another run, over the changes") << true << true << "Peak 09:30";
    QTest::newRow("compared with another run") << false << true << "Peak 09:30";
}

// The exports write what the window shows: a comparison with another run replaces the change
// columns in the summary and adds that run's hydrographs to the plot, in the files too.
void TestRunResults::exportsWhatIsShown() {
    QFETCH(bool, changes);
    QFETCH(bool, compared);
    QFETCH(QString, head4);
    RunOutput before;
    QVERIFY(ReadRunOutputFile(RunStandIn(m_dir, "CREEK.DAT"), &before));
    QVERIFY(before.summary);
    // This run: more rain on SUB2 and no reservoir, so RES1 is in the other run only.
    QByteArray deck = ReadBytes(m_dir + "/CREEK.DAT");
    const qsizetype pb = deck.indexOf("PB  4.20", deck.indexOf("KK  SUB2"));
    const qsizetype res1 = deck.indexOf("KK  RES1");
    QVERIFY(pb > 0 && res1 > pb);
    // Cutting at RES1 also takes off the end of the deck, so the closing ZZ card is put back. pb
    // lies before the cut and stays valid in the shortened deck.
    deck = deck.left(res1).replace(pb, 8, "PB  5.60") + "ZZ\r\n";
    WriteBytes(m_dir + "/CREEK.DAT", deck);
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT"),
                 changes ? before.summary : std::optional<RunoffSummary>()));
    // Compared only after the run is loaded. The name given here supplies the "09:30" in the
    // headings and the text for stations found only in that run.
    if (compared) m_w->compareWith(before, "run of 09:30");
    QTableView* t = m_w->SummaryTable;
    QCOMPARE(Heads(t)[4].left(head4.size()), head4);
    // The change columns appear only with an earlier run and no comparison. With both, the
    // comparison wins.
    QCOMPARE(Heads(t).contains(SummaryHeads(UnitSystem::English, true)[kFlowChange]),
             changes && !compared);

    ClickStation(t, "SUB2");
    const QString csv = m_dir + "/summary.csv", hyd = m_dir + "/hydro.csv";
    m_tp->prompt.files = {csv, hyd};
    QTest::mouseClick(m_w->ExportSummary, Qt::LeftButton);
    QTest::mouseClick(m_w->ExportHydrographs, Qt::LeftButton);
    QVERIFY(m_tp->prompt.shown.isEmpty());
    bool ok = false;
    const auto table = ReadCsv(ReadBytes(csv), &ok);
    QVERIFY(ok);
    QCOMPARE(table[0], Heads(t));
    QCOMPARE(table.size(), 1 + t->model()->rowCount());
    for (int r = 0; r < t->model()->rowCount(); ++r)
        for (int c = 0; c < table[0].size(); ++c) QCOMPARE(table[r + 1][c], Cell(t, r, c));
    const QStringList stations{"SUB1", "RCH1", "SUB2", "CP1", "RES1"};
    // RES1 is gone from this run, so it is listed only in a comparison, after this run's four
    // stations.
    QCOMPARE(Column(t, kStation), compared ? stations : stations.mid(0, 4));
    if (compared) {
        QCOMPARE(table[5][0], QStringLiteral("only in the run of 09:30"));
        QCOMPARE(table[5][4], ValueText(before.summary->rows[4].peakFlow));
        QCOMPARE(table[3][6],
                 ChangeText(Cell(t, 2, kPeakFlow).toDouble() - *before.summary->rows[2].peakFlow));
    }

    // SUB2 of this run, and of the other when compared: a column for each line of the plot.
    const auto hydro = ReadCsv(ReadBytes(hyd), &ok);
    QVERIFY(ok);
    const QStringList lines = m_w->Plot->seriesNames();
    QCOMPARE(lines.size(), compared ? 2 : 1);
    QStringList heads{"Day", "Month", "Time"};
    // The expected heads come from the plot's own series names, which ties the file to what is
    // drawn.
    for (const QString& l : lines) heads << l + " flow (cfs)";
    QCOMPARE(hydro[0], heads);
    // One running maximum per plotted line, with its flows in column 3 + k. A field left empty
    // reads as 0 and cannot raise it.
    std::vector<double> top(size_t(lines.size()), 0.0);
    for (int r = 1; r < hydro.size(); ++r)
        for (size_t k = 0; k < top.size(); ++k)
            top[k] = std::max(top[k], hydro[r][3 + int(k)].toDouble());
    QCOMPARE(ValueText(top[0]), Cell(t, 2, kPeakFlow));
    // This run's line comes first and the other run's second, so top[1] is checked against the
    // earlier peak.
    if (compared) QCOMPARE(ValueText(top[1]), ValueText(before.summary->rows[2].peakFlow));
}

// A station that only the compared run computed has its hydrograph there: chosen, it is
// plotted from that run, alone or beside this run's lines, and exported as plotted.
void TestRunResults::stationOfTheOtherRunOnly() {
    RunOutput before;
    QVERIFY(ReadRunOutputFile(RunStandIn(m_dir, "CREEK.DAT"), &before));
    QByteArray deck = ReadBytes(m_dir + "/CREEK.DAT");
    const qsizetype res1 = deck.indexOf("KK  RES1");
    QVERIFY(res1 > 0);
    WriteBytes(m_dir + "/CREEK.DAT", deck.left(res1) + "ZZ\r\n");
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT")));
    m_w->compareWith(before, "run of 09:30");
    QTableView* t = m_w->SummaryTable;

    ClickStation(t, "RES1");
    QCOMPARE(m_w->Plot->seriesNames(), QStringList{"RES1 (run of 09:30)"});
    QVERIFY(m_w->Plot->isDashed(0));
    QVERIFY2(m_w->Plot->chart()->title().isEmpty(), qPrintable(m_w->Plot->chart()->title()));
    QVERIFY2(m_w->PlotNote->text().isEmpty(), qPrintable(m_w->PlotNote->text()));
    QVERIFY(m_w->ExportHydrographs->isEnabled() && m_w->ResetZoom->isEnabled());
    const QString hyd = m_dir + "/hydro.csv";
    m_tp->prompt.files = {hyd};
    QTest::mouseClick(m_w->ExportHydrographs, Qt::LeftButton);
    QVERIFY(m_tp->prompt.shown.isEmpty());
    bool ok = false;
    const auto hydro = ReadCsv(ReadBytes(hyd), &ok);
    QVERIFY(ok);
    QCOMPARE(hydro[0].mid(3), QStringList{"RES1 (run of 09:30) flow (cfs)"});
    double top = 0;
    for (int r = 1; r < hydro.size(); ++r) top = std::max(top, hydro[r][3].toDouble());
    QCOMPARE(ValueText(top), ValueText(before.summary->rows[4].peakFlow));

    // With a station of both runs: this run's line, its partner, then the other run's own.
    ClickStation(t, "SUB2", Qt::ControlModifier);
    const QString name = m_w->Plot->seriesNames().value(0);
    QVERIFY2(name.startsWith("SUB2 (run of ") && !name.contains("09:30"), qPrintable(name));
    QCOMPARE(m_w->Plot->seriesNames().mid(1),
             (QStringList{"SUB2 (run of 09:30)", "RES1 (run of 09:30)"}));
    QVERIFY(!m_w->Plot->isDashed(0) && m_w->Plot->isDashed(1) && m_w->Plot->isDashed(2));
    QVERIFY(m_w->PlotNote->text().isEmpty());
}

void TestRunResults::ratios() {
    QByteArray deck = ReadBytes(m_dir + "/CREEK.DAT");
    // Puts a JR card with three ratios straight after the IO card. The result goes to JR.DAT, and
    // CREEK.DAT stays as it was.
    deck.replace("IO     5", "IO     5\r\nJR  PREC     .50    1.00    1.50");
    WriteBytes(m_dir + "/JR.DAT", deck);
    QVERIFY(open(RunStandIn(m_dir, "JR.DAT")));
    QTableView* r = m_w->findChild<QTableView*>("RatioSummary");
    QCOMPARE(r, m_w->RatioTable);
    QVERIFY(r->isVisible());
    QCOMPARE(Column(r, 1), (QStringList{"SUB1", "RCH1", "SUB2", "CP1", "RES1"}));
    QCOMPARE(Heads(r).mid(4, 2),
             (QStringList{"Ratio 0.5 peak flow (cfs)", "Ratio 0.5 time of peak (hours)"}));
    // Four leading columns, then a flow and a time for each of three ratios: 4 + 3 x 2 = 10. The
    // flows are therefore in columns 4, 6 and 8.
    QCOMPARE(Heads(r).size(), 10);
    // More rain, more flow, at every station.
    for (int row = 0; row < 5; ++row)
        QVERIFY(Cell(r, row, 4).toDouble() < Cell(r, row, 6).toDouble() &&
                Cell(r, row, 6).toDouble() < Cell(r, row, 8).toDouble());
    // No runoff summary: the stations come from their tables, one series per ratio.
    QVERIFY(m_w->RunStatus->text().contains("no runoff summary"));
    QCOMPARE(Column(m_w->SummaryTable, 1), (QStringList{"SUB1", "RCH1", "SUB2", "CP1", "RES1"}));
    // With no summary to read from, the peak stays blank instead of showing 0.
    QCOMPARE(Cell(m_w->SummaryTable, 0, kPeakFlow), QString());
    QCOMPARE(m_w->Plot->seriesNames(),
             (QStringList{"SUB1 plan 1 ratio 0.50", "SUB1 plan 1 ratio 1.00",
                          "SUB1 plan 1 ratio 1.50"}));
    // Export summary gives the multi-ratio table, as it stands in the window.
    QVERIFY(m_w->ExportSummary->isEnabled());
    // Column 8 is the peak flow at ratio 1.5. Sorting by it first shows that the export follows
    // the window's order.
    ClickHeader(r, 8);
    const QString csv = m_dir + "/ratios.csv";
    m_tp->prompt.files = {csv};
    QTest::mouseClick(m_w->ExportSummary, Qt::LeftButton);
    QVERIFY(m_tp->prompt.shown.isEmpty());
    bool ok = false;
    const auto table = ReadCsv(ReadBytes(csv), &ok);
    QVERIFY(ok);
    QCOMPARE(table.size(), 6);
    QCOMPARE(table[0], Heads(r));
    for (int row = 0; row < 5; ++row)
        for (int c = 0; c < table[0].size(); ++c) QCOMPARE(table[row + 1][c], Cell(r, row, c));
}

void TestRunResults::noTables() {
    // This switch leaves out the hydrograph tables but keeps the summary, so five rows are listed
    // while nothing can be plotted.
    QVERIFY(open(RunStandIn(m_dir, "CREEK.DAT", {"BRIMWELL_FAKE_NO_TABLES"})));
    QCOMPARE(m_w->SummaryTable->model()->rowCount(), 5);
    QCOMPARE(m_w->Plot->seriesCount(), 0);
    const QString title = m_w->Plot->chart()->title();
    // The chart's title takes the place of the missing curves and names the cards that would print
    // the tables.
    QVERIFY2(title.contains("No hydrograph tables") && title.contains("IO card") &&
                 title.contains("KO for one station"),
             qPrintable(title));
    QVERIFY(!m_w->ExportHydrographs->isEnabled());
}

void TestRunResults::notEnded() {
    // The path is kept because the signal checked below has to carry it.
    const QString out = RunStandIn(m_dir, "CREEK.DAT", {"BRIMWELL_FAKE_NO_END"});
    QVERIFY(open(out));
    QVERIFY2(m_w->RunStatus->text().contains("did not end normally") &&
                 m_w->RunStatus->text().contains("\"NORMAL END OF HEC-1\""),
             qPrintable(m_w->RunStatus->text()));
    QVERIFY(m_w->LastLines->isVisible() && m_w->ShowLastLines->isVisible());
    QVERIFY(m_w->LastLines->toPlainText().contains("STOPS AFTER STATION SUB1"));
    QSignalSpy spy(m_w.get(), &RunResults::showOutputLines);
    QTest::mouseClick(m_w->ShowLastLines, Qt::LeftButton);
    // The count is checked first, as the lines below index into the recorded signal.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toString(), out);
    // The line given is the viewer's line of the first of the last lines.
    OutputText text;
    // The file is loaded with OutputText, so the line number in the signal is checked against that
    // class's own count of lines.
    QVERIFY(text.load(out));
    QCOMPARE(text.line(spy[0][1].value<qsizetype>()),
             m_w->LastLines->toPlainText().section(u'\n', 0, 0));
    // What was printed before the stop still plots.
    QCOMPARE(m_w->Plot->seriesNames(), QStringList{"SUB1"});
}

void TestRunResults::unreadableFile() {
    // Calls loadFile() directly, since open() would only return false and the window need not be
    // shown to check its texts.
    QVERIFY(!m_w->loadFile(m_dir + "/missing.out"));
    QVERIFY(m_w->RunStatus->text().startsWith(m_dir + "/missing.out could not be read"));
    QCOMPARE(m_w->SummaryTable->model()->rowCount(), 0);
    QVERIFY(m_w->LastLines->isHidden());
    // A file that is no output at all gives an empty result, said so.
    WriteBytes(m_dir + "/junk.out", QByteArray("\x01\x02 garbage\n+ 3 4\n"));
    // Loading succeeds although nothing in the file can be used: false is for a file that cannot
    // be read, not for one without results.
    QVERIFY(m_w->loadFile(m_dir + "/junk.out"));
    QVERIFY(m_w->RunStatus->text().contains("did not end normally"));
    QCOMPARE(m_w->Plot->chart()->title().left(20), QStringLiteral("No hydrograph tables"));
}

// Creates a full QApplication, which the widgets and the chart need.
QTEST_MAIN(TestRunResults)
#include "tst_runresults.moc"
