// Comparing two runs: the stations' peaks side by side from two outputs, and what changed in
// the deck card by card and field by field, named by the card catalogue.

#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"
#include "core/catalogue/Catalogue.h"
#include "core/results/OutputReader.h"
#include "core/runs/CompareCommand.h"
#include "core/runs/DeckDifference.h"
#include "core/runs/RunComparison.h"

namespace {

// Feeds fixed outputs and small decks to the comparison code and checks the exact lines, CSV bytes
// and exit statuses that come back. Some station checks go through RunsCommand::Compare as a
// command would; others call CompareRuns, CompareOutputs or DiffDecks directly, so that a single
// step can be tested alone. QtTest calls initTestCase before the other functions, and they need
// that: it writes raised.out and loads the catalogue. One temporary folder serves the whole run,
// so a file or history name used by one function must not clash with another's.
QString Fixture(const QString& name) {
    return QStringLiteral(BRIMWELL_RESULTS_FIXTURES "/") + name;
}

// one-station.out with SUB1's peak raised from 812 to 1015 at 1.75 hours.
QByteArray RaisedPeak() {
    QByteArray b = ReadBytes(Fixture("one-station.out"));
    // Both texts are 32 characters long: 1015 is one digit wider than 812 and takes one blank
    // fewer before it, so whatever follows on the line keeps its column.
    const QByteArray from = "SUB1            812.        1.50";
    // Replacing a text that is absent returns the bytes unchanged, so the fixture's exact spacing
    // is checked first.
    Q_ASSERT(b.contains(from));
    return b.replace(from, "SUB1           1015.        1.75");
}

}  // namespace

class TestRunComparison : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void compareCommand_data();
    void compareCommand();
    void duplicateStationsPairInOrder();
    void csvTable();
    void deckDifference_data();
    void deckDifference();
    void keptRunsCompared();
    void stationNamesInTheDecksCodePage();
    void namesPaddedToTheirWidth_data();
    void namesPaddedToTheirWidth();

  private:
    // Shared by the whole test object, and removed with its contents when that object goes.
    QTemporaryDir m_tmp;
    // Filled once by initTestCase; deckDifference takes names such as STORM and CRVNBR from it.
    Catalogue m_catalogue;
};

void TestRunComparison::initTestCase() {
    QVERIFY(m_tmp.isValid());
    WriteBytes(m_tmp.filePath("raised.out"), RaisedPeak());
    m_catalogue = Catalogue::ReadFile(QStringLiteral(BRIMWELL_DATA "/COEDHEC1.HPG"));
    // With an empty catalogue the differences would still be found but not named, and the expected
    // lines of deckDifference would fail for a reason hard to see there.
    QVERIFY(m_catalogue.count() > 100);
}

void TestRunComparison::compareCommand_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("err");  // a part of the message
    const QString raised = m_tmp.filePath("raised.out");
    QTest::newRow("same stations, a peak raised")
        << Fixture("one-station.out") << raised << 0
        << QStringList{"SUB1            812       1015       +203   +25.0%     1.5    1.75"}
        << QString();
    QTest::newRow("stations added")
        << Fixture("one-station.out") << Fixture("combining.out") << 0
        << QStringList{"SUB1            812        812          0     0.0%     1.5     1.5",
                       "SUB2              -        702          -        -       -    1.25  only "
                       "in the later run",
                       "CP1               -       1480          -        -       -     1.5  only "
                       "in the later run"}
        << QString();
    // RCH1 is routed in the one, RES1 a reservoir in the other.
    QTest::newRow("a station gone, another new")
        << Fixture("routing.out") << Fixture("reservoir.out") << 0
        << QStringList{"SUB1            812        812          0     0.0%     1.5     1.5",
                       "RCH1            660          -          -        -    1.75       -  only "
                       "in the earlier run",
                       "RES1              -        300          -        -       -    2.25  only "
                       "in the later run"}
        << QString();
    QTest::newRow("other units") << Fixture("one-station.out") << Fixture("metric.out") << 1
                                 << QStringList() << "the units differ";
    QTest::newRow("no runoff summary") << Fixture("no-summary.out") << Fixture("one-station.out")
                                       << 1 << QStringList() << "has no runoff summary";
    QTest::newRow("missing file") << Fixture("one-station.out") << m_tmp.filePath("none.out") << 1
                                  << QStringList() << "no such file";
    QTest::newRow("a folder") << Fixture("one-station.out") << m_tmp.path() << 1 << QStringList()
                              << "is a folder, not an output file";
}

