// The rules that need one line: each table puts its lines into a small valid deck (ID, IT, one
// runoff station, ZZ) from line 5 on, and lists every finding the deck must give; near misses
// list none.

#include <QtTest>

#include "CheckSupport.h"

using Check::Finding;

// Runs the deck check over tiny decks and compares what it finds with a written list. Qt Test
// calls each slot once for every row its _data() partner adds; four of the pairs share columns()
// and compare(), while the byte-order mark pair brings whole decks of its own. A finding is
// written line:column:severity:rule, counted from 1, with E for an error and W for a warning. The
// lists are compared whole and in order, so an extra finding fails a row just as a missing one
// does.
class TestLineRules : public QObject {
    Q_OBJECT
  private slots:
    void cardIds_data();
    void cardIds() { compare(); }
    void fixedColumns_data();
    void fixedColumns() { compare(); }
    void numbers_data();
    void numbers() { compare(); }
    void stations_data();
    void stations() { compare(); }

    void byteOrderMark_data();
    void byteOrderMark();
    void messagesQuoteValuesSafely();

  private:
    // QFETCH in compare() looks these columns up by name and type, so a change here has to be made
    // there too.
    static void columns() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("says");  // in the first finding's message, when given
    }
    static void compare();
};

namespace {

const QByteArray kHead =
    "ID  FRAME\n"
    "IT    15 01JAN99    1200     300\n"
    "KK  SUB1\n"
    "BA  2.35\n";

}  // namespace

// A failed check returns from this function only, which is enough because the slots that call it
// do nothing afterwards.
void TestLineRules::compare() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QFETCH(QString, says);
    // Bodies carry no newline at their end; the one added here keeps ZZ on a line of its own.
    const QList<Finding> found = CheckDeck(kHead + body + "\nZZ\n");
    QVERIFY2(Short(found) == expected, qPrintable(Listed(found)));
    // The list has already matched, so first() has an element as long as a row that fills "says"
    // also expects a finding. Near misses must leave it empty.
    if (!says.isEmpty())
        QVERIFY2(found.first().message.contains(says), qPrintable(found.first().message));
}

void TestLineRules::cardIds_data() {
    columns();
    QTest::newRow("unknown") << QByteArray("XX   1.0") << QStringList{"5:1:E:unknown-card"}
                             << "'XX' is not a HEC-1 card";
    // Columns 1 and 2 hold ' B'. The finding stands at column 1, not at the B in column 2.
    QTest::newRow("card ID not in column 1")
        << QByteArray(" BA  1.0") << QStringList{"5:1:E:unknown-card"} << "starts in column 1";
    QTest::newRow("one character") << QByteArray("B") << QStringList{"5:1:E:unknown-card"} << "";
    QTest::newRow("lower case") << QByteArray("ba  1.0") << QStringList{"5:1:W:lowercase-card"}
                                << "only as 'BA'";
    QTest::newRow("mixed case") << QByteArray("Ba  1.0") << QStringList{"5:1:W:lowercase-card"}
                                << "";
    QTest::newRow("blank line") << QByteArray("   ") << QStringList{"5:1:W:blank-line"} << "";
    QTest::newRow("empty line") << QByteArray("BA  1.0\n\nBA  1.0")
                                << QStringList{"6:1:W:blank-line"} << "";

    QTest::newRow("near: known card") << QByteArray("BA  1.0") << QStringList{} << "";
    QTest::newRow("near: comment") << QByteArray("* XX is no card") << QStringList{} << "";
    QTest::newRow("near: control cards")
        << QByteArray("*DIAGRAM\n*LIST\n*NOLIST\n*MESSAGE") << QStringList{} << "";
    // The finding proves that *free switched nothing: in free format "2,5" would be two values,
    // but in fixed columns it is one unreadable value, starting in column 4.
    QTest::newRow("near: lower-case star line is a comment")
        << QByteArray("*free\nBA 2,5") << QStringList{"6:4:E:not-a-number"} << "";
}

