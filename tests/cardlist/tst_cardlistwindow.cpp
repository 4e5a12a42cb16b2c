// The card list as a fixed-column editor in the main window: geometry at the designed size and
// enlarged, the ruler against the drawn columns, the scroll range, find and go to line, the
// station outline, the keyboard, what a stored edit does to the view, recent and dropped decks,
// and what is remembered between sessions.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "MainWindowFixture.h"
#include "core/cardlist/CardColumns.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardRuler.h"
#include "ui/cardlist/FindBar.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/kit/Twips.h"

class TestCardListWindow : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void geometry_data();
    void geometry();
    void eightyColumnsFitTheDesignedList_data();
    void eightyColumnsFitTheDesignedList();
    void rulerOverTheDrawnColumns();
    void scrollRangeReachesTheLongestLine();
    void findNextAndPreviousWrap();
    void goToLine_data();
    void goToLine();
    void outlineFollowsTheDeck();
    void arrowsKeepTheFocusInTheList();
    void escapeAndCtrlEnterInTheEditor();
    void focusAloneChoosesNoLine();
    void clickedLineStaysUnderThePointer();
    void recentDecks();
    void droppedFiles();
    void optionsRemembered();

  private:
    void load(const QStringList& lines);
    // Both tests that look across sessions use this one file, so the second window reads what the
    // first one left.
    QString settings() const { return path(QStringLiteral("brimwell.ini")); }
};

void TestCardListWindow::init() {
    begin();
    openWindow({}, StartUp | Shown);
}

// recentDecks() and optionsRemembered() call end() and begin() themselves; they leave a begun
// fixture behind, so this end() still has its match.
void TestCardListWindow::cleanup() {
    end();
}

// Bypasses File > Open, so no file name comes with the lines. Tests that depend on the changed
// flag set it themselves after this call. No line is current afterwards, as goToLine() relies on
// when it expects -1.
void TestCardListWindow::load(const QStringList& lines) {
    w->deck().setLines(lines);
    w->showList();
}

void TestCardListWindow::geometry_data() {
    QTest::addColumn<QSize>("extra");  // pixels beyond the designed client size
    QTest::newRow("designed size") << QSize(0, 0);
    QTest::newRow("enlarged") << QSize(300, 200);
    QTest::newRow("wider only") << QSize(250, 0);
}

