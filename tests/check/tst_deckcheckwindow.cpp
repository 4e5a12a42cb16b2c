// The deck check in the windows: Tools > Check Deck and its window, a finding's line made current
// from the list, the card list's marks following edits, and the question before a run.

#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

#include "CheckSupport.h"
#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "core/check/LiveCheck.h"
#include "core/document/Deck.h"
#include "ui/check/CheckMarks.h"
#include "ui/check/DeckCheck.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/run/Lister.h"

class TestDeckCheckWindow : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void toolsMenuAfterInsert();
    void problemsListTheFindings();
    void summaryWithoutCardFiles();
    void activatingAFindingMakesItsLineCurrent_data();
    void activatingAFindingMakesItsLineCurrent();
    void marksFollowEdits();
    void marksStayAtTheEdgeWhileScrolling();
    void runAsksOnlyWithErrors_data();
    void runAsksOnlyWithErrors();

  private:
    void openText(const QByteArray& text);
    DeckCheck* openCheckWindow();
    // The colour at the card list's left edge on a line; invalid for a line out of sight.
    QColor edgeAt(int line) const;
    // The tooltip the card list shows over a line's text.
    QString tooltipAt(int line) const;
};

namespace {

// Line 4 runs across a field boundary, line 7 has its ID in lower case (a warning), line 9
// combines more hydrographs than there are.
const QByteArray kFaulty =
    "ID  CHECK WINDOW\n"
    "IT    15 01JAN99    1200     300\n"
    "KK  SUB1\n"
    "BA  2.3.5\n"
    "LS     0      75       5\n"
    "UD  1.10\n"
    "ba  1.80\n"
    "KK   CP1\n"
    "HC     5\n"
    "ZZ\n";

const QByteArray kWarningOnly =
    "ID  CHECK WINDOW\n"
    "IT    15 01JAN99    1200     300\n"
    "KK  SUB1\n"
    "ba  2.35\n"
    "LS     0      75       5\n"
    "UD  1.10\n"
    "ZZ\n";

// kClean with one value HEC-1 cannot read, on line 4 as in kFaulty.
const QByteArray kOneError =
    "ID  CHECK WINDOW\n"
    "IT    15 01JAN99    1200     300\n"
    "KK  SUB1\n"
    "BA  2.3.5\n"
    "LS     0      75       5\n"
    "UD  1.10\n"
    "ZZ\n";

const QByteArray kClean =
    "ID  CHECK WINDOW\n"
    "IT    15 01JAN99    1200     300\n"
    "KK  SUB1\n"
    "BA  2.35\n"
    "LS     0      75       5\n"
    "UD  1.10\n"
    "ZZ\n";

QString Text(const QModelIndex& index) {
    return index.data().toString();
}

}  // namespace

void TestDeckCheckWindow::init() {
    begin();
    openWindow({}, StartUp | Shown);
    QVERIFY2(w->liveCheck().available(), qPrintable(w->liveCheck().unavailableReason()));
    UseFakeHec1(tmp->filePath("fake.log"));
}

void TestDeckCheckWindow::cleanup() {
    end();
}

void TestDeckCheckWindow::openText(const QByteArray& text) {
    WriteBytes(path("DECK.DAT"), text);
    w->openDeck(path("DECK.DAT"));
    QVERIFY(w->listShown());
}

DeckCheck* TestDeckCheckWindow::openCheckWindow() {
    trigger("mCheckDeck");
    auto* window = w->findChild<DeckCheck*>(QStringLiteral("DeckCheck"));
    if (window && !QTest::qWaitForWindowExposed(window)) return nullptr;
    return window;
}

QColor TestDeckCheckWindow::edgeAt(int line) const {
    const QRect r = control<CardListView>("DataFileList1")->visualRect(w->cards()->index(line));
    const QImage shot = control<CardListView>("DataFileList1")->viewport()->grab().toImage();
    if (!shot.rect().contains(1, r.center().y())) return {};
    return shot.pixelColor(1, r.center().y());
}

