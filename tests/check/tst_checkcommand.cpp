// brimwell --check: one line per finding in the compilers' form, in deck and line order, and an
// exit status scripts can use; run as a program without a display.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "CheckSupport.h"
#include "core/check/CheckCommand.h"

// Tests the check command by two routes: RunCheckCommand called directly with streams over
// strings, and the built program started as a child process. In both, decks are written to a
// temporary folder that init() renews before each test and each data row. Findings are expected on
// the output stream and reasons for not checking on the error stream, so the tests look at the two
// separately. The exit status is 0 with no errors, 1 when a deck has an error, and 2 when
// something could not be read or the arguments are wrong, which outranks 1.
class TestCheckCommand : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void exitStatus_data();
    void exitStatus();
    void findingsInDeckAndLineOrder();
    void unreadableDeckIsNamed();
    void findingsSummary_data();
    void findingsSummary();
    void missingCardFiles();
    void programWithoutDisplay();
    void helpDescribesCheck();
    void encodingOption_data();
    void encodingOption();

  private:
    // Replacing the pointer deletes the previous folder with its decks, so a test cannot find
    // files left by an earlier one.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString write(const QString& name, const QByteArray& bytes);
    // The last argument lets a test point the command at a folder without card files.
    int run(const QStringList& decks, QString* out, QString* err,
            const QString& data = QStringLiteral(BRIMWELL_DATA_DIR));
};

namespace {

const QByteArray kGood = "ID  GOOD\nIT    15 01JAN99    1200     300\nKK  SUB1\nBA  2.35\nZZ\n";
// Two stations share the name SUB1, which is a warning and not an error.
const QByteArray kWarning =
    "ID  WARN\nIT    15 01JAN99    1200     300\nKK  SUB1\nBA  2.35\n"
    "KK  SUB1\nBA  1.00\nZZ\n";
const QByteArray kError = "ID  ERR\nIT    15 01JAN99    1200     300\nKK  SUB1\nBA   12O\nZZ\n";

}  // namespace

void TestCheckCommand::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestCheckCommand::write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir->filePath(name);
    QFile f(path);
    // QVERIFY returns without a value, so it cannot be used in a function that returns a QString;
    // qFatal stops the whole program instead. The file is closed when f goes out of scope, before
    // the caller gets the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
    return path;
}

int TestCheckCommand::run(const QStringList& decks, QString* out, QString* err,
                          const QString& data) {
    // The streams append to the caller's strings, so each call needs fresh ones if its output is
    // to be compared whole.
    QTextStream o(out), e(err);
    return Check::RunCheckCommand(decks, data, o, e);
}

void TestCheckCommand::exitStatus_data() {
    QTest::addColumn<QByteArrayList>("decks");  // "-": a deck that is not there
    QTest::addColumn<int>("status");
    QTest::newRow("clean") << QByteArrayList{kGood} << 0;
    QTest::newRow("warnings only") << QByteArrayList{kWarning, kGood} << 0;
    QTest::newRow("an error in one deck") << QByteArrayList{kGood, kError, kWarning} << 1;
    QTest::newRow("a deck not there") << QByteArrayList{kGood, "-"} << 2;
    // The missing deck decides the status even though the other deck has an error.
    QTest::newRow("not there, and errors") << QByteArrayList{kError, "-"} << 2;
    QTest::newRow("no deck") << QByteArrayList{} << 2;
}

void TestCheckCommand::exitStatus() {
    QFETCH(QByteArrayList, decks);
    QFETCH(int, status);
    QStringList paths;
    for (qsizetype i = 0; i < decks.size(); ++i) {
        const QString name = QStringLiteral("d%1.dat").arg(i);
        // For "-" the path is made but nothing is written, so the command is given a name with no
        // file behind it.
        paths << (decks[i] == "-" ? m_dir->filePath(name) : write(name, decks[i]));
    }
    QString out, err;
    QCOMPARE(run(paths, &out, &err), status);
    // Checked in both directions: status 2 must come with a reason, and findings alone must leave
    // the error stream empty.
    QCOMPARE(err.isEmpty(), status != 2);
}

