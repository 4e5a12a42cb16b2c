#pragma once

// An undo step as the history keeps it: one block of memory holding the shape of each change,
// the name a command gave the step, and only those lines of the step that are not in the deck
// in the step's present state. While the step is done it holds the lines its changes took
// out; once undone, the lines they had put in, read back from the deck as they are taken out.
// A move holds no lines. Undoing and redoing go through Deck::apply, so everything following
// the deck sees them as any other change.
//
// The block, in this order (native byte order):
//   Header          how many changes, the name's length in bytes (0: named from the changes),
//                   whether the step is done
//   ChangeShape[n]  each change: kind, first line, lines taken out and put in, where a move goes
//   quint32[n]      each change: a hash of the lines it takes out of the deck when next undone
//                   or redone, so that lines changed behind the history's back are found
//   name            UTF-8
//   lines           the held lines of change 0, then of change 1, ...: each a quint32 length
//                   (unaligned) and that many bytes, which may be any bytes

#include <QString>
#include <memory>
#include <span>

#include "core/undo/DeckStep.h"

class Deck;

class PackedStep {
  public:
    // A step whose changes were just made.
    explicit PackedStep(const DeckStep& step);

    bool isDone() const;
    // Takes the step back, last change first, or makes it again. False when a change does not
    // fit the deck's lines; the changes before it stay made, and the step is no longer to be
    // trusted. Undoing an undone step, or redoing a done one, is refused.
    bool undo(Deck& deck);
    bool redo(Deck& deck);

    // "delete of 3 lines".
    QString text() const;
    // The first line the last undo or redo left different.
    int lineToShow() const;
    // The block's size in bytes: what the step holds beyond its command.
    size_t bytes() const;

  private:
    std::span<const ChangeShape> shapes() const;
    bool replay(Deck& deck, bool backwards);

    std::unique_ptr<std::byte[]> m_block;
};
