// The Deck: each change, what it announces, the changed flag, and the list model following it.

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include "core/document/Deck.h"

namespace {

// Every signal of a deck as text, in order: "inserted 1 2", "flag 1", ...
struct Recorder {
    QStringList seen;
    // The connections have no context object and reach seen through this, so a Recorder must stay
    // where it was built, and the deck must not emit once it is gone. Declare it after the deck,
    // and after any set-up whose signals are not wanted.
    explicit Recorder(Deck& d) {
        auto add = [this](const QString& s) { seen << s; };
        QObject::connect(&d, &Deck::linesReplaced, [add](int f, int n) {
            add(QStringLiteral("replaced %1 %2").arg(f).arg(n));
        });
        QObject::connect(&d, &Deck::linesInserted, [add](int f, int n) {
            add(QStringLiteral("inserted %1 %2").arg(f).arg(n));
        });
        QObject::connect(&d, &Deck::linesRemoved, [add](int f, int n) {
            add(QStringLiteral("removed %1 %2").arg(f).arg(n));
        });
        QObject::connect(&d, &Deck::linesMoved, [add](int f, int n, int to) {
            add(QStringLiteral("moved %1 %2 %3").arg(f).arg(n).arg(to));
        });
        QObject::connect(&d, &Deck::reset, [add] { add(QStringLiteral("reset")); });
        // The flag is written as a number, so the expected text is "flag 1" or "flag 0", not true
        // or false.
        QObject::connect(&d, &Deck::changedFlagChanged,
                         [add](bool on) { add(QStringLiteral("flag %1").arg(int(on))); });
        QObject::connect(&d, &Deck::fileNameChanged,
                         [add](const QString& n) { add(QStringLiteral("name ") + n); });
    }
};

// Reads each row through index and data, as a view does, so a model that disagrees with the deck's
// own lines shows up in the comparison.
QStringList ModelLines(const QAbstractListModel* m) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r).data().toString();
    return out;
}

}  // namespace

// Each test slot builds its own Deck, so no slot depends on another having run. The slots ending
// in _data fill the rows for the slot of the same name.
class TestDeck : public QObject {
    Q_OBJECT
  private slots:
    void changes_data();
    void changes();
    void moveBackRestores_data();
    void moveBackRestores();
    void flagAndName();
    void heldFlag();
    void loadKeepsFlagAndName();
    void everyByteKept();
    void changeWhileViewsAreToldIsRefused();
    void modelFollowsRandomChanges();
};

// Starting from lines a b c d e (flag clear), one call; what it leaves and announces.
void TestDeck::changes_data() {
    // The op picks the branch in changes(); the first of the args is the line number, and the rest
    // are texts or counts, depending on the op.
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("lines");
    // The order counts: the signal for the lines comes first, then the flag.
    QTest::addColumn<QStringList>("announced");

    const QStringList start{"a", "b", "c", "d", "e"};
    const QStringList none;
    QTest::newRow("replace one") << "replace" << QStringList{"1", "B"} << true
                                 << QStringList{"a", "B", "c", "d", "e"}
                                 << QStringList{"replaced 1 1", "flag 1"};
    QTest::newRow("replace with the same bytes is no change")
        << "replace" << QStringList{"1", "b"} << false << start << none;
    QTest::newRow("a blank more is a change")
        << "replace" << QStringList{"4", "e "} << true << QStringList{"a", "b", "c", "d", "e "}
        << QStringList{"replaced 4 1", "flag 1"};
    QTest::newRow("replace past the end")
        << "replace" << QStringList{"5", "x"} << false << start << none;
    QTest::newRow("replace several, only the differing ones count")
        << "replaceMany" << QStringList{"1", "b", "C", "d", "E"} << true
        << QStringList{"a", "b", "C", "d", "E"} << QStringList{"replaced 2 3", "flag 1"};
    QTest::newRow("replace several, all the same")
        << "replaceMany" << QStringList{"0", "a", "b"} << false << start << none;
    QTest::newRow("replace several running past the end")
        << "replaceMany" << QStringList{"4", "x", "y"} << false << start << none;
    QTest::newRow("insert at the start")
        << "insert" << QStringList{"0", "x", "y"} << true
        << QStringList{"x", "y", "a", "b", "c", "d", "e"} << QStringList{"inserted 0 2", "flag 1"};
    // Inserting at 5, the line count, is still valid and appends; 6 is refused below.
    QTest::newRow("insert at the end appends")
        << "insert" << QStringList{"5", "z"} << true << QStringList{"a", "b", "c", "d", "e", "z"}
        << QStringList{"inserted 5 1", "flag 1"};
    // With only the line number in args, args.mid(1) is empty, so the deck is handed an empty
    // list.
    QTest::newRow("insert nothing") << "insert" << QStringList{"2"} << false << start << none;
    QTest::newRow("insert past the end")
        << "insert" << QStringList{"6", "z"} << false << start << none;
    QTest::newRow("remove middle") << "remove" << QStringList{"1", "3"} << true
                                   << QStringList{"a", "e"} << QStringList{"removed 1 3", "flag 1"};
    QTest::newRow("remove the last line")
        << "remove" << QStringList{"4", "1"} << true << QStringList{"a", "b", "c", "d"}
        << QStringList{"removed 4 1", "flag 1"};
    QTest::newRow("remove none") << "remove" << QStringList{"1", "0"} << false << start << none;
    // 3 + 3 = 6 is more than 5 lines. The count is not cut down to the two lines there are;
    // nothing is removed.
    QTest::newRow("remove past the end")
        << "remove" << QStringList{"3", "3"} << false << start << none;
    // The target is counted after the moved lines are taken out: c, d, e remain, and a, b go in at
    // 3. Qt's beginMoveRows counts in the list before the move, where the same place is 5.
    QTest::newRow("move down") << "move" << QStringList{"0", "2", "3"} << true
                               << QStringList{"c", "d", "e", "a", "b"}
                               << QStringList{"moved 0 2 3", "flag 1"};
    QTest::newRow("move up by one")
        << "move" << QStringList{"3", "1", "2"} << true << QStringList{"a", "b", "d", "c", "e"}
        << QStringList{"moved 3 1 2", "flag 1"};
    QTest::newRow("move the last line to the top")
        << "move" << QStringList{"4", "1", "0"} << true << QStringList{"e", "a", "b", "c", "d"}
        << QStringList{"moved 4 1 0", "flag 1"};
    QTest::newRow("move to where it is")
        << "move" << QStringList{"1", "2", "1"} << false << start << none;
    // With two lines taken out three remain, so 3 is the highest target and 4 is refused.
    QTest::newRow("move past the end")
        << "move" << QStringList{"1", "2", "4"} << false << start << none;
}

