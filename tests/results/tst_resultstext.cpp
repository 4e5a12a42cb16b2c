// Peak changes between runs, and the CSV the exports write.

#include <QtTest>

#include "CsvRead.h"
#include "core/results/Csv.h"
#include "core/results/ResultsText.h"
#include "core/results/SummaryChange.h"

namespace {

// Checks how single values and changes are written as text, how two summaries are paired station
// by station, and how summaries and hydrographs come out as CSV. Each comparison is flattened to
// short strings, so an expected result reads as one line per station. The CSV is read back through
// ReadCsv before it is checked, which tests the quoting and the contents together. Slots ending in
// _data fill a table that Qt Test feeds, row by row, to the slot of the same name. The slots share
// no state and can run in any order.
SummaryRow Row(const QString& station, std::optional<double> peak, std::optional<double> time) {
    SummaryRow r;
    r.station = station;
    r.peakFlow = peak;
    r.peakTime = time;
    return r;
}

// "STATION flow time" per row, "new" for a new station, "-" for what cannot be compared.
QStringList Changes(const RunoffSummary& now, const SummaryChanges& c) {
    QStringList s;
    for (size_t i = 0; i < c.rows.size(); ++i) {
        const PeakChange& p = c.rows[i];
        const auto v = [](const std::optional<double>& x) {
            return x ? ChangeText(x) : QStringLiteral("-");
        };
        // A new station gives a single word after its name, as in "NEW1 new". One that was paired
        // gives flow and then time, as in "SUB1 +88 0".
        s << now.rows[i].station + u' ' +
                 (p.isNew ? QStringLiteral("new") : v(p.flow) + u' ' + v(p.time));
    }
    return s;
}

}  // namespace

// Lets a test data column hold a whole summary. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RunoffSummary)

class TestResultsText : public QObject {
    Q_OBJECT
  private slots:
    void valueText_data();
    void valueText();
    void printedValues();
    void changes_data();
    void changes();
    void csvField_data();
    void csvField();
    void summaryCsv();
    void hydrographsCsv();
};

// Values are written as Qt writes them with 12 significant digits, whichever way is taken.
void TestResultsText::valueText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 812.0 << "812";
    QTest::newRow("decimals") << 13.5 << "13.5";
    QTest::newRow("negative") << -0.25 << "-0.25";
    QTest::newRow("not exact in binary") << 0.1 << "0.1";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("twelve digits") << 123456789012.0 << "123456789012";
    // The exponent, 12, has reached the precision of 12 digits, so the 'g' format leaves plain
    // notation and the last digit, 3, is rounded away.
    QTest::newRow("thirteen digits: an exponent") << 1234567890123.0 << "1.23456789012e+12";
    // The first twelve digits are 727849189516 and the rest is exactly 500. The tie goes up to
    // ...517, where rounding half to even would stay at ...516.
    QTest::newRow("a tie at the twelfth digit") << 727849189516500.0 << "7.27849189517e+14";
    QTest::newRow("small") << 0.00001 << "1e-05";
    QTest::newRow("rounded to twelve digits") << 2.0 / 3.0 << "0.666666666667";
}

void TestResultsText::valueText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ValueText(value), text);
    // Checking against Qt as well as the written text catches a wrong expectation in the table,
    // not just a wrong ValueText.
    QCOMPARE(ValueText(value), QString::number(value, 'g', 12));
}

// Every value an output prints with up to three decimals, and the changes between them.
void TestResultsText::printedValues() {
    for (int k = -20000; k <= 200000; ++k)
        for (const double v : {k / 1.0, k / 10.0, k / 100.0, k / 1000.0}) {
            QCOMPARE(ValueText(v), QString::number(v, 'g', 12));
            // Subtracting 13.57 leaves binary noise: 13.6 gives a little under 0.03, and rounding
            // to six decimals turns that into "+0.03". At 13.57 itself the change is 0 and takes
            // no sign.
            const double change = v - 13.57;
            const double r = std::round(change * 1e6) / 1e6;
            // A negative number brings its own minus, so a sign is added only above zero.
            // Replacing r == 0 by 0.0 drops the minus that a tiny negative change keeps after
            // rounding.
            QCOMPARE(ChangeText(change), (r > 0 ? QStringLiteral("+") : QString()) +
                                             QString::number(r == 0 ? 0.0 : r, 'g', 12));
        }
}

