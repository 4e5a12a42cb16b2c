// The line commands on selections at the start, in the middle, at the end and on the last
// line, scattered too: the lines they leave, the rows selected after, one undo step each that
// gives the lines back byte for byte.

#include <QtTest>

#include "core/document/Deck.h"
#include "core/undo/LineCommands.h"
#include "core/undo/StepRecorder.h"

namespace {

// Cut runs through LineCommands::Delete with a third argument of true; the rows below expect it to
// differ in the step's name.
enum class Cmd { Delete, Cut, MoveUp, MoveDown, Paste };

// Skipping empty parts turns "" into an empty list, which is how the "delete all" row says that no
// lines are left.
QStringList Letters(const QString& s) {
    return s.split(u' ', Qt::SkipEmptyParts);
}

}  // namespace

// Lets Qt Test hold a Cmd in a data column and fetch it again.
Q_DECLARE_METATYPE(Cmd)

class TestLineCommands : public QObject {
    Q_OBJECT
  private slots:
    void commands_data();
    void commands();
    void copyAndSplit_data();
    void copyAndSplit();
};

// On lines a b c d e; the rows chosen (for Paste: the row to paste before), the lines left,
// the rows selected after, and the step's text.
void TestLineCommands::commands_data() {
    QTest::addColumn<Cmd>("cmd");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("text");
    using L = QList<int>;
    QTest::newRow("delete first") << Cmd::Delete << L{0} << "b c d e" << L{0} << "delete of 1 line";
    // The rows come in falling order here; the order of the selection must not matter.
    QTest::newRow("delete middle two")
        << Cmd::Delete << L{2, 1} << "a d e" << L{1} << "delete of 2 lines";
    // No line follows the deleted one, so the selection falls back to the new last line, row 3.
    QTest::newRow("delete the last line")
        << Cmd::Delete << L{4} << "a b c d" << L{3} << "delete of 1 line";
    // Row 2 is given twice but counts once: rows 0, 2 and 4 go, which makes 3 lines and leaves b
    // d.
    QTest::newRow("delete scattered")
        << Cmd::Delete << L{4, 0, 2, 2} << "b d" << L{0} << "delete of 3 lines";
    QTest::newRow("delete all") << Cmd::Delete << L{0, 1, 2, 3, 4} << "" << L{}
                                << "delete of 5 lines";
    QTest::newRow("cut end") << Cmd::Cut << L{3, 4} << "a b c" << L{2} << "cut of 2 lines";
    QTest::newRow("move up middle")
        << Cmd::MoveUp << L{2, 3} << "a c d b e" << L{1, 2} << "move of 2 lines";
    QTest::newRow("move up the last line")
        << Cmd::MoveUp << L{4} << "a b c e d" << L{3} << "move of 1 line";
    // Each run of neighbouring rows moves past the one line above it: b goes over a, and d e
    // together over c, giving b a d e c with rows 0, 2 and 3 selected.
    QTest::newRow("move up scattered")
        << Cmd::MoveUp << L{1, 3, 4} << "b a d e c" << L{0, 2, 3} << "move of 3 lines";
    // Row 0 has nowhere to go, so row 2 stays as well: the move is made for the whole selection or
    // not at all.
    QTest::newRow("move up at the start: nothing")
        << Cmd::MoveUp << L{0, 2} << "a b c d e" << L{} << "";
    QTest::newRow("move down start")
        << Cmd::MoveDown << L{0, 1} << "c a b d e" << L{1, 2} << "move of 2 lines";
    QTest::newRow("move down scattered")
        << Cmd::MoveDown << L{0, 2} << "b a d c e" << L{1, 3} << "move of 2 lines";
    QTest::newRow("move down the last line: nothing")
        << Cmd::MoveDown << L{4} << "a b c d e" << L{} << "";
    QTest::newRow("paste at the start")
        << Cmd::Paste << L{0} << "X Y a b c d e" << L{0, 1} << "paste of 2 lines";
    QTest::newRow("paste before the last line")
        << Cmd::Paste << L{4} << "a b c d X Y e" << L{4, 5} << "paste of 2 lines";
    // Row 5 equals the line count and means after the last line.
    QTest::newRow("paste after the end")
        << Cmd::Paste << L{5} << "a b c d e X Y" << L{5, 6} << "paste of 2 lines";
    QTest::newRow("nothing chosen") << Cmd::Delete << L{} << "a b c d e" << L{} << "";
    // Rows outside the deck are left out, and with none remaining nothing changes and no step is
    // made.
    QTest::newRow("rows out of range") << Cmd::MoveUp << L{-1, 9} << "a b c d e" << L{} << "";
}

