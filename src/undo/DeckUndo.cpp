#include "undo/DeckUndo.h"

#include <QUndoStack>

#include "document/Deck.h"

class DeckUndo::Command final : public QUndoCommand {
  public:
    Command(DeckUndo& owner, const DeckStep& step)
        : QUndoCommand(step.text), m_owner(owner), m_step{QString(), step.changes} {}

    void redo() override {
        // The changes are already made when the step is pushed.
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        m_owner.replay(m_step, false);
    }
    void undo() override { m_owner.replay(m_step, true); }

  private:
    DeckUndo& m_owner;
    DeckStep m_step;
    bool m_pushed = true;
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

QString DeckUndo::undoText() const {
    return canUndo() ? tr("Undo %1").arg(m_stack->undoText()) : tr("Undo");
}
QString DeckUndo::redoText() const {
    return canRedo() ? tr("Redo %1").arg(m_stack->redoText()) : tr("Redo");
}

void DeckUndo::push(const DeckStep& step) {
    m_stack->push(new Command(*this, step));
}

void DeckUndo::replay(const DeckStep& step, bool backwards) {
    StepRecorder::Pause pause(m_recorder);
    Deck::HoldChangedFlag hold(m_deck);
    if (!(backwards ? DeckSteps::Undo(m_deck, step) : DeckSteps::Redo(m_deck, step)))
        m_broken = true;
    m_line = backwards ? step.lineAfterUndo() : step.lineAfterRedo();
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
