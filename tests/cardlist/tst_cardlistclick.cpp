// The card list's click: the user's click on any line, and the user's move of the current line
// by key or mouse, raise lineClicked; a line made current from code, or the current line moved
// along with lines that come and go, raise nothing.

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QtTest>

#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"

class TestCardListClick : public QObject {
    Q_OBJECT
  private slots:
    void raisedOnlyByTheUser_data();
    void raisedOnlyByTheUser();
    void draggingRaisesItForEachNewLine();
};

namespace {

enum class Way {
    ClickOther,
    ClickCurrent,
    CtrlClickOther,
    KeyDown,
    ShiftKeyDown,
    KeyUpOnFirst,
    CodeSetsCurrent,
    CurrentLineRemoved,
    LinesMovedOverCurrent,
    LinesInsertedAbove,
};

QPoint Centre(CardListView& view, int row) {
    return view.visualRect(view.model()->index(row, 0)).center();
}

}  // namespace

void TestCardListClick::raisedOnlyByTheUser_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("current");
    QTest::newRow("click on another line") << 1 << Way::ClickOther << 1 << 3;
    QTest::newRow("click on the current line") << 1 << Way::ClickCurrent << 1 << 1;
    QTest::newRow("ctrl-click chooses only") << 1 << Way::CtrlClickOther << 0 << 3;
    QTest::newRow("down arrow") << 1 << Way::KeyDown << 1 << 2;
    QTest::newRow("shift-down chooses only") << 1 << Way::ShiftKeyDown << 0 << 2;
    QTest::newRow("up arrow on the first line") << 0 << Way::KeyUpOnFirst << 0 << 0;
    QTest::newRow("made current from code") << 1 << Way::CodeSetsCurrent << 0 << 4;
    QTest::newRow("current line removed") << 1 << Way::CurrentLineRemoved << 0 << 0;
    QTest::newRow("lines moved over it") << 1 << Way::LinesMovedOverCurrent << 0 << 2;
    QTest::newRow("lines inserted above") << 1 << Way::LinesInsertedAbove << 0 << 3;
}

void TestCardListClick::raisedOnlyByTheUser() {
    QFETCH(int, start);
    QFETCH(Way, way);
    QFETCH(int, clicks);
    QFETCH(int, current);
    Deck deck;
    deck.setLines({"ID  A", "KK  B", "BA  1", "KM  C", "ZZ"});
    CardListView view;
    view.setDeck(&deck);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QItemSelectionModel* sel = view.selectionModel();
    QSignalSpy spy(&view, &CardListView::lineClicked);
    sel->setCurrentIndex(view.model()->index(start, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(spy.count(), 0);  // the starting line was made current from code

    QWidget* vp = view.viewport();
    switch (way) {
        case Way::ClickOther:
            QTest::mouseClick(vp, Qt::LeftButton, {}, Centre(view, 3));
            break;
        case Way::ClickCurrent:
            QTest::mouseClick(vp, Qt::LeftButton, {}, Centre(view, start));
            break;
        case Way::CtrlClickOther:
            QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, Centre(view, 3));
            break;
        case Way::KeyDown:
        case Way::KeyUpOnFirst:
            QTest::keyClick(&view, way == Way::KeyDown ? Qt::Key_Down : Qt::Key_Up);
            break;
        case Way::ShiftKeyDown:
            QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
            break;
        case Way::CodeSetsCurrent:
            view.setCurrentIndex(view.model()->index(4, 0));
            break;
        case Way::CurrentLineRemoved:
            QVERIFY(deck.removeLines(start, 1));
            break;
        case Way::LinesMovedOverCurrent:
            QVERIFY(deck.moveLines(2, 1, 0));
            break;
        case Way::LinesInsertedAbove:
            QVERIFY(deck.insertLines(0, {"*", "*"}));
            break;
    }
    QCOMPARE(spy.count(), clicks);
    QCOMPARE(view.currentIndex().row(), current);
}

// A drag with the button held moves the current line under the pointer: each new line is the
// user's move, and staying on a line raises nothing more.
void TestCardListClick::draggingRaisesItForEachNewLine() {
    Deck deck;
    deck.setLines({"ID  A", "KK  B", "BA  1", "KM  C", "ZZ"});
    CardListView view;
    view.setDeck(&deck);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy spy(&view, &CardListView::lineClicked);
    QWidget* vp = view.viewport();

    QTest::mousePress(vp, Qt::LeftButton, {}, Centre(view, 1));
    QCOMPARE(spy.count(), 1);
    const auto dragTo = [&](int row) {
        const QPoint at = Centre(view, row);
        QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    };
    dragTo(3);
    QCOMPARE(view.currentIndex().row(), 3);
    QCOMPARE(spy.count(), 2);
    dragTo(3);
    QCOMPARE(spy.count(), 2);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, Centre(view, 3));
    QCOMPARE(spy.count(), 2);  // the release on the line the drag made current is no new click
}

QTEST_MAIN(TestCardListClick)
#include "tst_cardlistclick.moc"