// Runs one command on a fresh deck, checks lines, selection and step, then plays the step back and
// forth and compares the file bytes.
void TestLineCommands::commands() {
    QFETCH(Cmd, cmd);
    QFETCH(QList<int>, rows);
    QFETCH(QString, after);
    QFETCH(QList<int>, selected);
    QFETCH(QString, text);
    Deck deck;
    deck.setLines(Letters(QStringLiteral("a b c d e")));
    const QByteArray before = deck.fileBytes();
    // The recorder is made after the lines are set, so that filling the deck does not count as a
    // step.
    StepRecorder recorder(deck);
    QList<DeckStep> steps;
    connect(&recorder, &StepRecorder::stepRecorded, this, [&](const DeckStep& s) { steps << s; });
    QList<int> got;
    switch (cmd) {
        case Cmd::Delete:
            got = LineCommands::Delete(deck, rows);
            break;
        case Cmd::Cut:
            got = LineCommands::Delete(deck, rows, true);
            break;
        case Cmd::MoveUp:
            got = LineCommands::MoveUp(deck, rows);
            break;
        case Cmd::MoveDown:
            got = LineCommands::MoveDown(deck, rows);
            break;
        case Cmd::Paste:
            // Only the first row is used, as the place to paste. The text mixes two kinds of line
            // end, and its final one must not add a third line.
            got = LineCommands::Paste(deck, rows.front(), QStringLiteral("X\r\nY\n"));
            break;
    }
    QCOMPARE(deck.lines(), Letters(after));
    QCOMPARE(got, selected);
    // An empty step text marks a command that must do nothing: no step may be recorded, so there
    // is none to undo either.
    if (text.isEmpty()) {
        QCOMPARE(steps.size(), 0);
        return;
    }
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0].name(), text);
    const QByteArray done = deck.fileBytes();
    // Undo and Redo change the deck too. Recording is paused until the method returns, so that
    // they add nothing to steps while steps[0] is in use.
    StepRecorder::Pause pause(recorder);
    QVERIFY(DeckSteps::Undo(deck, steps[0]));
    QCOMPARE(deck.fileBytes(), before);
    QVERIFY(DeckSteps::Redo(deck, steps[0]));
    QCOMPARE(deck.fileBytes(), done);
}

void TestLineCommands::copyAndSplit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // CR followed by LF is one line end, not two; otherwise an empty line would appear between A
    // and B.
    QTest::newRow("every line end") << "A\r\nB\rC\nD" << QStringList{"A", "B", "C", "D"};
    QTest::newRow("final line end adds nothing") << "A\n" << QStringList{"A"};
    // A line end closes the line before it, so the last CR LF closes an empty line after B and
    // opens no further one.
    QTest::newRow("empty lines kept") << "A\n\n\nB\r\n\r\n" << QStringList{"A", "", "", "B", ""};
    QTest::newRow("nothing") << "" << QStringList{};
    // One line end is one empty line, while the empty text above is no line at all.
    QTest::newRow("one line end") << "\n" << QStringList{""};
}

void TestLineCommands::copyAndSplit() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(LineCommands::SplitText(text), lines);
    // What is copied pastes back as the same lines.
    Deck deck;
    deck.setLines(lines);
    QList<int> all;
    for (int i = 0; i < deck.count(); ++i) all << i;
    // The row with one empty line needs CopyText to write a line end, since the empty text would
    // split into no lines.
    QCOMPARE(LineCommands::SplitText(LineCommands::CopyText(deck, all)), lines);
}

QTEST_GUILESS_MAIN(TestLineCommands)
#include "tst_linecommands.moc"
