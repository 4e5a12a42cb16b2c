#pragma once

// One undo step: the changes one command made to the deck, in order, and what to call it.

#include <QString>
#include <vector>

#include "document/DeckChange.h"

class Deck;

struct DeckStep {
    // Names the step after "Undo " or "Redo ": "delete of 3 lines".
    QString text;
    std::vector<DeckChange> changes;

    bool isEmpty() const { return changes.empty(); }
    // The line to make current once the step is redone or undone: the first line it left
    // different; for a single move, the first of the moved lines where they now are.
    int lineAfterRedo() const;
    int lineAfterUndo() const;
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

}  // namespace DeckSteps
