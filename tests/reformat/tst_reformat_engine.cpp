/*
 * Checks both directions of card reformatting: loose values laid out as card lines, and a card
 * line taken apart into ID, values and format. The lower steps come first, with FixCRLF for
 * separators and FixedField for one padded field, then CardBuffers and ReformatLines, which build
 * whole cards from such fields. CardForReformat goes the other way, and ColumnsRefusal tells
 * whether lines in a given code page can be worked on by columns. Each test is driven by a table
 * of rows from the matching _data slot, except everyValueIsKept, which makes its own input. No
 * state passes from one test to another.
 */
#include <QTest>

#include "core/document/DeckCodec.h"
#include "core/reformat/FixCRLF.h"
#include "core/reformat/ReformatEngine.h"
#include "core/util/CardGeometry.h"

using namespace ReformatEngine;

// Qt Test finds the private slots through the meta-object. It pairs a slot with the one of the
// same name plus _data and runs the test once per row, so renaming one of a pair means renaming
// both.
class TestReformatEngine : public QObject {
    Q_OBJECT
  private slots:
    void fixCRLF_data();
    void fixCRLF();
    void fixedField_data();
    void fixedField();
    // Takes the same rows as fixedField, so a field written into a card buffer is held to the
    // results of FixedField itself. A new row there must use a width that a card field really has.
    void cardsHoldFixedFields_data() { fixedField_data(); }
    void cardsHoldFixedFields();
    void reformat_data();
    void reformat();
    void everyValueIsKept();
    void clickedCard_data();
    void clickedCard();
    void clickedCardInItsCodePage_data();
    void clickedCardInItsCodePage();
    void columnsRefusal_data();
    void columnsRefusal();
};

// Two rules run through these rows: commas, tabs and CR turn into blanks except as the last
// character, and two commas side by side get "0 " put between them.
void TestReformatEngine::fixCRLF_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The first comma gives a blank, "0 " goes in for the empty field and the second comma gives
    // another blank, hence two blanks before the 2. Splitting at runs of blanks still yields 1, 0
    // and 2.
    QTest::newRow("empty field becomes 0") << "1,,2"
                                           << "1 0  2";
    QTest::newRow("comma") << "5,6"
                           << "5 6";
    QTest::newRow("tab and CR, last LF kept") << "10\t20\r\n"
                                              << "10 20 \n";
    QTest::newRow("last comma kept") << "5,6,"
                                     << "5 6,";
    QTest::newRow("two commas") << ",,"
                                << " 0 ,";
    // The middle comma closes one empty field and opens the next, so there are two zeros. The
    // third comma is the last character and stays.
    QTest::newRow("three commas") << ",,,"
                                  << " 0  0 ,";
    QTest::newRow("leading empty fields") << ",,5"
                                          << " 0  5";
    QTest::newRow("card text after ID") << ",10,20"
                                        << " 10 20";
    QTest::newRow("empty") << ""
                           << "";
    // A lone separator is also the last character, so the exception for the end of the text covers
    // it.
    QTest::newRow("single tab untouched") << "\t"
                                          << "\t";
    QTest::newRow("other characters kept") << "a;b\x01z"
                                           << "a;b\x01z";
}

void TestReformatEngine::fixCRLF() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // FixCRLF changes its argument in place, so the fetched text is itself the result to compare.
    FixCRLF(text);
    QCOMPARE(text, expected);
}

// Blanks are trimmed, a point is added where there is none, and the result is set to the right of
// the width. When it is too long, a leading zero goes first and the rest is cut at the right.
void TestReformatEngine::fixedField_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first field") << "100" << 6 << "  100.";
    QTest::newRow("later field") << "100" << 8 << "    100.";
    QTest::newRow("point kept") << "12.5" << 8 << "    12.5";
    QTest::newRow("negative") << "-5" << 6 << "   -5.";
    QTest::newRow("exactly full") << "12345" << 6 << "12345.";
    // Eleven characters do not fit in 8. Without the zero ".123456789" is still ten, so the last
    // two digits are cut.
    QTest::newRow("leading zero dropped, then cut") << "0.123456789" << 8 << ".1234567";
    QTest::newRow("cut without zero") << "1234567" << 6 << "123456";
    // With its point the value is "012345.", seven characters for a width of 6. Dropping the
    // leading zero is enough, and nothing is cut.
    QTest::newRow("point appended, then too long") << "012345" << 6 << "12345.";
    // An empty value stays blank and gets no point, which keeps a missing value apart from zero.
    QTest::newRow("empty") << "" << 8 << "        ";
    QTest::newRow("blanks trimmed") << "  7 " << 6 << "    7.";
    // The text is not checked for being a number: the comma counts as an ordinary character and
    // the point goes after it.
    QTest::newRow("not a number") << "2," << 8 << "     2,.";
}

