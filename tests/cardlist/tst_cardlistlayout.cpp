// The card list on a long deck: a changed line is drawn again where it is in sight, and nothing
// is laid out for it; a line longer than all others still widens the scroll range. A list given
// its font while hidden lays its rows and gutter out in that font once shown.

#include <QScrollBar>
#include <QtTest>

#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"

class TestCardListLayout : public QObject {
    Q_OBJECT
  private slots:
    void editInSightRedrawsWithoutLayout();
    void twoByteCharactersFillTwoColumns();
    void fontGivenWhileHiddenMeasuredWhenShown();
};

void TestCardListLayout::editInSightRedrawsWithoutLayout() {
    QByteArray file;
    for (int i = 0; i < 200000; ++i)
        file += ("BA  " + QByteArray::number(i % 97)).leftJustified(30) + "\r\n";
    Deck deck;
    deck.loadBytes(file);
    CardListView view;
    view.setDeck(&deck);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage before = view.viewport()->grab().toImage();
    QApplication::processEvents();
    const int laidOut = view.layouts();

    deck.replaceLine(2, QStringLiteral("KK  CHANGED"));  // in sight, no longer than the longest
    deck.replaceLine(150000, QStringLiteral("BA  1"));   // far out of sight
    QApplication::processEvents();
    QCOMPARE(view.layouts(), laidOut);
    QVERIFY(view.viewport()->grab().toImage() != before);  // the new text is drawn
    QCOMPARE(view.model()->index(2, 0).data().toString(), QStringLiteral("KK  CHANGED"));

    // The longest line sets the width: a longer one is laid out once and widens the range.
    const int range = view.horizontalScrollBar()->maximum();
    deck.replaceLine(3, QStringLiteral("KM  %1").arg(QString(200, u'x')));
    QApplication::processEvents();
    QCOMPARE(view.longestLine(), 204);
    QVERIFY(view.horizontalScrollBar()->maximum() > range);
}

// In Shift_JIS 東京 is four bytes: the X after it is in column 9, as HEC-1 and the ruler count,
// drawn where the X after four letters is.
void TestCardListLayout::twoByteCharactersFillTwoColumns() {
    Deck deck;
    deck.setCodec(*DeckCodec::ForName(QStringLiteral("Shift_JIS")));
    deck.loadBytes("KM  \x93\x8c\x8b\x9eX\r\nKM  abcdX\r\nKM  abcdY\r\n");
    CardListView view;
    QFont mono(QStringLiteral("Monospace"), 10);
    mono.setStyleHint(QFont::TypeWriter);
    view.setFont(mono);  // as the main window's list: columns are cells of a fixed pitch
    view.setDeck(&deck);
    view.resize(600, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    const auto cellOf = [&](int row, int column) {
        const QRect line = view.visualRect(view.model()->index(row, 0));
        const QRectF c(view.columnX(column), line.top(),
                       view.columnX(column + 1) - view.columnX(column), line.height());
        return image.copy(QRectF(c.topLeft() * dpr, c.size() * dpr).toAlignedRect());
    };
    QCOMPARE(cellOf(0, 9), cellOf(1, 9));
    QVERIFY(cellOf(1, 9) != cellOf(2, 9));  // the cells tell one letter from another
}

// As the main window's list: hidden until a deck opens, its font set while hidden.
void TestCardListLayout::fontGivenWhileHiddenMeasuredWhenShown() {
    QWidget window;
    auto* view = new CardListView(&window);
    view->hide();
    view->setGeometry(0, 0, 600, 300);
    QFont mono(QStringLiteral("Monospace"), 15);
    mono.setStyleHint(QFont::TypeWriter);
    view->setFont(mono);
    Deck deck;
    deck.setLines({"ID  A", "KK  B", "ZZ"});
    view->setDeck(&deck);
    window.resize(600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->show();
    QApplication::processEvents();
    QCOMPARE(view->columnWidth(), QFontMetricsF(mono).horizontalAdvance(u'0'));
    const QRect second = view->visualRect(view->model()->index(1, 0));
    QCOMPARE(second.height(), QFontMetrics(mono).height() + 2);
    // The numbers fit beside a whole card in this room: the gutter holds four digits at least.
    QVERIFY(view->gutterWidth() >= 4 * QFontMetricsF(mono).horizontalAdvance(u'0'));
    QVERIFY(view->columnX(1) >= view->gutterWidth());
}

QTEST_MAIN(TestCardListLayout)
#include "tst_cardlistlayout.moc"
