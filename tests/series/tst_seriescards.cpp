// The series of a station read from its cards and written back: which cards belong to it, the
// values in each form, the cards kept byte for byte where their values stay, and the write-back
// as one named undo step.

#include <QSignalSpy>
#include <QtTest>

#include "core/document/Deck.h"
#include "core/series/SeriesCards.h"

using Series::Format;

namespace {

// The lambda keeps its own copy of the list, so the reader still works after the caller's list is
// gone. QStringList::at() asserts on a bad index in debug builds, so GroupAt has to test the line
// number against the count before it reads; notASeries() passes -1 and 11 to hold it to that.
Series::LineAt Over(const QStringList& lines) {
    return [lines](int i) { return lines.at(i); };
}

std::optional<Series::Group> GroupOf(const QStringList& lines, int i) {
    return Series::GroupAt(int(lines.size()), Over(lines), i);
}

// "SE:520,524|SQ:0,50": each run's ID and values, in deck order.
QString Shape(const Series::Group& g) {
    // A blank value shows as nothing between two commas, and the runs keep the group's order, so a
    // single string compare checks which runs were found, their order and their values.
    QStringList runs;
    for (const Series::Run& r : g.runs) runs << r.id + u':' + r.values.join(u',');
    return runs.join(u'|');
}

const QStringList kPcStation{
    "ID  SERIES",
    "IT    60 01JAN99    1200      48",
    "KK  SUB1",
    "BA  1.25",
    "KK  SUB2",
    "IN    15",
    "PC 0.000   0.011   0.022   0.035   0.048   0.064   0.080   0.098   0.120   0.147",
    "PC 0.181   0.235   0.663   0.772   0.820   0.850   0.880   0.898   0.916   0.934",
    "PC 0.950   0.970   0.985   1.000",
    "LS     0      75",
    "ZZ",
};

}  // namespace

// Qt Test pairs the slots by name: values_data() fills a table, then values() runs once for each
// row, and QFETCH picks the columns by their names. A renamed slot or column has to be renamed on
// both sides.
class TestSeriesCards : public QObject {
    Q_OBJECT
  private slots:
    void values_data();
    void values();
    void groups_data();
    void groups();
    void notASeries();
    void interval_data();
    void interval();
    void cardsKeepBytes_data();
    void cardsKeepBytes();
    void writeProblems_data();
    void writeProblems();
    void writeGroupIsOneNamedStep();
    void writeGroupUnchangedLeavesDeck();
    void writeGroupPairedRuns();
    void writeGroupRefusesAStaleGroup();
    void commentsInsideStay_data();
    void commentsInsideStay();
};

void TestSeriesCards::values_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("freeState");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("fixed") << "PC 0.000   0.011   0.022" << false << int(Format::Fixed)
                           << QStringList{"0.000", "0.011", "0.022"};
    // In the fixed form the ID takes columns 1 and 2, the first field six columns and each later
    // field eight. Here columns 9 to 16 are blank, which must read as an empty value; dropping it
    // would move 50 from the third row to the second.
    QTest::newRow("fixed, a blank field between values")
        << "SQ     0              50" << false << int(Format::Fixed) << QStringList{"0", "", "50"};
    // The text before the padding is 16 characters long, so 70 blanks put the 99 in columns 87 and
    // 88. The card's ten fields end at column 80 (2 + 6 + 9 * 8), so the 99 is not a value, and
    // the blank fields after 10 do not count either.
    QTest::newRow("fixed, blank fields at the end and past column 80")
        << "SV     0      10" + QString(70, u' ') + "99" << false << int(Format::Fixed)
        << QStringList{"0", "10"};
    // A comma straight after the ID makes this one card free although freeState is false, so the
    // form is decided card by card. The doubled comma gives an empty value.
    QTest::newRow("comma after the ID in a fixed deck")
        << "PC,0,.5,,1" << false << int(Format::FreeCommas) << QStringList{"0", ".5", "", "1"};
    // The comma at the end closes the last value and does not add an empty fourth one, unlike the
    // doubled comma in the row above.
    QTest::newRow("free with commas and blanks")
        << "SE 520, 524 ,528," << true << int(Format::FreeCommas)
        << QStringList{"520", "524", "528"};
    QTest::newRow("free with blanks")
        << "QI  10  20\t30" << true << int(Format::FreeBlanks) << QStringList{"10", "20", "30"};
    QTest::newRow("no values") << "UI" << false << int(Format::Fixed) << QStringList{};
}

