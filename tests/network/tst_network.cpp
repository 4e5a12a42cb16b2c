// The stream network from deck lines: the held-out decks, the gaps where a deck is broken,
// free format, updates after edits, the DOT and tree texts, and the layout.

#include <QtTest>

#include "HeldOutDecks.h"
#include "core/check/CardRules.h"
#include "core/document/Deck.h"
#include "core/document/DeckFile.h"
#include "core/document/DeckText.h"
#include "core/network/LiveNetwork.h"
#include "core/network/NetworkBuilder.h"
#include "core/network/NetworkExport.h"
#include "core/network/NetworkLayout.h"

namespace {

// Loads the card rules on the first call and keeps them until the program ends, so the tests share
// one object and the files are read once.
const Check::CardRules& Rules() {
    static const std::optional<Check::CardRules> rules =
        Check::CardRules::Load(QStringLiteral(BRIMWELL_DATA_DIR));
    // qFatal ends the program, so the dereference below is reached only with rules loaded.
    if (!rules) qFatal("cannot read the card files in %s", BRIMWELL_DATA_DIR);
    return *rules;
}

QByteArrayList Lines(const QByteArray& text) {
    return DeckText::SplitLines(text);
}

// Writes links in the notation of HeldOutDecks.h, in the order the network holds them. A
// comparison with a fixed list therefore checks the order too, unless the caller sorts first.
QStringList LinksOf(const Net::Network& n) {
    QStringList out;
    for (const Net::Link& l : n.links)
        out << QStringLiteral("%1 %2 %3")
                   .arg(n.stations[std::size_t(l.from)].name,
                        l.kind == Net::LinkKind::Diversion ? QStringLiteral("=>")
                                                           : QStringLiteral("->"),
                        n.stations[std::size_t(l.to)].name);
    return out;
}

// One "NAME:kind" text per station, in the network's own order, to match the kinds lists of the
// held-out decks.
QStringList KindsOf(const Net::Network& n) {
    QStringList out;
    for (const Net::Station& s : n.stations) out << s.name + u':' + Net::KindName(s.kind);
    return out;
}

// Gap lines are stored counting from 0; adding 1 gives the line numbers used in the expected
// lists.
QStringList GapLines(const Net::Network& n) {
    QStringList out;
    for (const Net::Gap& g : n.gaps) out << QString::number(g.line + 1);
    return out;
}

const QByteArray kHead = "ID  T\nIT    15 01JAN99    1200     100\n";

}  // namespace

// Most tests hand byte lines straight to a NetworkBuilder. namesInTheDecksCodePage goes through
// Deck and LiveNetwork instead, because the code page belongs to the deck.
class TestNetwork : public QObject {
    Q_OBJECT
  private slots:
    void heldOut_data() { HeldOutRows(); }
    void heldOut();
    void gaps_data();
    void gaps();
    void freeFormat();
    void namesInTheDecksCodePage();
    void update_data();
    void update();
    void tree();
    void dot();
    void layout_data();
    void layout();
};

// The links and kinds must match in order as well as in content, and each deck must end in a
// single outlet, its last station.
void TestNetwork::heldOut() {
    QFETCH(int, row);
    const HeldOutDeck& deck = HeldOutDecks()[row];
    const DeckFile::ReadResult read = DeckFile::ReadDeck(HeldOutPath(deck.file));
    QCOMPARE(int(read.status), int(DeckFile::ReadStatus::Ok));
    Net::NetworkBuilder b(Rules());
    const Net::Network& n = b.build(read.lines);
    QCOMPARE(LinksOf(n), deck.links);
    QCOMPARE(KindsOf(n), deck.kinds);
    QCOMPARE(int(n.gaps.size()), deck.gaps);
    // The last station takes everything: one outlet.
    QCOMPARE(n.outlets, std::vector<int>{int(n.stations.size()) - 1});
    if (deck.gaps) {
        const Net::Gap& g = n.gaps.front();
        QCOMPARE(g.line + 1, 15);
        QCOMPARE(n.stations[std::size_t(g.station)].name, QStringLiteral("J1"));
        QCOMPARE(n.stations[std::size_t(g.station)].missing, 1);
        QVERIFY2(g.message.contains("combines 3 hydrographs") && g.message.contains("only 2"),
                 qPrintable(g.message));
    }
}