void TestRunComparison::compareCommand() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    QString o, e;
    QTextStream os(&o), es(&e);
    // Two output paths and no run selections, so nothing is looked up by deck. The store on "h" is
    // only there to fill the argument; no test here keeps a run in it.
    QCOMPARE(RunsCommand::Compare({a, b}, {}, {}, RunStore(m_tmp.filePath("h")), os, es), status);
    os.flush();
    es.flush();
    // Skipping empty parts drops the piece after the last line end, and turns an empty output into
    // an empty list, which is what the failing rows expect.
    QCOMPARE(o.split('\n', Qt::SkipEmptyParts), out);
    // A row without an expected message demands that nothing was written to the error stream, not
    // merely that the status is 0.
    if (err.isEmpty())
        QCOMPARE(e, QString());
    else
        QVERIFY2(e.startsWith("brimwell: ") && e.contains(err), qPrintable(e));
}

void TestRunComparison::duplicateStationsPairInOrder() {
    // The time of peak is the same in each row, so the pairs can only be told apart by station and
    // peak.
    auto row = [](const char* name, double peak) {
        SummaryRow r;
        r.station = name;
        r.peakFlow = peak;
        r.peakTime = 1;
        return r;
    };
    RunoffSummary a, b;
    a.units = b.units = UnitSystem::English;
    // The n-th X of the one run pairs with the n-th X of the other: 100 with 150, then 200 with
    // 100. The third X, of 50, has no partner left.
    a.rows = {row("X", 100), row("Y", 0), row("X", 200)};
    b.rows = {row("Y", 10), row("X", 150), row("X", 100), row("X", 50)};
    const RunComparison c = CompareRuns(a, b);
    QVERIFY(c.comparable);
    QCOMPARE(c.rows.size(), size_t(4));
    // The rows follow the later run's order, so Y comes first although the earlier run begins with
    // X.
    QCOMPARE(c.rows[0].station, QString("Y"));
    QCOMPARE(c.rows[0].change, std::optional<double>(10));
    QCOMPARE(c.rows[0].percent, std::nullopt);  // no percent of a zero peak
    // From 100 to 150 is +50%; the next pair, 200 to 100, is -50%. Had the peaks been paired by
    // value, 100 with 100, neither figure would come out.
    QCOMPARE(c.rows[1].percent, std::optional<double>(50));
    QCOMPARE(c.rows[2].percent, std::optional<double>(-50));
    QCOMPARE(c.rows[3].in, StationComparison::In::LaterOnly);
}

void TestRunComparison::csvTable() {
    RunOutput a = ReadRunOutput(ReadBytes(Fixture("routing.out")));
    RunOutput b = ReadRunOutput(ReadBytes(Fixture("reservoir.out")));
    const QByteArray csv = ComparisonCsv(CompareOutputs(a, b));
    QCOMPARE(csv,
             QByteArray("station,peak A,peak B,change,percent,time of peak A,time of peak B,flow "
                        "unit,note\r\n"
                        "SUB1,812,812,0,0.00,1.5,1.5,cfs,\r\n"
                        "RCH1,660,,,,1.75,,cfs,only in the earlier run\r\n"
                        "RES1,,300,,,,2.25,cfs,only in the later run\r\n"));
    // "--csv -": the table on standard output, the lines on standard error.
    QString o, e;
    QTextStream os(&o), es(&e);
    QCOMPARE(RunsCommand::Compare({Fixture("routing.out"), Fixture("reservoir.out")}, {}, "-",
                                  RunStore(m_tmp.filePath("h")), os, es),
             0);
    os.flush();
    es.flush();
    QCOMPARE(o.toUtf8(), csv);
    QVERIFY2(e.startsWith("SUB1            812        812"), qPrintable(e));
    QVERIFY(!QFileInfo::exists("-"));
}

