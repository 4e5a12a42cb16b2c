// The rules about the order of the cards, and decks that must give no finding at all: the
// sample decks, a free-format deck, the Insert dialog's card groups and lines as the field
// editor writes them.

#include <QDir>
#include <QtTest>

#include "CheckSupport.h"
#include "core/document/DeckFile.h"
#include "core/editor/CardLine.h"
#include "core/insert/CardGroups.h"

using Check::Finding;

// Runs whole decks through the shipped rules and compares the findings as line, column, severity
// and rule name. Four tables of small decks go through compare(): what opens a deck, what ends it,
// what a station must compute and how many hydrographs an HC can combine, each with near misses
// that must stay silent. The remaining tests start from valid input, namely sample files, the card
// groups of the Insert dialog and lines composed by CardLine, so a rule that reports too much
// fails there.
class TestStructure : public QObject {
    Q_OBJECT
  private slots:
    void order_data();
    void order() { compare(); }
    void endOfDeck_data();
    void endOfDeck() { compare(); }
    void stations_data();
    void stations() { compare(); }
    void combining_data();
    void combining() { compare(); }

    void validDecks_data();
    void validDecks();
    void insertedCardGroups();
    void fieldEditorLines();

  private:
    static void columns() {
        QTest::addColumn<QByteArray>("deck");
        QTest::addColumn<QStringList>("expected");
    }
    static void compare();
};

namespace {

const QByteArray kJob = "ID  STRUCTURE\nIT    15 01JAN99    1200     300\n";
// Two runoff stations, lines 3-6.
const QByteArray kTwo = kJob + "KK     A\nBA     1\nKK     B\nBA     1\n";

}  // namespace

// No ZZ is added and no rule is filtered out, so each row writes its own end, and the expected
// list holds all findings in the order the checker gives them.
void TestStructure::compare() {
    QFETCH(QByteArray, deck);
    QFETCH(QStringList, expected);
    const QList<Finding> found = CheckDeck(deck);
    QVERIFY2(Short(found) == expected, qPrintable(Listed(found)));
}

void TestStructure::order_data() {
    columns();
    QTest::newRow("IT first") << QByteArray("IT    15 01JAN99    1200     300\nKK  A\nBA  1\nZZ")
                              << QStringList{"1:1:W:no-id-first"};
    QTest::newRow("station first")
        << QByteArray("KK  A\nBA  1\nZZ") << QStringList{"1:1:W:no-id-first", "1:1:E:no-it"};
    QTest::newRow("no IT") << QByteArray("ID  X\nKK  A\nBA  1\nZZ") << QStringList{"2:1:E:no-it"};
    QTest::newRow("IT after the first station")
        << QByteArray("ID  X\nKK  A\nBA  1\nIT    15 01JAN99    1200     300\nZZ")
        << QStringList{"2:1:E:no-it"};
    QTest::newRow("station card before KK")
        << kJob + "BA     1\nKK  A\nBA  1\nZZ" << QStringList{"3:1:W:station-card-before-kk"};
    QTest::newRow("routing before KK") << kJob + "RM     1     0.5     0.2\nKK  A\nBA  1\nZZ"
                                       << QStringList{"3:1:W:station-card-before-kk"};

    QTest::newRow("near: comments and *FREE before ID")
        << QByteArray("* A DECK\n*FREE\nID X\nIT 15 01JAN99 1200 300\nKK A\nBA 1\nZZ")
        << QStringList{};
    QTest::newRow("near: job cards before KK")
        << QByteArray(
               "ID  X\nIO     5\nIT    15 01JAN99    1200     300\nIN    60\n"
               "JD   4.2      10\nPC     0     0.5       1\nKM  NOTE\nKK  A\nBA  1\nZZ")
        << QStringList{};
    QTest::newRow("near: no station at all") << kJob + "ZZ" << QStringList{};
}