void TestResultsText::changes_data() {
    QTest::addColumn<RunoffSummary>("earlier");
    QTest::addColumn<RunoffSummary>("now");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<bool>("comparable");

    RunoffSummary a;
    a.units = UnitSystem::English;
    // The later cases copy this run and edit it by index: 0 is SUB1, 1 is RCH1 and 2 is CP1.
    a.rows = {Row("SUB1", 812, 1.5), Row("RCH1", 660, 1.75), Row("CP1", 1480, 1.5)};
    QTest::newRow("the same run") << a << a << QStringList{"SUB1 0 0", "RCH1 0 0", "CP1 0 0"}
                                  << QStringList{} << true;

    RunoffSummary b = a;
    b.rows[0].peakFlow = 900;
    b.rows[1].peakTime = 1.5;  // earlier peak: a negative change
    b.rows[2].peakFlow = 1480.4;
    QTest::newRow("peaks moved") << a << b
                                 << QStringList{"SUB1 +88 0", "RCH1 0 -0.25", "CP1 +0.4 0"}
                                 << QStringList{} << true;

    RunoffSummary c = a;
    // With RCH1 erased, CP1 moves from row 2 to row 1. It must still show "0 0", which holds only
    // if stations pair by name and not by position.
    c.rows.erase(c.rows.begin() + 1);
    c.rows.push_back(Row("NEW1", 10, 1));
    QTest::newRow("a station added and one gone")
        << a << c << QStringList{"SUB1 0 0", "CP1 0 0", "NEW1 new"} << QStringList{"RCH1"} << true;

    RunoffSummary d = a;
    // One missing value blanks its own change only: the time of SUB1 is still compared, and the
    // station does not count as new.
    d.rows[0].peakFlow.reset();
    QTest::newRow("a peak not read is no change")
        << a << d << QStringList{"SUB1 - 0", "RCH1 0 0", "CP1 0 0"} << QStringList{} << true;

    RunoffSummary e = a;
    e.units = UnitSystem::Metric;
    QTest::newRow("other units: nothing compared")
        << a << e << QStringList{"SUB1 - -", "RCH1 - -", "CP1 - -"} << QStringList{} << false;

    // A station that appears twice pairs in order; the second of the earlier run is gone.
    RunoffSummary f;
    f.rows = {Row("S", 100, 1), Row("S", 200, 2)};
    RunoffSummary g;
    // The single S pairs with the first S of the other run: 150 - 100 is +50. The other way round,
    // 100 - 150 is -50 and the second S, at 200, finds no partner and is new.
    g.rows = {Row("S", 150, 1)};
    QTest::newRow("a repeated station")
        << f << g << QStringList{"S +50 0"} << QStringList{"S"} << true;
    QTest::newRow("a repeated station, the other way")
        << g << f << QStringList{"S -50 0", "S new"} << QStringList{} << true;
}

void TestResultsText::changes() {
    QFETCH(RunoffSummary, earlier);
    QFETCH(RunoffSummary, now);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, gone);
    QFETCH(bool, comparable);
    const SummaryChanges c = CompareSummaries(earlier, now);
    // The sizes are compared first because Changes() indexes now.rows by the position in c.rows. A
    // mismatch ends the test before a row past the end is read.
    QCOMPARE(c.rows.size(), now.rows.size());
    QCOMPARE(Changes(now, c), rows);
    QCOMPARE(c.gone, gone);
    QCOMPARE(c.comparable, comparable);
}

void TestResultsText::csvField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << "SUB1" << QByteArray("SUB1");
    QTest::newRow("empty") << "" << QByteArray("");
    QTest::newRow("comma") << "Peak, max" << QByteArray("\"Peak, max\"");
    // The quote inside is doubled and the whole field is then put in quotes.
    QTest::newRow("quote") << "6\" pipe" << QByteArray("\"6\"\" pipe\"");
    QTest::newRow("line end") << "a\nb" << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return") << "a\rb" << QByteArray("\"a\rb\"");
    QTest::newRow("blanks stay") << " a " << QByteArray(" a ");
    QTest::newRow("beyond ASCII in UTF-8") << QString::fromLatin1("\xb0") << QByteArray("\xc2\xb0");
}

