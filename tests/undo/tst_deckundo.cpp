// The undo stack over the deck: the saved point and the changed flag, the texts the menu
// shows, the line each undo and redo makes current, and a long random history.

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include "RandomEdits.h"
#include "core/document/Deck.h"
#include "core/undo/DeckUndo.h"

class TestDeckUndo : public QObject {
    Q_OBJECT
  private slots:
    void savedPoint();
    void savedPointLostByANewBranch();
    void textsAndLines();
    void changeBehindTheHistory();
    void randomHistoryThroughTheStack();
    void undoLimitDropsOldSteps();
};

namespace {

void Open(Deck& deck, const QByteArrayList& lines) {
    deck.load(lines);
    deck.setChanged(false);
}

}  // namespace

void TestDeckUndo::savedPoint() {
    Deck deck;
    DeckUndo undo(deck);
    Open(deck, {"ID", "KK", "ZZ"});
    deck.replaceLine(1, QStringLiteral("KK A"));
    QVERIFY(deck.isChanged());
    undo.markSaved();  // what a save does, beside clearing the flag
    deck.setChanged(false);
    deck.replaceLine(1, QStringLiteral("KK B"));
    QVERIFY(deck.isChanged());

    undo.undo();  // back to what was saved
    QCOMPARE(deck.line(1), QStringLiteral("KK A"));
    QVERIFY(!deck.isChanged());
    undo.undo();  // before the save
    QCOMPARE(deck.line(1), QStringLiteral("KK"));
    QVERIFY(deck.isChanged());
    undo.redo();
    QVERIFY(!deck.isChanged());
    // The user's tick is no step and moves nothing: the next redo leaves the saved state.
    deck.setChanged(true);
    QCOMPARE(undo.stack().count(), 2);
    undo.redo();
    QCOMPARE(deck.line(1), QStringLiteral("KK B"));
    QVERIFY(deck.isChanged());
    deck.setChanged(false);
    undo.undo();
    QVERIFY(!deck.isChanged());
}

void TestDeckUndo::savedPointLostByANewBranch() {
    Deck deck;
    DeckUndo undo(deck);
    Open(deck, {"ID", "KK", "ZZ"});
    deck.replaceLine(1, QStringLiteral("KK saved"));
    undo.markSaved();
    deck.setChanged(false);
    undo.undo();
    QVERIFY(deck.isChanged());
    deck.insertLine(1, QStringLiteral("BA"));  // the saved state can no longer be reached
    undo.undo();
    QCOMPARE(deck.lines(), QStringList({"ID", "KK", "ZZ"}));
    QVERIFY(deck.isChanged());
    undo.redo();
    QVERIFY(deck.isChanged());
}

void TestDeckUndo::textsAndLines() {
    Deck deck;
    DeckUndo undo(deck);
    Open(deck, {"ID", "KK", "BA", "PC", "ZZ"});
    QCOMPARE(undo.undoText(), QStringLiteral("Undo"));
    QVERIFY(!undo.canUndo());
    QSignalSpy shown(&undo, &DeckUndo::lineToShow);
    {
        Deck::Edit scope(deck, QStringLiteral("delete of 3 lines"));
        deck.removeLines(1, 3);
    }
    deck.moveLines(0, 1, 1);
    QCOMPARE(undo.undoText(), QStringLiteral("Undo move of 1 line"));
    undo.undo();
    QCOMPARE(shown.takeFirst().at(0).toInt(), 0);
    QCOMPARE(undo.undoText(), QStringLiteral("Undo delete of 3 lines"));
    QCOMPARE(undo.redoText(), QStringLiteral("Redo move of 1 line"));
    undo.undo();
    QCOMPARE(shown.takeFirst().at(0).toInt(), 1);
    QCOMPARE(deck.lines(), QStringList({"ID", "KK", "BA", "PC", "ZZ"}));
    QVERIFY(!deck.isChanged());
    QCOMPARE(undo.undoText(), QStringLiteral("Undo"));
    undo.undo();  // nothing left: no line, no change
    QCOMPARE(shown.count(), 0);
    undo.redo();
    undo.redo();
    QCOMPARE(shown.takeLast().at(0).toInt(), 1);
    QCOMPARE(deck.lines(), QStringList({"ZZ", "ID"}));

    // Removing the last lines: the line to show is the new last one.
    {
        Deck::Edit scope(deck, QString());
        deck.insertLines(2, {"A", "B"});
    }
    undo.undo();
    QCOMPARE(shown.takeLast().at(0).toInt(), 1);

    Open(deck, {"ID"});  // a new deck, a new history
    QVERIFY(!undo.canUndo());
    QVERIFY(!undo.canRedo());
}

void TestDeckUndo::changeBehindTheHistory() {
    Deck deck;
    DeckUndo undo(deck);
    Open(deck, {"ID", "KK", "ZZ"});
    deck.replaceLine(1, QStringLiteral("KK A"));
    {
        StepRecorder::Pause pause(undo.recorder());
        deck.replaceLine(1, QStringLiteral("KK unrecorded"));
    }
    undo.undo();  // the step no longer fits: the history ends, the lines stay
    QCOMPARE(deck.line(1), QStringLiteral("KK unrecorded"));
    QVERIFY(!undo.canUndo());
    QVERIFY(deck.isChanged());
}

void TestDeckUndo::randomHistoryThroughTheStack() {
    Deck deck;
    DeckUndo undo(deck);
    Open(deck, SampleDeck(60));
    const QByteArray opened = deck.fileBytes();
    QRandomGenerator rng(77);
    for (int k = 0; k < 2000; ++k) {
        Deck::Edit scope(deck, QString());
        RandomEdit(deck, rng);
        if (k % 5 == 0) RandomEdit(deck, rng);
    }
    const QByteArray final = deck.fileBytes();
    const int steps = undo.stack().count();
    QVERIFY(steps > 1950);
    while (undo.canUndo()) undo.undo();
    QCOMPARE(deck.fileBytes(), opened);
    QVERIFY(!deck.isChanged());
    while (undo.canRedo()) undo.redo();
    QCOMPARE(deck.fileBytes(), final);
    QVERIFY(deck.isChanged());
    QCOMPARE(undo.stack().count(), steps);
}

// Steps dropped by the limit, and undone steps dropped by a new one, go with their lines
// (the sanitized build checks that nothing is left behind); those kept still replay.
void TestDeckUndo::undoLimitDropsOldSteps() {
    Deck deck;
    DeckUndo undo(deck);
    Open(deck, SampleDeck(30));
    undo.stack().setUndoLimit(5);
    QList<QByteArray> states{deck.fileBytes()};
    for (int k = 0; k < 12; ++k) {
        Deck::Edit scope(deck, QString());
        deck.replaceLine(k, QStringLiteral("KM step %1").arg(k));
        deck.insertLines(2 * k, {QStringLiteral("KM a%1").arg(k), QStringLiteral("KM b%1").arg(k)});
        deck.removeLines(20, 1);
        states << deck.fileBytes();
    }
    QCOMPARE(undo.stack().count(), 5);
    while (undo.canUndo()) undo.undo();
    QCOMPARE(deck.fileBytes(), states[7]);
    undo.redo();
    undo.redo();
    QCOMPARE(deck.fileBytes(), states[9]);
    deck.insertLine(0, QStringLiteral("KK new"));
    QCOMPARE(undo.stack().count(), 3);
    QVERIFY(!undo.canRedo());
    while (undo.canUndo()) undo.undo();
    QCOMPARE(deck.fileBytes(), states[7]);
}

QTEST_GUILESS_MAIN(TestDeckUndo)
#include "tst_deckundo.moc"
