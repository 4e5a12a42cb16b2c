// A re-check after an edit gives exactly the findings of a full check of the edited deck, and
// reads only the part of the deck the edit touches.

#include <QRandomGenerator>
#include <QtTest>

#include "CheckSupport.h"
#include "core/document/Deck.h"

using Check::DeckChecker;
using Check::Finding;

// Edits a list of deck lines or a Deck, lets one long-lived DeckChecker re-check it, and compares
// the result with what a new checker finds in the same lines. CompareAfterEdit does that for the
// table-driven and the random edits; its line list and its checker must move together, because
// each update starts from the records the call before it left. Other tests read lastWork()
// straight after a call to hold the checker to a small amount of reading, or drive it through the
// Deck's signals. checkOnce is held to the same findings, and an update after it has to start
// over.
class TestRecheck : public QObject {
    Q_OBJECT
  private slots:
    void edits_data();
    void edits();
    void randomEdits_data();
    void randomEdits();
    void oneEditReadsLittle();
    void editThatDoesNotFitChecksWhole();
    void followsTheDeck();
    void checkOnceGivesTheFullCheck_data();
    void checkOnceGivesTheFullCheck();
    void updateAfterCheckOnce();
};

namespace {

const QByteArray kDeck =
    "ID  RECHECK\n"                       // 0
    "IT    15 01JAN99    1200     300\n"  // 1
    "KK     A\n"                          // 2
    "BA  1.25\n"                          // 3
    "KK     B\n"                          // 4
    "BA  1.25\n"                          // 5
    "KK     C\n"                          // 6
    "HC     2\n"                          // 7
    "KK     D\n"                          // 8
    "RM     3    0.75     0.2\n"          // 9
    "ZZ\n";                               // 10

// Applies the edit to lines and compares the re-check with a full check of the result.
void CompareAfterEdit(DeckChecker& checker, QByteArrayList& lines, int first, int removed,
                      const QByteArrayList& inserted, const QByteArray& context = {}) {
    // The removal comes first, so that first means the same place for both halves of the edit. The
    // list is the caller's and keeps the edit for the next call.
    lines.remove(first, removed);
    for (qsizetype i = 0; i < inserted.size(); ++i) lines.insert(first + i, inserted[i]);
    const QList<Finding> updated = checker.update(lines, first, removed, int(inserted.size()));
    DeckChecker fresh(ShippedRules());
    const QList<Finding> full = fresh.checkAll(lines);
    // Asked before the update's findings are compared, so that a checker whose own records
    // disagree fails here even when its findings happen to match. A failed QVERIFY2 returns from
    // this helper alone; a caller that loops has to ask currentTestFailed() itself.
    QVERIFY2(checker.consistent(), context.constData());
    const QList<Finding> once = DeckChecker(ShippedRules()).checkOnce(lines);
    QVERIFY2(once == full,
             qPrintable(QStringLiteral("%1\ncheckOnce:%2\nfull:%3")
                            .arg(QString::fromLatin1(context), Listed(once), Listed(full))));
    QVERIFY2(updated == full, qPrintable(QStringLiteral("%1 at %2, -%3 +%4\nupdate:%5\nfull:%6")
                                             .arg(QString::fromLatin1(context))
                                             .arg(first)
                                             .arg(removed)
                                             .arg(inserted.size())
                                             .arg(Listed(updated), Listed(full))));
}

}  // namespace

// In each row, removed lines go at first and the inserted ones take their place: 3, 1 and one line
// is a replacement, 3, 0 an insertion, 5, 1 and an empty list a removal. first may be 11, the end
// of the deck, to append.
void TestRecheck::edits_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QByteArrayList>("inserted");
    QTest::newRow("value fixed") << 3 << 1 << QByteArrayList{"BA   12O"};
    QTest::newRow("station renamed to a used name") << 4 << 1 << QByteArrayList{"KK     A"};
    QTest::newRow("first of two names removed") << 2 << 2 << QByteArrayList{};
    QTest::newRow("runoff removed under a combination") << 5 << 1 << QByteArrayList{};
    QTest::newRow("combination counts more") << 7 << 1 << QByteArrayList{"HC     3"};
    QTest::newRow("station inserted into a station")
        << 3 << 0 << QByteArrayList{"KK     E", "KM  NOTHING"};
    QTest::newRow("free format from the top") << 0 << 0 << QByteArrayList{"*FREE"};
    QTest::newRow("ZZ moved up") << 4 << 0 << QByteArrayList{"ZZ"};
    QTest::newRow("ZZ removed") << 10 << 1 << QByteArrayList{};
    QTest::newRow("cards after ZZ") << 11 << 0 << QByteArrayList{"KK     A", "BA  1"};
    QTest::newRow("IT removed") << 1 << 1 << QByteArrayList{};
    QTest::newRow("everything removed") << 0 << 11 << QByteArrayList{};
    QTest::newRow("everything replaced") << 0 << 11 << QByteArrayList{"ID  NEW", "ZZ"};
    QTest::newRow("KK's computing card removed") << 9 << 1 << QByteArrayList{};
}