void TestStructure::endOfDeck_data() {
    columns();
    QTest::newRow("empty") << QByteArray() << QStringList{"1:1:E:empty-deck"};
    QTest::newRow("comments only")
        << QByteArray("* A\n* B") << QStringList{"1:1:W:no-id-first", "2:1:E:no-zz"};
    QTest::newRow("no ZZ") << kTwo << QStringList{"6:1:E:no-zz"};
    QTest::newRow("station after ZZ")
        << kTwo + "ZZ\nKK     C\nBA     1\nKK     D" << QStringList{"8:1:W:after-zz"};
    QTest::newRow("lines after ZZ are not read")
        << kTwo + "ZZ\n\nXX junk\nBA 1.2.3\nKK     A" << QStringList{"9:1:W:after-zz"};
    QTest::newRow("second ZZ") << kTwo + "ZZ\nZZ" << QStringList{"8:1:W:after-zz"};
    QTest::newRow("lower-case zz ends the deck")
        << kTwo + "zz\nKK     C" << QStringList{"7:1:W:lowercase-card", "8:1:W:after-zz"};
    QTest::newRow("DOS end-of-file byte, then more lines")
        << kTwo + "ZZ\n\x1a\nKK     C" << QStringList{"8:1:W:after-zz"};
    QTest::newRow("DOS end-of-file byte before ZZ")
        << kTwo + "\x1a\nZZ" << QStringList{"7:1:E:dos-end"};
    QTest::newRow("DOS end-of-file byte, no ZZ") << kTwo + "\x1a" << QStringList{"7:1:E:no-zz"};

    QTest::newRow("near: blank and comment lines after ZZ")
        << kTwo + "ZZ\n\n* END\n   \n*FREE" << QStringList{};
    QTest::newRow("near: DOS end-of-file byte after ZZ") << kTwo + "ZZ\r\n\x1a" << QStringList{};
    QTest::newRow("near: DOS end-of-file byte after the last line break")
        << kTwo + "ZZ\r\n\n\x1a" << QStringList{};
}

void TestStructure::stations_data() {
    columns();
    QTest::newRow("message card only") << kJob + "KK     A\nKM  NOTHING\nKK     B\nBA     1\nZZ"
                                       << QStringList{"3:1:W:kk-computes-nothing"};
    QTest::newRow("last station before ZZ")
        << kTwo + "KK     C\nKO     1\n* NOTE\nZZ" << QStringList{"7:1:W:kk-computes-nothing"};
    QTest::newRow("last station, no ZZ")
        << kTwo + "KK     C\nKM  END" << QStringList{"7:1:W:kk-computes-nothing", "8:1:E:no-zz"};
    QTest::newRow("same name after ZZ is not read")
        << kTwo + "ZZ\nKK     A" << QStringList{"8:1:W:after-zz"};

    // One deck with stations of many kinds, whose hydrographs must also add up. QI, BA and DR give
    // one each, routing and DT none, so HC 3 fits and leaves one; RN adds none, BI makes it two,
    // and HC 2 fits.
    QTest::newRow("near: each kind of work")
        << kJob +
               "KK     A\nQI    10      20\n"
               "KK     R\nRM     1     0.5     0.2\n"
               "KK     B\nBA     1\n"
               "KK     D\nDT  DIV1\nDI     0     100\nDQ     0      50\n"
               "KK     E\nDR  DIV1\n"
               "KK     C\nHC     3\n"
               "KK     P\nRN\n"
               "KK     F\nBI  FILE\n"
               "KK     G\nHC     2\nZZ"
        << QStringList{};
}