// The gapLines column counts from 1 and includes the two lines of kHead. The says text must occur
// in the message of each gap of the row.
void TestNetwork::gaps_data() {
    QTest::addColumn<QByteArray>("deck");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("gapLines");
    QTest::addColumn<QString>("says");
    QTest::newRow("card before any KK")
        << kHead + "BA  1.00\nKK  S1\nBA  1.00\nKK  R1\nRM     2    0.50    0.20\nZZ\n"
        << QStringList{"S1 -> R1"} << QStringList{"3"} << "before the first KK";
    QTest::newRow("HC without a count")
        << kHead + "KK  S1\nBA  1.00\nKK  S2\nBA  1.00\nKK  J1\nHC\nZZ\n"
        << QStringList{} << QStringList{"8"} << "which stations it combines is not known";
    QTest::newRow("DR of a name never diverted")
        << kHead + "KK  S1\nBA  1.00\nKK  D1\nDT  DIV1\nKK  RT\nDR  DIV2\nKK  J1\nHC     2\nZZ\n"
        << QStringList{"S1 -> D1", "D1 -> J1", "RT -> J1"} << QStringList{"8"}
        << "retrieves 'DIV2'";
    QTest::newRow("routing with nothing above")
        << kHead + "KK  R1\nRM     2    0.50    0.20\nKK  S1\nBA  1.00\nKK  J1\nHC     2\nZZ\n"
        << QStringList{"R1 -> J1", "S1 -> J1"} << QStringList{"4"} << "nothing flows into it";
    // One hydrograph is left for a count of 4, so S1 is linked and 4 - 1 = 3 are reported missing.
    QTest::newRow("HC 4 of 1") << kHead + "KK  S1\nBA  1.00\nKK  J1\nHC     4\nZZ\n"
                               << QStringList{"S1 -> J1"} << QStringList{"6"} << "3 missing";
    // Lines after ZZ are not read: their HC is no gap.
    QTest::newRow("after ZZ") << kHead + "KK  S1\nBA  1.00\nZZ\nKK  J1\nHC     5\n"
                              << QStringList{} << QStringList{} << "";
}

void TestNetwork::gaps() {
    QFETCH(QByteArray, deck);
    QFETCH(QStringList, links);
    QFETCH(QStringList, gapLines);
    QFETCH(QString, says);
    Net::NetworkBuilder b(Rules());
    const Net::Network& n = b.build(Lines(deck));
    QCOMPARE(LinksOf(n), links);
    QCOMPARE(GapLines(n), gapLines);
    // The gap lines are compared first, so this loop cannot pass by finding too few gaps. In the
    // row after ZZ it has nothing to go through.
    for (const Net::Gap& g : n.gaps) QVERIFY2(g.message.contains(says), qPrintable(g.message));
}

// Commas and blanks both separate values here, and the deck mixes them on purpose. HC 3 takes the
// hydrographs of R1, S2 and RT.
void TestNetwork::freeFormat() {
    // The same diversion deck in free format: names are the first value after the card ID.
    const QByteArray deck = kHead +
                            "*FREE\nKK,S1\nBA,1.1\nKK D1\nDT,DIV1,0,1000\nKK,R1\nRM,2,0.5,0.2\n"
                            "KK,S2\nBA 0.9\nKK,RT\nDR DIV1\nKK,J1\nHC,3\nZZ\n";
    Net::NetworkBuilder b(Rules());
    const Net::Network& n = b.build(Lines(deck));
    // Entry 4 is diversion.dat. The index is a position, so decks added to HeldOutDecks() must go
    // after it.
    QCOMPARE(LinksOf(n), HeldOutDecks()[4].links);
    QCOMPARE(KindsOf(n), HeldOutDecks()[4].kinds);
    QVERIFY(n.gaps.empty());
}