QString TestDeckCheckWindow::tooltipAt(int line) const {
    QWidget* viewport = control<CardListView>("DataFileList1")->viewport();
    const QRect r = control<CardListView>("DataFileList1")->visualRect(w->cards()->index(line));
    // Past the end of the line's text: the whole row counts.
    const QPoint at(viewport->width() - 20, r.center().y());
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    // A tooltip fades out: the next line's must not find this one still up.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("(stuck)");
    return text;
}

void TestDeckCheckWindow::toolsMenuAfterInsert() {
    auto* tools = w->findChild<QMenu*>(QStringLiteral("mTools"));
    QVERIFY(tools);
    QCOMPARE(tools->title(), QStringLiteral("&Tools"));
    const QList<QAction*> bar = w->menuBar()->actions();
    QCOMPARE(bar.indexOf(tools->menuAction()), bar.indexOf(control<QAction>("mInsert")) + 1);

    auto* check = w->findChild<QAction*>(QStringLiteral("mCheckDeck"));
    QVERIFY(check);
    QVERIFY(tools->actions().contains(check));
    QCOMPARE(check->text(), QStringLiteral("Check Deck"));
    QCOMPARE(check->shortcut(), QKeySequence(Qt::Key_F7));

    DeckCheck* window = openCheckWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Deck check"));
    QVERIFY(window->findChild<QTreeView*>(QStringLiteral("Problems")));
    // Once built, the same window comes back.
    window->hide();
    QCOMPARE(openCheckWindow(), window);
    QVERIFY(window->isVisible());
}

void TestDeckCheckWindow::problemsListTheFindings() {
    openText(kFaulty);
    DeckCheck* window = openCheckWindow();
    QVERIFY(window);
    const QAbstractItemModel* m = window->Problems->model();
    const QList<Check::Finding> expected = CheckDeck(kFaulty);
    QCOMPARE(Short(expected),
             QStringList({"4:5:E:field-boundary", "7:1:W:lowercase-card", "9:3:E:hc-too-many"}));
    QCOMPARE(m->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(Text(m->index(row, 0)).toInt(), expected[row].line + 1);
        QCOMPARE(Text(m->index(row, 1)), Check::SeverityName(expected[row].severity));
        QCOMPARE(Text(m->index(row, 2)), expected[row].message);
    }
    QCOMPARE(window->Summary->text(), QStringLiteral("2 errors, 1 warning"));

    // The list follows the deck: the boundary fixed, one error is left.
    QVERIFY(w->deck().replaceLine(3, QStringLiteral("BA  2.35")));
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(Text(m->index(0, 0)), QStringLiteral("7"));
    QCOMPARE(Text(m->index(1, 0)), QStringLiteral("9"));
    QCOMPARE(window->Summary->text(), QStringLiteral("1 error, 1 warning"));

    // Another deck replaces them all.
    openText(kClean);
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(window->Summary->text(), QStringLiteral("No problems found."));
}

void TestDeckCheckWindow::summaryWithoutCardFiles() {
    openText(kFaulty);
    w->liveCheck().setRules(std::nullopt, QStringLiteral("cannot read CARDFIELDS.TXT"));
    DeckCheck* window = openCheckWindow();
    QVERIFY(window);
    QCOMPARE(window->Problems->model()->rowCount(), 0);
    QCOMPARE(window->Summary->text(),
             QStringLiteral("The deck cannot be checked: cannot read CARDFIELDS.TXT"));
    QVERIFY(!edgeAt(3).isValid() || edgeAt(3) != Check::CheckMarks::colour(Check::Severity::Error));

    // With the rules back, the deck is checked whole at once.
    w->liveCheck().setRules(ShippedRules());
    QCOMPARE(window->Problems->model()->rowCount(), 3);
    QCOMPARE(window->Summary->text(), QStringLiteral("2 errors, 1 warning"));
}

void TestDeckCheckWindow::activatingAFindingMakesItsLineCurrent_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byKey");   // Enter, else a double-click
    QTest::addColumn<int>("current");  // the card list's line before
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("card");
    QTest::newRow("double-click") << 2 << false << 0 << 8 << "HC";
    QTest::newRow("Enter") << 0 << true << 0 << 3 << "BA";
    // A click on the current line still opens it; so does the finding's.
    QTest::newRow("line already current") << 0 << false << 3 << 3 << "BA";
}

