// The packed undo step: undone and redone over and over it gives the deck back byte for byte
// whatever its lines hold, it holds only the lines the deck does not, keeps the name a command
// gave it, and refuses lines changed behind its back.

#include <QtTest>

#include "core/document/Deck.h"
#include "core/undo/PackedStep.h"
#include "core/undo/StepRecorder.h"

namespace {

using Edit = std::function<void(Deck&)>;

QByteArrayList LinesOf(const Deck& d) {
    QByteArrayList out;
    for (int i = 0; i < d.count(); ++i) out << d.lineBytes(i);
    return out;
}

// The one step `edit` makes, named `name` (empty: named from its changes).
DeckStep Record(Deck& deck, const QString& name, const Edit& edit) {
    StepRecorder recorder(deck);
    DeckStep step;
    QObject::connect(&recorder, &StepRecorder::stepRecorded, [&](const DeckStep& s) { step = s; });
    {
        Deck::Edit scope(deck, name);
        edit(deck);
    }
    return step;
}

QString Latin1(const char* bytes, int n) {
    return QString::fromLatin1(bytes, n);
}

QByteArrayList ManyLines(int n, const char* tag) {
    QByteArrayList lines;
    for (int i = 0; i < n; ++i) lines << QByteArray(tag) + QByteArray(i % 90, char('0' + i % 10));
    return lines;
}

}  // namespace

Q_DECLARE_METATYPE(Edit)

class TestPackedStep : public QObject {
    Q_OBJECT
  private slots:
    void undoneAndRedoneOverAndOver_data();
    void undoneAndRedoneOverAndOver();
    void holdsOnlyTheLinesNotInTheDeck();
    void linesChangedBehindTheStep_data();
    void linesChangedBehindTheStep();
};

void TestPackedStep::undoneAndRedoneOverAndOver_data() {
    QTest::addColumn<QByteArrayList>("opened");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const QByteArrayList cards = {"ID", "KK A", "BA 1", "PC 2", "ZZ"};
    // A line put in by one change and taken out by a later one, and lines shifted by a move:
    // each change reads back the lines of the state it left, not of the step's end.
    QTest::newRow("several changes, lines in and out") << cards << Edit([](Deck& d) {
        d.replaceLine(1, QStringLiteral("KK B"));
        d.insertLines(2, {QStringLiteral("KM x"), QStringLiteral("KM y")});
        d.removeLines(3, 1);
        d.moveLines(0, 1, 3);
        d.replaceLine(1, QStringLiteral("KM z"));
        d.removeLines(4, 2);
    }) << QString() << "change of 8 lines";
    QTest::newRow("NUL, CR, LF and high Latin-1 bytes")
        << QByteArrayList{QByteArray("KK \0\r\n end", 10), "\xff\xe9\xa0", "\r", "ZZ"}
        << Edit([](Deck& d) {
               d.replaceLine(0, Latin1("BA \r\0\xff", 7));
               d.replaceLines(1, {Latin1("\xa0\0", 2), Latin1("\n\r", 2)});
               d.insertLine(4, Latin1("\0", 1));
           })
        << QStringLiteral("field edit on line 1") << "field edit on line 1";
    QTest::newRow("empty lines") << QByteArrayList{"ID", "", "ZZ"} << Edit([](Deck& d) {
        d.replaceLine(1, QStringLiteral("KK"));
        d.insertLine(0, QString());
        d.replaceLine(3, QString());
        d.removeLines(0, 1);
    }) << QString() << "change of 4 lines";
    QTest::newRow("many lines") << ManyLines(3000, "KM ") << Edit([](Deck& d) {
        d.removeLines(100, 2500);
        d.replaceAll(ManyLines(1200, "PC "));
    }) << QStringLiteral("reload after outside editor")
                                << "reload after outside editor";
    QTest::newRow("a move alone") << cards << Edit([](Deck& d) { d.moveLines(0, 2, 3); })
                                  << QString() << "move of 2 lines";
    QTest::newRow("a name beyond Latin-1")
        << cards << Edit([](Deck& d) { d.insertLine(0, QStringLiteral("KK")); })
        << QStringLiteral("insert of Überlauf – Ω (1 line)")
        << QStringLiteral("insert of Überlauf – Ω (1 line)");
}

