/*
 * Checks how a HEC-1 program is found and how it is to be run: by itself, through wine or through
 * dosbox. The header tests feed KindFromHeader small made-up files, and the lookup test writes
 * such files to a temporary application folder and asks FindHec1 about them. Installed runners are
 * faked by a function passed in, so neither wine nor dosbox is needed. None of the programs is
 * ever started.
 */
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/run/Hec1Program.h"
#include "core/run/ProgramKind.h"

namespace {

// A failed QVERIFY here marks the test as failed but returns from Put alone; the calling test goes
// on.
void Put(const QString& path, const QByteArray& bytes, bool executable) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) p |= QFile::ExeOwner;
    // Set outright in both cases, so that whether the file can be run does not depend on the
    // umask.
    QVERIFY(f.setPermissions(p));
}

// An MZ header of 64 bytes whose word at 0x3C points at peAt (0: none), followed by tail.
QByteArray Mz(quint32 peAt, const QByteArray& tail = {}) {
    QByteArray b(0x40, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    // Lowest byte first, as in a real header: 0x10000 is written as 00 00 01 00.
    for (int i = 0; i < 4; ++i) b[0x3C + i] = char((peAt >> (8 * i)) & 0xff);
    return b + tail;
}

// The 0x40 bytes of header and 0x40 zeros put the signature at 0x80, where the header points.
const QByteArray kPe = Mz(0x80, QByteArray(0x40, '\0') + QByteArray("PE\0\0", 4));
const QByteArray kDos = Mz(0, QByteArray(200, '\x90'));

}  // namespace

class TestHec1Program : public QObject {
    Q_OBJECT
  private slots:
    void kindFromHeader_data();
    void kindFromHeader();
    void kindFromName();
    void lookup_data();
    void lookup();
};

void TestHec1Program::kindFromHeader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ProgramKind>("kind");
    // The literal is split because E is a hex digit: written in one piece, the escape would go on
    // into the E.
    QTest::newRow("ELF") << QByteArray(
                                "\x7f"
                                "ELF\x02\x01\x01")
                         << ProgramKind::Native;
    QTest::newRow("script") << QByteArray("#!/bin/sh\nexit 0\n") << ProgramKind::Native;
    // What does not begin with MZ counts as Native, even with nothing in it; whether it can be run
    // is a matter for the lookup.
    QTest::newRow("empty") << QByteArray() << ProgramKind::Native;
    QTest::newRow("one byte M") << QByteArray("M") << ProgramKind::Native;
    QTest::newRow("Windows PE") << kPe << ProgramKind::Wine;
    QTest::newRow("DOS, no new header") << kDos << ProgramKind::Dosbox;
    // Four bytes hold no word at 0x3C, so there is no offset to follow and MZ alone decides.
    QTest::newRow("DOS shorter than a header") << QByteArray("MZ\x90\0", 4) << ProgramKind::Dosbox;
    // A DOS extender's bound program: the offset leads to an LE header, not PE.
    QTest::newRow("DOS-extended (LE)")
        << Mz(0x80, QByteArray(0x40, '\0') + QByteArray("LE\0\0", 4)) << ProgramKind::Dosbox;
    // The offset 65536 lies far outside the 64 bytes of this file.
    QTest::newRow("offset past the end") << Mz(0x10000) << ProgramKind::Dosbox;
    // The offset leads to the end of the header, where two of the four signature bytes follow.
    QTest::newRow("PE cut short") << Mz(0x40, QByteArray("PE", 2)) << ProgramKind::Dosbox;
    // The offset leads back to its own word, which reads 3C 00 00 00 and is no signature.
    QTest::newRow("offset into the header") << Mz(0x3C) << ProgramKind::Dosbox;
}

void TestHec1Program::kindFromHeader() {
    QFETCH(QByteArray, bytes);
    QFETCH(ProgramKind, kind);
    // The buffer works on bytes itself and not on a copy, so bytes must outlive it.
    QBuffer b(&bytes);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(KindFromHeader(b), kind);
}

void TestHec1Program::kindFromName() {
    QVERIFY(KindFromName("native") == ProgramKind::Native);
    // Case and surrounding blanks do not count, but the word must be whole: "dos" is refused
    // below.
    QVERIFY(KindFromName(" DOSBox ") == ProgramKind::Dosbox);
    QVERIFY(KindFromName("Wine") == ProgramKind::Wine);
    QVERIFY(!KindFromName("dos"));
    QVERIFY(!KindFromName(""));
}