// Checks that station names, descriptions and diversion names follow the deck's code page, first
// on reading, then after a change of code page and after an edit of one line.
void TestNetwork::namesInTheDecksCodePage() {
    const DeckCodec sjis = *DeckCodec::ForName(QStringLiteral("Shift_JIS"));
    Deck deck;
    deck.setCodec(sjis);
    // 東京's bytes are all in 0x80-0x9F, which Latin-1 shows as control characters; 分水
    // diverts to ﾀﾞﾑ (three one-byte characters), which retrieves it.
    deck.setLines({u"ID  T"_qs, u"IT    15 01JAN99    1200     100"_qs, u"KK  東京"_qs,
                   u"KM  東京の川"_qs, u"BA  1.1"_qs, u"KK  大阪"_qs, u"BA  0.9"_qs, u"KK  合流"_qs,
                   u"HC     2"_qs, u"KK  分水"_qs, u"DT  ﾀﾞﾑ        0    1000"_qs, u"KK  ﾀﾞﾑ"_qs,
                   u"DR  ﾀﾞﾑ"_qs, u"ZZ"_qs});
    // The test never asks for a rebuild: after each change to the deck, live.network() must
    // already give the new state.
    Net::LiveNetwork live(deck);
    live.setRules(Rules());
    // Reads the network again at each call, so the same lambda serves before and after a change.
    const auto names = [&] {
        QStringList out;
        for (const Net::Station& s : live.network().stations) out << s.name;
        return out;
    };
    QCOMPARE(names(), (QStringList{u"東京"_qs, u"大阪"_qs, u"合流"_qs, u"分水"_qs, u"ﾀﾞﾑ"_qs}));
    QCOMPARE(live.network().stations[0].description, u"東京の川"_qs);
    QStringList links = LinksOf(live.network());
    // Sorted by character code, so the expected list starts with 分 (U+5206) and goes on through 合
    // (U+5408) and 大 (U+5927) to 東 (U+6771), whatever order the links were found in.
    links.sort();
    QCOMPARE(links, (QStringList{u"分水 => ﾀﾞﾑ"_qs, u"合流 -> 分水"_qs, u"大阪 -> 合流"_qs,
                                 u"東京 -> 合流"_qs}));
    // Read again when the code page changes, each byte one character then.
    deck.setCodec(DeckCodec());
    // The two characters of 東京 are four bytes in Shift_JIS (93 8C 8B 9E), so four characters come
    // back.
    QCOMPARE(live.network().stations[0].name, QStringLiteral("????"));
    // The bytes C0 DE D1 of ﾀﾞﾑ, each read as one Latin-1 character.
    QCOMPARE(live.network().stations[4].name, QStringLiteral("\u00c0\u00de\u00d1"));
    // Changing the code page alters how the lines are read and not their bytes, so the first names
    // come back.
    deck.setCodec(sjis);
    QCOMPARE(names().first(), u"東京"_qs);
    // A line edited is read in the deck's code page too.
    deck.replaceLine(2, u"KK  神戸"_qs);
    QCOMPARE(names(), (QStringList{u"神戸"_qs, u"大阪"_qs, u"合流"_qs, u"分水"_qs, u"ﾀﾞﾑ"_qs}));
}

// The first column is an index from 0, one less than the line numbers given below. The read column
// is how many lines the update may read again: the inserted ones for a local edit, none for a
// removal. For *FREE it is 17, the new line and the 16 old lines from 4 to 19.
void TestNetwork::update_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QByteArrayList>("inserted");
    QTest::addColumn<int>("read");
    // twobranch.dat: KK S1 at line 4, KK R1 at 9, KK S2 at 11, KK J1 at 16, HC at 18, ZZ at 19.
    QTest::newRow("rename a station") << 10 << 1 << QByteArrayList{"KK  S2X"} << 1;
    QTest::newRow("a value") << 4 << 1 << QByteArrayList{"BA  1.50"} << 1;
    // Index 15 is the KK of J1, so the new reach lies between S2 and the junction.
    QTest::newRow("insert a card group")
        << 15 << 0 << QByteArrayList{"KK  R2", "RM     2    0.50    0.20"} << 2;
    QTest::newRow("remove the HC") << 17 << 1 << QByteArrayList{} << 0;
    // Takes out both lines of R1, its KK and its RM, so S1 must then flow straight into J1.
    QTest::newRow("remove a station") << 8 << 2 << QByteArrayList{} << 0;
    // Every line after a format switch is read again, up to ZZ.
    QTest::newRow("free from line 4") << 3 << 0 << QByteArrayList{"*FREE"} << 17;
    QTest::newRow("remove ZZ") << 18 << 1 << QByteArrayList{} << 0;
}