void TestDeckCheckWindow::activatingAFindingMakesItsLineCurrent() {
    QFETCH(int, row);
    QFETCH(bool, byKey);
    QFETCH(int, current);
    QFETCH(int, line);
    QFETCH(QString, card);
    openText(kFaulty);
    clickLine(current);
    QTRY_VERIFY(w->hec1EditIfLoaded() && w->hec1EditIfLoaded()->isVisible());
    w->hec1EditIfLoaded()->hide();  // as after Cancel
    DeckCheck* window = openCheckWindow();
    QVERIFY(window);
    QSignalSpy clicks(control<CardListView>("DataFileList1"), &CardListView::lineClicked);

    QTreeView* problems = window->Problems;
    const QModelIndex at = problems->model()->index(row, 2);
    if (byKey) {
        problems->setCurrentIndex(at);
        QTest::keyClick(problems, Qt::Key_Return);
    } else {
        // A double-click begins with a click, as the user's does.
        const QPoint centre = problems->visualRect(at).center();
        QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(problems->viewport(), Qt::LeftButton, {}, centre);
    }
    QCOMPARE(w->ListIndex(), line);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(w->hec1EditIfLoaded()->isVisible());
    QCOMPARE(w->hec1EditIfLoaded()->CardID->text(), card);
}

void TestDeckCheckWindow::marksFollowEdits() {
    const QColor red = Check::CheckMarks::colour(Check::Severity::Error);
    const QColor amber = Check::CheckMarks::colour(Check::Severity::Warning);
    openText(kFaulty);
    Deck& deck = w->deck();
    QVERIFY(edgeAt(0).isValid() && edgeAt(0) != red && edgeAt(0) != amber);

    // Each marked line as its number from 1 and R (red) or A (amber).
    const auto shown = [&] {
        QStringList s;
        for (int i = 0; i < deck.count(); ++i) {
            const QColor c = edgeAt(i);
            if (c == red || c == amber)
                s << QStringLiteral("%1%2").arg(i + 1).arg(c == red ? 'R' : 'A');
        }
        return s.join(u' ');
    };
    // The same from a fresh check of the whole deck as it is now.
    const auto expected = [&] {
        QMap<int, QChar> worst;
        for (const Check::Finding& f : CheckDeck(deck.fileBytes()))
            if (f.severity == Check::Severity::Error || !worst.contains(f.line))
                worst[f.line] = f.severity == Check::Severity::Error ? u'R' : u'A';
        QStringList s;
        for (auto it = worst.cbegin(); it != worst.cend(); ++it)
            s << QStringLiteral("%1%2").arg(it.key() + 1).arg(it.value());
        return s.join(u' ');
    };
    QCOMPARE(shown(), QStringLiteral("4R 7A 9R"));
    QCOMPARE(tooltipAt(3), CheckDeck(kFaulty)[0].message);
    QCOMPARE(tooltipAt(6), CheckDeck(kFaulty)[1].message);
    QCOMPARE(tooltipAt(0), QString());

    QVERIFY(deck.replaceLine(3, QStringLiteral("BA  2.35")));  // fixed
    QCOMPARE(shown(), QStringLiteral("7A 9R"));
    QCOMPARE(tooltipAt(3), QString());
    QVERIFY(deck.insertLines(2, {QStringLiteral("KK  SUB0"), QStringLiteral("BA   12O")}));
    QCOMPARE(shown(), QStringLiteral("4R 9A 11R"));
    QVERIFY(deck.moveLines(2, 2, 8));  // the new station below the first
    QCOMPARE(shown(), expected());
    QVERIFY(deck.removeLines(8, 3));  // the new station and the HC
    QCOMPARE(shown(), expected());
    // The lower-case card and the empty station become a routing.
    QVERIFY(deck.replaceLines(
        6, {QStringLiteral("KK   RCH"), QStringLiteral("RM     3    0.75    0.20")}));
    QCOMPARE(shown(), QString());
    QCOMPARE(tooltipAt(6), QString());
    QVERIFY(deck.load(Lines(kWarningOnly)));
    QCOMPARE(shown(), QStringLiteral("4A"));
}

