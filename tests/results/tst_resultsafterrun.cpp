// The Results window from the main window: after Save and Run with the stand-in HEC-1, the
// changes after a second run, File > Results..., and Show in deck from the summary and from
// the viewer's input listing.

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "MainWindowFixture.h"
#include "TableText.h"
#include "core/document/Deck.h"
#include "core/results/OutputReader.h"
#include "core/results/ResultsText.h"
#include "ui/results/RunResults.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

namespace {

const QStringList kCreekStations{"SUB1", "RCH1", "SUB2", "CP1", "RES1"};

int RowOf(const QTableView* t, const QString& station) {
    return int(Column(t, kStation).indexOf(station));
}

void ClickStation(QTableView* t, const QString& station) {
    const int r = RowOf(t, station);
    QVERIFY2(r >= 0, qPrintable(station));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                      t->visualRect(t->model()->index(r, kStation)).center());
}

// The index of the first deck line that is text, or -1.
int DeckLine(const Deck& d, const QString& text) {
    for (int i = 0; i < d.count(); ++i)
        if (d.line(i) == text) return i;
    return -1;
}

// Opens the viewer's context menu on line with the mouse; gives the texts of its entries and
// triggers the one whose text is chosen, once the menu has closed.
QStringList ContextMenu(OutputView* v, qsizetype line, const QString& chosen = {}) {
    QStringList texts;
    QAction* pick = nullptr;
    bool opened = false;
    QTimer t;
    t.setSingleShot(true);
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        opened = true;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            texts << a->text();
            if (a->text() == chosen) pick = a;
        }
        menu->close();
    });
    t.start(0);
    v->scrollToLine(std::max<qsizetype>(0, line - 3));
    const QPoint p = v->lineRect(line).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, v->viewport()->mapToGlobal(p));
    QApplication::sendEvent(v->viewport(), &e);
    if (!opened) return {QStringLiteral("(no menu)")};
    if (pick) pick->trigger();
    return texts;
}

// The viewer's line on which the input listing prints the card with that number.
qsizetype ListingLine(const OutputView* v, int number, QString* card) {
    const QRegularExpression re(QStringLiteral("^\\s*%1\\s{2,}(\\S.*)$").arg(number));
    for (qsizetype i = 0; i < std::min<qsizetype>(v->content().lineCount(), 80); ++i) {
        const auto m = re.match(v->content().line(i));
        if (m.hasMatch()) {
            *card = m.captured(1).trimmed();
            return i;
        }
    }
    return -1;
}

}  // namespace

class TestResultsAfterRun : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void shownAfterSaveAndRun();
    void changesAfterSecondRun();
    void runWithoutOutputHidesOldResults();
    void notEndedShowsLastLinesInViewer();
    void resultsCommand_data();
    void resultsCommand();
    void showInDeckFromSummary_data();
    void showInDeckFromSummary();
    void showInDeckFromViewer_data();
    void showInDeckFromViewer();
    void showInDeckWithoutTheCard();
    void showInDeckGoesByTheCardsText();

  private:
    // Save and Run as the user starts it; the Results window it shows, or null.
    RunResults* saveAndRun();
};

void TestResultsAfterRun::init() {
    begin();
    QVERIFY(QFile::copy(QStringLiteral(BRIMWELL_SAMPLES "/CREEK.DAT"), path("CREEK.DAT")));
    QFile::setPermissions(path("CREEK.DAT"), QFile::ReadOwner | QFile::WriteOwner);
    qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/hec1"));
    for (const char* v : {"BRIMWELL_FAKE_LOG", "BRIMWELL_FAKE_NO_OUTPUT", "BRIMWELL_FAKE_NO_END",
                          "BRIMWELL_FAKE_NO_TABLES", "BRIMWELL_FAKE_SLEEP_MS"})
        qunsetenv(v);
    openWindow({}, StartUp | Shown);
    w->openDeck(path("CREEK.DAT"));
    QVERIFY(w->listShown());
}

