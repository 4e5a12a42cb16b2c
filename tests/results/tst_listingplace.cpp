// Show in deck from a run's input listing: the card's printed text decides where it goes.

#include <QtTest>

#include "core/results/ListingPlace.h"

using ListingPlace::Kind;

Q_DECLARE_METATYPE(ListingPlace::Kind)

namespace {

const QStringList kRun = {"ID  CREEK", "*DIAGRAM", "IT  15  01JAN00", "KK  SUB1",
                          "BA  1.5",   "KK  SUB2", "BA  2.5",         "ZZ"};

// The listing HEC-1 printed for kRun: its card lines numbered, the * line not.
std::vector<ListingCard> Listing() {
    std::vector<ListingCard> out;
    int number = 0;
    for (const QString& l : kRun)
        if (!l.startsWith(u'*')) out.push_back({++number, 10 + number, l});
    return out;
}

}  // namespace

class TestListingPlace : public QObject {
    Q_OBJECT
  private slots:
    void find_data();
    void find();
};

void TestListingPlace::find_data() {
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<int>("number");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("line");
    QStringList pasted = kRun;  // a copy of KK SUB1 pasted above it
    pasted.insert(3, QStringLiteral("KK  SUB1"));
    pasted.insert(4, QStringLiteral("BA  9.9"));
    QStringList moved = kRun;  // lines added at the top since the run
    moved.insert(1, QStringLiteral("KM  a comment card"));
    QStringList edited = kRun;
    edited[6] = QStringLiteral("BA  3.0");
    QTest::newRow("the deck of the run") << kRun << 4 << Kind::Found << 4;
    QTest::newRow("blanks at the end of the line")
        << QStringList(kRun).replaceInStrings(QStringLiteral("BA  1.5"),
                                              QStringLiteral("BA  1.5   "))
        << 4 << Kind::Found << 4;
    QTest::newRow("after a paste: a card further down") << pasted << 6 << Kind::Found << 8;
    QTest::newRow("after a paste: the card moved") << pasted << 4 << Kind::Found << 6;
    // Two lines hold the text: the N-th card line is one of them, and it is taken.
    QTest::newRow("after a paste: a copy at its place") << pasted << 3 << Kind::Found << 3;
    QTest::newRow("lines added above") << moved << 5 << Kind::Found << 6;
    QTest::newRow("the card was edited") << edited << 6 << Kind::DeckChanged << -1;
    QTest::newRow("another deck") << QStringList{"ID  OTHER", "KK  X", "BA  7", "KK  Y",
                                                 "BA  8",     "KK  Z", "BA  9", "ZZ"}
                                  << 4 << Kind::OtherDeck << -1;
    QTest::newRow("fewer cards, the text nowhere") << kRun.mid(0, 3) << 6 << Kind::Missing << -1;
    QTest::newRow("fewer cards, the text elsewhere")
        << QStringList{"ID  CREEK", "BA  2.5"} << 6 << Kind::Found << 1;
}

void TestListingPlace::find() {
    QFETCH(QStringList, deck);
    QFETCH(int, number);
    QFETCH(Kind, kind);
    QFETCH(int, line);
    const ListingPlace::Place p = ListingPlace::Find(deck, Listing(), number);
    QCOMPARE(p.kind, kind);
    QCOMPARE(int(p.line), line);
    if (p.kind == Kind::Found)
        QVERIFY(ListingPlace::SameCard(deck.at(p.line), Listing()[size_t(number - 1)].text));
}

QTEST_GUILESS_MAIN(TestListingPlace)
#include "tst_listingplace.moc"
