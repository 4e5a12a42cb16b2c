// Brimwell as a Wayland client (weston's headless backend, no X11 display): the windows come
// up and work, and the one feature that needs X11, typing the word processor's formatting into
// its window, says so instead of trying in vain.

#include <QAction>
#include <QGuiApplication>
#include <QtTest>

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "app/Configure.h"
#include "platform/KeySender.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/kit/Platform.h"

class TestWayland : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init() { begin(); }
    void cleanup() { end(); }

    void windowsWork();
    void wordProcessorKeysSaySo();
};

void TestWayland::initTestCase() {
    if (QGuiApplication::platformName() != QStringLiteral("wayland"))
        QSKIP("needs a Wayland compositor (tests/desktop/with-weston.sh)");
    QVERIFY(qEnvironmentVariableIsEmpty("DISPLAY"));
}

void TestWayland::windowsWork() {
    openWindow({}, StartUp | Shown);
    QCOMPARE(w->windowTitle(), QStringLiteral("Brimwell 2.01"));
    const QString deck = path(QStringLiteral("A.DAT"));
    WriteBytes(deck, "ID  WAYLAND\r\nKK  SUB1\r\nBA  2.5\r\nZZ\r\n");
    w->openDeck(deck);
    QVERIFY(w->listShown());
    QCOMPARE(w->windowTitle(), QStringLiteral("A.DAT[*] - Brimwell 2.01"));
    // A click on a card opens the field editor, a window of its own.
    clickLine(2);
    Hec1Edit* editor = w->hec1EditIfLoaded();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    trigger("mConfigure");
    QVERIFY(QTest::qWaitForWindowExposed(w->configure()));
}

void TestWayland::wordProcessorKeysSaySo() {
    QVERIFY(!SystemKeySender()->unavailableReason().isEmpty());
    // The word processor is a stand-in that ends at once; what matters is what we say.
    qputenv("BRIMWELL_WRITE", "true");
    openWindow({}, StartUp | Shown);
    const QString out = path(QStringLiteral("RUN.OUT"));
    WriteBytes(out, "1 HEC-1\r\n");
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    QCOMPARE(w->LoadFile(out), Brimwell::LoadStatus::Loaded);
    QCOMPARE(tp->prompt.shown.size(), 1);
    const QString said = tp->prompt.shown[0].text;
    QVERIFY2(said.contains(QStringLiteral("needs X11")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Wayland session has no X11 display")), qPrintable(said));
    QVERIFY(said.startsWith(out));
    qunsetenv("BRIMWELL_WRITE");
}

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