// The rows follow a running count of hydrographs: a station that computes one adds 1, routing and
// a diversion add 0, and HC n puts one in the place of n. An HC that asks for more than the count
// holds is reported.
void TestStructure::combining_data() {
    columns();
    QTest::newRow("three of two") << kTwo + "KK     C\nHC     3\nZZ"
                                  << QStringList{"8:3:E:hc-too-many"};
    QTest::newRow("combined already")
        << kTwo + "KK     C\nHC     2\nKK     D\nHC     2\nZZ" << QStringList{"10:3:E:hc-too-many"};
    QTest::newRow("routing replaces, adds nothing")
        << kJob + "KK     A\nBA     1\nKK     R\nRM     1     0.5     0.2\nKK     C\nHC     2\nZZ"
        << QStringList{"8:3:E:hc-too-many"};
    QTest::newRow("a station adds one hydrograph")
        << kJob + "KK     A\nBA     1\nQI     1       2\nKK     C\nHC     2\nZZ"
        << QStringList{"7:3:E:hc-too-many"};
    QTest::newRow("no count") << kTwo + "KK     C\nHC\nZZ" << QStringList{"8:3:E:hc-count"};
    // Column 6 is where 2.5 starts in the field of columns 3 to 8. Here hc-count points at the
    // value, while hc-too-many and a missing count use column 3, the start of the field.
    QTest::newRow("not whole") << kTwo + "KK     C\nHC   2.5\nZZ" << QStringList{"8:6:E:hc-count"};
    QTest::newRow("zero") << kTwo + "KK     C\nHC     0\nZZ" << QStringList{"8:8:E:hc-count"};
    QTest::newRow("one") << kTwo + "KK     C\nHC     1\nZZ" << QStringList{"8:8:W:hc-count"};
    // 1.E30 is a whole number far beyond the range of an integer type, and must still come out as
    // too many, not as a bad count.
    QTest::newRow("far too many") << kTwo + "KK     C\nHC 1.E30\nZZ"
                                  << QStringList{"8:3:E:hc-too-many"};
    QTest::newRow("not a number") << kTwo + "KK     C\nHC     X\nZZ"
                                  << QStringList{"8:8:E:not-a-number"};

    QTest::newRow("near: two of two") << kTwo + "KK     C\nHC     2\nZZ" << QStringList{};
    QTest::newRow("near: routed, then combined")
        << kTwo +
               "KK     R\nRS     1    STOR       0\nSV     0      10\nSQ     0     100\n"
               "KK     C\nHC     2\nZZ"
        << QStringList{};
    QTest::newRow("near: in steps")
        << kTwo + "KK     C\nHC     2\nKK     D\nBA     1\nKK     E\nHC     2\nZZ" << QStringList{};
    QTest::newRow("near: three at once")
        << kTwo + "KK     C\nBA     1\nKK     D\nHC     3\nZZ" << QStringList{};
    QTest::newRow("near: retrieved diversion counts")
        << kJob +
               "KK     A\nBA     1\nKK     V\nDT  DIV1\nDI     0     100\nDQ     0      50\n"
               "KK     B\nBA     1\nKK     R\nDR  DIV1\nKK     C\nHC     3\nZZ"
        << QStringList{};
    // The count is read as 2 from a number with a bare point, from a comma-separated card and in
    // free format. The BA before each later HC brings the hydrographs back to two.
    QTest::newRow("near: count forms")
        << kTwo +
               "KK     C\nHC    2.\nKK     D\nBA     1\nKK     E\nHC,2\nKK     F\nBA  1\n"
               "*FREE\nKK G\nHC 2\nZZ"
        << QStringList{};
}

void TestStructure::validDecks_data() {
    QTest::addColumn<QString>("path");
    const QDir samples(QStringLiteral(BRIMWELL_DATA_DIR "/samples"));
    const QStringList names =
        samples.entryList({QStringLiteral("*.DAT"), QStringLiteral("*.dat")}, QDir::Files);
    // Without this an empty samples folder would leave just free.dat, and the test would pass
    // without reading a sample.
    QVERIFY(!names.isEmpty());
    for (const QString& n : names) QTest::newRow(qPrintable(n)) << samples.filePath(n);
    QTest::newRow("free format") << QStringLiteral(BRIMWELL_CHECK_DECKS "/free.dat");
}

void TestStructure::validDecks() {
    QFETCH(QString, path);
    const DeckFile::ReadResult read = DeckFile::ReadDeck(path);
    QCOMPARE(int(read.status), int(DeckFile::ReadStatus::Ok));
    Check::DeckChecker checker(ShippedRules());
    const QList<Finding> found = checker.checkAll(read.lines);
    QVERIFY2(found.isEmpty(), qPrintable(Listed(found)));
}

