// Keystrokes on a real X display (Xvfb): the output branch finds the word processor's window by
// the output file's base name and types the five strings into it, and never into a window of
// our own. The stand-in word processor (fakes/key_window) has a window of its own process.

#include <QApplication>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "KeyRecorder.h"
#include "OutsideWindow.h"
#include "platform/KeySender.h"

namespace {

QString KeyWindowProgram() {
    return FakesDir() + QStringLiteral("/key_window");
}

// A stand-in word processor window, in a process of its own.
struct ForeignWindow {
    QProcess proc;
    QString log;

    // Through a shell that stays: the window then belongs to a child of the started process.
    ForeignWindow(const QString& title, const QString& logFile, bool viaShell) : log(logFile) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KEY_WINDOW_TITLE"), title);
        env.insert(QStringLiteral("KEY_WINDOW_LOG"), log);
        proc.setProcessEnvironment(env);
        if (viaShell) {
            proc.setProgram(QStringLiteral("/bin/sh"));
            proc.setArguments(
                {QStringLiteral("-c"), QStringLiteral("\"$0\"; true"), KeyWindowProgram()});
        } else {
            proc.setProgram(KeyWindowProgram());
        }
        proc.start();
    }
    ~ForeignWindow() {
        proc.kill();
        proc.waitForFinished();
    }
    bool shown() const { return QFileInfo::exists(log); }
    QString typed() const { return QString::fromUtf8(ReadBytes(log)); }
};

enum class Owner { Own, Started, StartedChild, Other };

}  // namespace

Q_DECLARE_METATYPE(Owner)

class TestKeysX11 : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X display (Xvfb)");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(QFileInfo(KeyWindowProgram()).isExecutable());
    }

    void typesTheFiveStrings() {
        OutsideWindow ow;
        XdoKeySender sender;
        ow.tp->platform.keys = &sender;
        QDir(ow.tmp->path()).mkpath(QStringLiteral("runs (2)"));
        const QString out = ow.tmp->filePath(QStringLiteral("runs (2)/k+b^c%d~e(f){g}[h] i.OUT"));
        const QString log = ow.tmp->filePath(QStringLiteral("keys.log"));
        qputenv("BRIMWELL_WRITE", '"' + QFile::encodeName(KeyWindowProgram()) + '"');
        qputenv("KEY_WINDOW_LOG", QFile::encodeName(log));
        // Its window comes a while after the start, as a word processor's does.
        qputenv("KEY_WINDOW_DELAY_MS", "400");
        qunsetenv("KEY_WINDOW_TITLE");
        // A window of ours titled exactly like the file is there first; it must get nothing.
        KeyRecorder own(QStringLiteral("k+b^c%d~e(f){g}[h] i"));
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        ow.w->setFileChanged(true);

        QVERIFY(ow.w->LoadFile(out) == Brimwell::LoadStatus::Loaded);

        const QString expected = QStringLiteral(
                                     "<A-E>l"
                                     "<A-O>fcourier new<Tab><Tab>7<Return>"
                                     "<A-F>u<A-L>0.51<A-R>0.31<Return>"
                                     "<Home>") +
                                 out + QStringLiteral("<Return>");
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(ReadBytes(log)), expected, 15000);
        QCOMPARE(own.typed, QString());
        QVERIFY(ow.w->fileChanged());  // the output leaves the deck's flag alone
        qunsetenv("KEY_WINDOW_DELAY_MS");
        qunsetenv("KEY_WINDOW_LOG");
    }

    // Windows of this process never; the started process's before others; an exact title
    // before a longer one.
    void choosesTheWindow_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<Owner>>("owners");
        QTest::addColumn<QString>("lookFor");
        QTest::addColumn<int>("chosen");  // index into titles, -1: none

        QTest::newRow("own exact title passed over")
            << QStringList{QStringLiteral("Brim"), QStringLiteral("Brim.out - Writer")}
            << QList<Owner>{Owner::Own, Owner::Other} << QStringLiteral("Brim") << 1;
        QTest::newRow("only own windows: none")
            << QStringList{QStringLiteral("Brim"), QStringLiteral("Brim.out")}
            << QList<Owner>{Owner::Own, Owner::Own} << QStringLiteral("Brim") << -1;
        QTest::newRow("started before another's exact title")
            << QStringList{QStringLiteral("RUN1"), QStringLiteral("RUN1.out - Writer")}
            << QList<Owner>{Owner::Other, Owner::Started} << QStringLiteral("RUN1") << 1;
        QTest::newRow("a child of the started process counts as started")
            << QStringList{QStringLiteral("RUN1"), QStringLiteral("RUN1.out - Writer")}
            << QList<Owner>{Owner::Other, Owner::StartedChild} << QStringLiteral("RUN1") << 1;
        QTest::newRow("exact title before longer")
            << QStringList{QStringLiteral("RUN10"), QStringLiteral("RUN1")}
            << QList<Owner>{Owner::Other, Owner::Other} << QStringLiteral("RUN1") << 1;
        QTest::newRow("case matters") << QStringList{QStringLiteral("RUN1")}
                                      << QList<Owner>{Owner::Other} << QStringLiteral("run1") << -1;
    }

    void choosesTheWindow() {
        QFETCH(QStringList, titles);
        QFETCH(QList<Owner>, owners);
        QFETCH(QString, lookFor);
        QFETCH(int, chosen);
        QTemporaryDir dir;
        std::vector<std::unique_ptr<KeyRecorder>> own;
        std::vector<std::unique_ptr<ForeignWindow>> foreign;
        QList<std::function<QString()>> typed;
        qint64 startedPid = 0;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            if (owners[i] == Owner::Own) {
                own.push_back(std::make_unique<KeyRecorder>(titles[i]));
                KeyRecorder* w = own.back().get();
                w->show();
                QVERIFY(QTest::qWaitForWindowExposed(w));
                typed << [w] { return w->typed; };
                continue;
            }
            foreign.push_back(std::make_unique<ForeignWindow>(
                titles[i], dir.filePath(QStringLiteral("w%1.log").arg(i)),
                owners[i] == Owner::StartedChild));
            ForeignWindow* f = foreign.back().get();
            QVERIFY(f->proc.waitForStarted());
            if (owners[i] != Owner::Other) startedPid = f->proc.processId();
            typed << [f] { return f->typed(); };
        }
        for (const auto& f : foreign) QTRY_VERIFY_WITH_TIMEOUT(f->shown(), 10000);

        XdoKeySender sender;
        QCOMPARE(sender.activateWindow(lookFor, startedPid), chosen >= 0);
        if (chosen < 0) return;
        QVERIFY(sender.sendKeys(KeyNotation::Parse(QStringLiteral("ok~")).keys));
        QTRY_COMPARE(typed[chosen](), QStringLiteral("ok<Return>"));
        for (qsizetype i = 0; i < typed.size(); ++i)
            if (i != chosen) QCOMPARE(typed[i](), QString());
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