void TestResultsAfterRun::cleanup() {
    qunsetenv("BRIMWELL_FAKE_NO_OUTPUT");
    qunsetenv("BRIMWELL_FAKE_NO_END");
    end();
}

RunResults* TestResultsAfterRun::saveAndRun() {
    QTest::mouseClick(control<QPushButton>("RunHEC1"), Qt::LeftButton);
    RunResults* r = w->runResultsIfLoaded();
    if (r && r->isVisible() && !QTest::qWaitForWindowExposed(r)) return nullptr;
    return r && r->isVisible() ? r : nullptr;
}

void TestResultsAfterRun::shownAfterSaveAndRun() {
    QVERIFY(!w->runResultsIfLoaded());
    RunResults* r = saveAndRun();
    QVERIFY(r);
    QCOMPARE(r->windowTitle(), QStringLiteral("Results"));
    QCOMPARE(r->outputFile(), path("CREEK.out"));
    QVERIFY2(r->RunStatus->text().contains("ended normally"), qPrintable(r->RunStatus->text()));
    QCOMPARE(Column(r->SummaryTable, kStation), kCreekStations);
    QCOMPARE(
        Column(r->SummaryTable, kOperation),
        (QStringList{"HYDROGRAPH AT", "ROUTED TO", "HYDROGRAPH AT", "COMBINED AT", "ROUTED TO"}));
    // The first run has nothing to compare with.
    QCOMPARE(Heads(r->SummaryTable), SummaryHeads(UnitSystem::English, false));
    // The viewer shows the output as before, under the results.
    Lister* v = w->listerIfLoaded();
    QVERIFY(v && v->isVisible());
    QCOMPARE(v->RichTextBox1->content().bytes(), ReadBytes(path("CREEK.out")));
}

void TestResultsAfterRun::changesAfterSecondRun() {
    RunResults* r = saveAndRun();
    QVERIFY(r);
    QTableView* t = r->SummaryTable;
    const double sub2Before = Cell(t, RowOf(t, "SUB2"), kPeakFlow).toDouble();
    QVERIFY(sub2Before > 0);

    // The same deck again: every peak as it was.
    r = saveAndRun();
    QVERIFY(r);
    QCOMPARE(Heads(t), SummaryHeads(UnitSystem::English, true));
    QCOMPARE(Column(t, kFlowChange), QStringList(5, "0"));
    QCOMPARE(Column(t, kTimeChange), QStringList(5, "0"));

    // More rain on the lower subbasin only.
    const int sub2 = DeckLine(w->deck(), "KK  SUB2");
    QVERIFY(sub2 > 0);
    const int pb = sub2 + 3;
    QCOMPARE(w->deck().line(pb), QStringLiteral("PB  4.20"));
    QVERIFY(w->deck().replaceLine(pb, "PB  5.60"));
    r = saveAndRun();
    QVERIFY(r);
    QCOMPARE(ReadBytes(path("CREEK.DAT")).count("PB  5.60"), 1);  // the run saved the change
    const double sub2Now = Cell(t, RowOf(t, "SUB2"), kPeakFlow).toDouble();
    QVERIFY(sub2Now > sub2Before);
    QCOMPARE(Cell(t, RowOf(t, "SUB2"), kFlowChange), ChangeText(sub2Now - sub2Before));
    QCOMPARE(Cell(t, RowOf(t, "SUB1"), kFlowChange), QStringLiteral("0"));
    QCOMPARE(Cell(t, RowOf(t, "RCH1"), kFlowChange), QStringLiteral("0"));
    for (const char* downstream : {"CP1", "RES1"})
        QVERIFY2(Cell(t, RowOf(t, downstream), kFlowChange).startsWith('+'), downstream);

    // A station renamed in the deck is new in the table, and the old name is listed as gone.
    const int res = DeckLine(w->deck(), "KK  RES1");
    QVERIFY(res > 0 && w->deck().replaceLine(res, "KK  DAM1"));
    r = saveAndRun();
    QVERIFY(r);
    QCOMPARE(Cell(t, RowOf(t, "DAM1"), kFlowChange), QStringLiteral("new"));
    QCOMPARE(Cell(t, RowOf(t, "CP1"), kFlowChange), QStringLiteral("0"));
    QVERIFY2(r->RunStatus->text().contains("No longer in the summary: RES1."),
             qPrintable(r->RunStatus->text()));
}

