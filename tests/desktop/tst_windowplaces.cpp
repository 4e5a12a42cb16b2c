// Windows placed as a desktop program's, under a real window manager (openbox on Xvfb): the
// main window's whole frame on the screen at the first start; the other windows transient for
// it, beside it, above it after a click in it, never past a screen edge, each where it was
// left the last time.

#include <QAction>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <QtTest>

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "ui/check/DeckCheck.h"
#include "ui/insert/InsertCards.h"

namespace {

QRect Available(const QWidget* w) {
    return w->screen()->availableGeometry();
}

// The frame as the window system has it now.
QRect Frame(const QWidget* w) {
    return w->windowHandle()->frameGeometry();
}

// What the X server says: the window's WM_TRANSIENT_FOR, and the stacking order of the
// managed windows, bottom first.
QString XProp(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xprop"), args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

qulonglong TransientFor(const QWidget* w) {
    const QString out = XProp(
        {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("WM_TRANSIENT_FOR")});
    const qsizetype at = out.indexOf(QStringLiteral("0x"));
    return at < 0 ? 0 : out.mid(at).section(u' ', 0, 0).trimmed().toULongLong(nullptr, 16);
}

QList<qulonglong> Stacking() {
    QList<qulonglong> ids;
    const QString out =
        XProp({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    for (const QString& part : out.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// A loaded machine frames and moves windows slowly.
constexpr int kWait = 15000;

}  // namespace

class TestWindowPlaces : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup() { end(); }

    void firstStartShowsTheWholeFrame();
    void otherWindowsBesideAndAbove();
    void placesRemembered();
    void savedPlacePastTheEdgeComesBack();

  private:
    void start();
    DeckCheck* showDeckCheck();
};

void TestWindowPlaces::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("needs an X display with a window manager (tests/desktop/with-openbox.sh)");
}

void TestWindowPlaces::init() {
    begin();
    tp->platform.settingsFile = path(QStringLiteral("brimwell.ini"));
}

void TestWindowPlaces::start() {
    openWindow({}, StartUp | Shown);
    // Framed by the window manager: a title bar above the client, all of it on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(w->geometry().top() > Frame(w.get()).top(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(Available(w.get()).contains(Frame(w.get())), kWait);
    const QString deck = path(QStringLiteral("A.DAT"));
    WriteBytes(deck, "ID  A\r\nKK  SUB1\r\nBA  1\r\nZZ\r\n");
    w->openDeck(deck);
}

DeckCheck* TestWindowPlaces::showDeckCheck() {
    trigger("mCheckDeck");
    auto* check = w->findChild<DeckCheck*>(QStringLiteral("DeckCheck"));
    return check && QTest::qWaitForWindowExposed(check) ? check : nullptr;
}

void TestWindowPlaces::firstStartShowsTheWholeFrame() {
    start();
    // Once the window manager has framed it, the title bar too is on the screen.
    QTRY_VERIFY2_WITH_TIMEOUT(Available(w.get()).contains(Frame(w.get())),
                              qPrintable(QString("frame %1,%2 %3x%4")
                                             .arg(Frame(w.get()).x())
                                             .arg(Frame(w.get()).y())
                                             .arg(Frame(w.get()).width())
                                             .arg(Frame(w.get()).height())),
                              kWait);
    QCOMPARE(Frame(w.get()).topLeft(), Available(w.get()).topLeft());
}

void TestWindowPlaces::otherWindowsBesideAndAbove() {
    start();
    trigger("mInsert");
    InsertCards* insert = w->insertCards();
    QVERIFY(QTest::qWaitForWindowExposed(insert));
    DeckCheck* check = showDeckCheck();
    QVERIFY(check);
    trigger("mConfigure");
    QWidget* configure = w->findChild<QWidget*>(QStringLiteral("Configure"));
    QVERIFY(configure && QTest::qWaitForWindowExposed(configure));
    const QRect screen = Available(w.get());
    const QList<QWidget*> others{insert, check, configure};
    for (QWidget* other : others) {
        QCOMPARE(TransientFor(other), qulonglong(w->winId()));
        QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(Frame(other)), qPrintable(other->objectName()),
                                  kWait);
    }
    // Beside the main window, at its right; where the screen has no room for that, at the
    // screen's right edge, covering as little of it as can be.
    // Asked of the X server itself (Qt's own idea of a place can differ from it), once the
    // window manager has framed them.
    // On a loaded machine the window manager and the placer take their time: wait until each
    // is where it belongs (or kWait), then check each part of that.
    const auto placed = [&](QWidget* other) {
        const QRect f = Frame(other);
        return other->mapToGlobal(QPoint(0, 0)) == other->geometry().topLeft() &&
               (f.left() > Frame(w.get()).right() || f.right() >= screen.right() - 4) &&
               f.top() == Frame(w.get()).top();
    };
    QTest::qWait(500);
    for (QWidget* other : others) QTRY_VERIFY_WITH_TIMEOUT(placed(other), kWait);
    for (QWidget* other : others) {
        const QPoint client = other->mapToGlobal(QPoint(0, 0));
        QCOMPARE(client, other->geometry().topLeft());
        const QRect f = Frame(other);
        QVERIFY2(f.left() > Frame(w.get()).right() || f.right() >= screen.right() - 4,
                 qPrintable(QString("%1 at %2,%3 %4x%5")
                                .arg(other->objectName())
                                .arg(f.x())
                                .arg(f.y())
                                .arg(f.width())
                                .arg(f.height())));
        QCOMPARE(f.top(), Frame(w.get()).top());
    }
    // A click in the main window's card list leaves them above it.
    clickLine(1);
    QTest::qWait(200);
    const QList<qulonglong> order = Stacking();
    const qsizetype main = order.indexOf(w->winId());
    QVERIFY(main >= 0);
    for (QWidget* other : others) QVERIFY(order.indexOf(other->winId()) > main);
}

void TestWindowPlaces::placesRemembered() {
    start();
    DeckCheck* check = showDeckCheck();
    QVERIFY(check);
    check->move(150, 500);
    QTRY_COMPARE_WITH_TIMEOUT(Frame(check).topLeft(), QPoint(150, 500), kWait);
    check->hide();
    trigger("mFileExit");
    QVERIFY(QSettings(tp->platform.settingsFile, QSettings::IniFormat)
                .contains(QStringLiteral("places/DeckCheck")));

    start();
    check = showDeckCheck();
    QVERIFY(check);
    QTRY_COMPARE_WITH_TIMEOUT(Frame(check).topLeft(), QPoint(150, 500), kWait);
}

void TestWindowPlaces::savedPlacePastTheEdgeComesBack() {
    start();
    DeckCheck* check = showDeckCheck();
    QVERIFY(check);
    // Left past the right and bottom edges (a screen that has gone, a smaller one now).
    check->move(1100, 900);
    QTest::qWait(100);
    check->hide();
    trigger("mFileExit");

    start();
    check = showDeckCheck();
    QVERIFY(check);
    QTRY_VERIFY_WITH_TIMEOUT(Available(check).contains(Frame(check)), kWait);
}

QTEST_MAIN(TestWindowPlaces)
#include "tst_windowplaces.moc"