void TestSeriesCards::values() {
    QFETCH(QString, line);
    QFETCH(bool, freeState);
    QFETCH(int, format);
    QFETCH(QStringList, values);
    const Format f = Series::FormatOf(line, freeState);
    QCOMPARE(int(f), format);
    QCOMPARE(Series::CardValues(line, f), values);
    // Composed again in the same form, the values read back the same.
    QCOMPARE(Series::CardValues(Series::ComposeCard(line.left(2), values, f), f), values);
}

void TestSeriesCards::groups_data() {
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("clicked");

    QStringList pc = kPcStation;
    QTest::newRow("every card of the run, from its last")
        << pc << 8
        << "PC:0.000,0.011,0.022,0.035,0.048,0.064,0.080,0.098,0.120,0.147,0.181,0.235,0.663,"
           "0.772,0.820,0.850,0.880,0.898,0.916,0.934,0.950,0.970,0.985,1.000"
        << "PC at SUB2" << 0;

    const QStringList dam{"KK   DAM",
                          "RS     1    ELEV     520",
                          "SE   520     524     528",
                          "SQ     0      50     180",
                          "KM  BETWEEN",
                          "SV     0      35",
                          "KK  NEXT",
                          "SA     1       2",
                          "ZZ"};
    QTest::newRow("a reservoir side by side, in deck order")
        << dam << 3 << "SE:520,524,528|SQ:0,50,180|SV:0,35"
        << "SE, SQ, SV at DAM" << 1;
    QTest::newRow("paired series stop at the next station")
        << dam << 5 << "SE:520,524,528|SQ:0,50,180|SV:0,35"
        << "SE, SQ, SV at DAM" << 2;
    QTest::newRow("a cross-section")
        << QStringList{"KK REACH", "RX     0      10", "RX    20", "RY    10       0      10"} << 1
        << "RX:0,10,20|RY:10,0,10"
        << "RX, RY at REACH" << 0;
    QTest::newRow("a comment inside the run is read through")
        << QStringList{"KK  Q", "QI    10      20", "* NOTE", "QI    30", "* AFTER"} << 3
        << "QI:10,20,30"
        << "QI at Q" << 0;
    QTest::newRow("a format switch ends the run")
        << QStringList{"KK  Q", "QI    10      20", "*FREE", "QI 30"} << 3 << "QI:30"
        << "QI at Q" << 0;
    QTest::newRow("before the first station")
        << QStringList{"ID  X", "PC     0     0.5       1", "KK  A"} << 1 << "PC:0,0.5,1"
        << "PC before the first station" << 0;
    // The *FREE line stands above the station, so the reading state has to be worked out from the
    // lines before the card and not from the card or its station alone.
    QTest::newRow("under *FREE") << QStringList{"*FREE", "KK A", "PI 0.1 0.2", "PI 0.3"} << 2
                                 << "PI:0.1,0.2,0.3"
                                 << "PI at A" << 0;
}

void TestSeriesCards::groups() {
    QFETCH(QStringList, deck);
    QFETCH(int, line);
    QFETCH(QString, shape);
    QFETCH(QString, title);
    QFETCH(int, clicked);
    const std::optional<Series::Group> g = GroupOf(deck, line);
    QVERIFY(g);
    QCOMPARE(Shape(*g), shape);
    QCOMPARE(g->title(), title);
    QCOMPARE(g->clicked, clicked);
    for (const Series::Run& r : g->runs) {
        for (int k = 0; k < r.span.size(); ++k) QCOMPARE(r.span[k], deck[r.first + k]);
        for (int k = 0; k < r.lines.size(); ++k) QCOMPARE(r.lines[k], r.span[r.cardAt[k]]);
    }
}