void TestRecheck::edits() {
    QFETCH(int, first);
    QFETCH(int, removed);
    QFETCH(QByteArrayList, inserted);
    QByteArrayList lines = Lines(kDeck);
    DeckChecker checker(ShippedRules());
    checker.checkAll(lines);
    CompareAfterEdit(checker, lines, first, removed, inserted);
    // And back again: the second update starts from the first one's state.
    const QByteArrayList before = Lines(kDeck);
    // The same edit turned round: what was inserted is removed, and the lines of kDeck that went
    // are put back. For the row with two lines inserted at 3 this removes 2 at 3 and inserts
    // before.mid(3, 0), which is nothing.
    CompareAfterEdit(checker, lines, first, int(inserted.size()), before.mid(first, removed));
    QCOMPARE(lines, before);
}

void TestRecheck::randomEdits_data() {
    QTest::addColumn<int>("deckLines");
    QTest::addColumn<int>("rounds");
    QTest::newRow("small deck") << 30 << 4000;
    QTest::newRow("deck of several blocks") << 2500 << 400;
}

// Random edits made of lines that change the structure (stations, names, combinations, the
// format, ZZ), some of them wrong, compared with a full check after each.
void TestRecheck::randomEdits() {
    QFETCH(int, deckLines);
    QFETCH(int, rounds);
    // Mostly good lines, so that many blocks hold no finding, with station names that repeat
    // now and then; and lines that change the structure or are wrong.
    const QByteArrayList good{
        "BA  1.5", "LS     0      75",        "UD  0.50", "KM  TEXT", "PC 0.1 0.2",
        "* note",  "IN    60 01JAN99    1200"};
    const QByteArrayList odd{"IT    15 01JAN99    1200     300",
                             "KK  SUBBASIN",
                             "KK",
                             "KK A",
                             "kk     a",
                             "BA   12O",
                             "BA 1 2",
                             "QI    10      20",
                             "RM     3     0.75   0.20",
                             "HC     2",
                             "HC     3",
                             "HC",
                             "HC,2",
                             "DT  DIV1",
                             "DR  DIV1",
                             "*FREE",
                             "*FIX",
                             "",
                             "XX 1",
                             "LS,,75",
                             "RN",
                             "ID  RANDOM"};
    // The seed is new in each run, so runs differ. It is part of the context that a failure
    // prints, and putting that number here replays the same edits.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rnd(seed);
    // Draws one line: ZZ once in 3000, else out of a hundred 15 are stations, 65 good lines and 20
    // odd ones. The return type is written out because the branches give a literal and byte
    // arrays. Station names run from S0 to S299 and end in column 8.
    const auto word = [&]() -> QByteArray {
        if (rnd.bounded(3000) == 0) return "ZZ";  // rare, so that most of the deck is read
        const int kind = rnd.bounded(100);
        if (kind < 15) return "KK" + ("S" + QByteArray::number(rnd.bounded(300))).rightJustified(6);
        if (kind < 80) return good[rnd.bounded(int(good.size()))];
        return odd[rnd.bounded(int(odd.size()))];
    };
    QByteArrayList lines{"ID  RANDOM", "IT    15 01JAN99    1200     300"};
    for (int i = 0; i < deckLines; ++i) lines << word();
    DeckChecker checker(ShippedRules());
    checker.checkAll(lines);
    for (int round = 0; round < rounds; ++round) {
        const int n = int(lines.size());
        const int first = rnd.bounded(n + 1);
        // Now and then a paste or a cut of many lines, across blocks.
        const int span = rnd.bounded(20) == 0 ? std::max(deckLines, 40) : 3;
        // The cut cannot reach past the end: with n = 32, first = 30 and span = 3, at most 2 lines
        // go, and at first = n none.
        const int removed = rnd.bounded(std::min(n - first, span) + 1);
        QByteArrayList inserted;
        // Above twice the starting lines plus 40, nothing is inserted until removals bring the
        // deck down: for 30 lines the limit is 100. Otherwise 0 to span lines come in.
        const int count =
            n > 2 * deckLines + 40 ? 0 : rnd.bounded(span + 1);  // stays near its size
        for (int i = 0; i < count; ++i) inserted << word();
        CompareAfterEdit(
            checker, lines, first, removed, inserted,
            QByteArray("seed ") + QByteArray::number(seed) + " round " + QByteArray::number(round));
        // Without this the rounds after a failure would go on from a checker already known to
        // differ.
        if (QTest::currentTestFailed()) return;
    }
}