void TestResultsAfterRun::runWithoutOutputHidesOldResults() {
    RunResults* r = saveAndRun();
    QVERIFY(r);
    // The next run deletes the output shown and writes none: the results go with it.
    qputenv("BRIMWELL_FAKE_NO_OUTPUT", "1");
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    QVERIFY(!saveAndRun());
    QVERIFY(!r->isVisible());
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains("ended without writing the output file"));
    // A good run after it compares with nothing: the output before it is gone.
    qunsetenv("BRIMWELL_FAKE_NO_OUTPUT");
    QCOMPARE(saveAndRun(), r);
    QCOMPARE(Heads(r->SummaryTable), SummaryHeads(UnitSystem::English, false));
}

void TestResultsAfterRun::notEndedShowsLastLinesInViewer() {
    qputenv("BRIMWELL_FAKE_NO_END", "1");
    RunResults* r = saveAndRun();
    QVERIFY(r);
    QVERIFY2(r->RunStatus->text().contains("did not end normally"),
             qPrintable(r->RunStatus->text()));
    QVERIFY(r->ShowLastLines->isVisible());
    Lister* v = w->lister();
    v->hide();
    QTest::mouseClick(r->ShowLastLines, Qt::LeftButton);
    QVERIFY(v->isVisible());
    const qsizetype first = r->output().firstLastLine;
    QVERIFY(first > 0);
    const OutputView* box = v->RichTextBox1;
    QVERIFY2(box->firstVisibleLine() <= first &&
                 first < box->firstVisibleLine() + box->visibleLineCount(),
             qPrintable(QString("line %1, from %2").arg(first).arg(box->firstVisibleLine())));
    QCOMPARE(box->content().line(first).trimmed(), r->output().lastLines.first().trimmed());
}

void TestResultsAfterRun::resultsCommand_data() {
    QTest::addColumn<QString>("chosen");  // "" : Cancel
    QTest::addColumn<QString>("status");  // a part of the status line; "" : no window
    QTest::newRow("an output") << "OTHER.out"
                               << "OTHER.out: HEC-1 ended normally.";
    QTest::newRow("not an output") << "CREEK.DAT"
                                   << "did not end normally";
    QTest::newRow("a folder") << "Runs.out"
                              << "could not be read: It is a folder";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestResultsAfterRun::resultsCommand() {
    QFETCH(QString, chosen);
    QFETCH(QString, status);
    QMenu* file = w->menuBar()->findChild<QMenu*>("mFile");
    QVERIFY(file);
    const QList<QAction*> items = file->actions();
    const qsizetype at = items.indexOf(control<QAction>("mResults"));
    QVERIFY(at > 0);
    QCOMPARE(items[at - 1], control<QAction>("mFileOpenOutFile"));
    QCOMPARE(control<QAction>("mResults")->objectName(), QStringLiteral("mResults"));
    QCOMPARE(control<QAction>("mResults")->text(), QStringLiteral("&Results..."));
    QCOMPARE(control<QAction>("mResults")->shortcut(), QKeySequence(Qt::Key_F8));

    // An output of the same deck under another name, and an earlier run's output beside it.
    RunResults* r = saveAndRun();
    QVERIFY(r);
    r->hide();
    QVERIFY(QFile::copy(path("CREEK.out"), path("OTHER.out")));
    QVERIFY(QDir().mkdir(path("Runs.out")));
    tp->prompt.files.push_back(chosen.isEmpty() ? std::nullopt
                                                : std::optional<QString>(path(chosen)));
    w->activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), w->windowHandle());
    QTest::keyClick(w.get(), Qt::Key_F8);
    QCOMPARE(tp->prompt.dialogs.size(), 1);
    const Prompt::FileDialog& d = tp->prompt.dialogs[0];
    QCOMPARE(d.title, QStringLiteral("Results"));
    QVERIFY(d.mustExist && !d.save);
    QVERIFY2(d.filter.startsWith("Output files(*.out)|*.out"), qPrintable(d.filter));
    QVERIFY2(d.proposed.endsWith("CREEK.out"), qPrintable(d.proposed));
    if (status.isEmpty()) {
        QVERIFY(!r->isVisible());
        QCOMPARE(r->outputFile(), path("CREEK.out"));
        return;
    }
    QVERIFY(r->isVisible());
    QCOMPARE(r->outputFile(), path(chosen));
    QVERIFY2(r->RunStatus->text().contains(status), qPrintable(r->RunStatus->text()));
    if (chosen == "OTHER.out") {
        QCOMPARE(Column(r->SummaryTable, kStation), kCreekStations);
        // A file chosen by hand is compared with nothing.
        QCOMPARE(Heads(r->SummaryTable), SummaryHeads(UnitSystem::English, false));
    } else {
        QCOMPARE(r->SummaryTable->model()->rowCount(), 0);
    }
    QCOMPARE(tp->prompt.shown.size(), 0);
}