void TestSeriesCards::notASeries() {
    // Besides the two numbers outside the deck, these are the ID, IT, BA, LS and ZZ cards, which
    // carry no series.
    for (int i : {-1, 0, 1, 3, 9, 10, 11}) QVERIFY(!GroupOf(kPcStation, i));
}

void TestSeriesCards::interval_data() {
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("minutes");
    QTest::newRow("IN of the station") << kPcStation << 6 << 15.0;
    QTest::newRow("IT without IN")
        << QStringList{"IT    60 01JAN99", "KK  A", "QI 1 2"} << 2 << 60.0;
    // The IN 15 belongs to station A, while the QI card is under B, so the answer falls back to
    // the 10 minutes of IT.
    QTest::newRow("an IN of an earlier station does not count")
        << QStringList{"IT    10", "KK  A", "IN    15", "KK  B", "QI 1 2"} << 4 << 10.0;
    // IntervalMinutes returns no value here; -1.0 is this table's mark for that, put in by
    // value_or() in interval().
    QTest::newRow("neither") << QStringList{"KK  A", "QI 1 2"} << 1 << -1.0;
}

void TestSeriesCards::interval() {
    QFETCH(QStringList, deck);
    QFETCH(int, line);
    QFETCH(double, minutes);
    const std::optional<double> m = Series::IntervalMinutes(int(deck.size()), Over(deck), line);
    QCOMPARE(m.value_or(-1.0), minutes);
}

void TestSeriesCards::cardsKeepBytes_data() {
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    const QStringList three{"PC,0.0, 0.25", "PC,0.50,0.75,0.875", "PC,1.00"};
    // Values of the three cards above: 2, 3, 1.
    QTest::newRow("unchanged: every byte")
        << three << QStringList{"0.0", "0.25", "0.50", "0.75", "0.875", "1.00"} << three;
    // Card 1 keeps the blank after its comma because its two values are the same. Card 2 is
    // composed afresh from the third to fifth values, since the counts 2, 3, 1 still decide which
    // values fall on which card.
    QTest::newRow("one value changed: only its card")
        << three << QStringList{"0.0", "0.25", "0.50", "0.80", "0.875", "1.00"}
        << QStringList{three[0], "PC,0.50,0.80,0.875", three[2]};
    // A short fixed card keeps its count though another follows.
    const QStringList fixed{"PC   0.0    0.25", "PC  1.00"};
    QTest::newRow("fixed, unchanged: every byte")
        << fixed << QStringList{"0.0", "0.25", "1.00"} << fixed;
    QTest::newRow("fixed, the last card changed")
        << fixed << QStringList{"0.0", "0.25", "0.9"} << QStringList{fixed[0], "PC   0.9"};
    // The first card keeps its two values, so 0.5 and 1.00 both go to the last card. The cards are
    // not refilled to ten values each, which would rewrite lines the user did not touch.
    QTest::newRow("fixed, a value inserted: the cards before it keep theirs")
        << fixed << QStringList{"0.0", "0.25", "0.5", "1.00"}
        << QStringList{fixed[0], "PC   0.5    1.00"};
    QTest::newRow("values added: the last card fills, then a new one")
        << QStringList{"PC     1       2"}
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}
        << QStringList{
               "PC     1       2       3       4       5       6       7       8       9"
               "      10",
               "PC    11"};
    QTest::newRow("values removed: fewer cards")
        << three << QStringList{"0.0", "0.25"} << QStringList{three[0]};
    QTest::newRow("no values: no cards") << three << QStringList{} << QStringList{};
    QTest::newRow("free with commas keeps its form")
        << QStringList{"QI,10,20", "QI,30"} << QStringList{"10", "20", "35", "", "40"}
        << QStringList{"QI,10,20", "QI,35,,40"};
    // The last card takes new values up to ten, or up to its own count where that is higher. This
    // one already has 12, so it stays as it is and the thirteenth value starts a new card.
    QTest::newRow("a long free card keeps its length")
        << QStringList{"UI,1,2,3,4,5,6,7,8,9,10,11,12"}
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}
        << QStringList{"UI,1,2,3,4,5,6,7,8,9,10,11,12", "UI,13"};
}