// Counts work instead of time. The deck has 2 + 4 * 5000 + 1 = 20003 lines, and each edit below
// builds on the one before, so the steps must keep their order.
void TestRecheck::oneEditReadsLittle() {
    QByteArrayList lines{"ID  LONG", "IT    15 01JAN99    1200     300"};
    for (int s = 0; s < 5000; ++s)
        lines << "KK" + ("S" + QByteArray::number(s)).rightJustified(6) << "BA  1.25"
              << "LS     0      75"
              << "UD  0.50";
    lines << "ZZ";
    DeckChecker checker(ShippedRules());
    const QList<Finding> found = checker.checkAll(lines);
    QVERIFY2(found.isEmpty(), qPrintable(Listed(found)));
    // Station s starts at 2 + 4 * s and its BA is one line on: 2 + 10000 + 1 = 10003, counted from
    // 0.
    const int middle = 2 + 4 * 2500 + 1;  // station S2500's BA line
    QCOMPARE(lines[middle], QByteArray("BA  1.25"));

    lines[middle] = "BA   2.5";
    QVERIFY(checker.update(lines, middle, 1, 1).isEmpty());
    QCOMPARE(checker.lastWork().analysed, 1);
    QVERIFY2(checker.lastWork().stepped <= 2,
             qPrintable(QString::number(checker.lastWork().stepped)));

    lines.insert(middle, "KM  A NOTE");
    QVERIFY(checker.update(lines, middle, 0, 1).isEmpty());
    QCOMPARE(checker.lastWork().analysed, 1);
    QVERIFY(checker.lastWork().stepped <= 8);

    // A name used further down: only the stations of that name are looked at again.
    const int kk = middle - 1;
    QCOMPARE(lines[kk], QByteArray("KK S2500"));
    lines[kk] = "KK S4999";
    QCOMPARE(Short(checker.update(lines, kk, 1, 1)),
             QStringList{QStringLiteral("%1:3:W:station-duplicate").arg(lines.size() - 4)});
    QCOMPARE(checker.lastWork().analysed, 1);

    // Free format from here on: every line below is read again, and only those.
    lines.insert(middle, "*FREE");
    checker.update(lines, middle, 0, 1);
    // From index 10003 to the end of 20005 lines makes 10002, with the inserted *FREE itself and
    // ZZ included.
    QCOMPARE(checker.lastWork().analysed, int(lines.size()) - middle);
}

void TestRecheck::editThatDoesNotFitChecksWhole() {
    QByteArrayList lines = Lines(kDeck);
    DeckChecker checker(ShippedRules());
    checker.checkAll(lines);
    // Ten lines are left, but the update below claims one line replaced by one, which from eleven
    // lines must give eleven. The checker has to notice and read all ten.
    lines.removeLast();
    DeckChecker fresh(ShippedRules());
    QCOMPARE(checker.update(lines, 3, 1, 1), fresh.checkAll(lines));  // the counts do not add up
    QCOMPARE(checker.lastWork().analysed, int(lines.size()));
    // An update with no check before it has nothing to build on, so even an edit of no lines must
    // give the full findings.
    DeckChecker never(ShippedRules());
    QCOMPARE(never.update(lines, 0, 0, 0), fresh.checkAll(lines));
}

// Every kind of change the deck announces, followed as its signals say.
void TestRecheck::followsTheDeck() {
    Deck deck;
    deck.load(Lines(kDeck));
    DeckChecker checker(ShippedRules());
    QList<Finding> last = checker.checkAll(deck);
    // After the first check, last changes through these connections alone. An edit the deck did
    // not announce would leave the old findings in it for same() to compare.
    connect(&deck, &Deck::linesReplaced, this,
            [&](int first, int n) { last = checker.update(deck, first, n, n); });
    connect(&deck, &Deck::linesInserted, this,
            [&](int first, int n) { last = checker.update(deck, first, 0, n); });
    connect(&deck, &Deck::linesRemoved, this,
            [&](int first, int n) { last = checker.update(deck, first, n, 0); });
    connect(&deck, &Deck::linesMoved, this, [&](int first, int n, int to) {
        const int span = std::abs(to - first) + n;
        last = checker.update(deck, std::min(first, to), span, span);
    });
    connect(&deck, &Deck::reset, this, [&] { last = checker.checkAll(deck); });
    const auto same = [&](const char* what) {
        DeckChecker fresh(ShippedRules());
        const QList<Finding> full = fresh.checkAll(deck);
        QVERIFY2(last == full, qPrintable(QString::fromLatin1(what) + "\nfollowed:" + Listed(last) +
                                          "\nfull:" + Listed(full)));
    };
    QVERIFY(deck.replaceLine(7, QStringLiteral("HC     3")));
    same("replace");
    QVERIFY(deck.insertLines(2, {QStringLiteral("KK     A"), QStringLiteral("KM  TWICE")}));
    same("insert");
    QVERIFY(deck.moveLines(2, 2, 8));
    same("move down");
    QVERIFY(deck.moveLines(8, 2, 0));
    same("move to the top");
    QVERIFY(deck.replaceLines(3, {QStringLiteral("BA   12O"), QStringLiteral("ZZ")}));
    same("replace two");
    QVERIFY(deck.removeLines(0, 3));
    same("remove");
    QVERIFY(deck.load(Lines("ID  NEW\nZZ\n")));
    same("load");
    QVERIFY(last.isEmpty());
}

