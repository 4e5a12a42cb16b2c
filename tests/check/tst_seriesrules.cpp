// The checks of series and stations: each rule on small decks and their near misses, the
// decks of a falling pattern, unequal reservoir series, a falling elevation and a runoff station
// without a loss card beside their valid twins, and the same findings after edits as from a
// check of the whole deck; the numbers the line analysis reads for the series checks, in each
// form a value takes, against the series checks reading them alone.

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

#include "CheckSupport.h"
#include "core/check/SeriesCheck.h"
#include "core/document/DeckFile.h"

using Check::Finding;

namespace {

// Checks small decks, built from a common start plus a few cards, for the findings of the series
// and station rules, and holds the ways to reach those findings against one another. The tables of
// the rules fill deck and expected; compare() closes the deck with ZZ, checks it and keeps the
// five rules at issue. Later tests set SeriesCheck alone beside DeckChecker, and an updated
// checker beside a new one. Since an expected finding names its line, the rows depend on the
// length of the shared starts: two lines here.
const QByteArray kJob = "ID  SERIES\nIT    15 01JAN99    1200     300\n";
// A runoff station, lines 3-7, given precipitation.
const QByteArray kRunoff = kJob + "KK  SUB1\nBA  1.25\nPB  4.20\nLS     0      75\nUD  1.10\n";
// A reservoir station from line 8 (KK), its RS on line 9: series from line 10.
const QByteArray kDam = kRunoff + "KK   DAM\nRS     1    ELEV     520\n";

// Drops the findings of other rules, so an empty expectation in the tables means none of these
// five, not a deck without findings. A pattern with X.25 in it may still be reported under another
// rule.
QStringList SeriesOnly(const QList<Finding>& found) {
    static const QStringList rules{"series-decreasing", "series-not-increasing",
                                   "series-pair-count", "series-count", "runoff-incomplete"};
    QList<Finding> mine;
    for (const Finding& f : found)
        if (rules.contains(f.rule)) mine.append(f);
    return Short(mine);
}

}  // namespace

// The slot of each rule calls compare(), which reads the row of whichever slot is running. A new
// rule needs its pair of slots here and its name in the list of SeriesOnly, or its findings are
// dropped unseen.
class TestSeriesRules : public QObject {
    Q_OBJECT
  private slots:
    void decreasing_data();
    void decreasing() { compare(); }
    void notIncreasing_data();
    void notIncreasing() { compare(); }
    void pairCount_data();
    void pairCount() { compare(); }
    void count_data();
    void count() { compare(); }
    void runoffIncomplete_data();
    void runoffIncomplete() { compare(); }
    void heldOutDecks_data();
    void heldOutDecks();
    void valueForms_data();
    void valueForms();
    void updatesAgreeWithAWholeCheck();
    void oneEditReadsOneStation();

  private:
    static void columns() {
        QTest::addColumn<QByteArray>("deck");
        QTest::addColumn<QStringList>("expected");
    }
    static void compare();
};

// ZZ is added at the end, so a row's deck must end in a line break, or ZZ would run into its last
// card.
void TestSeriesRules::compare() {
    QFETCH(QByteArray, deck);
    QFETCH(QStringList, expected);
    const QList<Finding> found = CheckDeck(deck + "ZZ\n");
    QVERIFY2(SeriesOnly(found) == expected, qPrintable(Listed(found)));
}

