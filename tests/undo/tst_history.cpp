// Change records and undo steps over the deck: what each call records, taking it back and
// making it again, and the steps the recorder gathers.

#include <QSignalSpy>
#include <QtTest>

#include "RandomEdits.h"
#include "core/document/Deck.h"
#include "core/undo/DeckStep.h"
#include "core/undo/StepRecorder.h"

namespace {

// Splits on single spaces and drops empty parts, so a row can write its lines as one string. Two
// spaces in a row add nothing, and a line that is empty or has a space in it cannot be written
// this way.
QByteArrayList Bytes(const QString& spaced) {
    QByteArrayList out;
    for (const QString& s : spaced.split(u' ', Qt::SkipEmptyParts)) out << s.toLatin1();
    return out;
}

QByteArrayList LinesOf(const Deck& d) {
    QByteArrayList out;
    for (int i = 0; i < d.count(); ++i) out << d.lineBytes(i);
    return out;
}

using Call = std::function<bool(Deck&)>;

}  // namespace

// Both types travel through the test table as QVariant, which addColumn and QFETCH need declared
// to the meta-type system. The macro specialises a Qt template, so it stays outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(DeckChange)

class TestHistory : public QObject {
    Q_OBJECT
  private slots:
    void records_data();
    void records();
    void changeThatDoesNotFit();
    void recorderGathersSteps();
    void describe_data();
    void describe();
    void firstLineToShow();
    void randomSequenceUndoneAndRedone();
};

// From lines a b c d e; the change the call records, and the lines it leaves.
void TestHistory::records_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<DeckChange>("change");
    QTest::addColumn<QString>("after");
    // Arguments are the first line touched, counted from 0, then the lines before the change and
    // the lines after it.
    auto splice = [](int f, const char* b, const char* a) {
        return DeckChange::Splice(f, Bytes(QString::fromLatin1(b)), Bytes(QString::fromLatin1(a)));
    };
    QTest::newRow("replace one") << Call([](Deck& d) { return d.replaceLine(2, "X"); })
                                 << splice(2, "c", "X") << "a b X d e";
    QTest::newRow("replace keeps only the differing span") << Call([](Deck& d) {
        return d.replaceLines(0, {"a", "X", "c", "Y", "e"});
    }) << splice(1, "b c d", "X c Y") << "a X c Y e";
    QTest::newRow("replace of the last line") << Call([](Deck& d) {
        return d.replaceLines(3, {"d", "Z"});
    }) << splice(4, "e", "Z") << "a b c d Z";
    QTest::newRow("insert at the start") << Call([](Deck& d) {
        return d.insertLines(0, {"X", "Y"});
    }) << splice(0, "", "X Y") << "X Y a b c d e";
    // Index 5 equals the line count, the one position past the last line where an insert still
    // fits.
    QTest::newRow("append") << Call([](Deck& d) { return d.insertLine(5, "Z"); })
                            << splice(5, "", "Z") << "a b c d e Z";
    QTest::newRow("remove the end")
        << Call([](Deck& d) { return d.removeLines(3, 2); }) << splice(3, "d e", "") << "a b c";
    // The target counts lines with the moved block already taken out: c d e remain, and 3 is
    // behind the e. Counted in the full deck, 3 would put a b before d.
    QTest::newRow("move down") << Call([](Deck& d) { return d.moveLines(0, 2, 3); })
                               << DeckChange::Move(0, 2, 3) << "c d e a b";
    QTest::newRow("move up") << Call([](Deck& d) { return d.moveLines(4, 1, 0); })
                             << DeckChange::Move(4, 1, 0) << "e a b c d";
    QTest::newRow("replace all: one line in the middle new")
        << Call([](Deck& d) { return d.replaceAll(Bytes("a b X Y d e")); }) << splice(2, "c", "X Y")
        << "a b X Y d e";
    QTest::newRow("replace all: lines gone at the end")
        << Call([](Deck& d) { return d.replaceAll(Bytes("a b")); }) << splice(2, "c d e", "")
        << "a b";
    // Either b could be called the new one. The record expected here keeps the first and puts the
    // insert at 2, behind all the lines that match from the start.
    QTest::newRow("replace all: a repeated line inserted")
        << Call([](Deck& d) { return d.replaceAll(Bytes("a b b c d e")); }) << splice(2, "", "b")
        << "a b b c d e";
}