void TestDeck::changes() {
    QFETCH(QString, op);
    QFETCH(QStringList, args);
    QFETCH(bool, result);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, announced);
    Deck d;
    d.setLines({"a", "b", "c", "d", "e"});
    // Watches the model's signals from here on and fails the test if rows are announced wrongly.
    // It is made after setLines, so it sees just the one change.
    QAbstractItemModelTester tester(d.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Taken after the set-up, so that a difference at the end comes from the tested call alone.
    const quint64 revision = d.revision();
    Recorder rec(d);
    const int at = args.value(0).toInt();
    // Stays false if no branch below matches, so a misspelt op fails on any row that expects true.
    bool got = false;
    if (op == "replace")
        got = d.replaceLine(at, args[1]);
    else if (op == "replaceMany")
        got = d.replaceLines(at, args.mid(1));
    else if (op == "insert")
        got = d.insertLines(at, args.mid(1));
    else if (op == "remove")
        got = d.removeLines(at, args[1].toInt());
    else if (op == "move")
        got = d.moveLines(at, args[1].toInt(), args[2].toInt());
    QCOMPARE(got, result);
    QCOMPARE(d.lines(), lines);
    QCOMPARE(ModelLines(d.model()), lines);
    QCOMPARE(rec.seen, announced);
    QCOMPARE(d.isChanged(), result);
    // Only whether the revision differs is checked, not by how much; a refused or empty change
    // must leave it alone.
    QCOMPARE(d.revision() != revision, result);
}

void TestDeck::moveBackRestores_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("to");
    // Every move of a block within six lines: the block must fit before and after, so n goes up to
    // 6 - first and to up to 6 - n. That gives 70 rows; a block of all six has nowhere to go and
    // adds none.
    for (int first = 0; first < 6; ++first)
        for (int n = 1; first + n <= 6; ++n)
            for (int to = 0; to + n <= 6; ++to)
                if (to != first) QTest::addRow("%d+%d to %d", first, n, to) << first << n << to;
}