void TestSeriesRules::decreasing_data() {
    columns();
    QTest::newRow("PC falls") << kRunoff + "PC     0     0.2     0.5     0.4       1\n"
                              << QStringList{"8:1:E:series-decreasing"};
    QTest::newRow("falls on its second card, reported at the first")
        << kRunoff +
               "PC     0     0.1     0.2     0.3     0.4     0.5     0.6     0.7     0.8     "
               "0.9\nPC  0.85       1\n"
        << QStringList{"8:1:E:series-decreasing"};
    // The first card uses two of its ten fields. The empty rest adds no values: taken as zeros, it
    // would make the pattern fall from 0.5 to 0.
    QTest::newRow("near: a short fixed card that another follows")
        << kRunoff + "PC     0     0.5\nPC   0.7       1\n"
        << QStringList{};
    QTest::newRow("free format") << kRunoff + "*FREE\nPC 0 .5 .25 1\n"
                                 << QStringList{"9:1:E:series-decreasing"};
    QTest::newRow("a comment does not end the series") << kRunoff + "PC,0,.5,1\n* THE REST\nPC,.2\n"
                                                       << QStringList{"8:1:E:series-decreasing"};
    QTest::newRow("near: equal values") << kRunoff + "PC     0     0.5     0.5       1\n"
                                        << QStringList{};
    QTest::newRow("near: PI is incremental") << kRunoff + "PI   0.1     0.5     0.2\n"
                                             << QStringList{};
    QTest::newRow("near: a rising pattern over two cards")
        << kRunoff +
               "PC     0     0.1     0.2     0.3     0.4     0.5     0.6     0.7     0.8     "
               "0.9\nPC  0.95       1\n"
        << QStringList{};
    QTest::newRow("near: a value that is no number is another rule's")
        << kRunoff + "PC     0     0.5    X.25       1\n"
        << QStringList{};
    // Joined into one series, the two patterns would fall from 1 to 0 at the second station.
    QTest::newRow("near: two stations' patterns are two series")
        << kRunoff +
               "PC     0       1\nKK  SUB2\nBA  1\nLS     0      75\nUD  1\nPC     0     0.5\n"
        << QStringList{};
}

void TestSeriesRules::notIncreasing_data() {
    columns();
    QTest::newRow("SE falls") << kDam + "SE   520     524     522\n"
                              << QStringList{"10:1:E:series-not-increasing"};
    // Two equal values are enough for a finding here, while a PC pattern may stay level, and so
    // may SQ.
    QTest::newRow("SV stays") << kDam + "SV     0      10      10\n"
                              << QStringList{"10:1:E:series-not-increasing"};
    QTest::newRow("SA falls") << kDam + "SA    10       5\n"
                              << QStringList{"10:1:E:series-not-increasing"};
    QTest::newRow("SQ falls") << kDam + "SQ     0      50      40\n"
                              << QStringList{"10:1:E:series-not-increasing"};
    QTest::newRow("values of more than fifteen digits")
        << kDam + "SE,520,52000000000000000001,5200000000000000000\n"
        << QStringList{"10:1:E:series-not-increasing"};
    QTest::newRow("near: SQ zero below the crest") << kDam + "SQ     0       0       0      50\n"
                                                   << QStringList{};
    QTest::newRow("near: SE rising, free format") << kDam + "SE,520,524,528\n" << QStringList{};
    QTest::newRow("near: a diversion table in any order")
        << kDam + "DI   100      50\nDQ     0      20\n"
        << QStringList{};
}

void TestSeriesRules::pairCount_data() {
    columns();
    QTest::newRow("SV and SQ") << kDam +
                                      "SV     0      35      80\nSQ     0      50     180     400\n"
                               << QStringList{"11:1:E:series-pair-count"};
    QTest::newRow("counted from the first in the deck")
        << kDam + "SQ     0      50     180\nSE   520     524     528     532\n"
        << QStringList{"11:1:E:series-pair-count"};
    QTest::newRow("three series, one short")
        << kDam + "SE   520     524     528\nSQ     0      50     180\nKM  NOTE\nSV     0      35\n"
        << QStringList{"13:1:E:series-pair-count"};
    QTest::newRow("near: a comment inside a series")
        << kDam + "SV     0      35\n* MORE\nSV    80\nSQ     0      50     180\n"
        << QStringList{};
    QTest::newRow("near: equal over two cards")
        << kDam +
               "SE   520     521     522     523     524     525     526     527     528     "
               "529\nSE   530\n"
               "SQ     0      10      20      30      40      50      60      70      80      "
               "90\nSQ   100\n"
        << QStringList{};
    QTest::newRow("near: the next station's series are its own")
        << kDam +
               "SV     0      35      80\nSQ     0      50     180\nKK  DAM2\n"
               "RS     1    STOR       0\nSV     0      35\nSQ     0      50\n"
        << QStringList{};
}