void TestReformatEngine::fixedField() {
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(FixedField(value, width), expected);
}

// The card buffers write each field in place; it is the field FixedField gives.
void TestReformatEngine::cardsHoldFixedFields() {
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    // The rows hold a width but the buffer takes a field position, so the width is turned back
    // into one: field 1 has its own width, and field 2 stands for the wider later ones.
    const int position = width == CardGeometry::FieldWidth(1) ? 1 : 2;
    // Stops a row whose width belongs to neither position, which would otherwise fail below with a
    // misleading difference.
    QCOMPARE(CardGeometry::FieldWidth(position), width);
    ReformatOptions o;
    o.ids = {QStringLiteral("QI")};
    QStringList out;
    CardBuffers cards(o, out);
    cards.InitCards(1);
    // The position chooses the width and not the place: with position 2 and no field 1 written,
    // the value still follows the ID directly, as the comparison below expects.
    cards.AppendValue(1, value, position);
    cards.WriteCardData(1);
    QCOMPARE(out, QStringList{QStringLiteral("QI") + expected});
}

namespace {

// The settings of one ReformatLines call, as a single column value. The defaults give one
// fixed-format series with ID UI, so a row states just what differs.
struct Run {
    int series = 1;
    QStringList ids = {"UI"};
    bool reverse = false;
    bool free = false;
    bool command = false;
};

// Both ends are included: Numbers(100, 124) gives 25 values.
QString Numbers(int from, int to, const QString& sep = " ") {
    QStringList v;
    for (int i = from; i <= to; ++i) v << QString::number(i);
    return v.join(sep);
}

}  // namespace

// Needed for Run to be a column type in addColumn and QFETCH. The macro specializes a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Run)