void TestDeckCheckWindow::marksStayAtTheEdgeWhileScrolling() {
    // A long deck whose only error is far down, and a comment wider than the list.
    QByteArray text = "ID  LONG\nIT    15 01JAN99    1200     300\nKK  SUB1\nBA  2.35\n";
    for (int i = 0; i < 200; ++i) text += "*  " + QByteArray(i == 100 ? 150 : 9, 'x') + "\n";
    const int bad = 4 + 150;
    text += "ZZ\n";
    openText(text);
    QVERIFY(w->deck().count() > bad);
    QVERIFY(w->deck().replaceLine(bad, QStringLiteral("BA   12O")));
    const QColor red = Check::CheckMarks::colour(Check::Severity::Error);
    QVERIFY(!edgeAt(bad).isValid());  // out of sight

    control<CardListView>("DataFileList1")
        ->scrollTo(w->cards()->index(bad), QAbstractItemView::PositionAtCenter);
    QCOMPARE(edgeAt(bad), red);
    const QList<Check::Finding> found = CheckDeck(w->deck().fileBytes());
    QCOMPARE(Short(found), QStringList("155:6:E:not-a-number"));
    QCOMPARE(tooltipAt(bad), found[0].message);
    control<CardListView>("DataFileList1")
        ->verticalScrollBar()
        ->setValue(control<CardListView>("DataFileList1")->verticalScrollBar()->value() - 3);
    QCOMPARE(edgeAt(bad), red);
    QVERIFY(edgeAt(bad + 1) != red);
    QScrollBar* across = control<CardListView>("DataFileList1")->horizontalScrollBar();
    QVERIFY(across->maximum() > 0);
    across->setValue(across->maximum());
    QCOMPARE(edgeAt(bad), red);
    QVERIFY(edgeAt(bad - 1) != red);
}

void TestDeckCheckWindow::runAsksOnlyWithErrors_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("withRules");
    QTest::addColumn<int>("answer");  // Prompt::Answer, when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("count");  // in the question
    const int yes = int(Prompt::Answer::Yes), no = int(Prompt::Answer::No);
    QTest::newRow("errors, Yes") << kFaulty << true << yes << true << true << "2 errors";
    QTest::newRow("errors, No") << kFaulty << true << no << true << false << "2 errors";
    QTest::newRow("one error, No") << kOneError << true << no << true << false << "1 error";
    QTest::newRow("warnings only") << kWarningOnly << true << yes << false << true << "";
    QTest::newRow("clean") << kClean << true << yes << false << true << "";
    QTest::newRow("not checked") << kFaulty << false << yes << false << true << "";
}

void TestDeckCheckWindow::runAsksOnlyWithErrors() {
    QFETCH(QByteArray, text);
    QFETCH(bool, withRules);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, runs);
    QFETCH(QString, count);
    openText(text);
    if (!withRules) w->liveCheck().setRules(std::nullopt, QStringLiteral("no card files"));
    if (asked) tp->prompt.answers.push_back(Prompt::Answer(answer));

    QTest::mouseClick(control<QPushButton>("RunHEC1"), Qt::LeftButton);

    QCOMPARE(ReadFakeLog(tmp->filePath("fake.log")).size(), runs ? 1 : 0);
    const QList<Check::Finding> found = CheckDeck(text);
    QStringList questions;
    for (const ScriptedPrompt::Shown& s : tp->prompt.shown)
        if (s.buttons == Prompt::Buttons::YesNo) questions << s.text;
    if (!asked) {
        QCOMPARE(questions, QStringList());
    } else {
        QCOMPARE(found[0].line, 3);
        QCOMPARE(questions,
                 QStringList(QStringLiteral("The deck has %1 (the first: line 4: %2). Run "
                                            "HEC-1 anyway?")
                                 .arg(count, found[0].message)));
    }
    DeckCheck* window = w->findChild<DeckCheck*>(QStringLiteral("DeckCheck"));
    const bool shown = window && window->isVisible();
    QCOMPARE(shown, asked && !runs);
    if (shown) QCOMPARE(window->Problems->currentIndex().row(), 0);  // the first error
    // What the run shows (its output) is no business of this test.
    if (runs && w->listerIfLoaded()) w->listerIfLoaded()->hide();
}

QTEST_MAIN(TestDeckCheckWindow)
#include "tst_deckcheckwindow.moc"