void TestSeriesRules::count_data() {
    columns();
    const QByteArray reach = kRunoff + "KK  REACH\nRD\nRC  0.06    0.04    0.06    2000  0.0010\n";
    // RX has 7 points and RY 8, yet no series-pair-count is expected: each of the two is measured
    // against eight, not against the other.
    QTest::newRow("RX of seven points")
        << reach +
               "RX     0      10      20      30      40      50      60\n"
               "RY    10       8       6       0       0       6       8      10\n"
        << QStringList{"11:1:W:series-count"};
    QTest::newRow("RY of nine points")
        << reach +
               "RX     0      10      20      30      40      50      60      70\n"
               "RY    10       8       6       0       0       6       8      10      12\n"
        << QStringList{"12:1:W:series-count"};
    QTest::newRow("near: eight each")
        << reach +
               "RX     0      10      20      30      40      50      60      70\n"
               "RY    10       8       6       0       0       6       8      10\n"
        << QStringList{};
}

void TestSeriesRules::runoffIncomplete_data() {
    columns();
    QTest::newRow("no loss") << kJob + "KK  SUB1\nBA  1.25\nPB  4.20\nUD  1.10\n"
                             << QStringList{"3:1:W:runoff-incomplete"};
    QTest::newRow("no transform") << kJob + "KK  SUB1\nBA  1.25\nPB  4.20\nLS     0      75\n"
                                  << QStringList{"3:1:W:runoff-incomplete"};
    // SUB1 comes before the first PB, so it has a loss and a transform card but no precipitation.
    // SUB2 has its own and is not reported.
    QTest::newRow("precipitation only further down")
        << kJob +
               "KK  SUB1\nBA  1.25\nLS     0      75\nUD  1.10\n"
               "KK  SUB2\nBA  1.25\nPB  4.20\nLS     0      75\nUD  1.10\n"
        << QStringList{"3:1:W:runoff-incomplete"};
    QTest::newRow("near: precipitation carried from the station before")
        << kRunoff + "KK  SUB2\nBA  1.25\nLS     0      75\nUD  1.10\n"
        << QStringList{};
    QTest::newRow("near: a pattern for the whole job")
        << kJob + "IN    60\nPC     0     0.5       1\nKK  SUB1\nBA  1\nLS     0      75\nUD  1\n"
        << QStringList{};
    QTest::newRow("near: a storm over the job (JD)")
        << kJob + "JD  4.20      10\nKK  SUB1\nBA  1\nLS     0      75\nUD  1\n"
        << QStringList{};
    // The same SUB1 as in the row with precipitation further down. With none in the whole deck the
    // rule stays silent.
    QTest::newRow("near: no precipitation anywhere")
        << kJob + "KK  SUB1\nBA  1.25\nLS     0      75\nUD  1.10\n"
        << QStringList{};
    // A station with neither LS nor UD is not reported; one of the two without the other is, as
    // the first rows show.
    QTest::newRow("near: a BA alone") << kRunoff + "KK  SUB2\nBA  1\n" << QStringList{};
    QTest::newRow("near: a hydrograph given") << kRunoff + "KK  GAGE\nBA  1\nQI    10      20\n"
                                              << QStringList{};
    QTest::newRow("near: a routing station with its area")
        << kRunoff + "KK   RCH\nBA  1\nRM     1     0.5     0.2\nUD  1\n"
        << QStringList{};
    // SUB2 lacks a loss card and would be reported, but the first ZZ ends the reading. The ZZ that
    // compare() adds is a second one.
    QTest::newRow("near: after ZZ nothing is read") << kRunoff + "ZZ\nKK  SUB2\nBA  1\nUD  1\n"
                                                    << QStringList{};
}

void TestSeriesRules::heldOutDecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a falling pattern") << "pc-falls" << QStringList{"7:1:E:series-decreasing"};
    QTest::newRow("SV and SQ of unequal counts")
        << "sv-sq-counts" << QStringList{"12:1:E:series-pair-count"};
    QTest::newRow("a falling elevation")
        << "se-falls" << QStringList{"11:1:E:series-not-increasing"};
    QTest::newRow("a runoff station without a loss card")
        << "runoff-no-loss" << QStringList{"9:1:W:runoff-incomplete"};
}