void TestLineRules::fixedColumns_data() {
    columns();
    // Field 1 is columns 3 to 8 and each later field takes eight more. Here 0.75 stands in columns
    // 14 to 17, so field 2 ends after '0.7' and field 3 gets the 5 together with 0.20. The finding
    // points to where the split value starts.
    QTest::newRow("value across 16/17")
        << QByteArray("RM     3     0.75   0.20") << QStringList{"5:14:E:field-boundary"}
        << "HEC-1 reads '0.7' in field 2 (AMSKK) and '5   0.20' in field 3 (X)";
    QTest::newRow("value across 8/9")
        << QByteArray("BA   12.5678") << QStringList{"5:6:E:field-boundary"} << "";
    // 0.255 fills columns 21 to 25. Both pieces, 0.25 and 5, are valid numbers, so looking at each
    // field by itself would show nothing wrong.
    QTest::newRow("value across 24/25, both halves numbers")
        << QByteArray("RM     3     0.5    0.255") << QStringList{"5:21:E:field-boundary"}
        << "reads '0.25' in field 3 (X) and '5' in field 4";
    // The value starts in column 5, so '12.3' ends field 1 at column 8 and 'X5' opens field 2. One
    // finding covers it, with no second one for the unreadable piece.
    QTest::newRow("piece that cannot be read")
        << QByteArray("BA  12.3X5") << QStringList{"5:5:E:field-boundary"} << "cannot read 'X5'";
    QTest::newRow("from the card ID into field 1")
        << QByteArray("BAX1.5") << QStringList{"5:1:E:field-boundary"} << "";
    // The ID with field 1 is 8 characters and nine more fields make 80; three blanks then put the
    // 9 in column 84. The finding is at the first character that is not blank, not at column 81.
    QTest::newRow("beyond 80, numeric card")
        << QByteArray("QI   1.0") + QByteArray("     1.0").repeated(9) + "   9"
        << QStringList{"5:84:E:beyond-80"} << "";
    QTest::newRow("beyond 80, text card")
        << QByteArray("KM") + QByteArray(79, 'x') << QStringList{"5:81:W:beyond-80"} << "";
    // The ID and twenty values of four characters make 82 columns. Text and free-format cards get
    // a warning here, where a numeric card in fixed columns gets an error.
    QTest::newRow("beyond 80, free format")
        << QByteArray("*FREE\nQI") + QByteArray(" 1.0").repeated(20)
        << QStringList{"6:81:W:beyond-80"} << "";
    QTest::newRow("tab") << QByteArray("BA\t1.0") << QStringList{"5:3:W:tab"} << "one column";
    QTest::newRow("tab, free format")
        << QByteArray("*FREE\nBA\t1.0") << QStringList{"6:3:W:tab"} << "";

    // No blank separates the fields, yet nothing is split: 0.000 ends in column 8 and 0.011000
    // fills columns 9 to 16. A run of characters across a boundary is therefore not enough for a
    // finding.
    QTest::newRow("near: full right field")
        << QByteArray("PC 0.0000.011000") << QStringList{} << "";
    QTest::newRow("near: full field 1 against the ID")
        << QByteArray("BA123456") << QStringList{} << "";
    QTest::newRow("near: number left-aligned after the ID")
        << QByteArray("BA2.35") << QStringList{} << "";
    QTest::newRow("near: word against a number")
        << QByteArray("RS     1ELEV    520.0") << QStringList{} << "";
    QTest::newRow("near: date against a number")
        << QByteArray("IN    6001JAN99    1200") << QStringList{} << "";
    QTest::newRow("near: blanks beyond 80")
        << QByteArray("BA  1.0") + QByteArray(80, ' ') << QStringList{} << "";
    QTest::newRow("near: comment beyond 80")
        << QByteArray("*") + QByteArray(100, 'x') << QStringList{} << "";
    QTest::newRow("near: tab in text") << QByteArray("KM\tnote\n*\tnote") << QStringList{} << "";
}

