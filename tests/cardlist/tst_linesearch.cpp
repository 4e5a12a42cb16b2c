// Finding a text forward and backward through lines, round the end, and reading a typed line
// number.

#include <QtTest>

#include "core/cardlist/LineSearch.h"

using LineSearch::Direction;
using LineSearch::Match;

// Searches a short fixed list through the LineSearch::Find that takes a line count and a function
// giving line i, so no deck is needed. Each row of find_data gives a starting match and the match
// expected from there, and find() runs the search and compares the two. LineNumber has rows of its
// own. Match is declared as a meta type so that it can be a column of test data, while the
// direction travels as an int and is cast back.
Q_DECLARE_METATYPE(LineSearch::Direction)
Q_DECLARE_METATYPE(LineSearch::Match)

class TestLineSearch : public QObject {
    Q_OBJECT
  private slots:
    void find_data();
    void find();
    void nothingToFind();
    void lineNumber_data();
    void lineNumber();
};

namespace {

// In either case "kk" occurs at 0:0, 2:4 and 2:11 (line:column). The rows of find_data rest on
// these places, so changing a line here means changing them too.
const QStringList kLines{
    QStringLiteral("KK  SUB1"),       // 0
    QStringLiteral("BA  2.35"),       // 1
    QStringLiteral("KM  kk and KK"),  // 2: two matches on one line
    QStringLiteral("ZZ"),             // 3
};

// The default length suits the two-letter needles; the rows for "2.35" pass 4.
Match At(qsizetype line, qsizetype column, qsizetype length = 2) {
    return {line, column, length};
}

}  // namespace

void TestLineSearch::find_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<Match>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<Match>("expected");
    QTest::addColumn<bool>("wrapped");
    const int fwd = int(Direction::Forward), back = int(Direction::Backward);
    // Line -1 means no starting place: forward then begins at the top and backward at the end, and
    // neither counts as wrapped.
    const Match none = At(-1, 0, 0);
    QTest::newRow("first from nowhere") << "kk" << none << fwd << false << At(0, 0) << false;
    QTest::newRow("next line") << "kk" << At(0, 0) << fwd << false << At(2, 4) << false;
    // The search goes on behind the starting match, not on the next line, so 2:4 leads to 2:11.
    QTest::newRow("same line on") << "kk" << At(2, 4) << fwd << false << At(2, 11) << false;
    QTest::newRow("round the end") << "kk" << At(2, 11) << fwd << false << At(0, 0) << true;
    QTest::newRow("last from nowhere") << "kk" << none << back << false << At(2, 11) << false;
    QTest::newRow("back on the line") << "kk" << At(2, 11) << back << false << At(2, 4) << false;
    QTest::newRow("back a line") << "kk" << At(2, 4) << back << false << At(0, 0) << false;
    QTest::newRow("round the top") << "kk" << At(0, 0) << back << false << At(2, 11) << true;
    // Only 2:4 holds a lower-case "kk", so the search goes round the end and comes back to its own
    // start, which counts as wrapped.
    QTest::newRow("case matters") << "kk" << At(2, 4) << fwd << true << At(2, 4) << true;
    // Passes over the "kk" at 2:4 and takes the "KK" further along the same line.
    QTest::newRow("upper case only") << "KK" << At(0, 0) << fwd << true << At(2, 11) << false;
    QTest::newRow("only match again")
        << "2.35" << At(1, 4, 4) << fwd << false << At(1, 4, 4) << true;
    QTest::newRow("only match again, back")
        << "2.35" << At(1, 4, 4) << back << false << At(1, 4, 4) << true;
}

void TestLineSearch::find() {
    QFETCH(QString, needle);
    QFETCH(Match, from);
    QFETCH(int, direction);
    QFETCH(bool, matchCase);
    QFETCH(Match, expected);
    QFETCH(bool, wrapped);
    const auto found = LineSearch::Find(
        kLines.size(), [](qsizetype i) { return kLines.at(i); }, needle, from, Direction(direction),
        matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // Has to come before the comparisons, which read through the optional; on failure QVERIFY
    // leaves the function.
    QVERIFY(found);
    QCOMPARE(found->match.line, expected.line);
    QCOMPARE(found->match.column, expected.column);
    QCOMPARE(found->match.length, expected.length);
    QCOMPARE(found->wrapped, wrapped);
}

void TestLineSearch::nothingToFind() {
    const auto line = [](qsizetype i) { return kLines.at(i); };
    QVERIFY(
        !LineSearch::Find(kLines.size(), line, QStringLiteral("RUNOFF"), {}, Direction::Forward));
    // An empty needle finds nothing, unlike QString::indexOf, which would report a match at 0.
    QVERIFY(!LineSearch::Find(kLines.size(), line, QString(), {}, Direction::Forward));
    QVERIFY(!LineSearch::Find(0, line, QStringLiteral("KK"), {}, Direction::Backward));
    // A stale place past the end counts as "nowhere", not as a fault.
    const auto found =
        LineSearch::Find(kLines.size(), line, QStringLiteral("ZZ"), At(40, 3), Direction::Forward);
    QVERIFY(found);
    QCOMPARE(found->match.line, 3);
}

void TestLineSearch::lineNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");  // -1: no line
    QTest::newRow("inside") << "5" << 10 << 5;
    QTest::newRow("blanks round") << " 3 " << 10 << 3;
    QTest::newRow("first") << "1" << 10 << 1;
    QTest::newRow("last") << "10" << 10 << 10;
    QTest::newRow("zero is no line") << "0" << 10 << -1;
    QTest::newRow("negative is no line") << "-4" << 10 << -1;
    // Too large for a 32-bit int, so it must be refused and not cut down to some number that fits.
    QTest::newRow("past the end is no line") << "99999999999" << 10 << -1;
    QTest::newRow("one past the last") << "11" << 10 << -1;
    QTest::newRow("not a number") << "abc" << 10 << -1;
    QTest::newRow("empty") << "" << 10 << -1;
    // With no lines even 1 is out of range, as valid numbers run from 1 to count.
    QTest::newRow("empty deck") << "1" << 0 << -1;
}

void TestLineSearch::lineNumber() {
    QFETCH(QString, typed);
    QFETCH(int, count);
    QFETCH(int, expected);
    const auto n = LineSearch::LineNumber(typed, count);
    // -1 can stand for "no line" because accepted numbers start at 1.
    QCOMPARE(n ? int(*n) : -1, expected);
}

QTEST_APPLESS_MAIN(TestLineSearch)
#include "tst_linesearch.moc"
