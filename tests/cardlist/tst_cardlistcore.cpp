// The small pieces of the card list: its column marks and shaded fields, the longest line as
// the deck changes, the station outline following the deck, carriage control for printing and
// the recent-deck list.

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include "core/cardlist/CardColumns.h"
#include "core/cardlist/CarriageControl.h"
#include "core/cardlist/LineLengths.h"
#include "core/cardlist/RecentDecks.h"
#include "core/cardlist/StationOutline.h"
#include "core/document/Deck.h"

using CarriageControl::Advance;
// The table in carriageControl_data() has a column of this enum, and a column's type must be known
// to Qt's meta-type system. The macro stands at file scope and takes the full name.
Q_DECLARE_METATYPE(CarriageControl::Advance)

class TestCardListCore : public QObject {
    Q_OBJECT
  private slots:
    void rulerMarksAndFields();
    void fixedFormat_data();
    void fixedFormat();
    void longestFollowsEveryChange();
    void longestAnnouncedOnlyWhenItChanges();
    void outlineReadsStations();
    void outlineFollowsTheDeck();
    void carriageControl_data();
    void carriageControl();
    void recentDecks();
};

// Two ways of counting meet here: ruler marks are column numbers from 1, shaded spans are offsets
// from 0. The marks are 1 and 3, then every eighth column from 9; 81 is the first column past an
// 80-column card.
void TestCardListCore::rulerMarksAndFields() {
    QCOMPARE(CardColumns::RulerMarks(), (QList<int>{1, 3, 9, 17, 25, 33, 41, 49, 57, 65, 73, 81}));
    // Fields 1, 3, 5, 7, 9: columns 3-8, 17-24, 33-40, 49-56, 65-72.
    using S = CardColumns::Span;
    // A span is a start and a length, not a start and an end: {16, 8} begins at offset 16, which
    // is column 17, and covers eight columns up to 24.
    QCOMPARE(CardColumns::ShadedFields(), (QList<S>{{2, 6}, {16, 8}, {32, 8}, {48, 8}, {64, 8}}));
}

// The start of the line decides. A comma right after the id makes a card free; a leading asterisk
// and the ids ID, KK, KM and ZZ give false even with fixed spacing.
void TestCardListCore::fixedFormat_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("fixed card") << "BA   2.35" << true;
    QTest::newRow("free card") << "BA,2.35" << false;
    QTest::newRow("comment") << "* BA 2.35" << false;
    QTest::newRow("control card") << "*FREE" << false;
    QTest::newRow("title") << "ID  CREEK RUN" << false;
    QTest::newRow("station") << "KK  SUB1" << false;
    QTest::newRow("remark") << "KM  RUNOFF FROM SUB1" << false;
    QTest::newRow("end card") << "ZZ" << false;
    // Ids are compared with their case: "KK" is a station line and gives false, while "kk" matches
    // no special id and gets the answer of a common card.
    QTest::newRow("lower-case id is a card") << "kk  SUB1" << true;
    QTest::newRow("empty line") << "" << true;
}

void TestCardListCore::fixedFormat() {
    QFETCH(QString, line);
    QFETCH(bool, fixed);
    QCOMPARE(CardColumns::IsFixedFormat(line), fixed);
}

void TestCardListCore::longestFollowsEveryChange() {
    // Random changes of every kind; after each the tracked longest equals a fresh count.
    Deck deck;
    deck.setLines({QStringLiteral("ID"), QStringLiteral("KK  SUB1")});
    // Built on a deck that already has lines, so the tracker must count those first and then
    // follow the deck by itself; the test tells it of no change.
    LineLengths lengths(deck);
    // A fixed seed repeats the same run of changes, so a failing step can be reproduced.
    QRandomGenerator rng(17);
    const auto text = [&] { return QString(rng.bounded(0, 120), u'x'); };
    for (int step = 0; step < 2000; ++step) {
        const int n = deck.count();
        switch (rng.bounded(6)) {
            case 0:
                // The place may be n itself, after the last line. That also lets an emptied deck
                // grow again: with n at 0 the bound is 1 and the place is 0.
                deck.insertLines(rng.bounded(n + 1), {text(), text()});
                break;
            case 1:
                if (n) deck.replaceLine(rng.bounded(n), text());
                break;
            case 2:
                if (n) {
                    const int first = rng.bounded(n);
                    // The upper bound is exclusive, so the count reaches exactly to the end of the
                    // deck: with n = 5 and first = 3 it is 1 or 2. Starting at 0 it can empty the
                    // deck.
                    deck.removeLines(first, rng.bounded(1, n - first + 1));
                }
                break;
            case 3:
                if (n > 1) {
                    // The block stops short of the last line: with n = 5 and first = 3 the count
                    // can only be 1. The n > 1 above keeps both ranges from being empty.
                    const int first = rng.bounded(n - 1), count = rng.bounded(1, n - first);
                    // The target is the block's first line after the move, counted in a deck
                    // without the block, so it runs from 0 to n - count.
                    deck.moveLines(first, count, rng.bounded(n - count + 1));
                }
                break;
            case 4:
                if (n) deck.replaceLines(0, {text()});
                break;
            default:
                // About one step in 120 starts the deck afresh; a reset at each of these steps
                // would keep the decks short.
                if (rng.bounded(20) == 0) deck.setLines({text(), text(), text()});
                break;
        }
        int expected = 0;
        for (int i = 0; i < deck.count(); ++i)
            expected = std::max(expected, int(deck.line(i).size()));
        QCOMPARE(lengths.longest(), expected);
    }
}