void TestReformatEngine::reformat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Run>("run");
    QTest::addColumn<QStringList>("expected");

    const Run fixed;
    Run free;
    free.free = true;
    // The members are set by position: series, ids, reverse, free, command. With two series the
    // empty third ID is not used, and no card comes from it.
    Run sesq{2, {"SE", "SQ", ""}, false, false, false};
    Run sesqFree = sesq;
    sesqFree.free = true;

    // A card holds ten values, so 25 make cards of 10, 10 and 5. The first field is 6 wide and the
    // later ones 8, which puts two blanks before 100. and four before 101.
    QTest::newRow("25 values fixed")
        << Numbers(100, 124) << fixed
        << QStringList{
               "UI  100.    101.    102.    103.    104.    105.    106.    107.    "
               "108.    109.",
               "UI  110.    111.    112.    113.    114.    115.    116.    117.    "
               "118.    119.",
               "UI  120.    121.    122.    123.    124."};
    QTest::newRow("25 values free")
        << Numbers(100, 124, "\r\n") << free
        << QStringList{"UI,100,101,102,103,104,105,106,107,108,109",
                       "UI,110,111,112,113,114,115,116,117,118,119", "UI,120,121,122,123,124"};
    QTest::newRow("values keep their spelling")
        << "12.5 -5 0.123456789 1E3" << fixed << QStringList{"UI  12.5     -5..1234567    1E3."};
    QTest::newRow("empty field is 0") << "1,,2" << free << QStringList{"UI,1,0,2"};
    QTest::newRow("commas separate") << "1,2,3" << free << QStringList{"UI,1,2,3"};
    // FixCRLF turns ",,," into " 0  0 ,". In free format the comma left at the end adds no third
    // value.
    QTest::newRow("commas only") << ",,," << free << QStringList{"UI,0,0"};

    // Values are dealt to the series in turn: 1, 2, 3 to SE and 10, 20 to SQ. SQ is one short, and
    // in fixed format its third field is written as blanks.
    QTest::newRow("5 values in two series, fixed")
        << "1 10\n2 20\n3" << sesq
        << QStringList{"SE    1.      2.      3.", "SQ   10.     20.        "};
    // The same gap leaves nothing in free format, as commas at the end of a line are removed.
    QTest::newRow("5 values in two series, free")
        << "1 10\n2 20\n3" << sesqFree << QStringList{"SE,1,2,3", "SQ,10,20"};

    Run reversed = sesqFree;
    reversed.reverse = true;
    // Each series has 11 values, hence a card of ten and a card of one. Reversing changes the
    // order of the series, not of the values, and the cards of one series stay together.
    QTest::newRow("22 values reversed") << Numbers(1, 22, "\t") << reversed
                                        << QStringList{"SQ,2,4,6,8,10,12,14,16,18,20", "SQ,22",
                                                       "SE,1,3,5,7,9,11,13,15,17,19", "SE,21"};
    Run three{3, {"SE", "SQ", "SV"}, true, true, false};
    QTest::newRow("three series reversed")
        << "100 0 0\n101 5 20\n102 9 45" << three
        << QStringList{"SV,0,20,45", "SQ,0,5,9", "SE,100,101,102"};
    // SE gets 11 values and SQ ten, but both are written with the same number of cards. The second
    // SQ card has no value and is left with its ID.
    QTest::newRow("21 values: lone empty SQ card, free")
        << Numbers(1, 21) << sesqFree
        << QStringList{"SE,1,3,5,7,9,11,13,15,17,19", "SE,21", "SQ,2,4,6,8,10,12,14,16,18,20",
                       "SQ"};
    QTest::newRow("21 values: lone empty SQ card, fixed")
        << Numbers(1, 21) << sesq
        << QStringList{
               "SE    1.      3.      5.      7.      9.     11.     13.     15.     "
               "17.     19.",
               "SE   21.",
               "SQ    2.      4.      6.      8.     10.     12.     14.     16.     "
               "18.     20.",
               "SQ      "};

    Run freeCommand = free;
    freeCommand.command = true;
    Run fixedCommand = fixed;
    fixedCommand.command = true;
    QTest::newRow("*FREE first") << "5" << freeCommand << QStringList{"*FREE", "UI,5"};
    QTest::newRow("*FIX first") << "5" << fixedCommand << QStringList{"*FIX", "UI    5."};
    // The format command does not depend on there being values; without it, the next row gives no
    // lines at all.
    QTest::newRow("empty input: command only") << "" << freeCommand << QStringList{"*FREE"};
    QTest::newRow("empty input") << "" << fixed << QStringList{};
    QTest::newRow("lone tab") << "\t" << fixedCommand << QStringList{"*FIX"};
    QTest::newRow("lone CR") << "\r" << fixed << QStringList{};
    // Line feeds and blanks count as input although they hold no value, so the IDs are written
    // alone. An empty text, a lone tab or a lone CR gives no cards.
    QTest::newRow("blank lines: IDs alone") << "\n  \n\n" << sesq << QStringList{"SE", "SQ"};

    Run lower{2, {"se", "q", ""}, false, false, false};
    // A one-character ID is not padded to two: the 6-wide first field starts right behind the Q.
    QTest::newRow("lower case and one-character ID")
        << "5 6" << lower << QStringList{"SE    5.", "Q    6."};
    Run longId = fixed;
    longId.ids = {"abc"};
    QTest::newRow("ID from code cut to two") << "5" << longId << QStringList{"AB    5."};
    Run commaId = free;
    commaId.ids = {","};
    // Removing commas at the end of a free line must stop at the ID, or this card would become an
    // empty line.
    QTest::newRow("comma as ID survives") << "  " << commaId << QStringList{","};

    QTest::newRow("trailing tab") << "1 2\t" << fixed << QStringList{"UI    1.      2."};
    QTest::newRow("trailing CR LF") << "1 2\r\n" << fixed << QStringList{"UI    1.      2."};
    QTest::newRow("trailing LF twice") << "1 2\n\n" << fixed << QStringList{"UI    1.      2."};
    // The last comma survives as the last character and becomes part of the value, which then gets
    // its point as "2,.".
    QTest::newRow("trailing comma stays in value, fixed")
        << "1,2," << fixed << QStringList{"UI    1.     2,."};
    QTest::newRow("trailing comma stripped, free") << "1,2," << free << QStringList{"UI,1,2"};

    // A table pasted from a spreadsheet: every cell keeps its place.
    QTest::newRow("table: an empty cell is an empty field")
        << "1\t10\r\n2\t\r\n3\t30\r\n"
        << sesq << QStringList{"SE    1.      2.      3.", "SQ   10.             30."};
    // Row 2 has no SQ value. Were the cell skipped, the 3 would be dealt to SQ and the 30 to SE.
    // Unlike the empty field in "1,,2", an empty cell stays empty and does not become 0.
    QTest::newRow("table: an empty cell in free format")
        << "1\t10\n2\t\n3\t30\n"
        << sesqFree << QStringList{"SE,1,2,3", "SQ,10,,30"};
    // A gap at the start or in the middle is kept as two commas, since removing it would move the
    // later values forward.
    QTest::newRow("table: an empty cell first")
        << "\t10\n2\t20" << sesqFree << QStringList{"SE,,2", "SQ,10,20"};
    // An empty line is no row of empty cells; taken as one, it would put a gap in both series.
    QTest::newRow("table: blank cells trimmed, empty lines skipped")
        << " 1 \t 10\n\n2\t20\n"
        << sesqFree << QStringList{"SE,1,2", "SQ,10,20"};
}