// A deck made of every group the Insert dialog offers, in the order a user builds a model,
// each card filled in with the kind of values it takes.
void TestStructure::insertedCardGroups() {
    // The values have to satisfy rules across cards too: SE, SQ and SV hold three values each, RX
    // and RY eight, and the PC pattern rises.
    const QHash<QString, QString> filled{
        {"ID", "ID  A DECK OF CARD GROUPS"},
        {"KM", "KM  A STATION"},
        {"BA", "BA  1.25"},
        {"PB", "PB  4.20"},
        {"IN", "IN    60 01JAN99    1200"},
        {"PC", "PC 0.000   0.250   0.750   1.000"},
        {"LS", "LS     0      75       5"},
        {"UD", "UD  1.10"},
        {"HC", "HC     2"},
        {"RS", "RS     1    ELEV   520.0"},
        {"SE", "SE   520     524     528"},
        {"SQ", "SQ     0      50     180"},
        {"SV", "SV     0      35      80"},
        {"ST", "ST   530     100     2.6     1.5"},
        {"SB", "SB   500      50       1     0.5     528"},
        {"RC", "RC  0.06    0.04    0.06    2000  0.0010"},
        {"RX", "RX     0      10      20      30      40      50      60      70"},
        {"RY", "RY    10       8       6       0       0       6       8      10"},
        {"ZZ", "ZZ"},
        {"*", "* A REACH"},
    };
    // The order matters: the first HC combines two runoff stations into one hydrograph, the dam
    // station routes it, and the 6-hr station brings the count back to two for the next HC 2.
    const char* captions[] = {
        "Project description (ID ID ID )",
        "24-hr Runoff [SCS24hr.txt] (KK KM BA PB IN PC LS UD )",
        "Subarea Runoff (KK KM BA LS UD )",
        "Combine Hydrographs (KK KM HC )",
        "Dam Data (KK KM RS SE SQ SV )",
        "Overtopping Flow (ST )",
        "Dam Breach (SB )",
        "6-hr Runoff [SCS6hr.txt] (KK KM BA PB IN PC LS UD )",
        "Combine Hydrographs (KK KM HC )",
        "Reach Routing Section (* KK KM RS RC RX RY )",
        "List ( *LIST )",
        "No List ( *NOLIST )",
        "Comment ( * )",
        "Stream Network ( *DIAGRAM )",
        "Message ( *MESSAGE )",
        "End of data set (ZZ )",
    };
    QByteArrayList deck;
    int station = 0;
    for (const char* caption : captions) {
        const std::optional<QStringList> ids = CardGroups::CaptionCardIds(QLatin1String(caption));
        QVERIFY(ids);
        // KK gets a new name each time, S1 to S7, since a repeated name would be a finding. An id
        // such as *LIST is a whole line by itself, while a lone * is looked up in the table.
        for (const QString& id : *ids) {
            QString line;
            if (id == QLatin1String("KK"))
                line = QStringLiteral("KK  S%1").arg(++station);
            else if (id.startsWith(u'*') && id.size() > 1)
                line = id;
            else
                line = filled.value(id);
            // value() gives an empty string for a card the table lacks, so a caption with a new
            // card stops here and names it.
            QVERIFY2(!line.isEmpty(), qPrintable(QStringLiteral("no line for '%1'").arg(id)));
            deck << line.toLatin1();
        }
        // None of the groups has an IT, which must stand before the first KK. Three lines is the
        // size after the first caption's three ID cards, and no later caption leaves the deck at
        // 3.
        if (deck.size() == 3) deck << "IT    15 01JAN99    1200     300";
    }
    Check::DeckChecker checker(ShippedRules());
    const QList<Finding> found = checker.checkAll(deck);
    QVERIFY2(found.isEmpty(), qPrintable(Listed(found) + "\n" + deck.join('\n')));
}

// Lines the field editor composes, with values as wide as their fields, in fixed columns and
// with commas.
void TestStructure::fieldEditorLines() {
    const QStringList full{"1.234567", "12345678", "0.000001", "-1234567", "1.5E+003",
                           "1234.567", "99999999", "0.100000", "1.000000", "2.500000"};
    QStringList first = full;
    // The first field has six columns because the card's two letters take the other two: 2 + 6 + 9
    // * 8 = 80.
    first[0] = QStringLiteral("123456");
    // Ten values in free format that stay within 80 columns.
    const QStringList freeValues{"1.2345", "123456", "0.0001", "-12345", "1.5E+3",
                                 "1234.5", "999999", "0.1000", "1.0000", "2.5000"};
    QStringList sparse(10);
    sparse[1] = QStringLiteral("75");
    sparse[4] = QStringLiteral("0.5");
    QByteArrayList deck{"ID  EDITED", "IT    15 01JAN99    1200     300", "KK  SUB1"};
    for (const char* id : {"QI", "PC", "SV"}) {
        deck << CardLine::ComposeFixed(QLatin1String(id), first).toLatin1();
        deck << CardLine::ComposeFixed(QLatin1String(id), sparse).toLatin1();
        // Six characters and a comma for each value make 2 + 10 * 7 = 72 columns; the eight-wide
        // values would need 92.
        deck << CardLine::ComposeFree(QLatin1String(id), freeValues).toLatin1();
        deck << CardLine::ComposeFree(QLatin1String(id), sparse).toLatin1();
    }
    deck << CardLine::ComposeFixed(QStringLiteral("RS"), {"1", "ELEV", "520.0"}).toLatin1();
    deck << CardLine::ComposeWholeLine(QStringLiteral("KM"), QStringLiteral(" A NOTE")).toLatin1();
    deck << "ZZ";
    Check::DeckChecker checker(ShippedRules());
    QList<Finding> found = checker.checkAll(deck);
    // The values try the fields' widths; as series they are in no order, which the series
    // rules are right to say.
    found.removeIf([](const Finding& f) { return f.rule.startsWith(QLatin1String("series-")); });
    QVERIFY2(found.isEmpty(), qPrintable(Listed(found) + "\n" + deck.join('\n')));
}

QTEST_GUILESS_MAIN(TestStructure)
#include "tst_structure.moc"
