/*
 * Checks PlanJob(), which turns a deck path into a program's arguments and the paths its results
 * go to, and OutputEndedNormally(), which looks for the closing line in that program's output.
 * Both tests are table driven: QTest fills a table from the _data slot, then runs the slot of the
 * same name once for each row. Nothing is started and no deck is written, since plans are compared
 * as text and the output is read from a buffer in memory.
 */
#include <QBuffer>
#include <QTest>

#include "core/run/JobPlan.h"

class TestJobPlan : public QObject {
    Q_OBJECT
  private slots:
    void plan_data();
    void plan();
    void endLine_data();
    void endLine();
};

void TestJobPlan::plan_data() {
    QTest::addColumn<QString>("deck");
    QTest::addColumn<bool>("dos");
    QTest::addColumn<QStringList>("arguments");  // empty: the plan is refused
    QTest::addColumn<QString>("outputTarget");
    QTest::addColumn<QString>("dssTarget");
    QTest::newRow("native, bare names")
        << "/r/Dam1.dat" << false
        << QStringList{"INPUT=Dam1.dat", "OUTPUT=Dam1.out", "DSS=Dam1.dss"} << "/r/Dam1.out"
        << "/r/Dam1.dss";
    // With dos set, the arguments are the same three short names whatever the deck is called,
    // while the targets still follow the deck's own folder and name.
    QTest::newRow("DOS, 8.3 copies")
        << "/r/Dam1.dat" << true << QStringList{"INPUT=DECK.DAT", "OUTPUT=DECK.OUT", "DSS=DECK.DSS"}
        << "/r/Dam1.out"
        << "/r/Dam1.dss";
    // The results take the names a save would give the deck: blanks in its base name made "_".
    QTest::newRow("DOS, long name with blanks, folder with blanks")
        << "/my runs/Storm 100yr 24h.hec1" << true
        << QStringList{"INPUT=DECK.DAT", "OUTPUT=DECK.OUT", "DSS=DECK.DSS"}
        << "/my runs/Storm_100yr_24h.out"
        << "/my runs/Storm_100yr_24h.dss";
    // Without dos the renaming reaches the arguments as well: Dam 2.dat is passed as Dam_2.dat,
    // although p.deck keeps the path with its blank.
    QTest::newRow("native, blank in name")
        << "/r/Dam 2.dat" << false
        << QStringList{"INPUT=Dam_2.dat", "OUTPUT=Dam_2.out", "DSS=Dam_2.dss"} << "/r/Dam_2.out"
        << "/r/Dam_2.dss";
    QTest::newRow("no extension") << "/r/RUN1" << false
                                  << QStringList{"INPUT=RUN1", "OUTPUT=RUN1.out", "DSS=RUN1.dss"}
                                  << "/r/RUN1.out"
                                  << "/r/RUN1.dss";
    // Moving the results in would put the output over the deck itself.
    QTest::newRow("deck named like its output") << "/r/run.out" << true << QStringList{} << ""
                                                << "";
    // This clash appears only once blanks are replaced: run 1.dss becomes run_1.dss, the very name
    // the DSS file would take.
    QTest::newRow("deck named like its DSS file") << "/r/run 1.dss" << false << QStringList{} << ""
                                                  << "";
    QTest::newRow("no file name") << "/r/" << true << QStringList{} << ""
                                  << "";
}

void TestJobPlan::plan() {
    QFETCH(QString, deck);
    QFETCH(bool, dos);
    QFETCH(QStringList, arguments);
    QFETCH(QString, outputTarget);
    QFETCH(QString, dssTarget);
    const JobPlan p = PlanJob(deck, dos);
    // An empty list in the table stands for refusal, so such a row checks only that the problem
    // text names the deck.
    QCOMPARE(p.valid(), !arguments.isEmpty());
    if (!p.valid()) {
        QVERIFY2(p.problem.contains(deck), qPrintable(p.problem));
        return;
    }
    QCOMPARE(p.deck, deck);
    QCOMPARE(p.arguments(), arguments);
    QCOMPARE(p.outputTarget, outputTarget);
    QCOMPARE(p.dssTarget, dssTarget);
}

void TestJobPlan::endLine_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("normal");
    // The line is 30 bytes long with its CR LF. Placed at 65526 it has 10 bytes in the first piece
    // and 20 in the second; placed at 131067 it has 5 bytes before the second boundary.
    const QByteArray end = " *** NORMAL END OF HEC-1 ***\r\n";
    QTest::newRow("at the end") << QByteArray("1 HEC-1 INPUT\r\n") + end << true;
    QTest::newRow("missing") << QByteArray("1 HEC-1 INPUT\r\n *** ERROR ***\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("cut short") << QByteArray(" *** NORMAL END OF HEC") << false;
    // The file is read in pieces of 64 KiB: the line may fall across two of them.
    for (const int at : {65536 - 10, 65536 - 1, 65536, 2 * 65536 - 5})
        QTest::addRow("across a piece boundary at %d", at) << QByteArray(at, ' ') + end << true;
    // Text after the line does not undo it, and 300000 bytes before it put it in the fifth piece.
    QTest::newRow("far into a large output") << QByteArray(300000, 'x') + end + "more\r\n" << true;
}

void TestJobPlan::endLine() {
    QFETCH(QByteArray, output);
    QFETCH(bool, normal);
    QBuffer b(&output);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(OutputEndedNormally(b), normal);
}

QTEST_APPLESS_MAIN(TestJobPlan)
#include "tst_jobplan.moc"