void TestRunComparison::deckDifference_data() {
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QStringList>("later");
    QTest::addColumn<QStringList>("lines");
    const QStringList deck = {"ID  TEST", "IT    15  01JAN90    1200     100",
                              "KK  SUB1", "BA   1.2",
                              "PB  3.80", "LS     0    75",
                              "UD  0.5",  "ZZ"};
    QTest::newRow("the same") << deck << deck << QStringList();
    QStringList pb = deck;
    pb[4] = "PB  4.10";
    QTest::newRow("a field") << deck << pb
                             << QStringList{"line 5 PB (STORM, field 1): 3.80 -> 4.10"};
    QStringList ls = deck;
    ls[5] = "LS     0    80    12";
    QTest::newRow("two fields of one card")
        << deck << ls
        << QStringList{"line 6 LS (CRVNBR, field 2): 75 -> 80",
                       "line 6 LS (RTIMP, field 3): blank -> 12"};
    QStringList inserted = deck;
    inserted.insert(7, "KK  POND2");
    inserted.insert(8, "RS     1  STOR");
    inserted.insert(9, "SV     0    10");
    QTest::newRow("cards inserted")
        << deck << inserted << QStringList{"lines 8-10 inserted (KK POND2 ...)"};
    QStringList removed = deck;
    removed.removeAt(3);
    QTest::newRow("a card removed") << deck << removed << QStringList{"line 4 removed"};
    QStringList title = deck;
    title[2] = "KK  SUB9";
    QTest::newRow("a station renamed") << deck << title << QStringList{"line 3 KK: SUB1 -> SUB9"};
    QStringList other = deck;
    other[3] = "BF   1.2";
    QTest::newRow("another card in its place")
        << deck << other << QStringList{"line 4 changed: BA 1.2 -> BF 1.2"};
    // Blanks at the end of a line are no change; other spacing of the same values is one.
    QStringList spaced = deck;
    spaced[4] = "PB  3.80    ";
    QTest::newRow("trailing blanks") << deck << spaced << QStringList();
    // A long deck changed at both ends: the lines between are no change.
    QStringList big{"ID  TEST"};
    for (int i = 0; i < 1500; ++i)
        big << QStringLiteral("KK  S%1").arg(i, 4, 10, QChar(u'0')) << "BA   1.2";
    big << "ZZ";
    QStringList bigChanged = big;
    bigChanged[0] = "ID  CHANGED";
    bigChanged[3000] = "BA   1.5";
    QTest::newRow("a long deck changed at both ends")
        << big << bigChanged
        << QStringList{"line 1 ID: TEST -> CHANGED", "line 3001 BA (TAREA, field 1): 1.2 -> 1.5"};
    // A card put in near the top moves every line after it: only the insert and the change
    // near the end are told.
    QStringList bigInserted = big;
    bigInserted.insert(2, "KM  NEW NOTE");
    bigInserted[2991] = "BA   1.5";
    QTest::newRow("a long deck, a card put in near the top")
        << big << bigInserted
        << QStringList{"line 3 inserted (KM NEW NOTE)",
                       "line 2992 BA (TAREA, field 1): 1.2 -> 1.5"};
    QStringList free = {"*FREE", "PB,3.80,1"};
    QTest::newRow("free format") << free << QStringList{"*FREE", "PB,4.10,1"}
                                 << QStringList{"line 2 PB (STORM, field 1): 3.80 -> 4.10"};
}

void TestRunComparison::deckDifference() {
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, later);
    QFETCH(QStringList, lines);
    const std::vector<DeckDifference> d = DiffDecks(earlier, later, m_catalogue);
    QCOMPARE(DifferenceLines(d), lines);
    // Unnamed without a catalogue, but found all the same.
    QCOMPARE(DiffDecks(earlier, later, Catalogue()).size(), d.size());
}

void TestRunComparison::keptRunsCompared() {
    // Two kept runs of one deck, selected as -1 and -2 in either order: the earlier is A.
    RunStore history(m_tmp.filePath("kept"));
    // The deck file itself is never written: the history is found by the deck's path alone.
    const QString deck = m_tmp.filePath("Dam.dat");
    const QDateTime t0(QDate(2026, 5, 6), QTime(9, 30));
    // The second run is 600 seconds after the first, at 09:40, and uses the raised.out that
    // initTestCase wrote.
    for (const auto& [file, t] : {std::pair{Fixture("one-station.out"), t0},
                                  std::pair{m_tmp.filePath("raised.out"), t0.addSecs(600)}}) {
        RunToKeep r;
        r.deckPath = deck;
        r.time = t;
        r.outputFile = file;
        QVERIFY(history.keep(r, nullptr, nullptr));
    }
    for (const QStringList& runs : {QStringList{"-1", "-2"}, QStringList{"-2", "-1"}}) {
        QString o, e;
        QTextStream os(&o), es(&e);
        QCOMPARE(RunsCommand::Compare({deck}, runs, {}, history, os, es), 0);
        os.flush();
        QVERIFY2(o.startsWith("SUB1            812       1015       +203   +25.0%"), qPrintable(o));
    }
    QString o, e;
    QTextStream os(&o), es(&e);
    // Asking for a run the history does not hold gives status 2, while outputs that cannot be read
    // or compared give 1.
    QCOMPARE(RunsCommand::Compare({deck}, {"-1", "-3"}, {}, history, os, es), 2);
    es.flush();
    QVERIFY2(e.contains("has no kept run -3 (it has 2)"), qPrintable(e));
    // The history lists them newest first.
    QCOMPARE(RunsCommand::History(deck, history, os, es), 0);
    os.flush();
    // The same stream served the failed comparison above, so this also shows that it printed no
    // rows.
    QCOMPARE(o.split('\n', Qt::SkipEmptyParts),
             QStringList({"2026-05-06 09:40  normal end  SUB1 1015 cfs at 1.75 h",
                          "2026-05-06 09:30  normal end  SUB1 812 cfs at 1.5 h"}));
}