void TestSeriesCards::cardsKeepBytes() {
    QFETCH(QStringList, cards);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    QStringList deck{"KK  A"};
    deck += cards;
    const std::optional<Series::Group> g = GroupOf(deck, 1);
    QVERIFY(g);
    QCOMPARE(Series::CardsFor(g->runs[0], values), expected);
    // Each row here, the empty list included, must also pass the check that looks for values that
    // cannot be written.
    QVERIFY(Series::WriteProblems(g->runs[0], values).isEmpty());
}

void TestSeriesCards::writeProblems_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("problems");
    // The second value ends in the letter O, not a zero. Rows in the messages count from 1 through
    // the whole series, not from the start of a card.
    QTest::newRow("not a number") << "SV     0      10" << QStringList{"0", "1O"}
                                  << QStringList{"SV row 2: '1O' is not a number"};
    QTest::newRow("too wide for field 1")
        << "SV     0      10" << QStringList{"1234567", "10"}
        << QStringList{"SV row 1: '1234567' does not fit in its 6 columns"};
    QTest::newRow("too wide for a later field")
        << "SV     0      10" << QStringList{"0", "123456789"}
        << QStringList{"SV row 2: '123456789' does not fit in its 8 columns"};
    // The first ten values fill the existing card, so the eleventh is the first field of a new
    // card. Its seven characters would fit a later field of eight columns but not this one.
    QTest::newRow("the eleventh value starts a card: six columns again")
        << "SV     0" << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "1234567"}
        << QStringList{"SV row 11: '1234567' does not fit in its 6 columns"};
    // A free card has no columns to overflow, so ten digits pass, and 1.5D3, with a D for the
    // exponent, counts as a number.
    QTest::newRow("near: free values may be long")
        << "SV,0,10" << QStringList{"1234567890", "1.5D3"} << QStringList{};
    QTest::newRow("near: widths exactly filled")
        << "SV     0      10" << QStringList{"123456", "12345678", ""} << QStringList{};
}

void TestSeriesCards::writeProblems() {
    QFETCH(QString, card);
    QFETCH(QStringList, values);
    QFETCH(QStringList, problems);
    const std::optional<Series::Group> g = GroupOf({"KK  A", card}, 1);
    QVERIFY(g);
    QCOMPARE(Series::WriteProblems(g->runs[0], values), problems);
}

void TestSeriesCards::writeGroupIsOneNamedStep() {
    Deck deck;
    deck.setLines(kPcStation);
    // Clearing the flag after loading lets isChanged() below speak for WriteGroup alone. The spies
    // are attached after setLines() for the same reason.
    deck.setChanged(false);
    const std::optional<Series::Group> g = Series::GroupAt(deck, 7);
    QVERIFY(g);
    QStringList values = g->runs[0].values;
    values[12] = QStringLiteral("0.500");          // card 2 changes
    values << QStringLiteral("1.000") << "1.000";  // and the last card grows
    QSignalSpy ended(&deck, &Deck::editEnded);
    QSignalSpy changes(&deck, &Deck::changed);
    QVERIFY(Series::WriteGroup(deck, *g, {values}));
    QCOMPARE(ended.size(), 1);
    // The label counts all the cards of the group, not the two that differ.
    QCOMPARE(ended[0][0].toString(), QString("series edit of PC at SUB2 (3 cards)"));
    QVERIFY(deck.isChanged());
    QCOMPARE(deck.line(6), kPcStation[6]);
    QCOMPARE(deck.line(7),
             QString("PC 0.181   0.235   0.500   0.772   0.820   0.850   0.880   0.898   0.916   "
                     "0.934"));
    QCOMPARE(deck.line(8), QString("PC 0.950   0.970   0.985   1.000   1.000   1.000"));
    QCOMPARE(deck.line(9), kPcStation[9]);
    QCOMPARE(deck.count(), kPcStation.size());
    // Only the two cards that changed were touched.
    for (const QList<QVariant>& c : changes) {
        const DeckChange ch = c[0].value<DeckChange>();
        QVERIFY(ch.first >= 7 && ch.first + ch.before.size() <= 9);
    }
}

