// The lines that differ between two versions of a deck, and a reload that changes only those;
// the characters a deck cannot hold.

#include <QRandomGenerator>
#include <QtTest>

#include "core/document/Deck.h"
#include "core/document/LineDiff.h"

using LineDiff::Hunk;

// Checks the hunks that LineDiff::Differences finds between two lists of lines, and the reload
// that applies them to a Deck. Fixed rows, random versions and a case over the limit all replay
// their hunks through Applied, which must turn the old list into the new one. The last test
// instead counts the Deck::changed signals, to show that lines which stay the same are not
// touched.
Q_DECLARE_METATYPE(std::vector<Hunk>)

namespace {

// Makes one line of each letter: "abc" gives "a", "b", "c", and an empty string gives no lines at
// all.
QByteArrayList Lines(const char* letters) {
    QByteArrayList out;
    for (const char* c = letters; *c; ++c) out.append(QByteArray(1, *c));
    return out;
}

// Applies the hunks to `from` as the reload does: last first.
QByteArrayList Applied(QByteArrayList from, const QByteArrayList& to,
                       const std::vector<Hunk>& hunks) {
    // A hunk's oldFirst counts in the untouched old list. Going from the end, lines put in or
    // taken out never shift the hunks still to come.
    for (auto it = hunks.rbegin(); it != hunks.rend(); ++it) {
        // The index stays the same because the following lines move up. For {2, 2, 2, 3} on
        // "abcdef", c and d go from place 2, then X, Y and Z go in at 2, 3 and 4: "abXYZef".
        for (int k = 0; k < it->oldCount; ++k) from.removeAt(it->oldFirst);
        for (int k = 0; k < it->newCount; ++k)
            from.insert(it->oldFirst + k, to.at(it->newFirst + k));
    }
    return from;
}

}  // namespace

class TestLineDiff : public QObject {
    Q_OBJECT
  private slots:
    void hunks_data();
    void hunks();
    void randomVersions();
    void tooManyDifferencesMakeOneHunk();
    void reloadTouchesTheDifferingLinesOnly();
};

void TestLineDiff::hunks_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<std::vector<Hunk>>("expected");
    QTest::newRow("same") << "abcde"
                          << "abcde" << std::vector<Hunk>{};
    QTest::newRow("both empty") << ""
                                << "" << std::vector<Hunk>{};
    QTest::newRow("all new") << ""
                             << "ab" << std::vector<Hunk>{{0, 0, 0, 2}};
    QTest::newRow("all gone") << "ab"
                              << "" << std::vector<Hunk>{{0, 2, 0, 0}};
    // A pure insertion has an old count of 0, and its old place may be one past the last line,
    // here 3.
    QTest::newRow("appended") << "abc"
                              << "abcd" << std::vector<Hunk>{{3, 0, 3, 1}};
    QTest::newRow("first and last replaced")
        << "abcdefg"
        << "Xbcdefy" << std::vector<Hunk>{{0, 1, 0, 1}, {6, 1, 6, 1}};
    QTest::newRow("one put in, one taken out far apart")
        << "abcdefgh"
        << "abXcdefh" << std::vector<Hunk>{{2, 0, 2, 1}, {6, 1, 7, 0}};
    QTest::newRow("a run replaced by a longer one") << "abcdef"
                                                    << "abXYZef" << std::vector<Hunk>{{2, 2, 2, 3}};
}

void TestLineDiff::hunks() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(std::vector<Hunk>, expected);
    const QByteArrayList a = Lines(qPrintable(from)), b = Lines(qPrintable(to));
    const std::vector<Hunk> got = LineDiff::Differences(a, b);
    QVERIFY(got == expected);
    QCOMPARE(Applied(a, b, got), b);
}

// Any two versions: the hunks make the second from the first, and hold no line both share
// at that place (the script is the shortest: no more lines than the two differ by).
void TestLineDiff::randomVersions() {
    // The fixed seed gives the same versions on each run, so a failure can be repeated.
    QRandomGenerator random(23);
    for (int run = 0; run < 300; ++run) {
        QByteArrayList a;
        const int n = random.bounded(40);
        // Only four letters are used, so lines repeat and can be matched in several ways.
        for (int i = 0; i < n; ++i) a.append(QByteArray(1, char('a' + random.bounded(4))));
        QByteArrayList b = a;
        const int edits = random.bounded(6);
        for (int e = 0; e < edits; ++e) {
            const int at = b.isEmpty() ? 0 : random.bounded(int(b.size()));
            switch (random.bounded(3)) {
                case 0:
                    b.insert(at, "new");
                    break;
                case 1:
                    if (!b.isEmpty()) b.removeAt(at);
                    break;
                default:
                    if (!b.isEmpty()) b[at] = "changed";
            }
        }
        const std::vector<Hunk> hunks = LineDiff::Differences(a, b);
        QCOMPARE(Applied(a, b, hunks), b);
        int touched = 0;
        for (const Hunk& h : hunks) touched += h.oldCount + h.newCount;
        // An insertion or removal touches one line and a replacement two, so 2 * edits is the most
        // a shortest script needs. With no edits there must be no hunks.
        QVERIFY2(touched <= 2 * edits, qPrintable(QString::number(run)));
    }
}

void TestLineDiff::tooManyDifferencesMakeOneHunk() {
    const QByteArrayList a = Lines("abcdefgh"), b = Lines("aXcXeXgh");
    const std::vector<Hunk> hunks = LineDiff::Differences(a, b, 2);
    QVERIFY(hunks == (std::vector<Hunk>{{1, 5, 1, 5}}));
    QCOMPARE(Applied(a, b, hunks), b);
}

void TestLineDiff::reloadTouchesTheDifferingLinesOnly() {
    Deck deck;
    QByteArrayList lines;
    for (int i = 0; i < 1000; ++i) lines.append("KM  line " + QByteArray::number(i));
    deck.load(lines);
    QByteArrayList edited = lines;
    edited[3] = "KM  near the top";
    edited.insert(996, "KM  near the end");
    QList<DeckChange> changes;
    // Connected after the load, so only the changes made by the reload are counted.
    connect(&deck, &Deck::changed, this, [&](const DeckChange& c) { changes.append(c); });
    QVERIFY(LineDiff::ReplaceDiffering(deck, edited));
    QCOMPARE(changes.size(), 2);
    int touched = 0;
    for (const DeckChange& c : changes) touched += int(c.before.size() + c.after.size());
    // The replaced line counts twice, before and after, and the inserted one once.
    QCOMPARE(touched, 3);
    QCOMPARE(deck.count(), 1001);
    for (int i = 0; i < deck.count(); ++i) QCOMPARE(deck.lineBytes(i), edited.at(i));
    QVERIFY(!LineDiff::ReplaceDiffering(deck, edited));  // nothing left to change
}

QTEST_GUILESS_MAIN(TestLineDiff)
#include "tst_linediff.moc"