void TestResultsText::csvField() {
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(Csv::Field(text), field);
    // Every field reads back as written.
    bool ok = false;
    const auto back = ReadCsv(Csv::Record({text, text}), &ok);
    QVERIFY(ok);
    QCOMPARE(back, (QList<QStringList>{{text, text}}));
}

void TestResultsText::summaryCsv() {
    RunoffSummary s;
    s.units = UnitSystem::Metric;
    s.rows = {Row("SUB1", 23, 1.5), Row("A,B", 7.25, 2), Row("RES1", 3, 4)};
    s.rows[2].operation = Operation::RoutedTo;
    s.rows[2].maxStage = 525;
    s.rows[2].maxStageTime = 4.25;
    RunoffSummary earlier = s;
    earlier.rows[0].peakFlow = 20;
    // RES1 is dropped from the earlier run, so it has to come out as new in this one.
    earlier.rows.pop_back();
    const SummaryChanges c = CompareSummaries(earlier, s);

    bool ok = false;
    // The order {2, 0, 1} writes RES1, SUB1, then A,B. The changes are still indexed by the
    // summary's own rows, so each must follow its station through the reordering.
    const auto back = ReadCsv(SummaryCsv(s, &c, {2, 0, 1}), &ok);
    QVERIFY(ok);
    QCOMPARE(back.size(), 4);
    QCOMPARE(back[0], SummaryHeads(UnitSystem::Metric, true));
    QCOMPARE(back[0][2], QStringLiteral("Peak flow (m3/s)"));
    QCOMPARE(back[0][7], QStringLiteral("Basin area (sq km)"));
    // Columns 4 to 7 have no value here and stay as empty fields, which keeps the stage in column
    // 8.
    QCOMPARE(back[1], (QStringList{"ROUTED TO", "RES1", "3", "4", "", "", "", "", "525", "4.25",
                                   "new", "new"}));
    QCOMPARE(back[2][1], QStringLiteral("SUB1"));
    QCOMPARE(back[2].mid(10), (QStringList{"+3", "0"}));
    QCOMPARE(back[3][1], QStringLiteral("A,B"));
    QCOMPARE(back[3][2], QStringLiteral("7.25"));

    // Without an earlier run there are no change columns; without an order, the output's.
    const auto plain = ReadCsv(SummaryCsv(s, nullptr), &ok);
    QVERIFY(ok);
    QCOMPARE(plain[0].size(), 10);
    QCOMPARE(plain[1][1], QStringLiteral("SUB1"));
    QCOMPARE(plain[3][1], QStringLiteral("RES1"));
}

void TestResultsText::hydrographsCsv() {
    const auto at = [](int h, int m) {
        // Hours may run past 23: at(24, 0) is midnight of 1 January and at(25, 30) is 01:30 that
        // day.
        return QDateTime(QDate(1999, 12, 31), QTime(0, 0), Qt::UTC).addSecs(h * 3600 + m * 60);
    };
    Hydrograph a;
    a.station = "SUB1";
    a.ordinates = {{1, at(23, 0), 5, {}, {}}, {2, at(24, 0), 6, {}, {}}};
    Hydrograph b;
    b.station = "SUB1";
    b.plan = "1";
    b.ratio = "0.50";
    // The ordinate numbers start at 1 again although this hydrograph begins an hour later, so rows
    // can only be matched by time. The result has the union of the times: 2300 from a, 0000 from
    // both and 0130 from b, with an empty field where one has no ordinate.
    b.ordinates = {{1, at(24, 0), 3, {}, {}}, {2, at(25, 30), 4.5, {}, {}}};
    bool ok = false;
    const auto back = ReadCsv(HydrographsCsv({a, b}, UnitSystem::English), &ok);
    QVERIFY(ok);
    QCOMPARE(back, (QList<QStringList>{{"Day", "Month", "Time", "SUB1 flow (cfs)",
                                        "SUB1 plan 1 ratio 0.50 flow (cfs)"},
                                       {"31", "DEC", "2300", "5", ""},
                                       {"1", "JAN", "0000", "6", "3"},
                                       {"1", "JAN", "0130", "", "4.5"}}));
}

QTEST_GUILESS_MAIN(TestResultsText)
#include "tst_resultstext.moc"