void TestSeriesRules::heldOutDecks() {
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    const QDir dir(QStringLiteral(BRIMWELL_CHECK_DECKS "/series"));
    Check::DeckChecker checker(ShippedRules());
    const DeckFile::ReadResult deck = DeckFile::ReadDeck(dir.filePath(name + ".dat"));
    QCOMPARE(int(deck.status), int(DeckFile::ReadStatus::Ok));
    QList<Finding> found = checker.checkAll(deck.lines);
    // Compared without SeriesOnly: the deck may give this one finding and none of any other rule.
    QVERIFY2(Short(found) == expected, qPrintable(Listed(found)));
    // The twin is clean of every rule, not only of these.
    const DeckFile::ReadResult twin = DeckFile::ReadDeck(dir.filePath(name + "-twin.dat"));
    QCOMPARE(int(twin.status), int(DeckFile::ReadStatus::Ok));
    found = checker.checkAll(twin.lines);
    QVERIFY2(found.isEmpty(), qPrintable(Listed(found)));
}

// Random edits of a deck of stations with series: after each, the checker's update gives what a
// check of the whole deck gives.
// The checker hands the series checks the numbers its line analysis read in fixed columns; a
// form the two read differently (a tab, a sign for an exponent, a format switch only one of
// them takes) must still come out as the series checks read it alone.
void TestSeriesRules::valueForms_data() {
    columns();
    // fallsAt: the line of a falling pattern found, 0 for none.
    const auto row = [](const char* name, const QByteArray& lines, int fallsAt) {
        QTest::newRow(name) << kRunoff + lines
                            << (fallsAt
                                    ? QStringList{QString("%1:1:E:series-decreasing").arg(fallsAt)}
                                    : QStringList{});
    };
    row("plain decimals", "PC     0     0.2     0.5     0.4       1\n", 8);
    row("signs and bare points", "PC    +0     +.2      .5     0.4     +1.\n", 8);
    // Read as 0, 0.2, 0.5, 0.4 and 1: a D marks an exponent as an E does.
    row("exponents", "PC     0    2E-1    5D-1   4.E-1       1\n", 8);
    // Sixteen digits are more than a short decimal holds exactly: read the long way.
    row("sixteen digits", "*FREE\nPC 0 0.2 0.5000000000000000 0.4 1\n*FIX\n", 9);
    // The third field is blank but has values after it, so it counts as 0 and the pattern falls
    // from 0.2 to 0.
    row("a blank field reads as zero", "PC     0     0.2             0.4       1\n", 8);
    // Taken as 4E-1 the value would be 0.4 and the pattern would fall after 0.5. Since it is no
    // number here, no finding is expected.
    row("a sign for an exponent is no number here", "PC     0     0.2     0.5     4-1       1\n",
        0);
    // The series checks take a tab for no blank: the value is no number to them.
    row("a tab before a value", "PC     0     0.2     0.5\t    0.4       1\n", 0);
    row("comma-separated", "PC,0,0.2,0.5,0.4,1\n", 8);
    // *FREEDOM is no switch to the line analysis, but the series checks read on in free format.
    row("a switch only the series checks take", "*FREEDOM\nPC 0 0.2 0.5 0.4 1\n*FIX\n", 9);
    row("the pattern rises", "PC     0     0.2     0.5     0.6       1\n", 0);
}

void TestSeriesRules::valueForms() {
    QFETCH(QByteArray, deck);
    QFETCH(QStringList, expected);
    const QByteArrayList lines = Lines(deck + "ZZ\n");
    Check::DeckChecker checker(ShippedRules());
    QList<Finding> alone;
    // Runs the series checks with no numbers handed to them, so they read the values themselves.
    // The views point into lines, which outlives the call.
    Check::SeriesCheck::FindAll(
        int(lines.size()), [&](int i) { return QByteArrayView(lines.at(i)); }, alone);
    QCOMPARE(Short(alone), expected);
    QCOMPARE(SeriesOnly(checker.checkAll(lines)), expected);
    QCOMPARE(SeriesOnly(checker.checkOnce(lines)), expected);
}

