// The output viewer reads HEC-1's carriage control: column 1 is obeyed, not shown ("1" a page
// rule, "0" an empty row first, "+" over the line before), and View > Show Raw Text shows the
// text as it stands. Its find bar closes with Esc or a small icon button, so the window's own
// button is the only one captioned Close.

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "ui/cardlist/FindBar.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

class TestOutputReading : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup() { end(); }

    void rowsFollowCarriageControl_data();
    void rowsFollowCarriageControl();
    void controlColumnHiddenAndPageRuleDrawn();
    void clicksLandOnTheFilesPositions();
    void findBarClosesWithoutASecondClose();

  private:
    OutputView* box = nullptr;
    Lister* viewer = nullptr;
    // Lines: 0 "1 PAGE ONE", 1 " PLAIN", 2 "0 AFTER GAP", 3 "+_____", 4 "  ", 5 "1 PAGE TWO",
    // 6 "NOT CONTROL", 7 "+OVER ONCE", 8 "+OVER TWICE".
    int rowOf(int line) const { return box->lineRect(line).top(); }
    // Dark pixels in r of the view's picture.
    static int inkIn(const QImage& image, const QRect& r);
};

void TestOutputReading::init() {
    begin();
    openWindow({}, Bare);
    const QString out = path(QStringLiteral("RUN.OUT"));
    WriteBytes(
        out,
        "1 PAGE ONE\r\n PLAIN\r\n0 AFTER GAP\r\n+_____\r\n  \r\n1 PAGE TWO\r\nNOT CONTROL\r\n"
        "+OVER ONCE\r\n+OVER TWICE\r\n");
    viewer = w->lister();
    viewer->setWindowState(Qt::WindowNoState);
    viewer->resize(800, 600);
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY(viewer->loadFile(out));
    box = viewer->RichTextBox1;
}

void TestOutputReading::rowsFollowCarriageControl_data() {
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QList<int>>("rowsDown");  // rows from each line to the next, lines 0-7
    // Line 8 is printed over a line that was itself printed over: it takes a row of its own.
    QTest::newRow("read") << false << QList<int>{1, 2, 0, 1, 1, 1, 0, 1};
    QTest::newRow("raw") << true << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
}

void TestOutputReading::rowsFollowCarriageControl() {
    QFETCH(bool, raw);
    QFETCH(QList<int>, rowsDown);
    QAction* rawText = viewer->findChild<QAction*>(QStringLiteral("mShowRawText"));
    QVERIFY(rawText && rawText->isCheckable());
    QVERIFY(!rawText->isChecked());
    QVERIFY(box->readsCarriageControl());
    if (raw) rawText->trigger();
    QCOMPARE(box->readsCarriageControl(), !raw);
    const int lineHeight = box->lineRect(0).height();
    for (int l = 0; l < rowsDown.size(); ++l)
        QCOMPARE(rowOf(l + 1) - rowOf(l), rowsDown[l] * lineHeight);
    // The text itself is the file's either way: copying and finding see column 1.
    QCOMPARE(box->content().line(0), QStringLiteral("1 PAGE ONE"));
}

int TestOutputReading::inkIn(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200) ++n;
    return n;
}

void TestOutputReading::controlColumnHiddenAndPageRuleDrawn() {
    const QRect line0 = box->lineRect(0);
    const int charWidth = box->fontMetrics().horizontalAdvance(u'M');
    // Column 1 of line 0 ("1") and the row just above the second page's line.
    const QRect firstColumn(3, line0.top(), charWidth - 1, line0.height());
    const auto ruleRow = [&] {
        return QRect(0, box->lineRect(5).top() - 1, box->viewport()->width(), 1);
    };
    const QImage read = box->viewport()->grab().toImage();
    QCOMPARE(inkIn(read, firstColumn), 0);
    QVERIFY(inkIn(read, ruleRow()) > box->viewport()->width() / 4);

    viewer->findChild<QAction*>(QStringLiteral("mShowRawText"))->trigger();
    const QImage raw = box->viewport()->grab().toImage();
    QVERIFY(inkIn(raw, firstColumn) > 0);
    QCOMPARE(inkIn(raw, ruleRow()), 0);
}

void TestOutputReading::clicksLandOnTheFilesPositions() {
    // A click at the left edge of a line with a control character lands after it; on a line
    // without one, at its start. The overprinted line's row belongs to the line below it.
    const auto clickAt = [&](int line, Qt::KeyboardModifiers mods) {
        const QRect r = box->lineRect(line);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, mods, QPoint(4, r.center().y()));
    };
    clickAt(2, {});
    clickAt(6, Qt::ShiftModifier);
    QVERIFY(box->hasSelection());
    QCOMPARE(box->selectionStart(), (OutputText::Pos{2, 1}));
    QCOMPARE(box->selectionEnd(), (OutputText::Pos{6, 0}));
    QCOMPARE(box->selectedText(), QStringLiteral(" AFTER GAP\n+_____\n  \n1 PAGE TWO\n"));
    clickAt(3, {});
    QCOMPARE(box->selectionEnd().line, 2);  // line 3 prints over line 2
}

void TestOutputReading::findBarClosesWithoutASecondClose() {
    viewer->findChild<QAction*>(QStringLiteral("mFind"))->trigger();
    FindBar* bar = viewer->Find;
    QVERIFY(bar->isVisible());
    QVERIFY(bar->FindClose->text().isEmpty());
    QVERIFY(!bar->FindClose->icon().isNull());
    QVERIFY(bar->FindClose->toolTip().contains(QStringLiteral("Close")));
    QStringList captionedClose;
    for (QAbstractButton* b : viewer->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text().remove(u'&') == QStringLiteral("Close"))
            captionedClose << b->objectName();
    QCOMPARE(captionedClose, QStringList{QStringLiteral("Command1")});
    QTest::keyClick(bar->FindText, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // The icon button closes it too.
    viewer->findChild<QAction*>(QStringLiteral("mFind"))->trigger();
    QVERIFY(bar->isVisible());
    QTest::mouseClick(bar->FindClose, Qt::LeftButton);
    QVERIFY(!bar->isVisible());
    QVERIFY(viewer->isVisible());
}

QTEST_MAIN(TestOutputReading)
#include "tst_outputreading.moc"
