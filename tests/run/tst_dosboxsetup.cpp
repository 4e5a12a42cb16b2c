/*
 * Checks the text rules of the DOSBox set-up without starting DOSBox: which names DOS can use,
 * what the batch file says, and how the status it leaves is read back. The tests driven by a table
 * fetch their rows from the _data function of the same name. The batch and status tests cover two
 * ends of one path: the batch writes a number to EXITCODE.TXT, and ExitStatus turns such text into
 * a number again.
 */
#include <QTest>

#include "core/run/DosboxSetup.h"

class TestDosboxSetup : public QObject {
    Q_OBJECT
  private slots:
    void dosNames_data();
    void dosNames();
    void batchRunsTheProgramAndKeepsItsStatus();
    void batchRefusesWhatTheShellWouldRead_data();
    void batchRefusesWhatTheShellWouldRead();
    void exitStatus_data();
    void exitStatus();
};

void TestDosboxSetup::dosNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dos");
    QTest::addColumn<bool>("runs");  // runs from D: under this name
    QTest::newRow("HEC1.EXE") << "HEC1.EXE" << true << true;
    QTest::newRow("lower case") << "hec1.exe" << true << true;
    QTest::newRow("eight and three") << "DOS_HEC1.COM" << true << true;
    // A name can be good for DOS and still not run: the rows want .EXE or .COM for that, in either
    // case of letters.
    QTest::newRow("no extension") << "HEC1" << true << false;
    QTest::newRow("data file") << "DECK.DAT" << true << false;
    QTest::newRow("nine characters") << "HEC1STAND.EXE" << false << false;
    QTest::newRow("four-letter extension") << "HEC1.EXEC" << false << false;
    QTest::newRow("blank") << "HEC 1.EXE" << false << false;
    QTest::newRow("two dots") << "HEC.1.EXE" << false << false;
    QTest::newRow("plus") << "HEC+1.EXE" << false << false;
    QTest::newRow("accented") << QString::fromUtf8("HÉC1.EXE") << false << false;
    QTest::newRow("empty base") << ".EXE" << false << false;
    QTest::newRow("device name") << "CON.EXE" << false << false;
    QTest::newRow("device name, lower case") << "nul" << false << false;
    QTest::newRow("COM1") << "COM1.DAT" << false << false;
    QTest::newRow("allowed punctuation") << "H-1_(A)!.EXE" << true << true;
}

void TestDosboxSetup::dosNames() {
    QFETCH(QString, name);
    QFETCH(bool, dos);
    QFETCH(bool, runs);
    QCOMPARE(Dosbox::IsDosName(name), dos);
    QCOMPARE(Dosbox::RunsUnderOwnName(name), runs);
}

void TestDosboxSetup::batchRunsTheProgramAndKeepsItsStatus() {
    const QByteArray b =
        Dosbox::Batch("D:\\HEC1.EXE", {"INPUT=DECK.DAT", "OUTPUT=DECK.OUT", "DSS=DECK.DSS"});
    QVERIFY(
        b.contains("\r\nD:\\HEC1.EXE INPUT=DECK.DAT OUTPUT=DECK.OUT DSS=DECK.DSS > "
                   "CONSOLE.TXT\r\n"));
    // Every status from 0 to 255 has its line writing that number, reached by its test.
    for (int n = 1; n <= 255; ++n) {
        const QByteArray s = QByteArray::number(n);
        // Status 0 has no such test: with n = 3 the batch jumps to S3, writes 3 and goes to END,
        // so that it does not run on into another label and overwrite the number.
        QVERIFY(b.contains("IF ERRORLEVEL " + s + " GOTO S" + s + "\r\n"));
        QVERIFY(b.contains("\r\n:S" + s + "\r\nECHO " + s + "> EXITCODE.TXT\r\nGOTO END\r\n"));
    }
    QVERIFY(b.contains("ECHO 0> EXITCODE.TXT\r\n"));
    // Highest first: ERRORLEVEL n holds for n and every status above it.
    QVERIFY(b.indexOf("IF ERRORLEVEL 255 ") < b.indexOf("IF ERRORLEVEL 254 "));
    QVERIFY(b.indexOf("IF ERRORLEVEL 2 ") < b.indexOf("IF ERRORLEVEL 1 "));
}

void TestDosboxSetup::batchRefusesWhatTheShellWouldRead_data() {
    QTest::addColumn<QString>("argument");
    QTest::newRow("blank") << "INPUT=MY DECK.DAT";
    QTest::newRow("redirection") << "INPUT=A>B";
    QTest::newRow("input redirection") << "INPUT=<A";
    QTest::newRow("pipe") << "INPUT=A|DEL";
    QTest::newRow("variable") << "INPUT=%PATH%";
    QTest::newRow("quote") << "INPUT=\"A\"";
    QTest::newRow("empty") << "";
    QTest::newRow("line end") << "INPUT=A\r\nDEL *.*";
    // DOS hands a program at most 126 characters, the blank before the first argument included.
    QTest::newRow("past the command tail") << "INPUT=" + QString(120, u'A');
}

void TestDosboxSetup::batchRefusesWhatTheShellWouldRead() {
    QFETCH(QString, argument);
    // A refusal is an empty batch, not one with the bad argument left out.
    QVERIFY(Dosbox::Batch("D:\\HEC1.EXE", {argument}).isEmpty());
    // The longest tail there is room for still goes through.
    QVERIFY(!Dosbox::Batch("D:\\HEC1.EXE", {"INPUT=" + QString(119, u'A')}).isEmpty());
}

void TestDosboxSetup::exitStatus_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("status");  // -1: not known
    QTest::newRow("zero") << QByteArray("0\r\n") << 0;
    QTest::newRow("three") << QByteArray("3\r\n") << 3;
    QTest::newRow("255") << QByteArray("255\r\n") << 255;
    QTest::newRow("no file") << QByteArray() << -1;
    QTest::newRow("garbage") << QByteArray("ECHO is off\r\n") << -1;
    QTest::newRow("out of range") << QByteArray("256\r\n") << -1;
}

void TestDosboxSetup::exitStatus() {
    QFETCH(QByteArray, text);
    QFETCH(int, status);
    // -1 lies outside 0 to 255, so an unknown status cannot pass for a real one.
    QCOMPARE(Dosbox::ExitStatus(text).value_or(-1), status);
}

QTEST_APPLESS_MAIN(TestDosboxSetup)
#include "tst_dosboxsetup.moc"
