// The application's style with the menu bar's extension icon looked up late: the icon draws as
// the base style's own, in either direction, on a menu bar too narrow for its menus, and every
// other icon is the base style's.

#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "ui/kit/LazyIconStyle.h"

namespace {

QImage Picture(const QIcon& icon, int size = 16) {
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

std::unique_ptr<QStyle> Fusion() {
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

}  // namespace

class TestLazyIconStyle : public QObject {
    Q_OBJECT
  private slots:
    void iconsAsTheBaseStyles_data();
    void iconsAsTheBaseStyles();
    void extensionButtonOfANarrowMenuBar();
};

void TestLazyIconStyle::iconsAsTheBaseStyles_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("horizontal extension")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << false;
    QTest::newRow("horizontal extension, right to left")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true;
    QTest::newRow("vertical extension") << int(QStyle::SP_ToolBarVerticalExtensionButton) << false;
    QTest::newRow("another icon, passed on") << int(QStyle::SP_MessageBoxWarning) << false;
}

void TestLazyIconStyle::iconsAsTheBaseStyles() {
    QFETCH(int, which);
    QFETCH(bool, rightToLeft);
    const auto icon = QStyle::StandardPixmap(which);
    QStyleOption option;
    option.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const std::unique_ptr<QStyle> base = Fusion();
    LazyIconStyle lazy(Fusion().release());
    const QImage expected = Picture(base->standardIcon(icon, &option));
    QVERIFY(!expected.isNull());
    const QIcon late = lazy.standardIcon(icon, &option);
    QVERIFY(!late.isNull());
    QCOMPARE(Picture(late), expected);
    // A copy draws the same, before and after the original was drawn.
    QCOMPARE(Picture(QIcon(lazy.standardIcon(icon, &option))), expected);
    QCOMPARE(Picture(QIcon(late)), expected);
    QCOMPARE(late.actualSize(QSize(16, 16)),
             base->standardIcon(icon, &option).actualSize({16, 16}));
}

void TestLazyIconStyle::extensionButtonOfANarrowMenuBar() {
    LazyIconStyle style(Fusion().release());  // outlives the window that uses it
    QMainWindow window;
    window.setStyle(&style);
    for (int i = 0; i < 12; ++i) window.menuBar()->addMenu(QStringLiteral("Menu number %1").arg(i));
    window.menuBar()->setStyle(&style);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* more = window.menuBar()->findChild<QToolButton*>();
    QVERIFY(more);
    QTRY_VERIFY(more->isVisible());
    QCOMPARE(Picture(more->icon()),
             Picture(Fusion()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)));
}

QTEST_MAIN(TestLazyIconStyle)
#include "tst_lazyiconstyle.moc"