// Places are given in twips at the designed size and turned into pixels; the extra size is added
// in pixels afterwards, according to what each control is anchored to.
void TestCardListWindow::geometry() {
    QFETCH(QSize, extra);
    load({QStringLiteral("KK  SUB1"), QStringLiteral("ZZ")});
    const QSize designed(Twips(10752), Twips(7368));
    // The size wanted is that of the central widget, but only the window can be resized. Adding
    // the difference between the two leaves room for the menu bar and whatever else surrounds the
    // centre.
    w->resize(w->size() + (designed + extra - w->centralWidget()->size()));
    QTRY_COMPARE(w->centralWidget()->size(), designed + extra);
    const int dx = extra.width(), dy = extra.height();
    // Right moves with the right edge and keeps its height in the window, Under moves with the
    // bottom edge, Label moves down and widens, List grows both ways.
    struct Place {
        const char* name;
        int left, top, width, height;
        enum { Right, Under, Label, List } anchor;
    };
    const Place places[] = {
        {"Frame1", 9600, 4200, 1100, 1212, Place::Right},
        {"InsertText", 9600, 5520, 1100, 492, Place::Right},
        {"ExitButton", 9960, 6240, 732, 372, Place::Right},
        {"Format", 9600, 3240, 1100, 852, Place::Right},
        {"ViewOutFile", 9600, 840, 1095, 615, Place::Right},
        {"Edit", 9600, 2280, 1100, 612, Place::Right},
        {"EditNotePad", 9600, 1560, 1100, 612, Place::Right},
        {"RunHEC1", 9600, 120, 1100, 612, Place::Right},
        {"FileChanged", 0, 6720, 1692, 252, Place::Under},
        {"DataFileName", 0, 7080, 10575, 255, Place::Label},
        {"DataFileList1", 0, 120, 9495, 6576, Place::List},
    };
    // With the "enlarged" row, 300 by 200 pixels, RunHEC1 shifts 300 to the right, FileChanged 200
    // down, and the list keeps its top left corner while its other two edges go out by 300 and
    // 200.
    for (const Place& p : places) {
        auto* c = w->centralWidget()->findChild<QWidget*>(QLatin1String(p.name));
        QVERIFY2(c, p.name);
        QRect want(Twips(p.left), Twips(p.top), Twips(p.width), Twips(p.height));
        if (p.anchor == Place::Right) want.translate(dx, 0);
        if (p.anchor == Place::Under) want.translate(0, dy);
        if (p.anchor == Place::Label) want = want.translated(0, dy).adjusted(0, 0, dx, 0);
        if (p.anchor == Place::List) want.adjust(0, 0, dx, dy);
        QCOMPARE(c->geometry(), want);
    }
    // The ruler lies inside the list's own rectangle; the outline and the find bar are hidden.
    CardListView* list = control<CardListView>("DataFileList1");
    QVERIFY(list->ruler()->isVisible());
    QVERIFY(list->rect().contains(list->ruler()->geometry()));
    QVERIFY(control<QListView>("Stations")->isHidden());
    QVERIFY(control<FindBar>("Find")->isHidden());
    // Shown, the find bar takes its room from the list; closed, the list has it back.
    const QRect before = list->geometry();
    trigger("mFind");
    QVERIFY(control<FindBar>("Find")->isVisible());
    QCOMPARE(list->geometry().top(), before.top());
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it:
    // the bar must follow the list with neither gap nor overlap.
    QCOMPARE(list->geometry().bottom() + 1, control<FindBar>("Find")->geometry().top());
    QCOMPARE(control<FindBar>("Find")->geometry().bottom(), before.bottom());
    QTest::mouseClick(control<FindBar>("Find")->FindClose, Qt::LeftButton);
    QCOMPARE(list->geometry(), before);
    // So does the outline, at the left.
    control<QAction>("mViewStations")->setChecked(true);
    QVERIFY(control<QListView>("Stations")->isVisible());
    QCOMPARE(control<QListView>("Stations")->geometry().left(), 0);
    // The outline pushes the list's left edge only. The right edge is compared next, so a list
    // that was moved instead of narrowed would fail.
    QVERIFY(list->geometry().left() > control<QListView>("Stations")->geometry().right());
    QCOMPARE(list->geometry().right(), before.right());
    control<QAction>("mViewStations")->setChecked(false);
    QCOMPARE(list->geometry(), before);
}

// Up to 9,999 lines the numbers take four digits; 200,000 needs six and puts pressure on the
// width. The last row is one column too wide and must bring the scroll bar out.
void TestCardListWindow::eightyColumnsFitTheDesignedList_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("width");  // of the longest line
    QTest::addColumn<bool>("fits");
    QTest::newRow("short deck") << 3 << 80 << true;
    QTest::newRow("9,999 lines") << 9999 << 80 << true;
    QTest::newRow("200,000 lines") << 200000 << 80 << true;
    QTest::newRow("a line past column 80") << 9999 << 81 << false;
}

