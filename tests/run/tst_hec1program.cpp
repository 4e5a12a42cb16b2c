#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Hec1Program.h"

namespace {

void Put(const QString& path, const QByteArray& bytes, bool executable) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) p |= QFile::ExeOwner;
    QVERIFY(f.setPermissions(p));
}

}  // namespace

class TestHec1Program : public QObject {
    Q_OBJECT
  private slots:
    void lookup_data();
    void lookup();
};

// files: name:kind pairs placed in the application folder; kind "elf" is an executable
// Linux program, "pe" a Windows one, "text" a file that cannot be run.
void TestHec1Program::lookup_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("wine");
    QTest::addColumn<QString>("program");  // relative to the app folder, or "wine"
    QTest::addColumn<QString>("leading");  // first leading argument, relative to the app folder
    QTest::addColumn<QString>("named");    // the file a message names
    QTest::addColumn<QString>("problemHas");

    QTest::newRow("hec1.exe") << QStringList{"hec1.exe:elf", "hec1:elf"} << "" << false
                              << "hec1.exe"
                              << ""
                              << "hec1.exe"
                              << "";
    QTest::newRow("hec1 when hec1.exe is absent")
        << QStringList{"hec1:elf"} << "" << false << "hec1"
        << ""
        << "hec1"
        << "";
    QTest::newRow("Windows program through wine")
        << QStringList{"hec1.exe:pe", "hec1:elf"} << "" << true << "wine"
        << "hec1.exe"
        << "hec1.exe"
        << "";
    QTest::newRow("Windows program without wine") << QStringList{"hec1.exe:pe"} << "" << false << ""
                                                  << ""
                                                  << "hec1.exe"
                                                  << "wine";
    QTest::newRow("not executable") << QStringList{"hec1.exe:text"} << "" << true << ""
                                    << ""
                                    << "hec1.exe"
                                    << "not an executable";
    QTest::newRow("missing") << QStringList{} << "" << true << ""
                             << ""
                             << "hec1.exe"
                             << "not found";
    QTest::newRow("chosen program wins")
        << QStringList{"hec1.exe:elf", "mine:elf"} << "APP/mine" << false << "mine"
        << ""
        << "mine"
        << "";
    QTest::newRow("chosen program missing")
        << QStringList{"hec1.exe:elf"} << "APP/gone" << false << ""
        << ""
        << "gone"
        << "not found";
}

void TestHec1Program::lookup() {
    QFETCH(QStringList, files);
    QFETCH(QString, chosen);
    QFETCH(bool, wine);
    QFETCH(QString, program);
    QFETCH(QString, leading);
    QFETCH(QString, named);
    QFETCH(QString, problemHas);
    QTemporaryDir dir;
    const QString app = dir.path() + u'/';
    for (const QString& f : files) {
        const QString name = f.section(u':', 0, 0), kind = f.section(u':', 1);
        Put(app + name,
            kind == "pe" ? QByteArray("MZ\x90\0", 4)
                         : QByteArray("\x7f"
                                      "ELF"),
            kind != "text");
    }
    const QString winePath = dir.filePath("bin/wine");
    const Hec1Program r =
        FindHec1(app, QString(chosen).replace("APP/", app),
                 [&](const QString& n) { return n == "wine" && wine ? winePath : QString(); });
    QCOMPARE(r.found(), !program.isEmpty());
    QCOMPARE(r.file, app + named);
    if (program == "wine") {
        QCOMPARE(r.program, winePath);
        QCOMPARE(r.arguments, QStringList{app + leading});
    } else if (!program.isEmpty()) {
        QCOMPARE(r.program, app + program);
        QVERIFY(r.arguments.isEmpty());
    }
    if (problemHas.isEmpty()) {
        QVERIFY(r.problem.isEmpty());
    } else {
        QVERIFY2(r.problem.contains(problemHas) && r.problem.contains(r.file),
                 qPrintable(r.problem));
    }
}

QTEST_APPLESS_MAIN(TestHec1Program)
#include "tst_hec1program.moc"
