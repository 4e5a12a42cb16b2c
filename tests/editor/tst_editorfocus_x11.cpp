// The field editor follows the card list's current line without taking the keys from where the
// user is: on a real display (with a window manager where there is one), after a click, arrows,
// Go to line or a Stations click, the next keys still go to the list; Enter or F2 hands them
// to the editor.

#include <QApplication>
#include <QListView>
#include <QtTest>

#include "MainWindowFixture.h"
#include "WindowControls.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"
#include "ui/cardlist/FindBar.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"

namespace {

const QStringList kDeck = {"ID  FOCUS", "KK  SUB1", "BA  1.5", "KK  SUB2", "BA  2.5", "ZZ"};

struct Session : MainWindowFixture {
    Session() {
        begin();
        openWindow({}, StartUp);
        Catalogue& c = w->catalogue();
        c.append({"BA.00", "BA", "Basin card", ""});
        c.append({"BA.01", "TAREA", "Subbasin area", ""});
        c.append({"KK.00", "KK", "Station identification", ""});
        c.append({"EOF", "", "", ""});
        w->deck().setLines(kDeck);
        w->showList();
        w->show();
        w->activateWindow();
    }
    ~Session() { end(); }
    Hec1Edit* editor() const { return w->hec1EditIfLoaded(); }
    // A key as the keyboard sends it: to whatever has the focus now.
    static void press(Qt::Key key, Qt::KeyboardModifiers m = {}) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the focus");
        QTest::keyClick(target, key, m);
    }
    // The window manager has had its say.
    static void settle() { QTest::qWait(300); }
};

}  // namespace

class TestEditorFocusX11 : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X display (Xvfb)");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
    void movesInTheListKeepTheKeys();
    void goToLineKeepsTheKeys();
    void enterAndF2GiveTheKeys();
};

void TestEditorFocusX11::movesInTheListKeepTheKeys() {
    Session s;
    QVERIFY(QTest::qWaitForWindowActive(s.w.get()));
    s.clickLine(2);
    QTRY_VERIFY(s.editor() && s.editor()->isVisible());
    s.settle();
    QCOMPARE(QApplication::activeWindow(), s.w.get());
    QCOMPARE(QApplication::focusWidget(), Control<CardListView>(*s.w, "DataFileList1"));
    // Each Down moves the list on, and the editor with it; none lands in a value box.
    for (int row = 3; row <= 4; ++row) {
        s.press(Qt::Key_Down);
        s.settle();
        QCOMPARE(s.w->ListIndex(), row);
        QCOMPARE(s.editor()->editIndex(), row);
        QCOMPARE(QApplication::focusWidget(), Control<CardListView>(*s.w, "DataFileList1"));
    }
    // A click in the station outline leaves the keys there.
    Control<QAction>(*s.w, "mViewStations")->setChecked(true);
    QListView* stations = Control<QListView>(*s.w, "Stations");
    QTRY_VERIFY(stations->isVisible());
    stations->setFocus();
    const QRect r = stations->visualRect(stations->model()->index(1, 0));
    QTest::mouseClick(stations->viewport(), Qt::LeftButton, {}, r.center());
    s.settle();
    QCOMPARE(s.w->ListIndex(), 3);
    QCOMPARE(QApplication::activeWindow(), s.w.get());
    QCOMPARE(QApplication::focusWidget(), stations);
    QCOMPARE(s.w->deck().lines(), kDeck);
}

void TestEditorFocusX11::goToLineKeepsTheKeys() {
    Session s;
    QVERIFY(QTest::qWaitForWindowActive(s.w.get()));
    Control<CardListView>(*s.w, "DataFileList1")->setFocus();
    s.press(Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(Control<FindBar>(*s.w, "Find")->isVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    s.press(Qt::Key_Return);
    QTRY_VERIFY(s.editor() && s.editor()->isVisible());
    s.settle();
    QCOMPARE(s.w->ListIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), Control<CardListView>(*s.w, "DataFileList1"));
    // The next keys move in the list; they overwrite no field of the card.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
    s.press(Qt::Key_Down);
    s.settle();
    QCOMPARE(s.w->ListIndex(), 3);
    QCOMPARE(s.w->deck().lines(), kDeck);
    QVERIFY(!s.w->fileChanged());
}

void TestEditorFocusX11::enterAndF2GiveTheKeys() {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        Session s;
        QVERIFY(QTest::qWaitForWindowActive(s.w.get()));
        s.clickLine(2);
        QTRY_VERIFY(s.editor() && s.editor()->isVisible());
        s.settle();
        QCOMPARE(QApplication::focusWidget(), Control<CardListView>(*s.w, "DataFileList1"));
        s.press(key);
        QTRY_COMPARE(QApplication::activeWindow(), s.editor());
        QTRY_COMPARE(QApplication::focusWidget(),
                     s.editor()->findChild<FieldBox*>(QStringLiteral("Field1")));
    }
}

int main(int argc, char** argv) {
    // Without a display the xcb platform cannot start; the test then skips.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEditorFocusX11 t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_editorfocus_x11.moc"