// The pieces let a small edit reach further than its own line: PC 0.4 behind the rising pattern
// makes it fall, a removed KK joins two stations, *FREE changes how later cards are read and ZZ
// cuts off the rest.
void TestSeriesRules::updatesAgreeWithAWholeCheck() {
    const QByteArrayList pieces{
        "KK  SUB",
        "BA  1.25",
        "PB  4.20",
        "LS     0      75",
        "UD  1.10",
        "PC     0     0.5       1",
        "PC   0.4",
        "SV     0      35      80",
        "SQ     0      50",
        "SE   520     519",
        "RX     0      10",
        "QI    10      20",
        "* NOTE",
        "*FREE",
        "*FIX",
        "IN    60",
        "ZZ",
    };
    QByteArrayList lines = Lines(kRunoff);
    for (int i = 0; i < 40; ++i) lines << pieces[i % pieces.size()];
    // A fixed seed gives the same edits in every run, so the step number in a failure message
    // leads back to the same deck.
    QRandomGenerator rng(26);
    Check::DeckChecker live(ShippedRules());
    live.checkAll(lines);
    for (int step = 0; step < 400; ++step) {
        const int at = int(rng.bounded(lines.size() + 1));
        const int kind = int(rng.bounded(3));
        int removed = 0, inserted = 0;
        // Kind 0 replaces, 1 inserts and 2 removes. With at behind the last line there is nothing
        // to replace or remove; both counts then stay 0 and the checker is given an empty edit.
        if (kind == 0 && at < lines.size()) {
            lines[at] = pieces[rng.bounded(pieces.size())];
            removed = inserted = 1;
        } else if (kind == 1) {
            lines.insert(at, pieces[rng.bounded(pieces.size())]);
            inserted = 1;
        } else if (at < lines.size()) {
            lines.removeAt(at);
            removed = 1;
        }
        const QList<Finding> updated =
            live.update(lines, std::min<int>(at, lines.size()), removed, inserted);
        Check::DeckChecker whole(ShippedRules());
        const QList<Finding> expected = whole.checkAll(lines);
        QVERIFY2(Short(updated) == Short(expected),
                 qPrintable(QStringLiteral("step %1:%2\n---%3\n%4")
                                .arg(step)
                                .arg(Listed(updated), Listed(expected), lines.join('\n'))));
    }
}

void TestSeriesRules::oneEditReadsOneStation() {
    QByteArrayList lines = Lines(kJob);
    for (int s = 0; s < 2000; ++s)
        lines << "KK" + ("S" + QByteArray::number(s)).rightJustified(6) << "BA  1.25"
              << "PC     0     0.5       1"
              << "LS     0      75"
              << "UD  0.50";
    lines << "ZZ";
    const auto at = [&](int i) { return lines.at(i); };
    Check::SeriesCheck check;
    check.checkAll(int(lines.size()), at);
    // One more than the 2000 stations: the first check reads the whole deck, against the single
    // read expected after the edit below.
    QCOMPARE(check.lastRead(), 2001);
    const int pc = 2 + 5 * 1000 + 2;  // station S1000's pattern
    lines[pc] = "PC     0     0.5     0.4";
    check.update(int(lines.size()), at, pc, 1, 1);
    QCOMPARE(check.lastRead(), 1);
    QList<Finding> found;
    check.append(found);
    QCOMPARE(Short(found), QStringList{QString("%1:1:E:series-decreasing").arg(pc + 1)});
    // A KK inserted inside a station splits it: the two halves are read, nothing more.
    lines.insert(pc, "KK  SPLIT");
    check.update(int(lines.size()), at, pc, 0, 1);
    QVERIFY2(check.lastRead() <= 2, qPrintable(QString::number(check.lastRead())));
    // append adds to the list, so the finding of the first edit has to be taken out first.
    found.clear();
    check.append(found);
    QCOMPARE(Short(found), QStringList{QString("%1:1:E:series-decreasing").arg(pc + 2)});
}

QTEST_GUILESS_MAIN(TestSeriesRules)
#include "tst_seriesrules.moc"