void TestCardListWindow::eightyColumnsFitTheDesignedList() {
    // At the window's designed size a whole card and the guide after it are in view, with no
    // horizontal scroll bar, however many digits the line numbers need: past four they are
    // drawn smaller, and whole again once the window is wide enough for them.
    QFETCH(int, lines);
    QFETCH(int, width);
    QFETCH(bool, fits);
    // "PC", a blank in column 3, then nines up to the wanted width: for 80 that is 2 + 1 + 77
    // characters.
    const QString card =
        QStringLiteral("PC") + QString(width - 2, u'9').replace(0, 1, QStringLiteral(" "));
    // The wide card replaces one of the fillers in the middle and ZZ comes on top, so the total is
    // exactly the row's number: for 3 lines, two fillers, the second replaced, and ZZ.
    QStringList deck(lines - 1, QStringLiteral("BA  2.35"));
    deck[lines / 2] = card;
    deck << QStringLiteral("ZZ");
    load(deck);
    const QSize designed(Twips(10752), Twips(7368));
    w->resize(w->size() + (designed - w->centralWidget()->size()));
    QTRY_COMPARE(w->centralWidget()->size(), designed);
    CardListView* list = control<CardListView>("DataFileList1");
    QApplication::processEvents();
    QScrollBar* h = list->horizontalScrollBar();
    if (fits) {
        QTRY_COMPARE(h->maximum(), 0);
        // Column 81 is where the guide after the card stands. Its left edge must lie inside the
        // viewport; a scroll range of zero alone would not show that the guide is in sight.
        QVERIFY2(list->columnX(CardColumns::kCardWidth + 1) < list->viewport()->width(),
                 qPrintable(QStringLiteral("guide at %1 of %2")
                                .arg(list->columnX(CardColumns::kCardWidth + 1))
                                .arg(list->viewport()->width())));
    } else {
        QTRY_VERIFY(h->maximum() > 0);
        return;
    }
    // Room is kept for at least four digits: a deck of 3 lines gets the same gutter as one of
    // 9,999, and 200,000 gets six.
    const int digits = std::max(4, int(QString::number(lines).size()));
    // The gutter at full digit size: the digits' width rounded up, with 4 pixels on either side.
    // At a column width of 8, six digits would need 4 + 48 + 4 = 56.
    const int whole = 4 + int(std::ceil(digits * list->columnWidth())) + 4;
    // Two conditions compared with each other: the gutter is narrower than full size exactly when
    // there are more than four digits. A gutter squeezed for a short deck fails as well.
    QCOMPARE(list->gutterWidth() < whole, digits > 4);
    w->resize(w->size() + QSize(200, 0));
    QTRY_COMPARE(list->gutterWidth(), whole);
    QTRY_COMPARE(h->maximum(), 0);
}

// Compares ink with ruler: the bars are drawn by the list, found again as dark pixels in a picture
// of it, and their column is set against the mark the ruler gives for the same column.
void TestCardListWindow::rulerOverTheDrawnColumns() {
    // A comment line (drawn plain) with a bar in the first column of every field.
    QString marks(80, u' ');
    marks[0] = u'*';
    // Column c is character c - 1. Column 1 keeps the asterisk that makes this a comment, and 81
    // lies beyond the 80 characters.
    for (int c : CardColumns::RulerMarks())
        if (c > 1 && c <= 80) marks[c - 1] = u'|';
    // The second line, 204 characters long, is there to give the horizontal bar a range; without
    // it the scrolled pass would look at the same picture again.
    load({marks, QStringLiteral("KM  ") + QString(200, u'R'), QStringLiteral("ZZ")});
    CardListView* list = control<CardListView>("DataFileList1");
    for (int scrolled : {0, 1}) {
        if (scrolled) {
            list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
            QVERIFY(list->horizontalScrollBar()->value() > 0);
        }
        const QImage img = list->viewport()->grab().toImage();
        const QRect row = list->visualRect(w->cards()->index(0));
        const int y = row.center().y();
        const qreal cw = list->columnWidth();
        for (int c : CardColumns::RulerMarks()) {
            if (c == 1 || c > 80) continue;
            const qreal at = list->columnX(c);
            // A column hidden behind the line numbers or cut by the right edge has no whole bar to
            // find. In the scrolled pass this drops the columns that have gone out to the left.
            if (at < list->gutterWidth() || at + cw > list->viewport()->width()) continue;
            // The bar's ink, looked for within its column.
            int inkLeft = -1, inkRight = -1;
            for (int x = int(at); x <= int(at + cw); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    if (inkLeft < 0) inkLeft = x;
                    inkRight = x;
                }
            QVERIFY2(inkLeft >= 0, qPrintable(QStringLiteral("no bar drawn in column %1").arg(c)));
            // A bar stands in the middle of its cell, so the cell's left edge is the middle of the
            // ink less half a column. Ink from 103 to 104 has its middle at 104, as the last pixel
            // is one wide; with a column of 8 the cell starts at 100.
            const qreal drawnLeft = (inkLeft + inkRight + 1) / 2.0 - cw / 2;
            // The ruler's mark for the column, in the viewport's coordinates.
            const qreal mark =
                list->ruler()->columnX(c) + list->ruler()->x() - list->viewport()->x();
            // Both sides are now in viewport coordinates. One pixel of play allows for column
            // widths that are not whole pixels.
            QVERIFY2(std::abs(drawnLeft - mark) <= 1.0,
                     qPrintable(QStringLiteral("column %1: drawn at %2, ruler at %3 (scrolled %4)")
                                    .arg(c)
                                    .arg(drawnLeft)
                                    .arg(mark)
                                    .arg(scrolled)));
        }
    }
}