void TestReformatEngine::reformat() {
    QFETCH(QString, text);
    QFETCH(Run, run);
    QFETCH(QStringList, expected);
    ReformatOptions o;
    o.series = run.series;
    o.ids = run.ids;
    o.reverseOrder = run.reverse;
    o.freeFormat = run.free;
    o.insertFormatCommand = run.command;
    QCOMPARE(ReformatLines(text, o), expected);
}

// A 20-year hourly series is far more than a few hundred values: none may be dropped.
void TestReformatEngine::everyValueIsKept() {
    // 20 years of 365.25 days with 24 hours each.
    const int count = 175320;
    ReformatOptions o;
    o.series = 2;
    o.ids = {"SE", "SQ"};
    o.freeFormat = true;
    const QStringList lines = ReformatLines(Numbers(1, count, "\r\n"), o);
    // Each series has 87660 values, rounded up to 8766 cards of ten, so 17532 lines in all.
    QCOMPARE(lines.size(), 2 * ((count / 2 + 9) / 10));
    // Index 8765 is the last SE card. Together with the last SQ card below, it shows that neither
    // series loses its end.
    QCOMPARE(lines.at(count / 20 - 1),
             "SE,175301,175303,175305,175307,175309,175311,175313,"
             "175315,175317,175319");
    QCOMPARE(lines.last(),
             "SQ,175302,175304,175306,175308,175310,175312,175314,175316,175318,"
             "175320");
}

// A card line clicked into the reformat editor: ID upper-cased, separators made blanks as
// FixCRLF makes them, a free line's leading comma gone.
void TestReformatEngine::clickedCard_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("fixed: by its columns") << "SV   0.0  1250.5"
                                           << "SV"
                                           << "0.0 1250.5" << true;
    // Splitting at blanks would read 1250.512345.6723456.78 as one value; the field widths 6, 8,
    // 8, 8 part it into three.
    QTest::newRow("fixed: values filling their columns stay apart")
        << "SV   0.0  1250.512345.6723456.78"
        << "SV"
        << "0.0 1250.5 12345.67 23456.78" << true;
    // The blank second field becomes 0 so that the 7 remains the third value. The blanks after the
    // 7 give no zeros, or the card would gain values it never had.
    QTest::newRow("fixed: a blank field between values is zero, none after the last")
        << "SQ     5               7" + QString(20, u' ') << "SQ"
        << "5 0 7" << true;
    // Cut by columns, the first field would be " 0 10 ", which holds two values. The text after
    // the ID is then taken as it stands, leading blank included, and the card still counts as
    // fixed.
    QTest::newRow("fixed: not in columns, split at blanks") << "SV 0 10 25 45"
                                                            << "SV"
                                                            << " 0 10 25 45" << true;
    QTest::newRow("tabs become blanks but the last character") << "qi\t1\t2\t"
                                                               << "QI"
                                                               << " 1 2\t" << true;
    QTest::newRow("free: commas become blanks") << "se,10,20"
                                                << "SE"
                                                << " 10 20" << false;
    QTest::newRow("free: an empty field becomes 0") << "QI,,5"
                                                    << "QI"
                                                    << " 0  5" << false;
    QTest::newRow("free: a last comma stays") << "UI,5,"
                                              << "UI"
                                              << " 5," << false;
    // The text after the ID is a single comma, which FixCRLF would keep as the last character, so
    // it has to be removed separately.
    QTest::newRow("free: only a comma, dropped") << "UI,"
                                                 << "UI"
                                                 << "" << false;
    QTest::newRow("one character") << "k"
                                   << "K"
                                   << "" << true;
}

void TestReformatEngine::clickedCard() {
    QFETCH(QString, line);
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(bool, fixed);
    const ClickedCard c = CardForReformat(line);
    QCOMPARE(c.id, id);
    QCOMPARE(c.text, text);
    QCOMPARE(c.fixed, fixed);
}