void TestLineRules::numbers_data() {
    columns();
    QTest::newRow("two points") << QByteArray("BA 1.2.3") << QStringList{"5:4:E:not-a-number"}
                                << "'1.2.3' in field 1 (TAREA) is not a number";
    QTest::newRow("letter O") << QByteArray("BA   12O") << QStringList{"5:6:E:not-a-number"}
                              << "letter O";
    QTest::newRow("decimal comma in fixed columns")
        << QByteArray("BA   2,5") << QStringList{"5:6:E:not-a-number"} << "comma";
    // Dropping the blank leaves 75, a readable number, hence only a warning.
    QTest::newRow("blank inside") << QByteArray("LS     0    7 5")
                                  << QStringList{"5:13:W:not-a-number"} << "as 75";
    // Both numbers lie in field 2, columns 9 to 16. Joined without the blank they would be 1.52.5,
    // which has two points, so this one is an error.
    QTest::newRow("two numbers in one field")
        << QByteArray("LS     0 1.5 2.5") << QStringList{"5:10:E:not-a-number"} << "";
    QTest::newRow("unknown word") << QByteArray("RS     1    XLEV   520.0")
                                  << QStringList{"5:13:E:not-a-number"} << "STOR, FLOW, ELEV";
    QTest::newRow("word in lower case")
        << QByteArray("RS     1    elev   520.0") << QStringList{"5:13:W:not-a-number"} << "";
    QTest::newRow("job card word")
        << QByteArray("JR  RAIN     1.0") << QStringList{"5:5:E:not-a-number"} << "PREC, FLOW";
    QTest::newRow("free format") << QByteArray("*FREE\nBA 1.2.3")
                                 << QStringList{"6:4:E:not-a-number"} << "";
    // The first comma only parts the ID from field 1 and the second ends the empty field 1, so 7O
    // is field 2.
    QTest::newRow("free format, empty field first")
        << QByteArray("*FREE\nLS ,, 7O") << QStringList{"6:7:E:not-a-number"} << "field 2";
    // No *FREE comes before this card: a comma directly after the ID is enough to have its fields
    // split at commas.
    QTest::newRow("comma right after the ID")
        << QByteArray("LS,,7O") << QStringList{"5:5:E:not-a-number"} << "field 2";

    // Fortran also takes D as the exponent letter, or a bare sign in its place, so 1.5+3 means
    // 1500.
    QTest::newRow("near: Fortran forms")
        << QByteArray("BA  1.E3\nBA   -.5\nBA1.5D-2\nBA 1.5+3\nBA    +5\nBA    5.") << QStringList{}
        << "";
    QTest::newRow("near: commas right after the ID")
        << QByteArray("LS,,75\nBA,2.35\nUD, 1 ,") << QStringList{} << "";
    QTest::newRow("near: free format")
        << QByteArray("*FREE\nLS 0 75 5\nLS,0, 75 ,5\nLS 0,,5") << QStringList{} << "";
    QTest::newRow("near: text fields")
        << QByteArray(
               "IN    60 01JAN99    1200\nPG GAGE1     4.2\nPR  GAGE1   GAGE2\n"
               "DT  DIV1    100.")
        << QStringList{} << "";
    // *FREE has to come after the fixed-column cards, since it changes how the lines below it are
    // read.
    QTest::newRow("near: words") << QByteArray(
                                        "RS     1    ELEV   520.0\nJR  PREC     1.0     0.5\n"
                                        "RD  1000   0.001   0.035    TRAP      20       2\n"
                                        "*FREE\nRK 1000 0.001 0.035 0 CIRC 20 2")
                                 << QStringList{} << "";
    QTest::newRow("near: text in free format")
        << QByteArray("*FREE\nIN 60 01JAN99 1200") << QStringList{} << "";
}

