#include "ui/undo/DeckUndo.h"

#include <QUndoStack>

#include "core/document/Deck.h"

// The command is the step and nothing more: its lines and name live in the packed step, so
// QUndoCommand's text stays empty and the menu asks name() instead.
class DeckUndo::Command final : public QUndoCommand {
  public:
    Command(DeckUndo& owner, const DeckStep& step) : m_owner(owner), m_step(step) {}

    void redo() override {
        // Pushed with its changes already made: the stack's first redo has nothing to do.
        if (m_step.isDone()) return;
        m_owner.replay(m_step, false);
    }
    void undo() override { m_owner.replay(m_step, true); }
    QString name() const { return m_step.text(); }

  private:
    DeckUndo& m_owner;
    PackedStep m_step;
};

DeckUndo::DeckUndo(Deck& deck, QObject* parent)
    : QObject(parent), m_deck(deck), m_recorder(deck), m_stack(new QUndoStack(this)) {
    connect(&m_recorder, &StepRecorder::stepRecorded, this, &DeckUndo::push);
    // A deck loaded whole (opened) has nothing to undo into.
    connect(&deck, &Deck::reset, this, &DeckUndo::reset);
}

DeckUndo::~DeckUndo() {
    // The stack empties itself as it goes; whoever showed its state may be gone already.
    m_stack->blockSignals(true);
}

void DeckUndo::reset() {
    m_stack->clear();
}

void DeckUndo::markSaved() {
    m_stack->setClean();
}

bool DeckUndo::canUndo() const {
    return m_stack->canUndo();
}
bool DeckUndo::canRedo() const {
    return m_stack->canRedo();
}

QString DeckUndo::undoName() const {
    return canUndo() ? commandAt(m_stack->index() - 1).name() : QString();
}
QString DeckUndo::redoName() const {
    return canRedo() ? commandAt(m_stack->index()).name() : QString();
}

QString DeckUndo::undoText() const {
    return canUndo() ? tr("Undo %1").arg(undoName()) : tr("Undo");
}
QString DeckUndo::redoText() const {
    return canRedo() ? tr("Redo %1").arg(redoName()) : tr("Redo");
}

const DeckUndo::Command& DeckUndo::commandAt(int index) const {
    // Every command on the stack is pushed by push().
    return *static_cast<const Command*>(m_stack->command(index));
}

void DeckUndo::push(const DeckStep& step) {
    m_stack->push(new Command(*this, step));
}

void DeckUndo::replay(PackedStep& step, bool backwards) {
    StepRecorder::Pause pause(m_recorder);
    Deck::HoldChangedFlag hold(m_deck);
    if (!(backwards ? step.undo(m_deck) : step.redo(m_deck))) m_broken = true;
    m_line = step.lineToShow();
}

void DeckUndo::undo() {
    if (!canUndo()) return;
    m_stack->undo();
    settle();
}

void DeckUndo::redo() {
    if (!canRedo()) return;
    m_stack->redo();
    settle();
}

void DeckUndo::settle() {
    // A step that no longer fits the lines means something changed them unrecorded: the
    // history cannot be trusted beyond that, so it ends here rather than mangle the deck.
    if (m_broken) {
        m_broken = false;
        m_stack->clear();
        m_deck.setChanged(true);
        return;
    }
    m_deck.setChanged(!m_stack->isClean());
    if (m_line >= 0 && !m_deck.isEmpty()) emit lineToShow(std::min(m_line, m_deck.count() - 1));
}