void TestCardListWindow::scrollRangeReachesTheLongestLine() {
    // The longest line neither first nor last, where a list sized by one line would miss it.
    const QString longLine = QStringLiteral("KM  ") + QString(300, u'R') + u'E';
    load({QStringLiteral("ID  A"), longLine, QStringLiteral("BA  2.35"), QStringLiteral("ZZ")});
    CardListView* list = control<CardListView>("DataFileList1");
    QScrollBar* h = list->horizontalScrollBar();
    // Pending events run first, because the range follows the deck only once the list has been
    // laid out. The value returned is the left edge of the column after the last character, that
    // is, the end of the text.
    const auto endOfLongest = [&] {
        QApplication::processEvents();
        h->setValue(h->maximum());
        return list->columnX(int(longLine.size()) + 1);
    };
    QTRY_VERIFY(h->maximum() > 0);
    qreal end = endOfLongest();
    // Two limits: the end of the line must come into view, and it may stop no more than three
    // columns short of the edge, so a range that is far too large fails too.
    QVERIFY2(end <= list->viewport()->width() &&
                 end > list->viewport()->width() - 3 * list->columnWidth(),
             qPrintable(
                 QStringLiteral("line ends at %1 of %2").arg(end).arg(list->viewport()->width())));
    // Shorter again: the range shrinks; a longer line added: it grows.
    w->deck().replaceLine(1, QStringLiteral("KM  short"));
    // A line of 9 characters may still leave some range if the window is narrower than a card and
    // its guide. In that case column 81 must be fully in view.
    QTRY_VERIFY(h->maximum() == 0 || list->columnX(82) <= list->viewport()->width());
    w->deck().insertLine(2, QStringLiteral("KM  ") + QString(500, u'Q'));
    // The comma expression moves the bar to the end again on each try, since the maximum grows
    // only after the layout. 4 + 500 characters end where column 505 begins.
    QTRY_VERIFY((h->setValue(h->maximum()), list->columnX(505) <= list->viewport()->width()));
    QVERIFY(list->columnX(505) > list->viewport()->width() - 3 * list->columnWidth());
}

