#pragma once

// The deck's undo history: Qt's QUndoStack over the steps the StepRecorder gathers. A step
// is pushed once its changes are made and kept packed (PackedStep); undoing and redoing it
// replays it on the deck. The stack's own texts stay empty: the names come from the steps.
// The saved point is the stack's clean index: undoing or redoing onto it clears the deck's
// changed flag, onto any other state sets it. QUndoStack is QtGui, so this lives beside the
// windows; the steps and the recorder are core.

#include <QObject>

#include "core/undo/PackedStep.h"
#include "core/undo/StepRecorder.h"

class Deck;
class QUndoStack;

class DeckUndo : public QObject {
    Q_OBJECT
  public:
    explicit DeckUndo(Deck& deck, QObject* parent = nullptr);
    ~DeckUndo() override;

    QUndoStack& stack() { return *m_stack; }
    StepRecorder& recorder() { return m_recorder; }

    // A deck was opened: a new history, saved where it starts.
    void reset();
    // The deck was saved: the saved point moves here.
    void markSaved();

    bool canUndo() const;
    bool canRedo() const;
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

  private:
    class Command;
    void push(const DeckStep& step);
    void replay(PackedStep& step, bool backwards);
    const Command& commandAt(int index) const;
    void settle();

    Deck& m_deck;
    StepRecorder m_recorder;
    QUndoStack* m_stack;
    int m_line = -1;
    bool m_broken = false;
};