void TestCheckCommand::findingsInDeckAndLineOrder() {
    const QString a = write(QStringLiteral("a b.dat"), kWarning + "XX\n");
    const QString b = write(QStringLiteral("b.dat"), kError);
    QString out, err;
    // b goes first although a sorts before it: the output must follow the order of the arguments.
    QCOMPARE(run({b, a}, &out, &err), 1);
    QCOMPARE(err, QString());
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    const QStringList expected{
        b + ":4:6: error: '12O' in field 1 (TAREA) is not a number; HEC-1 cannot read it "
            "(a letter O in place of a zero?)",
        a + ":5:3: warning: station 'SUB1' is also the name of an earlier station: HEC-1 "
            "computes both, but its output cannot tell them apart",
        a + ":8:1: warning: HEC-1 stops reading at the ZZ card: this line and every line after it "
            "are not read",
    };
    QCOMPARE(lines, expected);
}

void TestCheckCommand::unreadableDeckIsNamed() {
    const QString missing = m_dir->filePath(QStringLiteral("missing.dat"));
    const QString folder = m_dir->filePath(QStringLiteral("folder.dat"));
    // A folder exists but cannot be read as a deck, a different failure from a missing file.
    QVERIFY(QDir().mkpath(folder));
    const QString bad = write(QStringLiteral("bad.dat"), kError);
    QString out, err;
    QCOMPARE(run({missing, folder, bad}, &out, &err), 2);
    QVERIFY2(err.contains("cannot read " + missing + ":"), qPrintable(err));
    QVERIFY2(err.contains("cannot read " + folder + ":"), qPrintable(err));
    QVERIFY2(out.startsWith(bad + ":4:6: error:"), qPrintable(out));  // the others still checked
}

void TestCheckCommand::missingCardFiles() {
    const QString good = write(QStringLiteral("good.dat"), kGood);
    QString out, err;
    // The temporary folder stands in as the data folder. It holds just the deck, so the card files
    // are what is missing.
    QCOMPARE(run({good}, &out, &err, m_dir->path()), 2);
    QVERIFY2(err.contains(QStringLiteral("COEDHEC1.HPG")), qPrintable(err));
    QCOMPARE(out, QString());
}

namespace {

// The program with no display of any kind in its environment.
QProcess* StartWithoutDisplay(const QStringList& args) {
    // The process has no parent, so the caller owns it; the tests put it in a unique_ptr, whose
    // deletion also kills a program that is still running.
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since a setting such as "offscreen" would let a program that needs
    // a display start without one.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    p->setProcessEnvironment(env);
    // Returns without waiting for the program; callers must wait before they read its exit code.
    p->start(QStringLiteral(BRIMWELL_EXE), args);
    return p;
}

}  // namespace

void TestCheckCommand::programWithoutDisplay() {
    const QString good = write(QStringLiteral("good.dat"), kGood);
    const QString bad = write(QStringLiteral("bad.dat"), kError + "kk  late\n");
    const QString missing = m_dir->filePath(QStringLiteral("none.dat"));
    struct Case {
        QStringList args;
        int status;
        QStringList out;
        bool errEmpty;
    };
    const Case cases[] = {
        {{"--check", good}, 0, {}, true},
        {{"--check", good, bad},
         1,
         {bad + ":4:6: error", bad + ":6:1: warning"},  // the "kk" after ZZ: only after-zz
         true},
        {{"--check", missing, good}, 2, {}, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QProcess> p(StartWithoutDisplay(c.args));
        QVERIFY(p->waitForFinished(30000));
        // The exit code means something only after a normal exit, so a crash has to be ruled out
        // first.
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), c.status);
        QStringList prefixes;
        // Keeps the path, line, column and severity and drops the message: "bad.dat:4:6: error:
        // '12O' in field 1..." becomes "bad.dat:4:6: error". The wording is tested above.
        for (const QString& l :
             QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            prefixes << l.section(u':', 0, 2) + u':' + l.section(u':', 3, 3);
        QStringList expected;
        for (const QString& l : c.out) expected << l;
        QCOMPARE(prefixes, expected);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(err.isEmpty() == c.errEmpty, qPrintable(err));
        // The reason must also name the deck that could not be read.
        if (!c.errEmpty) QVERIFY2(err.contains(missing), qPrintable(err));
    }
}