void TestHistory::records() {
    QFETCH(Call, call);
    QFETCH(DeckChange, change);
    QFETCH(QString, after);
    Deck deck;
    deck.load(Bytes("a b c d e"));
    QList<DeckChange> seen;
    connect(&deck, &Deck::changed, this, [&](const DeckChange& c) { seen << c; });
    QVERIFY(call(deck));
    QCOMPARE(seen.size(), 1);
    QVERIFY(seen[0] == change);
    QCOMPARE(LinesOf(deck), Bytes(after));

    // The record alone has to be enough to go back and forward again, with no copy of the deck
    // kept beside it.
    QVERIFY(deck.apply(change.inverse()));
    QCOMPARE(LinesOf(deck), Bytes("a b c d e"));
    QVERIFY(deck.apply(change));
    QCOMPARE(LinesOf(deck), Bytes(after));
    // One signal for the call and one for each apply(): taking a change back is announced like any
    // other change.
    QCOMPARE(seen.size(), 3);
}

void TestHistory::changeThatDoesNotFit() {
    Deck deck;
    deck.load(Bytes("a b c"));
    QSignalSpy changed(&deck, &Deck::changed);
    QVERIFY(!deck.apply(DeckChange::Splice(1, Bytes("X"), Bytes("Y"))));  // not what is there
    QVERIFY(!deck.apply(DeckChange::Splice(2, Bytes("c d"), {})));        // beyond the end
    // With three lines, 3 is the last position that takes an insert.
    QVERIFY(!deck.apply(DeckChange::Splice(4, {}, Bytes("Y"))));
    QVERIFY(!deck.apply(DeckChange::Move(1, 3, 0)));
    QVERIFY(!deck.replaceAll(Bytes("a b c")));  // the same lines: no change
    // Checked once after all five attempts, so a refused change must neither signal nor touch a
    // line.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(LinesOf(deck), Bytes("a b c"));
}

void TestHistory::recorderGathersSteps() {
    Deck deck;
    deck.load(Bytes("a b c d e"));
    StepRecorder recorder(deck);
    QList<DeckStep> steps;
    connect(&recorder, &StepRecorder::stepRecorded, this, [&](const DeckStep& s) { steps << s; });
    {
        // The outermost scope decides both the name and the moment: its step arrives when it
        // closes, with the changes of the scopes inside it.
        Deck::Edit outer(deck, QStringLiteral("insert of Subbasin (2 lines)"));
        deck.insertLine(1, QStringLiteral("KK"));
        {
            Deck::Edit inner(deck, QStringLiteral("inner"));
            inner.setText(QStringLiteral("ignored"));
            deck.insertLine(2, QStringLiteral("BA"));
        }
        // The inner scope has closed by now, yet nothing is reported while the outer one is open.
        QVERIFY(steps.isEmpty());
    }
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0].name(), QStringLiteral("insert of Subbasin (2 lines)"));
    QCOMPARE(steps[0].changes.size(), size_t(2));

    { Deck::Edit nothing(deck, QStringLiteral("no change")); }
    deck.removeLines(0, 1);  // outside any scope: a step of its own, named from the change
    {
        StepRecorder::Pause pause(recorder);
        // Takes out KK. The deck changes but no step is recorded, so the lines are now BA b c d e.
        deck.removeLines(0, 1);
    }
    {
        Deck::Edit late(deck, QString());
        deck.replaceLine(0, QStringLiteral("X"));
        // The name is read when the scope closes, so it can be set after the change it describes.
        late.setText(QStringLiteral("field edit on line 1"));
    }
    // The insert, the unscoped delete and the late-named edit; the scope without a change and the
    // paused delete add none.
    QCOMPARE(steps.size(), 3);
    QCOMPARE(steps[1].name(), QStringLiteral("delete of 1 line"));
    QCOMPARE(steps[2].name(), QStringLiteral("field edit on line 1"));
    // Keeps the undo itself from being recorded as a new step.
    StepRecorder::Pause pause(recorder);
    QVERIFY(DeckSteps::Undo(deck, steps[2]));
    QCOMPARE(LinesOf(deck), Bytes("BA b c d e"));
}