void TestReformatEngine::clickedCardInItsCodePage_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("line");  // as text; the deck holds it encoded
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fixed");
    // 東京 and 서울 take columns 5-8; 12345678 fills field 2, columns 9-16.
    QTest::newRow("sjis fixed") << "Shift_JIS" << u"BA  東京12345678"_qs << "BA"
                                << u"東京 12345678"_qs << true;
    QTest::newRow("euc-kr fixed") << "EUC-KR" << u"BA  서울12345678"_qs << "BA"
                                  << u"서울 12345678"_qs << true;
    // These kana take one byte each, so two blanks and four kana fill field 1. Counting two
    // columns for every Japanese character would go wrong here.
    QTest::newRow("sjis half-width kana")
        << "Shift_JIS" << u"BA  ｱｲｳｴ12345678"_qs << "BA" << u"ｱｲｳｴ 12345678"_qs << true;
    // 東京の川 is eight bytes: 東京 ends field 1, の川 is field 2.
    QTest::newRow("sjis text across a field edge")
        << "Shift_JIS" << u"KM  東京の川"_qs << "KM" << u"東京 の川"_qs << true;
    // Commas separate the values here, so the byte widths of the characters play no part.
    QTest::newRow("sjis free") << "Shift_JIS" << u"BA,東京,1.5"_qs << "BA" << u" 東京 1.5"_qs
                               << false;
    QTest::newRow("latin-1 fixed")
        << "ISO-8859-1" << u"BA  ÉTÉ112345678"_qs << "BA" << u"ÉTÉ1 12345678"_qs << true;
}

void TestReformatEngine::clickedCardInItsCodePage() {
    QFETCH(QString, codec);
    QFETCH(QString, line);
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(bool, fixed);
    const DeckCodec c = *DeckCodec::ForName(codec);
    // The line is passed as encoded bytes with its codec, because the columns are bytes of the
    // deck. Counted in characters, the field of 東京 would also take in the first two digits of the
    // next value.
    const ClickedCard card = CardForReformat(c.encode(line), c);
    QCOMPARE(card.id, id);
    QCOMPARE(card.text, text);
    QCOMPARE(card.fixed, fixed);
}

// A refusal comes from a character of two bytes where columns matter: in a fixed line, or in the
// ID even of a free one. It names the first such character.
void TestReformatEngine::columnsRefusal_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("named");  // the character the refusal names; empty: none
    QTest::newRow("sjis numbers") << "Shift_JIS" << QStringList{"*FIX", "BA     1.5"} << "";
    QTest::newRow("sjis kanji in a fixed field")
        << "Shift_JIS" << QStringList{"BA     1.5", u"BA  東京     1.5"_qs} << u"東"_qs;
    QTest::newRow("sjis half-width kana, one byte each")
        << "Shift_JIS" << QStringList{u"BA    ｱｲ"_qs} << "";
    // The same kanji as in the refused row pass here, as a value between commas has no fixed
    // width.
    QTest::newRow("sjis free value") << "Shift_JIS" << QStringList{u"BA,東京,1.5"_qs} << "";
    // The ID is taken by columns in free format too, so a two-byte character in it is refused.
    QTest::newRow("sjis free card ID") << "Shift_JIS" << QStringList{u"東A,1.5"_qs} << u"東"_qs;
    QTest::newRow("euc-kr hangul") << "EUC-KR" << QStringList{u"BA  서울"_qs} << u"서"_qs;
    QTest::newRow("latin-1") << "ISO-8859-1" << QStringList{u"BA  ÉTÉ"_qs} << "";
    QTest::newRow("windows-1252") << "windows-1252" << QStringList{u"BA  Š"_qs} << "";
}

void TestReformatEngine::columnsRefusal() {
    QFETCH(QString, codec);
    QFETCH(QStringList, lines);
    QFETCH(QString, named);
    const QString why = ColumnsRefusal(lines, *DeckCodec::ForName(codec));
    // Checked first in both directions: a refusal without cause fails, and so does a missing one.
    QCOMPARE(why.isEmpty(), named.isEmpty());
    if (named.isEmpty()) return;
    // The start and the end of the message are fixed, the wording between them is free. The full
    // message is printed when a check fails.
    QVERIFY2(why.startsWith(named + QStringLiteral(" takes two bytes in ") + codec),
             qPrintable(why));
    QVERIFY2(why.endsWith(QStringLiteral("Nothing was changed.")), qPrintable(why));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestReformatEngine)
#include "tst_reformat_engine.moc"