void TestCardListCore::longestAnnouncedOnlyWhenItChanges() {
    Deck deck;
    deck.setLines({QStringLiteral("BA   2.35"), QString(90, u'K')});
    LineLengths lengths(deck);
    QSignalSpy spy(&lengths, &LineLengths::longestChanged);
    // Five characters against a longest of 90: the maximum stands, so no signal is due. The long
    // line moves from 1 to 2, which is where the next change looks for it.
    deck.insertLine(0, QStringLiteral("short"));
    QCOMPARE(spy.count(), 0);
    deck.replaceLine(2, QStringLiteral("KM  now short"));  // the longest line shrinks
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toInt(), 13);
    // Takes out the 9- and 13-character lines together and leaves "short", hence 5.
    deck.removeLines(1, 2);
    QCOMPARE(spy.last().at(0).toInt(), 5);
    deck.clear();
    QCOMPARE(spy.last().at(0).toInt(), 0);
    QCOMPARE(lengths.longest(), 0);
}

void TestCardListCore::outlineReadsStations() {
    Deck deck;
    deck.setLines({QStringLiteral("ID  RUN"), QStringLiteral("KM  before any station"),
                   QStringLiteral("KK  SUB1  upper basin"), QStringLiteral("KM  RUNOFF FROM SUB1"),
                   QStringLiteral("KM  SECOND REMARK"), QStringLiteral("BA  2.35"),
                   QStringLiteral("KK,RCH1,reach"), QStringLiteral("KK"), QStringLiteral("ZZ")});
    StationOutline outline(deck);
    using St = StationOutline::Station;
    QCOMPARE(
        outline.stations(),
        (QList<St>{{2, QStringLiteral("SUB1"), QStringLiteral("RUNOFF FROM SUB1\nSECOND REMARK")},
                   {6, QStringLiteral("RCH1"), QString()},
                   {7, QString(), QString()}}));
    QCOMPARE(outline.data(outline.index(0), Qt::DisplayRole).toString(),
             QStringLiteral("SUB1\n  RUNOFF FROM SUB1\n  SECOND REMARK"));
    QCOMPARE(outline.data(outline.index(2), Qt::DisplayRole).toString(),
             QStringLiteral("(line 8)"));
    QCOMPARE(outline.stationOf(0), -1);
    QCOMPARE(outline.stationOf(2), 0);
    QCOMPARE(outline.stationOf(5), 0);
    QCOMPARE(outline.stationOf(6), 1);
    QCOMPARE(outline.stationOf(8), 2);
}