void TestLineRules::stations_data() {
    columns();
    QTest::newRow("no name") << QByteArray("KK\nBA  1.0") << QStringList{"5:3:W:station-missing"}
                             << "";
    // The name starts in column 11, outside the station field in columns 3 to 8, so it counts as
    // missing.
    QTest::newRow("name after column 8")
        << QByteArray("KK        SUB2\nBA  1.0") << QStringList{"5:3:W:station-missing"} << "";
    QTest::newRow("long name") << QByteArray("KK  SUBBASIN\nBA  1.0")
                               << QStringList{"5:5:W:station-too-long"} << "reads only 'SUBB'";
    // Six letters would fit the field, but from column 5 they run to column 10. The row with
    // KKSUBBAS has the same name from column 3, where it fits.
    QTest::newRow("six letters past column 8")
        << QByteArray("KK  SUBBAS\nBA  1.0") << QStringList{"5:5:W:station-too-long"}
        << "runs past column 8";
    QTest::newRow("same name") << QByteArray("KK  SUB1\nBA  1.0")
                               << QStringList{"5:3:W:station-duplicate"} << "'SUB1'";
    // The names are compared without the blanks around them: 'SUB1' in columns 3 to 6 equals the
    // head's 'SUB1' in columns 5 to 8.
    QTest::newRow("same name, left-aligned")
        << QByteArray("KKSUB1\nBA  1.0") << QStringList{"5:3:W:station-duplicate"} << "";
    // Columns 3 to 8 hold only 'SUB1' of SUB1XX, so the cut name is what repeats. The two findings
    // are listed by column, 3 before 5.
    QTest::newRow("same name as HEC-1 reads it")
        << QByteArray("KK  SUB1XX\nBA  1.0")
        << QStringList{"5:3:W:station-duplicate", "5:5:W:station-too-long"} << "";
    // The tab is reported alone, without a missing or overlong station beside it.
    QTest::newRow("tab before the name")
        << QByteArray("KK\tSUB2\nBA  1.0") << QStringList{"5:3:W:tab"} << "";
    QTest::newRow("blank inside the name")
        << QByteArray("KK  CP 1\nBA  1.0") << QStringList{"5:5:W:station-blank"}
        << "may take only 'CP'";
    QTest::newRow("long name, free format")
        << QByteArray("*FREE\nKK SUBBASIN\nBA 1") << QStringList{"6:4:W:station-too-long"} << "";

    QTest::newRow("near: right-aligned") << QByteArray("KK   CP1\nBA  1.0") << QStringList{} << "";
    QTest::newRow("near: left-aligned") << QByteArray("KKSUB2\nBA  1.0") << QStringList{} << "";
    QTest::newRow("near: description after the name")
        << QByteArray("KK  SUB2  UPPER BASIN\nBA  1.0") << QStringList{} << "";
    QTest::newRow("near: tab in the description")
        << QByteArray("KK  SUB2\tUPPER BASIN\nBA  1.0") << QStringList{} << "";
    QTest::newRow("near: six letters from column 3")
        << QByteArray("KKSUBBAS\nBA  1.0") << QStringList{} << "";
    QTest::newRow("near: free format") << QByteArray("*FREE\nKK SUB2\nBA 1") << QStringList{} << "";
}

// A byte-order mark is named as such, wherever it is; the first line's message says that the
// file begins with it. The rest of the line still counts as the card it is meant to be.
void TestLineRules::byteOrderMark_data() {
    // These rows hold whole decks, since a mark at the very start has to stand before the lines of
    // kHead.
    QTest::addColumn<QByteArray>("deck");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("says");
    QTest::newRow("at the start")
        << QByteArray("\xef\xbb\xbf") + kHead + "ZZ\n"
        << QStringList{"1:1:E:utf8-bom"}
        << "the file begins with a UTF-8 byte-order mark, which HEC-1 reads as part of the "
           "first card";
    // The literal is split after \xbf because B and A are hex digits, and the escape would
    // otherwise swallow them.
    QTest::newRow("on a later line")
        << kHead +
               "\xef\xbb\xbf"
               "BA  1.0\nZZ\n"
        << QStringList{"5:1:E:utf8-bom"} << "the line begins with a UTF-8 byte-order mark";
}

void TestLineRules::byteOrderMark() {
    QFETCH(QByteArray, deck);
    QFETCH(QStringList, expected);
    QFETCH(QString, says);
    const QList<Finding> found = CheckDeck(deck);
    QVERIFY2(Short(found) == expected, qPrintable(Listed(found)));
    // startsWith, not contains, as the two rows differ in their opening words, "the file" and "the
    // line".
    QVERIFY2(found.first().message.startsWith(says), qPrintable(found.first().message));
}

// A value quoted in a message keeps "%1" as it is and shows control bytes as '?'.
void TestLineRules::messagesQuoteValuesSafely() {
    // "%1" is also the placeholder of QString::arg, so a value put in before a later arg() call
    // would be overwritten. The escape byte 0x1b must come out as '?'.
    const QList<Finding> found = CheckDeck(kHead + "BA   %1\x1b\nZZ\n");
    QCOMPARE(Short(found), QStringList{"5:6:E:not-a-number"});
    QVERIFY2(found[0].message.startsWith(QStringLiteral("'%1?' in field 1 (TAREA)")),
             qPrintable(found[0].message));
}

// Needs no GUI application. The .moc include has to follow because a class with Q_OBJECT is
// defined in this source file.
QTEST_GUILESS_MAIN(TestLineRules)
#include "tst_linerules.moc"
