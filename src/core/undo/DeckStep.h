#pragma once

// One undo step: the changes one command made to the deck, in order, and what to call it.

#include <QString>
#include <algorithm>
#include <span>
#include <vector>

#include "core/document/DeckChange.h"

class Deck;

struct DeckStep {
    // The name the command gave the step, empty when it gave none.
    QString text;
    std::vector<DeckChange> changes;

    bool isEmpty() const { return changes.empty(); }
    // Names the step after "Undo " or "Redo ": its text, else made from its changes ("delete
    // of 3 lines").
    QString name() const;
    // The line to make current once the step is redone or undone: the first line it left
    // different; for a single move, the first of the moved lines where they now are.
    int lineAfterRedo() const;
    int lineAfterUndo() const;
};

// A change without its lines: enough to name a step and to find the line it shows.
struct ChangeShape {
    DeckChange::Kind kind = DeckChange::Kind::Splice;
    qint32 first = 0;
    // The lines the change took out and put in; a move counts the lines it moved in both.
    qint32 before = 0;
    qint32 after = 0;
    // A move: where the moved lines start afterwards.
    qint32 to = 0;

    static ChangeShape Of(const DeckChange& change);
    // As DeckChange::firstLine.
    int firstLine() const { return kind == DeckChange::Kind::Move ? std::min(first, to) : first; }
};

namespace DeckSteps {

// Makes the step's changes again, or takes them back last first. False when a change did not
// fit the deck (it was changed behind the history's back); the changes before it stay made.
bool Redo(Deck& deck, const DeckStep& step);
bool Undo(Deck& deck, const DeckStep& step);

// "1 line", "3 lines".
QString Lines(int n);
// A name for changes no command named: "change of line 12", "insert of 3 lines".
QString Describe(const std::vector<DeckChange>& changes);
QString Describe(std::span<const ChangeShape> changes);
// The line to show once the changes are redone, or undone when `undone`.
int FirstLine(std::span<const ChangeShape> changes, bool undone);

}  // namespace DeckSteps
