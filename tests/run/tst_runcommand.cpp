/*
 * Checks how a deck's label is turned into the folder and file names of a run, and these into
 * HEC-1's arguments and command line. RunFilesFor takes the path separator as an argument, so
 * Windows and Unix paths are both tested on one machine. Nothing is run and no file is touched:
 * the tests compare strings only.
 */
#include <QTest>

#include "core/run/RunCommand.h"

using namespace RunCommand;

class TestRunCommand : public QObject {
    Q_OBJECT
  private slots:
    void files_data();
    void files();
    void commandLine_data();
    void commandLine();
    void argumentsStayWhole();
};

void TestRunCommand::files_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("backup");
    for (const QString& sep : {QStringLiteral("\\"), QStringLiteral("/")}) {
        // Rows are written with backslashes, and p turns them into the separator under test, so
        // both kinds share one set of rows.
        const auto p = [&](QString s) { return s.replace(u'\\', sep[0]); };
        // The separator goes into the row's name, so that a failure shows which kind of path it
        // was.
        const QByteArray tag = sep == u'/' ? "/ " : "\\ ";
        QTest::newRow(tag + "plain") << p("C:\\Runs\\Dam1.dat") << sep << p("C:\\Runs\\Dam1.dat")
                                     << p("C:\\Runs\\") << "Dam1.dat"
                                     << "Dam1.out"
                                     << "Dam1.bak";
        QTest::newRow(tag + "blank in name")
            << p("C:\\Runs\\Dam 2.dat") << sep << p("C:\\Runs\\Dam_2.dat") << p("C:\\Runs\\")
            << "Dam_2.dat"
            << "Dam_2.out"
            << "Dam_2.bak";
        // Only the file name has its blanks replaced; the folder must stay as it is on disk.
        QTest::newRow(tag + "blank in folder")
            << p("C:\\My Runs\\Dam1.dat") << sep << p("C:\\My Runs\\Dam1.dat") << p("C:\\My Runs\\")
            << "Dam1.dat"
            << "Dam1.out"
            << "Dam1.bak";
        QTest::newRow(tag + "no extension")
            << p("C:\\Runs\\RUN1") << sep << p("C:\\Runs\\RUN1") << p("C:\\Runs\\") << "RUN1"
            << "RUN1.out"
            << "RUN1.bak";
        // The dot belongs to the folder, so RUN has no extension and .out is added to the whole
        // name.
        QTest::newRow(tag + "dot in folder")
            << p("C:\\v1.d\\RUN") << sep << p("C:\\v1.d\\RUN") << p("C:\\v1.d\\") << "RUN"
            << "RUN.out"
            << "RUN.bak";
        // Only the last extension is exchanged: "a b.v2.dat" has the base a_b.v2 and the output
        // a_b.v2.out.
        QTest::newRow(tag + "two dots") << p("C:\\R\\a b.v2.dat") << sep << p("C:\\R\\a_b.v2.dat")
                                        << p("C:\\R\\") << "a_b.v2.dat"
                                        << "a_b.v2.out"
                                        << "a_b.v2.bak";
    }
}

void TestRunCommand::files() {
    QFETCH(QString, label);
    QFETCH(QString, sep);
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, backup);
    const RunFiles f = RunFilesFor(label, sep[0]);
    QCOMPARE(f.path, path);
    QCOMPARE(f.folder, folder);
    QCOMPARE(f.input(), input);
    QCOMPARE(f.output(), output);
    // The DSS name needs no column of its own, as it is the base with a fixed extension.
    QCOMPARE(f.dss(), f.base + ".dss");
    QCOMPARE(f.backup(), backup);
}

void TestRunCommand::commandLine_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "C:\\Runs\\Dam1.dat"
                           << "C:\\Model\\hec1.exe INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss";
    QTest::newRow("blank in name")
        << "C:\\Runs\\Dam 2.dat"
        << "C:\\Model\\hec1.exe INPUT=Dam_2.dat OUTPUT=Dam_2.out DSS=Dam_2.dss";
    QTest::newRow("blank in folder")
        << "C:\\My Runs\\Dam1.dat"
        << "C:\\Model\\hec1.exe INPUT=Dam1.dat OUTPUT=Dam1.out DSS=Dam1.dss";
    QTest::newRow("no extension") << "C:\\Runs\\RUN1"
                                  << "C:\\Model\\hec1.exe INPUT=RUN1 OUTPUT=RUN1.out DSS=RUN1.dss";
}

void TestRunCommand::commandLine() {
    QFETCH(QString, label);
    QFETCH(QString, expected);
    const RunFiles f = RunFilesFor(label, u'\\');
    // The arguments hold bare file names without the folder, so HEC-1 has to be started in the
    // deck's folder. That is also why a blank in the folder needs no quoting here.
    QCOMPARE(Hec1CommandLine(DefaultHec1Path(QStringLiteral("C:\\Model\\")), f), expected);
}

void TestRunCommand::argumentsStayWhole() {
    // Blanks become underscores, while the semicolon, dollar sign, brackets and quotes stay as
    // they are. There must be exactly three arguments, each beginning with its keyword, so the
    // leading dash of "-x" never begins one.
    const RunFiles f = RunFilesFor(QStringLiteral("/r/-x;$(rm y) \"q\".dat"), u'/');
    QCOMPARE(Hec1Arguments(f),
             QStringList({"INPUT=-x;$(rm_y)_\"q\".dat", "OUTPUT=-x;$(rm_y)_\"q\".out",
                          "DSS=-x;$(rm_y)_\"q\".dss"}));
}

// No application object is made, so a test added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestRunCommand)
#include "tst_runcommand.moc"
