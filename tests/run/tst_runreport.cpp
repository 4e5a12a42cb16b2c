// What the messages say about a run: the last lines of HEC-1's console output, its exit status,
// the time elapsed.

#include <QTest>

#include "core/run/RunReport.h"

// Qt Test calls each test function once for every row its _data function adds, so a new case is
// only a new row. The functions under test are static and take plain values, so no window or
// fixture is needed here.
class TestRunReport : public QObject {
    Q_OBJECT
  private slots:
    void consoleTail_data();
    void consoleTail();
    void exitText_data();
    void exitText();
    void elapsed_data();
    void elapsed();
};

// Where the limit is 12 there are fewer lines than that, so those rows check only how the text is
// cleaned. The two rows with a limit of 2 check the cut, which drops lines from the front.
void TestRunReport::consoleTail_data() {
    QTest::addColumn<QByteArray>("console");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("tail");
    QTest::newRow("nothing") << QByteArray() << 12 << "";
    QTest::newRow("only blank lines") << QByteArray("\r\n  \n\t\n") << 12 << "";
    QTest::newRow("DOS line ends, blank lines skipped")
        << QByteArray("one\r\n\r\ntwo\r\n") << 12 << "one\ntwo";
    QTest::newRow("last of many") << QByteArray("a\nb\nc\nd\n") << 2 << "c\nd";
    QTest::newRow("no line end after the last") << QByteArray("a\nb") << 12 << "a\nb";
    // A counter that overwrites itself with CR alone shows as its states, the last one last.
    QTest::newRow("bare CR") << QByteArray("step 1\rstep 2\rstep 3") << 2 << "step 2\nstep 3";
    // Only the ESC and BEL bytes go. The printable rest of an escape sequence stays, hence "[1m"
    // and "[0m" in the expected text.
    QTest::newRow("control characters dropped")
        << QByteArray("\x1b[1mbold\x1b[0m\x07\n") << 12 << "[1mbold[0m";
    // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
    // and the "b" of "bit" is one.
    QTest::newRow("Latin-1 kept, C1 dropped") << QByteArray(
                                                     "D\xe9"
                                                     "bit \x85ok\n")
                                              << 12 << QString::fromUtf8("Débit ok");
    QTest::newRow("tabs kept inside") << QByteArray("  a\tb  \n") << 12 << "a\tb";
}

void TestRunReport::consoleTail() {
    QFETCH(QByteArray, console);
    QFETCH(int, lines);
    QFETCH(QString, tail);
    QCOMPARE(RunReport::ConsoleTail(console, lines), tail);
}

// A code of -1 stands for an unknown status, but the crash flag outranks it: the same -1 reads "It
// crashed." when the flag is set.
void TestRunReport::exitText_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << false << "It ended with exit status 0.";
    QTest::newRow("non-zero") << 3 << false << "It ended with exit status 3.";
    QTest::newRow("unknown") << -1 << false << "Its exit status is not known.";
    QTest::newRow("crashed") << -1 << true << "It crashed.";
}

void TestRunReport::exitText() {
    QFETCH(int, code);
    QFETCH(bool, crashed);
    QFETCH(QString, text);
    QCOMPARE(RunReport::ExitText(code, crashed), text);
}

// Time is cut down to whole seconds, not rounded: 7400 ms gives 0:07 and 3599999 ms still gives
// 59:59. The hours field appears from 3600000 ms on and is not folded into days.
void TestRunReport::elapsed_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "0:00";
    QTest::newRow("under a second") << qint64(999) << "0:00";
    QTest::newRow("seconds") << qint64(7400) << "0:07";
    QTest::newRow("a minute") << qint64(60000) << "1:00";
    QTest::newRow("under an hour") << qint64(3599999) << "59:59";
    QTest::newRow("an hour") << qint64(3600000) << "1:00:00";
    QTest::newRow("hours") << qint64((26 * 3600 + 2 * 60 + 3) * 1000) << "26:02:03";
    // A negative time shows as zero, with no minus sign.
    QTest::newRow("clock gone back") << qint64(-5000) << "0:00";
}

void TestRunReport::elapsed() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(RunReport::ElapsedText(ms), text);
}

QTEST_GUILESS_MAIN(TestRunReport)
#include "tst_runreport.moc"
