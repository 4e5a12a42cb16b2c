// Keystrokes on a real X display (Xvfb): the output branch finds the window by the output
// file's base name and types the five strings into it.

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QtTest>

#include "OutsideWindow.h"
#include "platform/KeySender.h"

namespace {

// Stands in for the word processor's window: records every key that reaches it.
class KeyRecorder : public QWidget {
  public:
    explicit KeyRecorder(const QString& title) {
        setWindowTitle(title);
        setFocusPolicy(Qt::StrongFocus);
        resize(300, 100);
    }
    QString typed;

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
                case Qt::Key_Shift:
                case Qt::Key_Control:
                case Qt::Key_Alt:
                case Qt::Key_Meta:
                    return true;
                default:
                    break;
            }
            const Qt::KeyboardModifiers held =
                k->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
            QString prefix;
            if (held & Qt::ControlModifier) prefix += QStringLiteral("C-");
            if (held & Qt::AltModifier) prefix += QStringLiteral("A-");
            const QString text = k->text();
            if (prefix.isEmpty() && !text.isEmpty() && text[0].isPrint())
                typed += text;
            else
                typed += u'<' + prefix + QKeySequence(k->key()).toString() + u'>';
            return true;
        }
        return QWidget::event(e);
    }
};

}  // namespace

class TestKeysX11 : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X display (Xvfb)");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void typesTheFiveStrings() {
        OutsideWindow ow;
        XdoKeySender sender;
        ow.tp->platform.keys = &sender;
        QDir(ow.tmp->path()).mkpath(QStringLiteral("runs (2)"));
        const QString out = ow.tmp->filePath(QStringLiteral("runs (2)/k+b^c%d~e(f){g}[h] i.OUT"));
        // Its window comes a while after the start, as a word processor's does.
        KeyRecorder window(QStringLiteral("k+b^c%d~e(f){g}[h] i.OUT - Stand-in Writer"));
        QTimer::singleShot(400, &window, [&] { window.show(); });
        ow.w->setFileChanged(true);

        ow.w->LoadFile(out);

        QCOMPARE(ReadEditorLog(ow.log), QList<QStringList>{{out}});
        const QString expected = QStringLiteral(
                                     "<A-E>l"
                                     "<A-O>fcourier new<Tab><Tab>7<Return>"
                                     "<A-F>u<A-L>0.51<A-R>0.31<Return>"
                                     "<Home>") +
                                 out + QStringLiteral("<Return>");
        QTRY_COMPARE_WITH_TIMEOUT(window.typed, expected, 15000);
        QVERIFY(ow.w->fileChanged());
    }

    void preferTheExactTitle() {
        XdoKeySender sender;
        KeyRecorder longer(QStringLiteral("RUN10"));
        KeyRecorder exact(QStringLiteral("RUN1"));
        longer.show();
        exact.show();
        QVERIFY(QTest::qWaitForWindowExposed(&longer));
        QVERIFY(QTest::qWaitForWindowExposed(&exact));
        QVERIFY(sender.activateWindow(QStringLiteral("RUN1")));
        QVERIFY(sender.sendKeys(KeyNotation::Parse(QStringLiteral("ok~")).keys));
        QTRY_COMPARE(exact.typed, QStringLiteral("ok<Return>"));
        QCOMPARE(longer.typed, QString());
        QVERIFY(!sender.activateWindow(QStringLiteral("run1x")));
    }
};

int main(int argc, char** argv) {
    // Without a display the xcb platform cannot start; the test then skips.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestKeysX11 t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_keys_x11.moc"
