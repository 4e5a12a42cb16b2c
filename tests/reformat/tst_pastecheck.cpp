// What the reformat editor says looks wrong before it inserts cards, the values it reads from
// a pasted table, and where the cards go into the deck.

#include <QTest>

#include "core/document/Deck.h"
#include "core/reformat/PasteCheck.h"
#include "core/reformat/ReformatEngine.h"

using namespace ReformatEngine;

// Checks the functions behind the reformat window without opening one: splitting the text into
// values, judging and fitting a single value, the list of findings, and the place where the cards
// go. The functions ending in _data supply the rows for the test of the same name.
class TestPasteCheck : public QObject {
    Q_OBJECT
  private slots:
    void inputValues_data();
    void inputValues();
    void numbers_data();
    void numbers();
    void fitField_data();
    void fitField();
    void findings_data();
    void findings();
    void insertionPoint_data();
    void insertionPoint();
};

// A tab between values makes the text a table, where tabs and line ends alone separate, so commas
// stay in their cells and empty cells count as values. Without one, blanks and commas separate
// too.
void TestPasteCheck::inputValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("typed: blanks, commas and line ends separate")
        << "1 2,3\r\n4" << QStringList{"1", "2", "3", "4"};
    QTest::newRow("typed: a tab at the end is no table") << "1 2\t" << QStringList{"1", "2"};
    QTest::newRow("table: cells in place") << "Elev\tFlow\n100\t\n101\t5\n"
                                           << QStringList{"Elev", "Flow", "100", "", "101", "5"};
    QTest::newRow("table: a thousands separator stays in its cell") << "1,350\t2\r\n"
                                                                    << QStringList{"1,350", "2"};
    QTest::newRow("table: CR line ends") << "1\t2\r3\t4" << QStringList{"1", "2", "3", "4"};
    // The middle line is a single tab, hence two empty cells, and the result has six values.
    // Dropping them would pull the later rows up by one.
    QTest::newRow("table: a row of empty cells is kept")
        << "1\t2\n\t\n5\t6" << QStringList{"1", "2", "", "", "5", "6"};
}

void TestPasteCheck::inputValues() {
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    const std::optional<QStringList> got = InputValues(text);
    // Checked first because reading an empty optional is undefined.
    QVERIFY(got.has_value());
    QCOMPARE(*got, values);
}

// The two answers exclude each other in these rows: "1,350" is grouped and therefore no number,
// and "1,35" is neither.
void TestPasteCheck::numbers_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("integer") << "1350" << true << false;
    QTest::newRow("signed decimal") << "-12.5" << true << false;
    QTest::newRow("point first") << ".5" << true << false;
    QTest::newRow("point last") << "100." << true << false;
    QTest::newRow("exponent") << "1.23E+03" << true << false;
    QTest::newRow("Fortran D exponent") << "2D-4" << true << false;
    QTest::newRow("word") << "Elev" << false << false;
    QTest::newRow("two points") << "1.2.3" << false << false;
    QTest::newRow("thousands") << "1,350" << false << true;
    QTest::newRow("thousands with decimals") << "12,345,678.5" << false << true;
    QTest::newRow("not groups of three") << "1,35" << false << false;
}

void TestPasteCheck::numbers() {
    QFETCH(QString, word);
    QFETCH(bool, number);
    QFETCH(bool, grouped);
    QCOMPARE(IsNumber(word), number);
    QCOMPARE(HasThousandsSeparator(word), grouped);
}

// A value without a point gets one at its end, blanks fill the field on the left, and what is too
// long first loses a leading zero and then its right end. "012345" in six columns becomes
// "012345.", then "12345.", which fits. The cut flag reports lost characters other than a closing
// point.
void TestPasteCheck::fitField_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits") << "1250.5" << 8 << "  1250.5" << false;
    QTest::newRow("only the added point falls off") << "123456" << 6 << "123456" << false;
    QTest::newRow("leading zero dropped to fit") << "012345" << 6 << "12345." << false;
    QTest::newRow("too many digits") << "1234567" << 6 << "123456" << true;
    QTest::newRow("exponent cut") << "1.23E+03" << 6 << "1.23E+" << true;
    // Without its leading zero the value is ".123456789", ten characters, of which eight fit; the
    // last two digits are lost, so it counts as cut.
    QTest::newRow("long decimal") << "0.123456789" << 8 << ".1234567" << true;
    QTest::newRow("a point at the end is no digit") << "12345." << 5 << "12345" << false;
}