// An output of a Shift_JIS deck: its station SUB1 named 千代 (four bytes, as wide as SUB1).
void TestRunComparison::stationNamesInTheDecksCodePage() {
    const QByteArray chiyo = "\x90\xe7\x91\xe3";
    const QString a = m_tmp.filePath("chiyo-a.out"), b = m_tmp.filePath("chiyo-b.out");
    // Each SUB1 in the file is replaced, in the hydrograph tables as well as in the summary.
    WriteBytes(a, ReadBytes(Fixture("one-station.out")).replace("SUB1", chiyo));
    // The peak is raised before the name is replaced, because RaisedPeak looks for the text SUB1.
    WriteBytes(b, RaisedPeak().replace("SUB1", chiyo));
    const DeckCodec sjis = *DeckCodec::ForName(QStringLiteral("Shift_JIS"));

    // The reader does not know the code page and turns each byte into one Latin-1 character.
    // RecodeRunOutput then makes the real name of those four characters, in the summary and in the
    // tables alike.
    RunOutput read = ReadRunOutput(ReadBytes(a));
    QVERIFY(read.summary && !read.summary->rows.empty());
    QCOMPARE(read.summary->rows.front().station, QString::fromLatin1(chiyo));
    RecodeRunOutput(read, sjis);
    QCOMPARE(read.summary->rows.front().station, u"千代"_qs);
    for (const HydrographTable& t : read.hydrographs) QCOMPARE(t.station, u"千代"_qs);

    // With a default codec the name stays as its Latin-1 characters, but the stations still pair
    // and the figures are the same.
    for (const bool withCodec : {true, false}) {
        QString o, e;
        QTextStream os(&o), es(&e);
        QCOMPARE(RunsCommand::Compare({a, b}, {}, {}, RunStore(m_tmp.filePath("h")), os, es,
                                      withCodec ? sjis : DeckCodec()),
                 0);
        os.flush();
        QVERIFY2(o.startsWith(withCodec ? u"千代"_qs : QString::fromLatin1(chiyo)), qPrintable(o));
        QVERIFY2(o.contains(QStringLiteral("+203")), qPrintable(o));
    }
}

void TestRunComparison::namesPaddedToTheirWidth_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");  // those it fills in a terminal
    QTest::newRow("ascii in sjis") << "Shift_JIS"
                                   << "SUB1" << 4;
    // Each kanji fills two columns, so two characters take four; half-width kana take one each,
    // and the voicing mark counts as a character of its own, which makes five in the next row.
    QTest::newRow("kanji") << "Shift_JIS" << u"千代"_qs << 4;
    QTest::newRow("half-width kana") << "Shift_JIS" << u"ｾﾝﾀﾞｲ"_qs << 5;
    QTest::newRow("kanji and kana") << "Shift_JIS" << u"川ｶﾜ"_qs << 4;
    QTest::newRow("hangul") << "EUC-KR" << u"서울"_qs << 4;
    // Four characters and four columns, though the name takes six bytes in UTF-8: padding by those
    // bytes would be wrong.
    QTest::newRow("latin-1") << "ISO-8859-1" << u"ÉTÉ1"_qs << 4;
}

void TestRunComparison::namesPaddedToTheirWidth() {
    QFETCH(QString, codec);
    QFETCH(QString, name);
    QFETCH(int, columns);
    RunComparison c = CompareOutputs(ReadRunOutput(ReadBytes(Fixture("one-station.out"))),
                                     ReadRunOutput(RaisedPeak()));
    QVERIFY(c.comparable && c.rows.size() == 1 && c.rows[0].station == u"SUB1");
    const QString plain = ComparisonLines(c).front();
    // Only the name is changed in the finished comparison, so any difference from the plain line
    // comes from the padding.
    c.rows[0].station = name;
    const QStringList lines = ComparisonLines(c, *DeckCodec::ForName(codec));
    // The name has eight columns to itself: four filled leave four blanks, and the five of the
    // half-width kana leave three.
    QCOMPARE(lines.size(), 1);
    // The values start in the same terminal column as after SUB1.
    QCOMPARE(lines.front(), name + QString(8 - columns, u' ') + plain.mid(8));
    // The CSV carries the name in UTF-8 and without padding, whatever the deck's code page.
    QVERIFY2(ComparisonCsv(c).contains("\r\n" + name.toUtf8() + ",812,1015,"),
             ComparisonCsv(c).constData());
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestRunComparison)
#include "tst_runcomparison.moc"