void TestCheckCommand::helpDescribesCheck() {
    std::unique_ptr<QProcess> p(StartWithoutDisplay({QStringLiteral("--help")}));
    QVERIFY(p->waitForFinished(30000));
    QCOMPARE(p->exitCode(), 0);
    const QString help = QString::fromUtf8(p->readAllStandardOutput());
    QVERIFY2(help.contains(QStringLiteral("--check")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("DECK:LINE:COLUMN: error: MESSAGE")), qPrintable(help));
}

// A Shift_JIS deck: 東京 (Tokyo) as the title, the station and a drainage area that is no number.
const QByteArray kShiftJis =
    "ID  \x93\x8c\x8b\x9e\nIT    15 01JAN99    1200     300\n"
    "KK\x93\x8c\x8b\x9e\nBA  \x93\x8c\x8b\x9e\nZZ\n";

// The title characters take two bytes each in Shift_JIS, so the same value is quoted as two
// characters when decoded and as four question marks in Latin-1. The finding is at column 5 either
// way, as the value is preceded by single-byte characters alone.
void TestCheckCommand::encodingOption_data() {
    QTest::addColumn<QStringList>("options");  // "DECK" stands for the deck's path
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // a line of standard output, after the deck's name
    QTest::addColumn<QString>("err");  // what standard error holds; empty: nothing
    QTest::newRow("Shift_JIS: the quote read as such")
        << QStringList{"--check", "--encoding", "Shift_JIS", "DECK"} << 1
        << u":4:5: error: '東京' in field 1 (TAREA) is not a number; HEC-1 cannot read it"_qs << "";
    QTest::newRow("an alias, as --encoding=NAME")
        << QStringList{"--check", "--encoding=sjis", "DECK"} << 1 << u"'東京'"_qs << "";
    // Latin-1 reads the lead bytes as control characters and shows them as '?'.
    QTest::newRow("Latin-1 by default")
        << QStringList{"--check", "DECK"} << 1
        << QStringLiteral(":4:5: error: '%1' in field 1").arg(QString(4, u'?')) << "";
    // A name that is not known ends the command before any finding is printed, hence the empty
    // output in this row and those below.
    QTest::newRow("unknown name") << QStringList{"--check", "--encoding", "klingon-8", "DECK"} << 2
                                  << ""
                                  << "no code page is called \"klingon-8\"";
    // Here the option follows the deck, so its place among the arguments must not matter.
    QTest::newRow("unknown name with --run")
        << QStringList{"--run", "DECK", "--encoding", "EBCDIC-XX"} << 2 << ""
        << "no code page is called \"EBCDIC-XX\"";
    QTest::newRow("unknown name with --compare")
        << QStringList{"--compare", "DECK", "DECK", "--encoding", "nope"} << 2 << ""
        << "no code page is called \"nope\"";
    // The complaint is about the missing mode, not the code page name.
    QTest::newRow("without a mode that reads")
        << QStringList{"--encoding", "EUC-KR", "DECK"} << 2 << ""
        << "--encoding goes with --check";
}

void TestCheckCommand::encodingOption() {
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString deck = write(QStringLiteral("TOKYO.DAT"), kShiftJis);
    // Replaces the placeholder wherever it occurs, twice in the --compare row. The match is
    // case-sensitive, so it leaves the option names alone.
    options.replaceInStrings(QStringLiteral("DECK"), deck);
    std::unique_ptr<QProcess> p(StartWithoutDisplay(options));
    QVERIFY(p->waitForFinished(30000));
    QCOMPARE(p->exitCode(), status);
    const QString stdOut = QString::fromUtf8(p->readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(p->readAllStandardError());
    // An empty expectation is strict: the stream must then hold nothing at all, rather than
    // anything.
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.contains(err), qPrintable(stdErr));
}

void TestCheckCommand::findingsSummary_data() {
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("text");
    QTest::newRow("clean") << 0 << 0 << "no findings";
    QTest::newRow("one of each") << 1 << 1 << "1 error, 1 warning";
    // A count of zero is left out of the text, and the noun takes its plural from its own count.
    QTest::newRow("warnings only") << 0 << 3 << "3 warnings";
    QTest::newRow("errors only") << 2 << 0 << "2 errors";
}

// What a kept run says of its deck's check.
void TestCheckCommand::findingsSummary() {
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(QString, text);
    QCOMPARE(Check::FindingsSummary(errors, warnings), text);
}

// The test itself runs without a GUI application, so it needs no display either.
QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