void TestRecheck::checkOnceGivesTheFullCheck_data() {
    QTest::addColumn<QByteArray>("deck");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("edit fixture") << kDeck;
    QTest::newRow("mark, DOS ends, after ZZ")
        << QByteArray("\xef\xbb\xbfID  X\n\x1a\nKK A\nBA 1\nZZ\nKK B\n\x1a");
    // Whether a 0x1A line is the last, and which CRs end lines, decide findings.
    QTest::newRow("DOS end, then a line end") << QByteArray("ID  X\r\nZZ\r\n\x1a\r\n");
    QTest::newRow("DOS end, then an empty line") << QByteArray("ID  X\r\nZZ\r\n\x1a\r\n\r\n");
    QTest::newRow("DOS end before ZZ, CR ends") << QByteArray("ID  X\r\x1a\rKK  A\rZZ\r\x1a");
    QTest::newRow("lone CRs in a CR LF deck")
        << QByteArray("ID  X\r\nIT    15\rKK     A\r\r\nBA  1\n\rZZ\r\n\x1a\r");
    QTest::newRow("a CR alone at the end") << QByteArray("ID  X\r\nZZ\r");
    QTest::newRow("stations: twins, empty ones, one at the end") << QByteArray(
        "ID  X\nIT    15\nKK     A\nKK     A\nBA  1\nKK\nKK     A\nHC     5\n"
        "kk     b\nKK  TOOLONGNAME\n*FREE\nKK A B\nBA 1,2\n*FIX\nKK     C");
    QTest::newRow("fields and series") << QByteArray(
        "ID  X\nIT    15\nKK     A\nBA   12O\nBA 1 2\nLS,,75\nPC 0.5 0.2 0.1\n"
        "SV     1     2\nSQ     1\nXX 1\n\tBA\nHC\nHC,2\n"
        "BA  1234567890123456789012345678901234567890123456789012345678901234567890"
        "1234567890\nZZ");
    const QStringList folders{QStringLiteral(BRIMWELL_DATA_DIR "/samples"),
                              QStringLiteral(BRIMWELL_CHECK_DECKS),
                              QStringLiteral(BRIMWELL_CHECK_DECKS "/series")};
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(name)) << f.readAll();
        }
    }
}

// The one-pass check gives, finding for finding, what the check that keeps its records gives,
// and so does the check of the file's bytes, split into lines as the deck loaded from it.
void TestRecheck::checkOnceGivesTheFullCheck() {
    QFETCH(QByteArray, deck);
    const QByteArrayList lines = Lines(deck);
    const QList<Finding> full = DeckChecker(ShippedRules()).checkAll(lines);
    DeckChecker once(ShippedRules());
    QCOMPARE(Listed(once.checkOnce(lines)), Listed(full));
    Deck asDeck;
    asDeck.loadBytes(QByteArray(deck));
    const QList<Finding> loaded = DeckChecker(ShippedRules()).checkAll(asDeck);
    QCOMPARE(Listed(once.checkOnce(asDeck)), Listed(loaded));
    QCOMPARE(Listed(once.checkBytesOnce(deck)), Listed(loaded));
}

// checkOnce keeps nothing for an update: the update after it checks the deck whole.
void TestRecheck::updateAfterCheckOnce() {
    QByteArrayList lines = Lines(kDeck);
    DeckChecker checker(ShippedRules());
    checker.checkAll(lines);
    // Without this call the update below could work from checkAll's records; with it all eleven
    // lines have to be read.
    checker.checkOnce(lines);
    lines[5] = "HC     9";
    const QList<Finding> updated = checker.update(lines, 5, 1, 1);
    QCOMPARE(checker.lastWork().analysed, int(lines.size()));
    QVERIFY(checker.consistent());
    QCOMPARE(updated, DeckChecker(ShippedRules()).checkAll(lines));
    // HC 9 asks for more hydrographs than the deck has, so the two lists compared above are not
    // merely both empty.
    QVERIFY(!updated.isEmpty());
}

QTEST_GUILESS_MAIN(TestRecheck)
#include "tst_recheck.moc"