void TestResultsAfterRun::showInDeckFromSummary_data() {
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("card");
    QTest::newRow("first") << "SUB1"
                           << "KK  SUB1";
    QTest::newRow("a routing") << "RCH1"
                               << "KK  RCH1";
    QTest::newRow("right-aligned name") << "CP1"
                                        << "KK   CP1";
    QTest::newRow("last") << "RES1"
                          << "KK  RES1";
}

void TestResultsAfterRun::showInDeckFromSummary() {
    QFETCH(QString, station);
    QFETCH(QString, card);
    RunResults* r = saveAndRun();
    QVERIFY(r);
    w->SetListIndex(0);
    ClickStation(r->SummaryTable, station);
    QTest::mouseClick(r->ShowInDeck, Qt::LeftButton);
    QVERIFY(w->ListIndex() > 0);
    QCOMPARE(w->deck().line(w->ListIndex()), card);
    QCOMPARE(w->ListIndex(), DeckLine(w->deck(), card));
    // The table's context menu does the same.
    w->SetListIndex(0);
    r->mShowInDeck->trigger();
    QCOMPARE(w->deck().line(w->ListIndex()), card);
    QCOMPARE(tp->prompt.shown.size(), 0);
}

void TestResultsAfterRun::showInDeckFromViewer_data() {
    QTest::addColumn<int>("number");  // of the listing; 0: a line that is no card
    QTest::newRow("first card") << 1;
    QTest::newRow("after a * line") << 4;
    QTest::newRow("a station") << 29;
    QTest::newRow("the last card") << 38;
    QTest::newRow("no card line") << 0;
}

void TestResultsAfterRun::showInDeckFromViewer() {
    QFETCH(int, number);
    QVERIFY(saveAndRun());
    Lister* v = w->lister();
    QVERIFY(v->isVisible());
    OutputView* box = v->RichTextBox1;
    QString card;
    qsizetype line = number > 0 ? ListingLine(box, number, &card) : 0;
    if (number == 0) {
        // The unnumbered "*DIAGRAM" of the listing.
        while (line < box->content().lineCount() &&
               box->content().line(line).trimmed() != "*DIAGRAM")
            ++line;
        QVERIFY(line < box->content().lineCount());
    }
    QVERIFY(line >= 0);
    w->SetListIndex(w->deck().count() - 1);
    const int before = w->ListIndex();
    const QStringList menu = ContextMenu(box, line, QStringLiteral("Show in deck"));
    QVERIFY(menu.contains(QStringLiteral("&Copy")));
    if (number == 0) {
        QVERIFY(!menu.contains(QStringLiteral("Show in deck")));
        QCOMPARE(w->ListIndex(), before);
        return;
    }
    QVERIFY2(menu.contains(QStringLiteral("Show in deck")), qPrintable(menu.join('|')));
    // The card the listing printed is the deck line made current.
    QCOMPARE(w->deck().line(w->ListIndex()).trimmed(), card);
    QCOMPARE(tp->prompt.shown.size(), 0);
    // A double-click still hides the viewer, and changes nothing in the deck.
    const int now = w->ListIndex();
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, box->lineRect(line).center());
    QVERIFY(!v->isVisible());
    QCOMPARE(w->ListIndex(), now);
}

