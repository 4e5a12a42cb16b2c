// Finding in a deck's bytes gives what finding in the lines' text gives: forward and backward,
// round the end, in either case, on lines read from a file and on lines written since, for
// needles that lie across line ends and letters beyond ASCII.

#include <QRandomGenerator>
#include <QtTest>

#include "core/cardlist/LineSearch.h"
#include "core/document/Deck.h"

using LineSearch::Direction;
using LineSearch::Match;

class TestDeckSearch : public QObject {
    Q_OBJECT
  private slots:
    void agreesWithTextSearch();
    void foldsLatin1AsQtDoes_data();
    void foldsLatin1AsQtDoes();
    void findsAtWindowEdges();
};

namespace {

std::optional<LineSearch::Found> InText(const Deck& deck, const QString& needle, Match from,
                                        Direction d, Qt::CaseSensitivity cs) {
    return LineSearch::Find(
        deck.count(), [&](qsizetype i) { return deck.line(int(i)); }, needle, from, d, cs);
}

QString Text(const std::optional<LineSearch::Found>& f) {
    if (!f) return QStringLiteral("none");
    return QStringLiteral("%1:%2+%3%4")
        .arg(f->match.line)
        .arg(f->match.column)
        .arg(f->match.length)
        .arg(f->wrapped ? QStringLiteral(" wrapped") : QString());
}

}  // namespace

void TestDeckSearch::agreesWithTextSearch() {
    QRandomGenerator rng(1984);
    // Few letters, so that needles occur often, across line ends as well.
    const QByteArray alphabet("abAB\xe9\xc9 \t");
    const auto randomLine = [&] {
        QByteArray l;
        for (int k = rng.bounded(12); k > 0; --k) l += alphabet[rng.bounded(alphabet.size())];
        return l;
    };
    for (int round = 0; round < 30; ++round) {
        QByteArray file;
        for (int i = 0; i < 60; ++i) file += randomLine() + (i % 5 ? "\r\n" : "\n");
        Deck deck;
        deck.loadBytes(file);
        // Some lines written since: kept apart from the file's buffer.
        for (int k = rng.bounded(20); k > 0; --k) {
            const int at = rng.bounded(deck.count());
            if (rng.bounded(2))
                deck.replaceLine(at, QString::fromLatin1(randomLine()));
            else
                deck.insertLines(
                    at, {QString::fromLatin1(randomLine()), QString::fromLatin1(randomLine())});
        }
        for (int probe = 0; probe < 60; ++probe) {
            QByteArray needle;
            for (int k = 1 + rng.bounded(3); k > 0; --k)
                needle += alphabet[rng.bounded(alphabet.size() - 2)];
            const QString text = QString::fromLatin1(needle);
            // A start inside its line, as a match found there gives (the text search finds
            // nothing backward on a line from beyond its end).
            const int line = rng.bounded(deck.count() + 2) - 1;
            const int width =
                line >= 0 && line < deck.count() ? int(deck.lineView(line).size()) : 0;
            const Match from{line, width ? rng.bounded(width) : 0, 0};
            const Direction d = rng.bounded(2) ? Direction::Forward : Direction::Backward;
            const Qt::CaseSensitivity cs = rng.bounded(3) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString want = Text(InText(deck, text, from, d, cs));
            const QString got = Text(LineSearch::Find(deck, text, from, d, cs));
            QVERIFY2(got == want, qPrintable(QStringLiteral("round %1 '%2' from %3:%4 %5 %6: %7, "
                                                            "text search %8")
                                                 .arg(round)
                                                 .arg(text)
                                                 .arg(from.line)
                                                 .arg(from.column)
                                                 .arg(d == Direction::Forward ? "fwd" : "back")
                                                 .arg(cs == Qt::CaseSensitive ? "cs" : "ci")
                                                 .arg(got, want)));
        }
    }
}

void TestDeckSearch::foldsLatin1AsQtDoes_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("needle");
    QTest::newRow("accented capital") << QByteArray("KM  CAF\xc9") << QStringLiteral("café");
    QTest::newRow("sharp s") << QByteArray(
                                    "KM  stra\xdf"
                                    "e")
                             << QStringLiteral("STRAßE");
    QTest::newRow("y diaeresis") << QByteArray("KM  \xff") << QStringLiteral("\u0178");
    QTest::newRow("micro sign and mu") << QByteArray("KM  5 \xb5m") << QStringLiteral("\u039cM");
    QTest::newRow("Kelvin sign") << QByteArray("kk  s1") << QStringLiteral("\u212aK");
    QTest::newRow("times is no letter") << QByteArray("KM  \xd7\xf7") << QStringLiteral("\xf7\xd7");
    QTest::newRow("beyond Latin-1") << QByteArray("KM  a") << QStringLiteral("\u0101");
}

void TestDeckSearch::foldsLatin1AsQtDoes() {
    QFETCH(QByteArray, line);
    QFETCH(QString, needle);
    Deck deck;
    deck.loadBytes("ID  FIRST\r\n" + line + "\r\nZZ\r\n");
    for (const Qt::CaseSensitivity cs : {Qt::CaseInsensitive, Qt::CaseSensitive})
        for (const Direction d : {Direction::Forward, Direction::Backward})
            QCOMPARE(Text(LineSearch::Find(deck, needle, {}, d, cs)),
                     Text(InText(deck, needle, {}, d, cs)));
    // Where the text search finds it at all, the case-blind one does.
    const bool anywhere = QString::fromLatin1(line).contains(needle, Qt::CaseInsensitive);
    QCOMPARE(bool(LineSearch::Find(deck, needle, {}, Direction::Forward)), anywhere);
}

// The bytes are searched some tens of kilobytes at a time: a match is found wherever it starts
// against those edges, in a deck of long lines read from a file.
void TestDeckSearch::findsAtWindowEdges() {
    const int lineWidth = 1000, lines = 200;  // 1002 bytes a line with its CR LF
    for (const qsizetype edge : {qsizetype(64) * 1024, qsizetype(128) * 1024})
        for (qsizetype start = edge - 3; start <= edge + 1; ++start) {
            QByteArray file;
            for (int i = 0; i < lines; ++i) file += QByteArray(lineWidth, 'a') + "\r\n";
            const int line = int(start / (lineWidth + 2));
            const qsizetype column = start % (lineWidth + 2);
            if (column + 3 > lineWidth) continue;
            file.replace(start, 3, "xYz");
            Deck deck;
            deck.loadBytes(file);
            for (const Direction d : {Direction::Forward, Direction::Backward}) {
                const auto found = LineSearch::Find(deck, QStringLiteral("XyZ"), {}, d);
                QVERIFY2(found, qPrintable(QString::number(start)));
                QCOMPARE(found->match, (Match{line, column, 3}));
            }
        }
}

QTEST_GUILESS_MAIN(TestDeckSearch)
#include "tst_decksearch.moc"