void TestHistory::describe_data() {
    QTest::addColumn<DeckChange>("change");
    QTest::addColumn<QString>("text");
    QTest::newRow("one line") << DeckChange::Splice(11, Bytes("a"), Bytes("b"))
                              << "change of line 12";
    // Two lines become one, and the text gives the count from before the change.
    QTest::newRow("lines") << DeckChange::Splice(0, Bytes("a b"), Bytes("c"))
                           << "change of 2 lines";
    QTest::newRow("insert") << DeckChange::Splice(0, {}, Bytes("a")) << "insert of 1 line";
    QTest::newRow("delete") << DeckChange::Splice(0, Bytes("a b c"), {}) << "delete of 3 lines";
    QTest::newRow("move") << DeckChange::Move(0, 2, 4) << "move of 2 lines";
}

void TestHistory::describe() {
    QFETCH(DeckChange, change);
    QFETCH(QString, text);
    QCOMPARE(DeckSteps::Describe({change}), text);
}

void TestHistory::firstLineToShow() {
    // The block goes from 2 to 6, so redo shows it at 6 and undo shows it back at 2.
    DeckStep move{QString(), {DeckChange::Move(2, 2, 6)}};
    QCOMPARE(move.lineAfterRedo(), 6);
    QCOMPARE(move.lineAfterUndo(), 2);
    // Inserts at 10 and 4: line 4 is the first that differs either way.
    DeckStep two{QString(),
                 {DeckChange::Splice(10, {}, Bytes("x")), DeckChange::Splice(4, {}, Bytes("y"))}};
    QCOMPARE(two.lineAfterRedo(), 4);
    QCOMPARE(two.lineAfterUndo(), 4);
}

void TestHistory::randomSequenceUndoneAndRedone() {
    Deck deck;
    deck.load(SampleDeck(40));
    const QByteArray opened = deck.fileBytes();
    StepRecorder recorder(deck);
    std::vector<DeckStep> steps;
    connect(&recorder, &StepRecorder::stepRecorded, this,
            [&](const DeckStep& s) { steps.push_back(s); });
    // A fixed seed makes a failing sequence come back the same on the next run.
    QRandomGenerator rng(2024);
    for (int k = 0; k < 2000; ++k) {
        // Closes at the end of each round, so one or two edits become one step.
        Deck::Edit scope(deck, QString());
        RandomEdit(deck, rng);
        if (rng.bounded(4) == 0) RandomEdit(deck, rng);  // some steps of two changes
    }
    // A round that changes nothing leaves no step, so the count may fall short of 2000. The floor
    // makes sure the loops below have real work.
    QVERIFY(steps.size() > 1900);
    const QByteArray final = deck.fileBytes();

    // Without the pause, steps recorded during undo and redo would be appended to the vector these
    // loops are walking, and its iterators could become invalid.
    StepRecorder::Pause pause(recorder);
    // Newest first, since a change is refused unless the deck holds the lines it left behind.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) QVERIFY(DeckSteps::Undo(deck, *it));
    QCOMPARE(deck.fileBytes(), opened);
    for (const DeckStep& s : steps) QVERIFY(DeckSteps::Redo(deck, s));
    QCOMPARE(deck.fileBytes(), final);
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