// Compares an incremental update with a full build of the same edited lines. lastRead() is checked
// as well, since a builder that read the whole deck again would give the right network and still
// miss the point.
void TestNetwork::update() {
    QFETCH(int, first);
    QFETCH(int, removed);
    QFETCH(QByteArrayList, inserted);
    QFETCH(int, read);
    QByteArrayList lines = DeckFile::ReadDeck(HeldOutPath("twobranch.dat")).lines;
    QCOMPARE(lines.size(), 19);
    Net::NetworkBuilder live(Rules());
    live.build(lines);
    QCOMPARE(live.lastRead(), 19);
    // The lines are edited before update() is called: it takes the deck as it is after the edit,
    // with the place and the two counts telling what changed.
    lines.remove(first, removed);
    for (qsizetype i = 0; i < inserted.size(); ++i) lines.insert(first + i, inserted[i]);
    const Net::Network& after = live.update(lines, first, removed, int(inserted.size()));
    QCOMPARE(live.lastRead(), read);
    // A separate builder, so that nothing kept from before the edit can reach the result used as
    // the measure.
    Net::NetworkBuilder fresh(Rules());
    const Net::Network& whole = fresh.build(lines);
    QCOMPARE(LinksOf(after), LinksOf(whole));
    QCOMPARE(KindsOf(after), KindsOf(whole));
    // Compares the whole networks, so a difference that the link and kind texts do not show still
    // fails.
    QVERIFY(after == whole);
    // An edit that does not fit what was built reads the deck whole, and is as right.
    Net::NetworkBuilder other(Rules());
    other.build(QByteArrayList{"ID  X"});
    // This builder knows a deck of one line, so the edit given does not match it. It must read as
    // many lines as the fresh build did.
    QVERIFY(other.update(lines, first, removed, int(inserted.size())) == whole);
    QCOMPARE(other.lastRead(), fresh.lastRead());
}

// The text starts at an outlet and goes upstream, two blanks deeper at each step. RT names its
// diversion with "<=" and does not repeat the branch above D1. The same builder then builds a
// second deck, so nothing of the first may remain.
void TestNetwork::tree() {
    Net::NetworkBuilder b(Rules());
    QCOMPARE(Net::NetworkTree(b.build(DeckFile::ReadDeck(HeldOutPath("diversion.dat")).lines)),
             QStringLiteral("J1 (combining, line 22)\n"
                            "  R1 (routing, line 13)\n"
                            "    D1 (diversion, line 9)\n"
                            "      S1 (runoff, line 4)\n"
                            "  S2 (runoff, line 15)\n"
                            "  RT (retrieval, line 20)\n"
                            "    <= D1 (diverted)\n"));
    // Two hydrographs left uncombined: two outlets; the gap is listed under its station.
    QCOMPARE(Net::NetworkTree(b.build(Lines(kHead + "KK  S1\nBA  1\nKK  J1\nHC     2\nKK  S2\n"
                                                    "BA  1\nZZ\n"))),
             QStringLiteral("J1 (combining, line 5)\n"
                            "  ? HC at station 'J1' combines 2 hydrographs, but the stations "
                            "above leave only 1: 1 missing\n"
                            "  S1 (runoff, line 3)\n"
                            "S2 (runoff, line 7)\n"));
}