void TestCardListCore::outlineFollowsTheDeck() {
    Deck deck;
    const QStringList start{QStringLiteral("KK  SUB1"), QStringLiteral("BA  2.35"),
                            QStringLiteral("KK  SUB2"), QStringLiteral("ZZ")};
    deck.setLines(start);
    StationOutline outline(deck);
    // Watches the model's row signals during all the changes below; a wrong begin or end call
    // fails the test even where the resulting names are right.
    QAbstractItemModelTester tester(&outline,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto names = [&] {
        QStringList out;
        for (const auto& s : outline.stations())
            out << QStringLiteral("%1:%2").arg(s.line).arg(s.name);
        return out;
    };
    deck.insertLines(2, {QStringLiteral("KK  RCH1"), QStringLiteral("KM  ROUTE IT")});
    QCOMPARE(names(), (QStringList{"0:SUB1", "2:RCH1", "4:SUB2"}));
    QCOMPARE(outline.stations().at(1).remark, QStringLiteral("ROUTE IT"));
    deck.insertLine(0, QStringLiteral("ID  RUN"));  // every station one line down
    QCOMPARE(names(), (QStringList{"1:SUB1", "3:RCH1", "5:SUB2"}));
    // The spy starts after the insertions, so it counts just the signals of the rename.
    QSignalSpy renamed(&outline, &QAbstractItemModel::dataChanged);
    deck.replaceLine(5, QStringLiteral("KK  OUT"));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(names(), (QStringList{"1:SUB1", "3:RCH1", "5:OUT"}));
    deck.removeLines(3, 2);
    QCOMPARE(names(), (QStringList{"1:SUB1", "3:OUT"}));
    deck.moveLines(3, 1, 0);
    QCOMPARE(names(), (QStringList{"0:OUT", "2:SUB1"}));
    // Undoing is the deck's own changes run backwards; the outline comes back with them.
    deck.moveLines(0, 1, 3);
    deck.insertLines(3, {QStringLiteral("KK  RCH1"), QStringLiteral("KM  ROUTE IT")});
    deck.replaceLine(5, QStringLiteral("KK  SUB2"));
    deck.removeLines(0, 1);
    QCOMPARE(deck.lines().mid(0, 2), start.mid(0, 2));
    QCOMPARE(names(), (QStringList{"0:SUB1", "2:RCH1", "4:SUB2"}));
    QSignalSpy untouched(&outline, &QAbstractItemModel::dataChanged);
    deck.replaceLine(1, QStringLiteral("BA  3.00"));  // no station changes: no signal
    QCOMPARE(untouched.count(), 0);
    deck.clear();
    QVERIFY(outline.stations().isEmpty());
}

void TestCardListCore::carriageControl_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<Advance>("advance");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");  // rows down from the line before, as the viewer shows it
    QTest::newRow("plain") << " RUNOFF SUMMARY" << Advance::Line << "RUNOFF SUMMARY" << 1;
    // On paper this line starts a new page, yet the viewer goes down a single row for it. Only "0"
    // and "+" change the row count in this table.
    QTest::newRow("new page") << "1  HEC-1 INPUT" << Advance::Page << "  HEC-1 INPUT" << 1;
    QTest::newRow("empty line first") << "0 PEAK FLOW" << Advance::SkipLine << " PEAK FLOW" << 2;
    QTest::newRow("over the line before") << "+____" << Advance::Overprint << "____" << 0;
    QTest::newRow("empty line") << "" << Advance::Line << "" << 1;
    QTest::newRow("a page mark alone") << "1" << Advance::Page << "" << 1;
    QTest::newRow("not a control character") << "KK  SUB1" << Advance::Line << "KK  SUB1" << 1;
}

void TestCardListCore::carriageControl() {
    QFETCH(QString, line);
    QFETCH(Advance, advance);
    QFETCH(QString, text);
    QFETCH(int, rows);
    const CarriageControl::PrintLine p = CarriageControl::Read(line);
    QCOMPARE(p.advance, advance);
    QCOMPARE(p.text, text);
    // front() may not be called on an empty string, so an empty line is tested with a null
    // character, which must count as no control and one row down.
    const QChar first = line.isEmpty() ? QChar() : line.front();
    QCOMPARE(CarriageControl::RowsDown(first), rows);
    // The viewer hides exactly the character the printer takes away.
    QCOMPARE(CarriageControl::IsControl(first), !line.isEmpty() && p.text != line);
}

void TestCardListCore::recentDecks() {
    QStringList list;
    for (int i = 1; i <= 10; ++i)
        list = RecentDecks::Add(list, QStringLiteral("/d/RUN%1.DAT").arg(i));
    // Ten were added and the first and last left are RUN10 and RUN3, so the limit is eight and the
    // oldest two fell off.
    QCOMPARE(list.size(), RecentDecks::kMax);
    QCOMPARE(list.first(), QStringLiteral("/d/RUN10.DAT"));
    QCOMPARE(list.last(), QStringLiteral("/d/RUN3.DAT"));
    // Opening one again moves it to the top, once.
    list = RecentDecks::Add(list, QStringLiteral("/d/./RUN5.DAT"));
    QCOMPARE(list.mid(0, 3), (QStringList{"/d/RUN5.DAT", "/d/RUN10.DAT", "/d/RUN9.DAT"}));
    QCOMPARE(list.count(QStringLiteral("/d/RUN5.DAT")), 1);
    QCOMPARE(list.size(), RecentDecks::kMax);
    list = RecentDecks::Remove(list, QStringLiteral("/d/RUN9.DAT"));
    QCOMPARE(list.size(), RecentDecks::kMax - 1);
    QVERIFY(!list.contains(QStringLiteral("/d/RUN9.DAT")));
}

// Runs without a GUI application: the classes tested here need no widgets.
QTEST_GUILESS_MAIN(TestCardListCore)
#include "tst_cardlistcore.moc"