void TestPasteCheck::fitField() {
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, field);
    QFETCH(bool, cut);
    const FieldFit f = FitField(value, width);
    QCOMPARE(f.field, field);
    QCOMPARE(f.cut, cut);
}

// The lists are compared in order, so the sequence of the messages is fixed here as well as their
// wording.
void TestPasteCheck::findings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("series");
    QTest::addColumn<bool>("free");
    QTest::addColumn<QStringList>("findings");
    QTest::newRow("clean table") << "100\t5\n101\t\n" << 2 << false << QStringList{};
    QTest::newRow("clean typed text") << "1 2 3" << 1 << false << QStringList{};
    // With two series "Elev" and "Flow cfs" each open a card and get its six-column first field.
    // "Elev." fits; "Flow cfs" has eight characters and keeps "Flow c".
    QTest::newRow("header row") << "Elev\tFlow cfs\n100\t5\n"
                                << 2 << false
                                << QStringList{"Not numbers: \"Elev\", \"Flow cfs\"",
                                               "Cut to fit their fields: Flow cfs to \"Flow c\""};
    QTest::newRow("odd count") << "1 2 3" << 2 << true
                               << QStringList{
                                      "3 values do not fill 2 series evenly: the last "
                                      "row is short."};
    // Typed text splits at the comma into 100, 1 and 350, three values for two series, hence the
    // second message. In a table cell, as in the next row, the value stays whole and the count is
    // even.
    QTest::newRow("thousands separator typed")
        << "100 1,350" << 2 << true
        << QStringList{"Thousands separators, each read as two values: \"1,350\"",
                       "3 values do not fill 2 series evenly: the last row is short."};
    QTest::newRow("thousands separator in a cell")
        << "100\t1,350\n"
        << 2 << true << QStringList{"Thousands separators, which a card cannot hold: \"1,350\""};
    // The first value of a card has six columns, the others eight.
    QTest::newRow("cut in fixed fields") << "1234567 1.23E+03 123456789 7" << 1 << false
                                         << QStringList{
                                                "Cut to fit their fields: 1234567 to "
                                                "\"123456\", 123456789 to \"12345678\""};
    QTest::newRow("nothing is cut in free format")
        << "1234567 1.23E+03" << 1 << true << QStringList{};
    // A card holds ten values, so the eleventh falls into a six-column first field again, where
    // the eight characters of "1.23E+03" do not fit.
    QTest::newRow("the eleventh value starts a card again")
        << "1 2 3 4 5 6 7 8 9 10 1.23E+03" << 1 << false
        << QStringList{"Cut to fit their fields: 1.23E+03 to \"1.23E+\""};
    // Ten words are wrong, eight are named and the rest are counted.
    QTest::newRow("long lists end in a count")
        << "a b c d e f g h i j" << 1 << true
        << QStringList{
               "Not numbers: \"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\" and "
               "2 more"};
    QTest::newRow("empty") << "\r\n" << 2 << false << QStringList{};
}

void TestPasteCheck::findings() {
    QFETCH(QString, text);
    QFETCH(int, series);
    QFETCH(bool, free);
    QFETCH(QStringList, findings);
    ReformatOptions o;
    o.series = series;
    // Three IDs are given for every row; the series count says how many are in use.
    o.ids = {"SE", "SQ", "SV"};
    o.freeFormat = free;
    QCOMPARE(CheckInput(text, o), findings);
}

void TestPasteCheck::insertionPoint_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("at");
    // ZZ stands at 2 and at 4, with a comment line behind it. Without a current line the later one
    // counts, so the cards land at 4.
    const QStringList deck{"ID A", "KK B", "ZZ", "KK C", "ZZ", "* after"};
    QTest::newRow("the current line") << deck << 1 << 1;
    QTest::newRow("no current line: before the last ZZ") << deck << -1 << 4;
    QTest::newRow("no ZZ: at the end") << QStringList{"ID A", "KK B"} << -1 << 2;
    QTest::newRow("empty deck") << QStringList{} << -1 << 0;
    QTest::newRow("a card that only starts like ZZ counts")
        << QStringList{"ID A", "ZZ end", "KK"} << -1 << 1;
}

void TestPasteCheck::insertionPoint() {
    QFETCH(QStringList, lines);
    QFETCH(int, current);
    QFETCH(int, at);
    Deck deck;
    deck.setLines(lines);
    // The result is the index the first new card will have; the line now there moves down behind
    // the cards.
    QCOMPARE(InsertionPoint(deck, current), at);
}

// Nothing here needs a window, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestPasteCheck)
#include "tst_pastecheck.moc"