// Moving back with the arguments swapped gives the deck as it was, and the lines moved land
// where the call said.
void TestDeck::moveBackRestores() {
    QFETCH(int, first);
    QFETCH(int, n);
    QFETCH(int, to);
    const QStringList start{"0", "1", "2", "3", "4", "5"};
    Deck d;
    d.setLines(start);
    QAbstractItemModelTester tester(d.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(d.moveLines(first, n, to));
    // For 0+2 to 3 the deck is now 2 3 4 0 1 5, and the two lines from 3 on are the ones taken
    // from 0.
    QCOMPARE(d.lines(to, n), start.mid(first, n));
    QCOMPARE(ModelLines(d.model()), d.lines());
    // This works because the target is counted without the moved lines: in the example, taking 0 1
    // from 3 and putting them in at 0 restores the start exactly.
    QVERIFY(d.moveLines(to, n, first));
    QCOMPARE(d.lines(), start);
    QCOMPARE(ModelLines(d.model()), start);
}

void TestDeck::flagAndName() {
    Deck d;
    Recorder rec(d);
    d.setChanged(false);  // already clear
    d.setChanged(true);
    d.setChanged(true);
    d.setFileName("/x/a.dat");
    d.setFileName("/x/a.dat");
    d.replaceLine(0, "nothing to replace");
    d.insertLine(0, "ID");  // the flag is set already: no second signal
    d.setChanged(false);
    // Seven setter and change calls and one insert leave just four entries: repeated values and
    // the refused replace are silent.
    QCOMPARE(rec.seen, (QStringList{"flag 1", "name /x/a.dat", "inserted 0 1", "flag 0"}));
    QCOMPARE(d.fileName(), QString("/x/a.dat"));
    QVERIFY(!d.isChanged());
}

void TestDeck::heldFlag() {
    Deck d;
    d.setLines({"a", "b"});
    {
        Deck::HoldChangedFlag hold(d);
        {
            // Holds nest: the end of the inner one must not release the outer, which the insert
            // after this block shows.
            Deck::HoldChangedFlag inner(d);
            QVERIFY(d.replaceLine(0, "A"));
        }
        QVERIFY(d.insertLine(2, "c"));
        QVERIFY(!d.isChanged());
        d.setChanged(true);  // the holder may still set it itself
        QVERIFY(d.isChanged());
        // Cleared again before the hold ends, so that the check after the block can tell whether
        // the release itself sets the flag.
        d.setChanged(false);
    }
    QCOMPARE(d.lines(), (QStringList{"A", "b", "c"}));
    // The changes made during the hold are not caught up on when it ends.
    QVERIFY(!d.isChanged());
    QVERIFY(d.removeLines(0, 1));
    QVERIFY(d.isChanged());  // once the hold is gone, a change sets it again
}

void TestDeck::loadKeepsFlagAndName() {
    Deck d;
    d.setFileName("/x/a.dat");
    // Sets the flag, so that the test can see load leaving it set.
    d.insertLine(0, "old");
    QVERIFY(d.isChanged());
    Recorder rec(d);
    const quint64 before = d.revision();
    d.load({"ID  NEW", "ZZ"});
    // The whole load is one reset: no per-line signals, and none for the flag or the name, which
    // keep their values.
    QCOMPARE(rec.seen, QStringList{"reset"});
    QCOMPARE(d.lines(), (QStringList{"ID  NEW", "ZZ"}));
    QCOMPARE(ModelLines(d.model()), d.lines());
    QVERIFY(d.isChanged());
    QCOMPARE(d.fileName(), QString("/x/a.dat"));
    // The revision counts the new content even though the flag did not change.
    QVERIFY(d.revision() > before);
    d.clear();
    QCOMPARE(d.count(), 0);
    QVERIFY(d.isEmpty());
}

// Bytes come back as they went in; text beyond Latin-1 is stored as '?', and writing '?' over
// such a character changes nothing.
void TestDeck::everyByteKept() {
    QByteArray all;
    // Carriage return and line feed are left out because they end lines in the file; the other 254
    // values, zero among them, must survive.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') all += char(b);
    Deck d;
    d.load({all, "KK"});
    QCOMPARE(d.lineBytes(0), all);
    // The last line gets a line end too, and the default one is CR LF.
    QCOMPARE(d.fileBytes(), all + "\r\nKK\r\n");
    // Under the default code page each byte is one character, so decoding and encoding give the
    // same bytes, and the deck sees no change.
    QVERIFY(!d.replaceLine(0, d.line(0)));  // an edit that changes nothing through text
    QVERIFY(d.replaceLine(1, QStringLiteral("KK \u20ac")));
    QCOMPARE(d.lineBytes(1), QByteArray("KK ?"));
    // The dash is another character than the euro sign but also becomes '?', so the stored bytes
    // stay the same and the call returns false.
    QVERIFY(!d.replaceLine(1, QStringLiteral("KK \u2013")));
    QCOMPARE(d.fileBytes(), all + "\r\nKK ?\r\n");
}

// A view reacting to the model's news of a change cannot start another change inside it; a
// listener of the deck's own signals, told once the change is whole, can.
void TestDeck::changeWhileViewsAreToldIsRefused() {
    Deck d;
    d.setLines({"a", "b", "c"});
    QAbstractItemModelTester tester(d.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<bool> inside;
    // Five different changes per call; each must return false while the model is telling its
    // views.
    auto tryAll = [&] {
        inside << d.replaceLine(0, "x") << d.insertLine(0, "x") << d.removeLines(0, 1)
               << d.moveLines(0, 1, 1) << d.setLines({"x"});
    };
    QMetaObject::Connection c1 =
        connect(d.model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, tryAll);
    QMetaObject::Connection c2 = connect(d.model(), &QAbstractItemModel::dataChanged, this, tryAll);
    QVERIFY(d.removeLines(2, 1));
    QVERIFY(d.replaceLine(1, "B"));
    // Two calls of tryAll with five results each: the exact count also shows that each of the two
    // signals came once.
    QCOMPARE(inside, QList<bool>(10, false));
    QCOMPARE(d.lines(), (QStringList{"a", "B"}));
    disconnect(c1);
    disconnect(c2);

    // The replace inside announces linesReplaced, not linesInserted, so this listener does not
    // call itself again. The QVERIFY returns from the lambda only, but a failure is still recorded
    // against the test.
    connect(&d, &Deck::linesInserted, this, [&](int first, int) {
        if (first == 0) QVERIFY(d.replaceLine(1, "after the insert"));
    });
    QVERIFY(d.insertLine(0, "new"));
    QCOMPARE(d.lines(), (QStringList{"new", "after the insert", "B"}));
}

// Random changes of every kind: the model's rows stay the deck's lines, and Qt's model tester
// finds nothing wrong in how they were announced.
void TestDeck::modelFollowsRandomChanges() {
    // The fixed seed gives the same run each time, so a failing step can be repeated.
    QRandomGenerator rnd(12);
    Deck d;
    QAbstractItemModelTester tester(d.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList mirror;  // the same changes applied to a plain list
    int next = 0;
    // Each text is new, so a replace is never a no-change that returns false, and a misplaced line
    // is noticed.
    auto fresh = [&] { return QStringLiteral("L%1").arg(next++); };
    for (int step = 0; step < 2000; ++step) {
        const int n = int(mirror.size());
        switch (rnd.bounded(5)) {
            case 0: {
                // The n + 1 lets the place be n itself, which appends and also works on an empty
                // deck.
                const int at = rnd.bounded(n + 1);
                QStringList add;
                for (int k = rnd.bounded(1, 4); k > 0; --k) add << fresh();
                QVERIFY(d.insertLines(at, add));
                for (int k = 0; k < add.size(); ++k) mirror.insert(at + k, add[k]);
                break;
            }
            case 1:
                // Leaves the switch: an empty deck has nothing to remove, and bounded needs a
                // range above zero.
                if (n == 0) break;
                {
                    const int first = rnd.bounded(n);
                    // One to three lines, never past the end: with n = 5 and first = 3 the upper
                    // bound is min(3, 2) + 1 = 3, exclusive, so 1 or 2.
                    const int count = rnd.bounded(1, std::min(3, n - first) + 1);
                    QVERIFY(d.removeLines(first, count));
                    mirror.remove(first, count);
                }
                break;
            case 2:
                if (n == 0) break;
                {
                    const int at = rnd.bounded(n);
                    const QString t = fresh();
                    QVERIFY(d.replaceLine(at, t));
                    mirror[at] = t;
                }
                break;
            case 3:
                // A move needs a line to move past; count is below n, so at least one line stays
                // put.
                if (n < 2) break;
                {
                    const int count = rnd.bounded(1, n);
                    const int first = rnd.bounded(n - count + 1);
                    int to = rnd.bounded(n - count + 1);
                    if (to == first) break;
                    QVERIFY(d.moveLines(first, count, to));
                    const QStringList moved = mirror.mid(first, count);
                    mirror.remove(first, count);
                    // The block is already out of the mirror, so to means the same here as in
                    // moveLines.
                    for (int k = 0; k < count; ++k) mirror.insert(to + k, moved[k]);
                }
                break;
            default:
                // Reached one step in five and then taken one time in 50, so about 8 times in 2000
                // steps: the whole deck is replaced by two lines.
                if (rnd.bounded(50) == 0) {
                    mirror = {fresh(), fresh()};
                    d.setLines(mirror);
                }
        }
        // Compared after every step, so the first wrong change is reported, not a later result of
        // it.
        QCOMPARE(d.lines(), mirror);
        QCOMPARE(ModelLines(d.model()), mirror);
    }
}

QTEST_GUILESS_MAIN(TestDeck)
#include "tst_deck.moc"