// files: name:kind pairs placed in the application folder; kind "elf" is an executable
// Linux program, "pe" a Windows one, "dos" a DOS one, "text" a file that cannot be run.
// onPath: the runners installed. runner: BRIMWELL_HEC1_RUNNER.
void TestHec1Program::lookup_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("onPath");
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("program");  // relative to the app folder, or "wine"/"dosbox"
    QTest::addColumn<QString>("named");    // the file a message names
    QTest::addColumn<QString>("problemHas");
    const QStringList both{"wine", "dosbox"};

    // hec1.exe comes before hec1, and its extension says nothing about its kind: with an ELF
    // header it runs natively.
    QTest::newRow("hec1.exe") << QStringList{"hec1.exe:elf", "hec1:elf"} << "" << both << ""
                              << "hec1.exe"
                              << "hec1.exe"
                              << "";
    QTest::newRow("hec1 when hec1.exe is absent") << QStringList{"hec1:elf"} << "" << both << ""
                                                  << "hec1"
                                                  << "hec1"
                                                  << "";
    // A native hec1 beside it does not win, although it would need no runner.
    QTest::newRow("Windows program through wine")
        << QStringList{"hec1.exe:pe", "hec1:elf"} << "" << both << ""
        << "wine"
        << "hec1.exe"
        << "";
    // When the runner is missing, program is empty but the file is still named, and the message
    // tells which package to install.
    QTest::newRow("Windows program without wine")
        << QStringList{"hec1.exe:pe"} << "" << QStringList{"dosbox"} << ""
        << ""
        << "hec1.exe"
        << "Debian package wine";
    QTest::newRow("DOS program through dosbox") << QStringList{"hec1.exe:dos"} << "" << both << ""
                                                << "dosbox"
                                                << "hec1.exe"
                                                << "";
    QTest::newRow("DOS program without dosbox")
        << QStringList{"hec1.exe:dos"} << "" << QStringList{"wine"} << ""
        << ""
        << "hec1.exe"
        << "Debian package dosbox";
    // A runner named by the user beats the header, here PE.
    QTest::newRow("runner chosen over the header")
        << QStringList{"hec1.exe:pe"} << "" << both << "dosbox"
        << "dosbox"
        << "hec1.exe"
        << "";
    QTest::newRow("native chosen for an MZ file")
        << QStringList{"hec1.exe:dos"} << "" << both << "native"
        << "hec1.exe"
        << "hec1.exe"
        << "";
    // DOSBox has nothing to run in a Linux program or a script, and would wait for ever.
    QTest::newRow("dosbox chosen for a Linux program")
        << QStringList{"hec1.exe:elf"} << "" << both << "dosbox"
        << ""
        << "hec1.exe"
        << "is not a DOS program";
    QTest::newRow("dosbox chosen for a script")
        << QStringList{"hec1.exe:text"} << "" << both << "dosbox"
        << ""
        << "hec1.exe"
        << "is not a DOS program";
    // The ELF file could run by itself, but the lookup does not fall back on that when the chosen
    // runner is absent.
    QTest::newRow("chosen runner missing")
        << QStringList{"hec1.exe:elf"} << "" << QStringList{} << "wine"
        << ""
        << "hec1.exe"
        << "Debian package wine";
    QTest::newRow("unknown runner") << QStringList{"hec1.exe:elf"} << "" << both << "qemu"
                                    << ""
                                    << "hec1.exe"
                                    << "\"qemu\"";
    QTest::newRow("not executable") << QStringList{"hec1.exe:text"} << "" << both << ""
                                    << ""
                                    << "hec1.exe"
                                    << "not an executable";
    QTest::newRow("missing") << QStringList{} << "" << both << ""
                             << ""
                             << "hec1.exe"
                             << "not found";
    // APP/ stands for the application folder, whose path is not known until the test has made it.
    QTest::newRow("chosen program wins")
        << QStringList{"hec1.exe:elf", "mine:elf"} << "APP/mine" << both << ""
        << "mine"
        << "mine"
        << "";
    // A chosen program that is missing is an error; hec1.exe is not taken in its place.
    QTest::newRow("chosen program missing")
        << QStringList{"hec1.exe:elf"} << "APP/gone" << both << ""
        << ""
        << "gone"
        << "not found";
}

void TestHec1Program::lookup() {
    QFETCH(QStringList, files);
    QFETCH(QString, chosen);
    QFETCH(QStringList, onPath);
    QFETCH(QString, runner);
    QFETCH(QString, program);
    QFETCH(QString, named);
    QFETCH(QString, problemHas);
    QTemporaryDir dir;
    const QString app = dir.path() + u'/';
    for (const QString& f : files) {
        // "hec1.exe:pe" splits into the name hec1.exe and the kind pe.
        const QString name = f.section(u':', 0, 0), kind = f.section(u':', 1);
        // "elf" and "text" get the same four bytes; the permission to execute is what sets them
        // apart.
        Put(app + name,
            kind == "pe"    ? kPe
            : kind == "dos" ? kDos
                            : QByteArray("\x7f"
                                         "ELF"),
            kind != "text");
    }
    // The bin folder is never made: FindHec1 has to take the path it is told without looking for
    // the file.
    const auto runnerPath = [&](const QString& n) { return dir.filePath("bin/" + n); };
    // An empty string from the function means that the runner is not installed.
    const Hec1Program r =
        FindHec1(app, QString(chosen).replace("APP/", app), runner,
                 [&](const QString& n) { return onPath.contains(n) ? runnerPath(n) : QString(); });
    QCOMPARE(r.found(), !program.isEmpty());
    // Holds for failed lookups as well, since the message needs a file to name.
    QCOMPARE(r.file, app + named);
    if (program == "wine" || program == "dosbox") {
        QCOMPARE(r.program, runnerPath(program));
        // A runner becomes the program, and the HEC-1 file its one argument at this stage.
        QCOMPARE(r.arguments, QStringList{app + named});
        // The optional can be read without a check, as both names reaching this line are known
        // ones.
        QCOMPARE(r.kind, *KindFromName(program));
    } else if (!program.isEmpty()) {
        QCOMPARE(r.program, app + program);
        QVERIFY(r.arguments.isEmpty());
        QCOMPARE(r.kind, ProgramKind::Native);
    }
    // Whichever way it is run, executable is the HEC-1 file and not the runner.
    if (r.found()) QCOMPARE(r.executable, app + named);
    // A row that expects no words expects no problem at all.
    if (problemHas.isEmpty()) {
        QVERIFY(r.problem.isEmpty());
    } else {
        QVERIFY2(r.problem.contains(problemHas), qPrintable(r.problem));
        // Unless the runner was chosen (and the message is about it), it names the file.
        if (runner.isEmpty()) QVERIFY2(r.problem.contains(r.file), qPrintable(r.problem));
    }
}

QTEST_APPLESS_MAIN(TestHec1Program)
#include "tst_hec1program.moc"
