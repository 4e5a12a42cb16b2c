/*
 * Checks how a card's id and values are composed into one line of text, in fixed columns,
 * comma-separated, or as an id followed by free text. Each _data function fills a table of rows,
 * and Qt Test runs the function of the same name once per row, fetching the columns by name. The
 * round trip also feeds the output of the field splitter back into the fixed composer.
 */
#include <QTest>

#include "core/editor/CardLine.h"
#include "core/util/CardUtil.h"

class TestCardLine : public QObject {
    Q_OBJECT
  private slots:
    void fixed_data();
    void fixed();
    void free_data();
    void free();
    void wholeLine();
    void fixedRoundTrip_data();
    void fixedRoundTrip();
};

namespace {
// Expected lines are built from counted blanks, so each row can be summed to 80: id 2, field 1 six
// wide, fields 2 to 10 eight wide each.
QString Blanks(int n) {
    return QString(n, u' ');
}
}  // namespace

void TestCardLine::fixed_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("line");

    QTest::newRow("field 1 only") << "BA" << QStringList{"1.5"}
                                  << "BA" + Blanks(3) + "1.5" + Blanks(72);
    QTest::newRow("all empty") << "BA" << QStringList{} << "BA" + Blanks(78);
    // Overlong values lose characters on the left: "123456789" becomes "23456789", so the next
    // field keeps its column.
    QTest::newRow("long field 2 keeps its last 8")
        << "BA" << QStringList{"", "123456789"} << "BA" + Blanks(6) + "23456789" + Blanks(64);
    QTest::newRow("long field 1 keeps its last 6")
        << "KO" << QStringList{"1234567"} << "KO234567" + Blanks(72);
    // The 14 blanks are empty fields 1 and 2 (6 + 8); "12" then takes 6 blanks to fill its eight
    // columns.
    QTest::newRow("field 3 trimmed, right-aligned")
        << "SE" << QStringList{"", "", " 12 "} << "SE" + Blanks(14) + Blanks(6) + "12" + Blanks(56);
    QTest::newRow("every field full")
        << "QI" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10.25"}
        << "QI     1       2       3       4       5       6       7       8       9   10.25";
    // Values are copied as text, never reformatted as numbers, so "0.10" keeps its last zero.
    QTest::newRow("text stays text")
        << "PI" << QStringList{"0.10", "1.", ".5E2"} << "PI  0.10      1.    .5E2" + Blanks(56);
    QTest::newRow("past the tenth ignored")
        << "PC" << QStringList{"1", "", "", "", "", "", "", "", "", "", "11"}
        << "PC     1" + Blanks(72);
    QTest::newRow("tab kept inside a value")
        << "PC" << QStringList{"1\t2"} << "PC   1\t2" + Blanks(72);
}

void TestCardLine::fixed() {
    QFETCH(QString, id);
    QFETCH(QStringList, fields);
    QFETCH(QString, line);
    const QString got = CardLine::ComposeFixed(id, fields);
    QCOMPARE(got, line);
    QCOMPARE(got.size(), 80);
}

void TestCardLine::free_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("line");

    // An empty value between others keeps its comma, or "3" would move from field 3 to field 2;
    // trailing empties leave none.
    QTest::newRow("gap kept") << "BA" << QStringList{"1.5", "", "3"} << "BA,1.5,,3";
    QTest::newRow("all empty") << "BA" << QStringList{} << "BA";
    QTest::newRow("blanks trimmed, none added")
        << "BA" << QStringList{" 1.5 ", "2", ""} << "BA,1.5,2";
    QTest::newRow("leading empties kept") << "LS" << QStringList{"", "", "75"} << "LS,,,75";
    QTest::newRow("long value kept whole")
        << "QI" << QStringList{"123456789", "1234567890123"} << "QI,123456789,1234567890123";
    QTest::newRow("tenth field") << "PC" << QStringList{"", "", "", "", "", "", "", "", "", "9"}
                                 << "PC,,,,,,,,,,9";
    // Dropping trailing separators must not eat into the id itself.
    QTest::newRow("id ending in a comma stays") << "B," << QStringList{} << "B,";
}

void TestCardLine::free() {
    QFETCH(QString, id);
    QFETCH(QStringList, fields);
    QFETCH(QString, line);
    QCOMPARE(CardLine::ComposeFree(id, fields), line);
}

void TestCardLine::wholeLine() {
    QCOMPARE(CardLine::ComposeWholeLine("KK", "  SUB1  "), QString("KK  SUB1  "));
    QCOMPARE(CardLine::ComposeWholeLine("", "* comment, kept"), QString("* comment, kept"));
    // A null text adds nothing, leaving the bare id.
    QCOMPARE(CardLine::ComposeWholeLine("ID", QString()), QString("ID"));
}

// A fixed line split and composed again comes back in its columns, cut at column 80.
void TestCardLine::fixedRoundTrip_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("composed");
    // "1.5" lies in columns 3-8 and "2" starts at column 9, so they return as fields 1 and 2.
    QTest::newRow("left-aligned values move right") << "BA1.5   2"
                                                    << "BA   1.5       2" + Blanks(64);
    QTest::newRow("past column 80 dropped")
        << "PI     1" + QString("       1").repeated(9) + "EXTRA"
        << "PI     1" + QString("       1").repeated(9);
}

void TestCardLine::fixedRoundTrip() {
    QFETCH(QString, line);
    QFETCH(QString, composed);
    // The id is cut off first, so field 1 starts at the first character of the rest.
    QString rest = line.mid(2);
    const QStringList fields = CardUtil::SplitCardFields(rest, true);
    QCOMPARE(CardLine::ComposeFixed(line.left(2), fields), composed);
}

QTEST_APPLESS_MAIN(TestCardLine)
#include "tst_cardline.moc"