void TestCardListWindow::findNextAndPreviousWrap() {
    load({QStringLiteral("KK  SUB1"), QStringLiteral("BA  2.35"), QStringLiteral("KK  SUB2"),
          QStringLiteral("KM  sub2 again"), QStringLiteral("ZZ")});
    w->SetListIndex(1);
    w->hec1Edit()->hide();
    QCOMPARE(control<QAction>("mFindNext")->shortcut(), QKeySequence(Qt::Key_F3));
    QCOMPARE(control<QAction>("mFindPrevious")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    QCOMPARE(control<QAction>("mGoToLine")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // Open stays.
    QCOMPARE(control<QAction>("mFileOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    trigger("mFind");
    QTest::keyClicks(control<FindBar>("Find")->FindText, "Sub2");
    QTest::keyClick(control<FindBar>("Find")->FindText, Qt::Key_Return);
    // The match is shown by the list; the current line stays where the user left it.
    QCOMPARE(w->ListIndex(), 1);
    // An empty note means a match was found without going round either end.
    QCOMPARE(control<FindBar>("Find")->FindNote->text(), QString());
    trigger("mFindNext");
    QCOMPARE(control<FindBar>("Find")->FindNote->text(), QString());
    trigger("mFindNext");  // round the end to line 3's "SUB2"
    QCOMPARE(control<FindBar>("Find")->FindNote->text(),
             QStringLiteral("Passed the end, continued at the top."));
    trigger("mFindPrevious");  // back round the top to "sub2 again"
    QCOMPARE(control<FindBar>("Find")->FindNote->text(),
             QStringLiteral("Passed the top, continued at the end."));
    // Neither "SUB2" nor "sub2" is spelled like the typed "Sub2", so with case counted nothing
    // matches and the note changes to say so.
    control<FindBar>("Find")->MatchCase->setChecked(true);
    QTest::mouseClick(control<FindBar>("Find")->FindNext, Qt::LeftButton);
    QCOMPARE(control<FindBar>("Find")->FindNote->text(), QStringLiteral("Not found."));
    QCOMPARE(w->ListIndex(), 1);
    QVERIFY(!w->fileChanged());
}

// The user types line numbers from 1, while the list index runs from 0: "3" gives 2. Numbers out
// of range and text that is no number get different notes.
void TestCardListWindow::goToLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("current");  // -1: nothing moves, a note says why
    QTest::addColumn<QString>("note");
    const QString range = QStringLiteral("Lines run from 1 to 5.");
    QTest::newRow("inside") << "3" << 2 << QString();
    QTest::newRow("first") << "1" << 0 << QString();
    QTest::newRow("last") << "5" << 4 << QString();
    QTest::newRow("below the first")
        << "0" << -1 << QStringLiteral("There is no line 0: lines run from 1 to 5.");
    QTest::newRow("past the last")
        << "900" << -1 << QStringLiteral("There is no line 900: lines run from 1 to 5.");
    QTest::newRow("not a number") << "three" << -1 << range;
}

void TestCardListWindow::goToLine() {
    QFETCH(QString, typed);
    QFETCH(int, current);
    load({QStringLiteral("ID  A"), QStringLiteral("KK  SUB1"), QStringLiteral("BA  2.35"),
          QStringLiteral("KK  SUB2"), QStringLiteral("ZZ")});
    trigger("mGoToLine");
    QVERIFY(control<FindBar>("Find")->isVisible());
    // Finding and going to a line share one bar and one text field; the mode tells what Return
    // will do.
    QCOMPARE(control<FindBar>("Find")->mode(), FindBar::Mode::GoToLine);
    QTest::keyClicks(control<FindBar>("Find")->FindText, typed);
    QTest::keyClick(control<FindBar>("Find")->FindText, Qt::Key_Return);
    // After a refusal the bar stays open with its note, so the number can be corrected, and no
    // line has become current.
    if (current < 0) {
        QFETCH(QString, note);
        QCOMPARE(w->ListIndex(), -1);
        QVERIFY(control<FindBar>("Find")->isVisible());
        QCOMPARE(control<FindBar>("Find")->FindNote->text(), note);
        return;
    }
    QCOMPARE(w->ListIndex(), current);
    QVERIFY(control<FindBar>("Find")->isHidden());
    // As a click on the line: the field editor follows it.
    QVERIFY(w->hec1Edit()->isVisible());
    QCOMPARE(w->hec1Edit()->editIndex(), current);
}

void TestCardListWindow::outlineFollowsTheDeck() {
    load({QStringLiteral("ID  A"), QStringLiteral("KK  SUB1"), QStringLiteral("KM  UPPER"),
          QStringLiteral("BA  2.35"), QStringLiteral("KK  OUT"), QStringLiteral("ZZ")});
    control<QAction>("mViewStations")->setChecked(true);
    QAbstractItemModel* m = control<QListView>("Stations")->model();
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
        return out;
    };
    QCOMPARE(names(), (QStringList{"SUB1\n  UPPER", "OUT"}));
    w->deck().insertLines(4, {QStringLiteral("KK  RCH1"), QStringLiteral("RM  3 0.75 0.2")});
    QCOMPARE(names(), (QStringList{"SUB1\n  UPPER", "RCH1", "OUT"}));
    w->deck().removeLines(1, 3);  // SUB1 with its remark and area
    QCOMPARE(names(), (QStringList{"RCH1", "OUT"}));
    // Undone, the deck gets its lines back, and the outline follows.
    w->deck().insertLines(
        1, {QStringLiteral("KK  SUB1"), QStringLiteral("KM  UPPER"), QStringLiteral("BA  2.35")});
    w->deck().removeLines(4, 2);
    QCOMPARE(names(), (QStringList{"SUB1\n  UPPER", "OUT"}));
    // A click on a station makes its KK line current, as a click in the list would.
    const QRect r = control<QListView>("Stations")->visualRect(m->index(1, 0));
    QTest::mouseClick(control<QListView>("Stations")->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(w->ListIndex(), 4);
    QVERIFY(w->hec1Edit()->isVisible());
    QCOMPARE(w->hec1Edit()->editIndex(), 4);
}

// While the editor follows the current line it must not take the keyboard, or a second arrow key
// would go to a field instead of the list.
void TestCardListWindow::arrowsKeepTheFocusInTheList() {
    QStringList lines;
    for (int i = 0; i < 60; ++i) lines << QStringLiteral("BA  %1").arg(i);
    load(lines);
    CardListView* list = control<CardListView>("DataFileList1");
    w->activateWindow();
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    clickLine(0);
    QVERIFY(w->hec1Edit()->isVisible());
    w->activateWindow();
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    // The keys build on one another: End gives 59 of the 60 lines, so Up gives 58. Page Down has
    // -1 because its line depends on how many rows fit; there only the editor's agreement with the
    // list is checked.
    const std::pair<Qt::Key, int> moves[] = {{Qt::Key_Down, 1},      {Qt::Key_Down, 2},
                                             {Qt::Key_PageDown, -1}, {Qt::Key_End, 59},
                                             {Qt::Key_Up, 58},       {Qt::Key_Home, 0}};
    for (const auto& [key, row] : moves) {
        QTest::keyClick(list, key);
        if (row >= 0) QCOMPARE(w->ListIndex(), row);
        // The editor follows the line, and the next key still goes to the list.
        QCOMPARE(w->hec1Edit()->editIndex(), w->ListIndex());
        QTRY_VERIFY(list->hasFocus());
    }
    QVERIFY(w->ListIndex() == 0);
    // Enter (or F2) goes into the editor.
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(w->hec1Edit()->Field[1]->hasFocus());
    w->activateWindow();
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_F2);
    QTRY_VERIFY(w->hec1Edit()->Field[1]->hasFocus());
}

void TestCardListWindow::escapeAndCtrlEnterInTheEditor() {
    load({QStringLiteral("BA   2.35"), QStringLiteral("ZZ")});
    // The flag is cleared by hand after load(), so that its later state can come only from the
    // editor.
    w->setFileChanged(false);
    clickLine(0);
    Hec1Edit* dlg = w->hec1Edit();
    QVERIFY(dlg->isVisible());
    dlg->Field[1]->setFocus();
    dlg->Field[1]->setText(QStringLiteral("9.9"));
    QTest::keyClick(dlg->Field[1], Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(w->deck().line(0), QStringLiteral("BA   2.35"));
    QVERIFY(!w->fileChanged());

    clickLine(0);
    dlg->Field[1]->setFocus();
    dlg->Field[1]->setText(QStringLiteral("9.9"));
    QTest::keyClick(dlg->Field[1], Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!dlg->isVisible());
    // Only the start is compared, because a stored line goes on with blanks after its value. 9.9
    // stands right-aligned in field 1, columns 3 to 8.
    QVERIFY(w->deck().line(0).startsWith(QStringLiteral("BA   9.9")));
    QVERIFY(w->fileChanged());
}

void TestCardListWindow::focusAloneChoosesNoLine() {
    load({QStringLiteral("KK  SUB1"), QStringLiteral("ZZ")});
    w->activateWindow();
    control<QCheckBox>("FileChanged")->setFocus();
    QTRY_VERIFY(control<QCheckBox>("FileChanged")->hasFocus());
    QWidget* next = control<QCheckBox>("FileChanged");
    // Tabs on until the list has the focus, with a limit of 20 so that a broken tab order ends in
    // a failed check and not in an endless loop.
    for (int i = 0; i < 20 && !control<CardListView>("DataFileList1")->hasFocus(); ++i) {
        QTest::keyClick(next, Qt::Key_Tab);
        next = QApplication::focusWidget();
        if (!next) break;
    }
    QVERIFY(control<CardListView>("DataFileList1")->hasFocus());
    QCOMPARE(w->ListIndex(), -1);
    // The editor may not exist yet, which counts as not shown.
    QVERIFY(!w->hec1EditIfLoaded() || !w->hec1EditIfLoaded()->isVisible());
    // The first arrow key chooses the first line.
    QTest::keyClick(control<CardListView>("DataFileList1"), Qt::Key_Down);
    QCOMPARE(w->ListIndex(), 0);
}

void TestCardListWindow::clickedLineStaysUnderThePointer() {
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QStringLiteral("BA  %1").arg(i);
    load(lines);
    clickLine(2);
    w->hec1Edit()->Field[1]->setText(QStringLiteral("7"));  // an edit to store
    CardListView* list = control<CardListView>("DataFileList1");
    list->scrollTo(w->cards()->index(150), QAbstractItemView::PositionAtTop);
    const int yBefore = list->visualRect(w->cards()->index(160)).top();
    clickLine(160);
    // Field 1 ends in column 8, so a lone 7 has five blanks between it and the id. trimmed()
    // removes the blanks stored after it.
    QCOMPARE(w->deck().line(2).trimmed(), QStringLiteral("BA     7"));
    QCOMPARE(w->ListIndex(), 160);
    QCOMPARE(list->visualRect(w->cards()->index(160)).top(), yBefore);
}

void TestCardListWindow::recentDecks() {
    end();
    begin();
    // Set between begin() and openWindow(), because the window takes its remembered state from
    // this file as it opens.
    tp->platform.settingsFile = settings();
    openWindow({}, StartUp);
    QStringList decks;
    for (int i = 1; i <= 10; ++i) {
        decks << path(QStringLiteral("RUN%1.DAT").arg(i));
        WriteBytes(decks.last(), "ID  RUN\r\nZZ\r\n");
        w->openDeck(decks.last());
    }
    const auto entries = [&] {
        QStringList out;
        for (QAction* a : control<QMenu>("mFileRecent")->actions()) out << a->text();
        return out;
    };
    QCOMPARE(entries().size(), 8);
    // The newest comes first: of decks 0 to 9 the menu keeps 9 down to 2. The ampersand makes the
    // digit the entry's access key.
    QCOMPARE(entries().first(), QStringLiteral("&1 ") + decks[9]);
    QCOMPARE(entries().last(), QStringLiteral("&8 ") + decks[2]);
    // A deck opened again goes to the top.
    w->openRecent(decks[5]);
    QCOMPARE(w->fileName(), decks[5]);
    QCOMPARE(w->recentDecks().mid(0, 2), (QStringList{decks[5], decks[9]}));
    // Kept for the next session.
    openWindow({}, StartUp);
    QCOMPARE(w->recentDecks().first(), decks[5]);
    QCOMPARE(w->recentDecks().size(), 8);
    // One that is gone is said so and taken off; the open deck stays.
    QFile::remove(decks[9]);
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    // The second entry is decks[9], whose file was just removed; reopening decks[5] had pushed it
    // down from the top.
    w->findChild<QAction*>(QStringLiteral("mRecent2"))->trigger();
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains(QStringLiteral("no longer exists")));
    QVERIFY(!w->recentDecks().contains(decks[9]));
    QCOMPARE(w->recentDecks().size(), 7);
    QCOMPARE(entries().size(), 7);
}

void TestCardListWindow::droppedFiles() {
    load({QStringLiteral("ID  FIRST"), QStringLiteral("ZZ")});
    w->setFileName(path("FIRST.DAT"));
    w->setFileChanged(true);
    const QString deck = path("DROP.DAT");
    WriteBytes(deck, "ID  DROPPED\r\nKK  SUB1\r\nZZ\r\n");
    // Sends the two events straight to the window. The drop is sent even if the enter was refused,
    // so that a refusal has to hold in both; the result tells whether the enter was accepted. The
    // mime data must outlive both events, which hold just a pointer to it.
    const auto drop = [&](const QString& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &dropped);
        return enter.isAccepted();
    };
    // A changed deck asks first; Cancel keeps it.
    tp->prompt.answers.push_back(Prompt::Answer::Cancel);
    QVERIFY(drop(deck));
    QCOMPARE(tp->prompt.shown.last().text, QStringLiteral("Save file first?"));
    QCOMPARE(w->deck().line(0), QStringLiteral("ID  FIRST"));
    // No opens the dropped deck without saving. The flag is clear afterwards, so the later drops
    // do not ask about saving.
    tp->prompt.answers.push_back(Prompt::Answer::No);
    drop(deck);
    QCOMPARE(w->deck().line(0), QStringLiteral("ID  DROPPED"));
    QCOMPARE(w->fileName(), deck);
    QVERIFY(!w->fileChanged());
    // A deck with a stray NUL byte opens as File > Open opens it, bytes and all.
    const QString withNul = path("NUL.DAT");
    WriteBytes(withNul, QByteArray("ID  NUL\r\nKM  a\0b\r\nZZ\r\n", 21));
    QVERIFY(drop(withNul));
    QCOMPARE(w->fileName(), withNul);
    // The length is given because an array made from the bare text would end at the NUL, after "KM
    // a".
    QCOMPARE(w->deck().lineBytes(1), QByteArray("KM  a\0b", 7));
    // Goes back to the first dropped deck, whose name the loop below expects to find unchanged.
    drop(deck);
    // What is not a deck is refused with a word, and the open deck stays.
    const QString binary = path("picture.png");
    WriteBytes(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Three kinds are refused: a binary file, a program's output and a folder. The output file is
    // written inside the loop; the other two are there already.
    for (const QString& other : {binary, path("RUN.out"), tmp->path()}) {
        if (other.endsWith(QStringLiteral(".out"))) WriteBytes(other, "1 HEC-1\n");
        tp->prompt.answers.push_back(Prompt::Answer::Ok);
        drop(other);
        QVERIFY2(tp->prompt.shown.last().text.contains(QStringLiteral("is not a HEC-1 deck")),
                 qPrintable(other));
        QCOMPARE(w->fileName(), deck);
    }
}

void TestCardListWindow::optionsRemembered() {
    end();
    begin();
    tp->platform.settingsFile = settings();
    openWindow({}, StartUp | Shown);
    // The first session starts as the program always did.
    QVERIFY(control<QRadioButton>("Fixed")->isChecked());
    QVERIFY(control<QRadioButton>("ClickOption1")->isChecked());
    QVERIFY(!control<QAction>("mViewStations")->isChecked());
    control<QRadioButton>("Free")->setChecked(true);
    control<QRadioButton>("ClickOption2")->setChecked(true);
    control<QAction>("mViewStations")->setChecked(true);
    w->resize(w->size() + QSize(120, 80));
    // The size is noted only after the resize has reached the central widget; taken too early, it
    // could differ from the one that is stored at exit.
    QTRY_VERIFY(w->centralWidget()->width() >= Twips(10752) + 120);
    const QSize size = w->size();
    trigger("mFileExit");
    QCOMPARE(tp->ended, 1);
    // Opened on the same settings file with nothing set by the test, so each option found below
    // must have come from it.
    openWindow({}, StartUp | Shown);
    QVERIFY(control<QRadioButton>("Free")->isChecked());
    QVERIFY(control<QRadioButton>("ClickOption2")->isChecked());
    QVERIFY(control<QAction>("mViewStations")->isChecked());
    QVERIFY(control<QListView>("Stations")->isVisible());
    QCOMPARE(w->size(), size);
}

// Widgets need a full application object, so the plain main is used here and not the one without a
// GUI.
QTEST_MAIN(TestCardListWindow)
#include "tst_cardlistwindow.moc"
