// What follows the deck's changes (the station outline, the line lengths) works by the change:
// after random changes of every kind each is what a fresh reading of the deck gives, and one
// edit in a deck of a million lines reads a handful of lines, not the deck.

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QtTest>

#include "core/cardlist/LineLengths.h"
#include "core/cardlist/StationOutline.h"
#include "core/document/Deck.h"

// Edits a Deck while a StationOutline and a LineLengths built on it stand by, then asks both for
// their results with no call in between to tell them of the edit. The expected values come from
// StationOutline::Read and a plain scan of the line widths. The followers have to exist before the
// edit, or they would show only a first reading. The rows of the million-line test share one deck,
// and each row's edit stays in it for the next.
class TestFollowers : public QObject {
    Q_OBJECT
  private slots:
    void randomChangesMatchAFreshReading();
    void oneEditInAMillionLines_data();
    void oneEditInAMillionLines();
    void hiddenOutlineCostsNothing();
};

namespace {

QString RandomLine(QRandomGenerator& rng) {
    // The last entry is 94 characters wide and the others at most 13, so removing or replacing the
    // last such line makes the longest length fall, not only grow.
    static const QStringList lines{"KK  S%1", "KK,R%1,reach", "KK",    "KM  REMARK %1",
                                   "KM",      "BA  %1.5",     "ZZ %1", "KM  " + QString(90, u'x')};
    const QString& l = lines.at(rng.bounded(int(lines.size())));
    // Lines without a place marker are returned as they are, since arg() would warn about a
    // missing marker.
    return l.contains(u'%') ? l.arg(rng.bounded(50)) : l;
}

int LongestOf(const Deck& deck) {
    int most = 0;
    for (int i = 0; i < deck.count(); ++i) most = std::max(most, int(deck.lineView(i).size()));
    return most;
}

// A million lines of stations of eight lines each.
QByteArray MillionLines() {
    QByteArray out;
    // A station takes at most 109 bytes, under 14 million in all, so appending never has to move
    // the buffer.
    out.reserve(30'000'000);
    out += "ID  A MILLION LINES\r\n";
    for (int s = 0; s < 125000; ++s) {
        const QByteArray n = QByteArray::number(s);
        out += "KK  S" + n + "\r\nKM  STATION " + n + "\r\nBA  1.5\r\nLS     0      75\r\n";
        out += "UD  1.10\r\nPC 0.0  0.1  0.2\r\nKM  MORE\r\n* comment\r\n";
    }
    return out;
}

}  // namespace

void TestFollowers::randomChangesMatchAFreshReading() {
    // The fixed seed repeats the same changes on each run, so a failing step can be reached again.
    QRandomGenerator rng(2027);
    Deck deck;
    QStringList start;
    for (int i = 0; i < 40; ++i) start << RandomLine(rng);
    deck.setLines(start);
    StationOutline outline(deck);
    QAbstractItemModelTester tester(&outline,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    LineLengths lengths(deck);
    for (int step = 0; step < 1500; ++step) {
        const int n = deck.count();
        const int at = n ? rng.bounded(n) : 0;
        // One to five lines, cut at the deck's end: n = 40 and at = 38 leave a span of 1 or 2.
        const int span = n ? 1 + rng.bounded(std::min(5, n - at)) : 0;
        // An empty deck has no line to replace, remove or move, so it gets an insertion.
        switch (n ? rng.bounded(5) : 1) {
            case 0:
                deck.replaceLine(at, RandomLine(rng));
                break;
            case 1: {
                QStringList add;
                for (int k = 1 + rng.bounded(4); k > 0; --k) add << RandomLine(rng);
                deck.insertLines(rng.bounded(n + 1), add);
                break;
            }
            case 2:
                deck.removeLines(at, span);
                break;
            case 3:
                // The target leaves room for the whole block: n = 40 and span = 3 give 0 to 37.
                deck.moveLines(at, span, rng.bounded(n - span + 1));
                break;
            default: {
                QStringList lines;
                for (int k = 0; k < span; ++k) lines << RandomLine(rng);
                deck.replaceLines(at, lines);
                break;
            }
        }
        QCOMPARE(outline.stations(), StationOutline::Read(deck));
        QCOMPARE(lengths.longest(), LongestOf(deck));
    }
}

void TestFollowers::oneEditInAMillionLines_data() {
    QTest::addColumn<int>("kind");  // 0 replace, 1 insert, 2 remove, 3 move
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("a value") << 0 << 500002 << "BA  2.5";
    QTest::newRow("a station's name") << 0 << 500001 << "KK  OTHER";
    QTest::newRow("a remark") << 0 << 500002 << "KM  NEW REMARK";
    QTest::newRow("a value in the first station") << 0 << 3 << "BA  2.5";
    QTest::newRow("a value in the last station") << 0 << 999998 << "BA  2.5";
    QTest::newRow("a new station") << 1 << 500003 << "KK  NEW";
    // Stands after the insertion row, which makes up for the line lost here; otherwise the next
    // row would find too few lines for the count check.
    QTest::newRow("a station's KK removed") << 2 << 500001 << "";
    QTest::newRow("a line moved down three") << 3 << 500002 << "";
}

void TestFollowers::oneEditInAMillionLines() {
    QFETCH(int, kind);
    QFETCH(int, line);
    QFETCH(QString, text);
    static Deck* deck = nullptr;
    if (!deck) {
        deck = new Deck(this);
        deck->loadBytes(MillionLines());
    }
    QVERIFY(deck->count() > 1'000'000);
    StationOutline outline(*deck);
    LineLengths lengths(*deck);
    const int longest = lengths.longest();
    bool changed = false;
    switch (kind) {
        case 0:
            changed = deck->replaceLine(line, text);
            break;
        case 1:
            changed = deck->insertLine(line, text);
            break;
        case 2:
            changed = deck->removeLines(line, 1);
            break;
        default:
            changed = deck->moveLines(line, 1, line + 3);
            break;
    }
    QVERIFY(changed);
    // The station groups around the change (eight lines each) and the change itself.
    QVERIFY2(outline.lastLinesRead() <= 24, qPrintable(QString::number(outline.lastLinesRead())));
    QVERIFY2(lengths.lastLinesRead() <= 2, qPrintable(QString::number(lengths.lastLinesRead())));
    // The longest line is the ID line with 19 characters, which no row edits, so the old maximum
    // still counts.
    QCOMPARE(lengths.longest(), std::max<int>(longest, int(text.size())));
    QCOMPARE(outline.stations(), StationOutline::Read(*deck));
}

void TestFollowers::hiddenOutlineCostsNothing() {
    Deck deck;
    deck.setLines({QStringLiteral("KK  A"), QStringLiteral("KM  ONE"), QStringLiteral("ZZ")});
    StationOutline outline(deck);
    QAbstractItemModelTester tester(&outline,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    outline.setFollowing(false);
    QCOMPARE(outline.rowCount(), 0);
    deck.insertLines(2, {QStringLiteral("KK  B")});
    deck.replaceLine(1, QStringLiteral("KM  TWO"));
    QCOMPARE(outline.lastLinesRead(), 0);
    QCOMPARE(outline.rowCount(), 0);
    outline.setFollowing(true);
    // Following again takes in both edits made meanwhile. B has no remark because only ZZ comes
    // after it.
    QCOMPARE(outline.stations(), (QList<StationOutline::Station>{{0, "A", "TWO"}, {2, "B", {}}}));
}

QTEST_GUILESS_MAIN(TestFollowers)
#include "tst_followers.moc"
