// Where windows go: beside the main window when there is room, never past the screen's edge.

#include <QRect>
#include <QTest>

#include "core/util/WindowRects.h"

// Checks the placement arithmetic on plain rectangles, without opening a window. The tables pair a
// main window and size, or a frame, with the place expected on a 1280 by 1024 screen, and each
// test method runs once per row. Both methods also try KeepInside on a second input and ask only
// that the result lies within the screen.
class TestWindowRects : public QObject {
    Q_OBJECT
  private slots:
    void besideRule_data();
    void besideRule();
    void keepInside_data();
    void keepInside();
};

void TestWindowRects::besideRule_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("room at the right")
        << QRect(0, 0, 700, 500) << QSize(300, 200) << QRect(708, 0, 300, 200);
    // The gap is 8. At the right the window would end at 1200 + 8 + 300 = 1508, past 1280, so it
    // goes to 700 - 8 - 300 = 392.
    QTest::newRow("room at the left only")
        << QRect(700, 100, 500, 500) << QSize(300, 200) << QRect(392, 100, 300, 200);
    QTest::newRow("no room: at the right, back on the screen")
        << QRect(0, 0, 720, 500) << QSize(640, 300) << QRect(640, 0, 640, 300);
    // The bottom would be at 900 + 400 = 1300, so the top becomes 1024 - 400 = 624.
    QTest::newRow("low main window: pulled up")
        << QRect(0, 900, 400, 100) << QSize(300, 400) << QRect(408, 624, 300, 400);
    QTest::newRow("bigger than the screen: cut to it")
        << QRect(0, 0, 400, 300) << QSize(2000, 1200) << QRect(0, 0, 1280, 1024);
}

void TestWindowRects::besideRule() {
    QFETCH(QRect, main);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    const QRect screen(0, 0, 1280, 1024);
    QCOMPARE(WindowRects::Beside(main, size, screen), expected);
    QVERIFY(screen.contains(WindowRects::KeepInside(QRect(QPoint(1200, -40), size), screen)));
}

void TestWindowRects::keepInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside stays") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
    QTest::newRow("title bar above the top") << QRect(0, -20, 300, 200) << QRect(0, 0, 300, 200);
    QTest::newRow("past the right and bottom")
        << QRect(1100, 900, 300, 200) << QRect(980, 824, 300, 200);
    QTest::newRow("left of a screen that starts at 0")
        << QRect(-50, 10, 300, 200) << QRect(0, 10, 300, 200);
    QTest::newRow("taller than the screen") << QRect(5, 5, 300, 1500) << QRect(5, 0, 300, 1024);
}

void TestWindowRects::keepInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    QCOMPARE(WindowRects::KeepInside(frame, QRect(0, 0, 1280, 1024)), expected);
    // A second screen to the right: its own area is what counts.
    const QRect right(1280, 0, 1920, 1080);
    // The row at x = -50 is shifted to 1230, still on the first screen, and must come back to 1280
    // or more.
    QVERIFY(right.contains(WindowRects::KeepInside(frame.translated(1280, 0), right)));
}

QTEST_APPLESS_MAIN(TestWindowRects)
#include "tst_windowrects.moc"