void TestNetwork::dot() {
    // A quote in a name is escaped; a second station of a name gets its line in its id.
    Net::NetworkBuilder b(Rules());
    const Net::Network& n =
        b.build(Lines(kHead + "KK  A\"B\nBA  1\nKK  A\"B\nRM     2    0.50    0.20\nKK  D\nDT  X\n"
                              "KK  R\nDR  X\nKK\nKM  NO NAME\nZZ\n"));
    // Stations come first in deck order, then the links. The diverted flow from D to R is the
    // dashed one.
    QCOMPARE(Net::NetworkDot(n),
             QStringLiteral("digraph network {\n"
                            "    rankdir=TB;\n"
                            "    \"A\\\"B\" [label=\"A\\\"B\", kind=runoff, line=3, shape=box];\n"
                            "    \"A\\\"B@5\" [label=\"A\\\"B\", kind=routing, line=5, "
                            "shape=ellipse];\n"
                            "    \"D\" [label=\"D\", kind=diversion, line=7, shape=diamond];\n"
                            "    \"R\" [label=\"R\", kind=retrieval, line=9, shape=house];\n"
                            "    \"@11\" [label=\"\", kind=other, line=11, shape=plaintext];\n"
                            "    \"A\\\"B\" -> \"A\\\"B@5\";\n"
                            "    \"A\\\"B@5\" -> \"D\";\n"
                            "    \"D\" -> \"R\" [style=dashed];\n"
                            "}\n"));
}

void TestNetwork::layout_data() {
    QTest::addColumn<QByteArrayList>("lines");
    for (const HeldOutDeck& d : HeldOutDecks())
        QTest::newRow(d.file) << DeckFile::ReadDeck(HeldOutPath(d.file)).lines;
    // Four stations in each of 10 groups, to test the order of branches on a deeper tree than the
    // held-out decks have.
    QTest::newRow("40 stations") << GroupedDeck(10);
    // RM routes the last hydrograph, S2, into R2. S1 is never combined and remains as a second
    // outlet.
    QTest::newRow("two outlets") << Lines(kHead + "KK  S1\nBA  1\nKK  S2\nBA  1\nKK  R2\nRM\nZZ\n");
}

// Checks rules and not fixed positions: no shared places, roots on the bottom row, each station
// one row above its parent, and no crossing links. The layout may change freely within these.
void TestNetwork::layout() {
    QFETCH(QByteArrayList, lines);
    Net::NetworkBuilder b(Rules());
    const Net::Network& n = b.build(lines);
    const Net::Layout l = Net::LayOut(n);
    const std::size_t count = n.stations.size();
    // Checked before the loops, which index the layout by station number.
    QCOMPARE(l.column.size(), count);
    // No two stations in one place.
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
            QVERIFY2(l.row[i] != l.row[j] || l.column[i] != l.column[j],
                     qPrintable(n.stations[i].name + u' ' + n.stations[j].name));
    std::vector<std::pair<int, int>> tree;
    for (std::size_t s = 0; s < count; ++s) {
        // A negative parent marks a root, a station with nothing downstream of it in the tree.
        const int p = l.parent[s];
        if (p < 0) {
            QCOMPARE(l.row[s], l.rows - 1);  // every root on the bottom row
            continue;
        }
        QCOMPARE(l.row[s] + 1, l.row[std::size_t(p)]);  // downstream is one row lower
        tree.push_back({int(s), p});
    }
    // Links of the tree between the same rows keep their order: none crosses another.
    for (const auto& [a, p] : tree)
        for (const auto& [c, q] : tree) {
            // Links are compared only when they start on the same row. Their lower ends then share
            // a row too, since a parent is exactly one row below.
            if (l.row[std::size_t(a)] != l.row[std::size_t(c)] || a == c) continue;
            const double top = l.column[std::size_t(a)] - l.column[std::size_t(c)];
            const double bottom = l.column[std::size_t(p)] - l.column[std::size_t(q)];
            // The product is negative when the two links change sides. With a at column 0 going to
            // 1 and c at 1 going to 0, top is -1 and bottom is 1, which fails. Two stations with
            // the same parent give 0 and pass.
            QVERIFY2(top * bottom >= 0, qPrintable(n.stations[std::size_t(a)].name + u' ' +
                                                   n.stations[std::size_t(c)].name));
        }
}

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_network.moc"