void TestPackedStep::undoneAndRedoneOverAndOver() {
    QFETCH(QByteArrayList, opened);
    QFETCH(Edit, edit);
    QFETCH(QString, name);
    QFETCH(QString, text);
    Deck deck;
    deck.load(opened);
    DeckStep recorded = Record(deck, name, edit);
    QVERIFY(!recorded.isEmpty());
    const QByteArrayList made = LinesOf(deck);
    QVERIFY(made != opened);
    PackedStep step(recorded);
    recorded = {};  // the packed step stands alone
    QVERIFY(step.isDone());
    QCOMPARE(step.text(), text);
    for (int round = 0; round < 3; ++round) {
        QVERIFY(step.undo(deck));
        QCOMPARE(LinesOf(deck), opened);
        QVERIFY(!step.isDone());
        QCOMPARE(step.text(), text);
        QVERIFY(!step.undo(deck));  // undone already
        QVERIFY(step.redo(deck));
        QCOMPARE(LinesOf(deck), made);
        QVERIFY(step.isDone());
        QCOMPARE(step.text(), text);
    }
    QVERIFY(!step.redo(deck));
    QCOMPARE(LinesOf(deck), made);
}

void TestPackedStep::holdsOnlyTheLinesNotInTheDeck() {
    const QByteArray longLine(20000, 'x');
    Deck deck;
    deck.load({"ID", longLine, "ZZ"});
    PackedStep step(
        Record(deck, QString(), [](Deck& d) { d.replaceLine(1, QStringLiteral("KK")); }));
    // Done: the long line it took out, and little else.
    QVERIFY2(step.bytes() >= 20000 && step.bytes() < 20100,
             qPrintable(QString::number(step.bytes())));
    QVERIFY(step.undo(deck));
    QCOMPARE(deck.lineBytes(1), longLine);
    // Undone: only the short line it had put in; the long one is the deck's again.
    QVERIFY2(step.bytes() < 100, qPrintable(QString::number(step.bytes())));
    QVERIFY(step.redo(deck));
    QVERIFY(step.bytes() >= 20000);

    PackedStep move(Record(deck, QString(), [](Deck& d) { d.moveLines(1, 1, 0); }));
    QVERIFY(move.bytes() < 100);
    QVERIFY(move.undo(deck));
    QVERIFY(move.bytes() < 100);
    QCOMPARE(deck.lineBytes(1), QByteArray("KK"));
}

// From lines a b c a step replaced b by X; `before` undoes it first. Then `behind` changes the
// lines without the step, which must refuse to replay and leave them as they are.
void TestPackedStep::linesChangedBehindTheStep_data() {
    QTest::addColumn<bool>("undoFirst");
    QTest::addColumn<Edit>("behind");
    QTest::addColumn<QByteArrayList>("left");
    QTest::newRow("undo: the line it put in changed")
        << false << Edit([](Deck& d) { d.replaceLine(1, QStringLiteral("Y")); })
        << QByteArrayList{"a", "Y", "c"};
    QTest::newRow("undo: the deck shorter than the step")
        << false << Edit([](Deck& d) { d.removeLines(0, 3); }) << QByteArrayList{};
    QTest::newRow("redo: the line it takes out changed")
        << true << Edit([](Deck& d) { d.replaceLine(1, QStringLiteral("b2")); })
        << QByteArrayList{"a", "b2", "c"};
    QTest::newRow("redo: a line inserted before it")
        << true << Edit([](Deck& d) { d.insertLine(0, QStringLiteral("new")); })
        << QByteArrayList{"new", "a", "b", "c"};
}

void TestPackedStep::linesChangedBehindTheStep() {
    QFETCH(bool, undoFirst);
    QFETCH(Edit, behind);
    QFETCH(QByteArrayList, left);
    Deck deck;
    deck.load({"a", "b", "c"});
    PackedStep step(
        Record(deck, QString(), [](Deck& d) { d.replaceLine(1, QStringLiteral("X")); }));
    if (undoFirst) QVERIFY(step.undo(deck));
    behind(deck);
    QVERIFY(!(undoFirst ? step.redo(deck) : step.undo(deck)));
    QCOMPARE(LinesOf(deck), left);
}

QTEST_GUILESS_MAIN(TestPackedStep)
#include "tst_packedstep.moc"
