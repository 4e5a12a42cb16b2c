#pragma once

// The deck's undo history: the steps the StepRecorder gathers, each kept packed (PackedStep),
// in a list with an index (the steps before it are done), a saved point and a limit. Undoing
// and redoing a step replays it on the deck. The saved point is the clean index: undoing or
// redoing onto it clears the deck's changed flag, onto any other state sets it. It is core
// (QUndoStack is QtGui) so that the deck session owns it; the Edit menu reads it and follows
// changed().

#include <QObject>
#include <vector>

#include "core/undo/PackedStep.h"
#include "core/undo/StepRecorder.h"

class Deck;

class DeckUndo : public QObject {
    Q_OBJECT
  public:
    // The list itself, in the terms of a command stack.
    class Stack {
      public:
        int count() const { return int(m_steps.size()); }
        // How many steps are done.
        int index() const { return m_index; }
        // The index at the saved point; -1 once the saved state is gone from the history.
        int cleanIndex() const { return m_clean; }
        bool isClean() const { return m_clean == m_index; }
        bool canUndo() const { return m_index > 0; }
        bool canRedo() const { return m_index < count(); }
        // At most this many steps are kept, the oldest going first; 0: no limit. Set only while
        // the history is empty.
        void setUndoLimit(int limit);
        int undoLimit() const { return m_limit; }

      private:
        friend class DeckUndo;
        std::vector<PackedStep> m_steps;
        int m_index = 0;
        int m_clean = 0;
        int m_limit = 0;
    };

    explicit DeckUndo(Deck& deck, QObject* parent = nullptr);
    ~DeckUndo() override;

    Stack& stack() { return m_stack; }
    const Stack& stack() const { return m_stack; }
    StepRecorder& recorder() { return m_recorder; }

    // A deck was opened: a new history, saved where it starts.
    void reset();
    // The deck was saved: the saved point moves here.
    void markSaved();

    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    // "field edit on line 12": the step undo or redo would take; empty when there is none.
    QString undoName() const;
    QString redoName() const;
    // "Undo field edit on line 12", "Undo" when there is nothing to undo.
    QString undoText() const;
    QString redoText() const;

  public slots:
    void undo();
    void redo();

  signals:
    // After an undo or redo: the first line it changed, to be made current.
    void lineToShow(int line);
    // The steps, the index or the saved point changed: what the menu shows may have.
    void changed();

  private:
    void push(const DeckStep& step);
    void replay(PackedStep& step, bool backwards);
    void settle();

    Deck& m_deck;
    StepRecorder m_recorder;
    Stack m_stack;
    int m_line = -1;
    bool m_broken = false;
};