void TestResultsAfterRun::showInDeckWithoutTheCard() {
    RunResults* r = saveAndRun();
    QVERIFY(r);
    // The deck changed after the run: SUB2 renamed, and all but its first ten lines gone.
    QVERIFY(w->deck().replaceLine(DeckLine(w->deck(), "KK  SUB2"), "KK  SUBX"));
    ClickStation(r->SummaryTable, "SUB2");
    w->SetListIndex(2);
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    QTest::mouseClick(r->ShowInDeck, Qt::LeftButton);
    QCOMPARE(tp->prompt.shown.size(), 1);
    QCOMPARE(tp->prompt.shown[0].text, QStringLiteral("The deck has no KK card for station SUB2."));
    QCOMPARE(w->ListIndex(), 2);

    QVERIFY(w->deck().removeLines(10, w->deck().count() - 10));
    Lister* v = w->lister();
    QString card;
    const qsizetype line = ListingLine(v->RichTextBox1, 29, &card);
    QVERIFY(line > 0);
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    const QStringList menu = ContextMenu(v->RichTextBox1, line, QStringLiteral("Show in deck"));
    QVERIFY(menu.contains(QStringLiteral("Show in deck")));
    QCOMPARE(tp->prompt.shown.size(), 2);
    QCOMPARE(tp->prompt.shown[1].text,
             QStringLiteral("The deck has no card 29 of the input listing: it has fewer cards."));
    QCOMPARE(w->ListIndex(), 2);
}

// After a paste the listing's numbers name other cards of the deck: the card's printed text
// decides; a card edited since the run, or another deck's output, is said so and nothing moves.
void TestResultsAfterRun::showInDeckGoesByTheCardsText() {
    QVERIFY(saveAndRun());
    Lister* v = w->lister();
    QString card;
    const qsizetype line = ListingLine(v->RichTextBox1, 29, &card);
    QVERIFY(line > 0);
    // Two lines pasted near the top.
    QVERIFY(
        w->deck().insertLines(1, {QStringLiteral("KM  pasted one"), QStringLiteral("KM  two")}));
    w->SetListIndex(0);
    ContextMenu(v->RichTextBox1, line, QStringLiteral("Show in deck"));
    QCOMPARE(w->deck().line(w->ListIndex()).trimmed(), card);
    QCOMPARE(tp->prompt.shown.size(), 0);

    // That card edited: the deck is not what ran.
    const int edited = w->ListIndex();
    QVERIFY(w->deck().replaceLine(edited, card + QStringLiteral(" X")));
    w->SetListIndex(0);
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    ContextMenu(v->RichTextBox1, line, QStringLiteral("Show in deck"));
    QCOMPARE(tp->prompt.shown.size(), 1);
    QCOMPARE(tp->prompt.shown[0].text,
             QStringLiteral("The deck changed since the run: card 29 of the input listing is no "
                            "longer in it."));
    QCOMPARE(w->ListIndex(), 0);

    // Another deck in the window, with as many cards.
    QStringList other;
    for (int i = 0; i < w->deck().count(); ++i) other << QStringLiteral("KM  other %1").arg(i);
    QVERIFY(w->deck().setLines(other));
    w->SetListIndex(0);
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    ContextMenu(v->RichTextBox1, line, QStringLiteral("Show in deck"));
    QCOMPARE(tp->prompt.shown.size(), 2);
    QCOMPARE(tp->prompt.shown[1].text,
             QStringLiteral("The output is of another deck: the cards of its input listing are "
                            "not those of the open deck."));
    QCOMPARE(w->ListIndex(), 0);
}

QTEST_MAIN(TestResultsAfterRun)
#include "tst_resultsafterrun.moc"