void TestSeriesCards::writeGroupUnchangedLeavesDeck() {
    Deck deck;
    deck.setLines(kPcStation);
    deck.setChanged(false);
    const quint64 revision = deck.revision();
    const std::optional<Series::Group> g = Series::GroupAt(deck, 6);
    QVERIFY(g);
    QSignalSpy changes(&deck, &Deck::changed);
    // WriteGroup returns false when there is nothing to write, as it does for a stale group, so
    // the result alone does not tell a caller which of the two happened.
    QVERIFY(!Series::WriteGroup(deck, *g, {g->runs[0].values}));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(deck.revision(), revision);
    QVERIFY(!deck.isChanged());
}

void TestSeriesCards::writeGroupPairedRuns() {
    Deck deck;
    deck.setLines(
        {"KK   DAM", "SE   520     524", "KM  KEPT", "SQ     0      50", "SV     0      35", "ZZ"});
    const std::optional<Series::Group> g = Series::GroupAt(deck, 3);
    QVERIFY(g);
    QSignalSpy ended(&deck, &Deck::editEnded);
    // The value lists follow the order of the group's runs: SE, SQ, SV. SQ gets 12 values, ten on
    // its old card and two on a new one, so the SV card behind it must end one line lower with its
    // text unchanged.
    QVERIFY(Series::WriteGroup(deck, *g,
                               {{"520", "524", "528"},
                                {"0", "50", "180", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
                                {"0", "35"}}));
    QCOMPARE(ended.size(), 1);
    // Four is the count after the write, with the second SQ card; the group had three cards when
    // it was read.
    QCOMPARE(ended[0][0].toString(), QString("series edit of SE, SQ, SV at DAM (4 cards)"));
    QCOMPARE(deck.lines(),
             QStringList({"KK   DAM", "SE   520     524     528", "KM  KEPT",
                          "SQ     0      50     180       1       2       3       4       5"
                          "       6       7",
                          "SQ     8       9", "SV     0      35", "ZZ"}));
}

void TestSeriesCards::writeGroupRefusesAStaleGroup() {
    Deck deck;
    deck.setLines(kPcStation);
    const std::optional<Series::Group> g = Series::GroupAt(deck, 6);
    QVERIFY(g);
    QVERIFY(deck.replaceLine(8, QStringLiteral("PC 0.950   0.970")));
    const QStringList before = deck.lines();
    QVERIFY(!Series::WriteGroup(deck, *g, {QStringList{"1"}}));
    QCOMPARE(deck.lines(), before);
}

void TestSeriesCards::commentsInsideStay_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    const QStringList deck{"KK  A", "QI,1,2", "* NOTE", "QI,3", "ZZ"};
    QTest::newRow("unchanged") << QStringList{"1", "2", "3"} << deck;
    QTest::newRow("the card after the comment changed")
        << QStringList{"1", "2", "4"} << QStringList{"KK  A", "QI,1,2", "* NOTE", "QI,4", "ZZ"};
    // The first card keeps its two values, the card after the comment fills to ten (3 to 12), and
    // 13 goes on a new card below it, not next to the comment.
    QTest::newRow("more cards: after the last")
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}
        << QStringList{"KK  A", "QI,1,2", "* NOTE", "QI,3,4,5,6,7,8,9,10,11,12", "QI,13", "ZZ"};
    QTest::newRow("fewer cards: the comment stays")
        << QStringList{"1", "2"} << QStringList{"KK  A", "QI,1,2", "* NOTE", "ZZ"};
}

void TestSeriesCards::commentsInsideStay() {
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    Deck deck;
    deck.setLines({"KK  A", "QI,1,2", "* NOTE", "QI,3", "ZZ"});
    const std::optional<Series::Group> g = Series::GroupAt(deck, 3);
    QVERIFY(g);
    QCOMPARE(g->runs[0].values, QStringList({"1", "2", "3"}));
    // The result is not checked, because the unchanged row makes WriteGroup return false while the
    // other rows write.
    Series::WriteGroup(deck, *g, {values});
    QCOMPARE(deck.lines(), expected);
}

// These tests use no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestSeriesCards)
#include "tst_seriescards.moc"
