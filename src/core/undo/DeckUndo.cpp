#include "core/undo/DeckUndo.h"

#include <QtGlobal>

#include "core/document/Deck.h"

void DeckUndo::Stack::setUndoLimit(int limit) {
    if (!m_steps.empty()) {
        qWarning("DeckUndo: an undo limit can only be set while the history is empty");
        return;
    }
    m_limit = limit > 0 ? limit : 0;
}

DeckUndo::DeckUndo(Deck& deck, QObject* parent) : QObject(parent), m_deck(deck), m_recorder(deck) {
    connect(&m_recorder, &StepRecorder::stepRecorded, this, &DeckUndo::push);
    // A deck loaded whole (opened) has nothing to undo into.
    connect(&deck, &Deck::reset, this, &DeckUndo::reset);
}

DeckUndo::~DeckUndo() {
    // Whoever showed the history's state may be gone already.
    blockSignals(true);
}

void DeckUndo::reset() {
    m_stack.m_steps.clear();
    m_stack.m_index = 0;
    m_stack.m_clean = 0;
    emit changed();
}

void DeckUndo::markSaved() {
    if (m_stack.m_clean == m_stack.m_index) return;
    m_stack.m_clean = m_stack.m_index;
    emit changed();
}

QString DeckUndo::undoName() const {
    return canUndo() ? m_stack.m_steps[size_t(m_stack.m_index - 1)].text() : QString();
}
QString DeckUndo::redoName() const {
    return canRedo() ? m_stack.m_steps[size_t(m_stack.m_index)].text() : QString();
}

QString DeckUndo::undoText() const {
    return canUndo() ? tr("Undo %1").arg(undoName()) : tr("Undo");
}
QString DeckUndo::redoText() const {
    return canRedo() ? tr("Redo %1").arg(redoName()) : tr("Redo");
}

void DeckUndo::push(const DeckStep& step) {
    Stack& s = m_stack;
    // A new step ends the steps that were undone; a saved point among them is gone.
    s.m_steps.erase(s.m_steps.begin() + s.m_index, s.m_steps.end());
    if (s.m_clean > s.m_index) s.m_clean = -1;
    // Pushed with its changes already made.
    s.m_steps.emplace_back(step);
    ++s.m_index;
    if (s.m_limit > 0 && s.count() > s.m_limit) {
        const int drop = s.count() - s.m_limit;
        s.m_steps.erase(s.m_steps.begin(), s.m_steps.begin() + drop);
        s.m_index -= drop;
        if (s.m_clean != -1) s.m_clean = s.m_clean < drop ? -1 : s.m_clean - drop;
    }
    emit changed();
}

void DeckUndo::replay(PackedStep& step, bool backwards) {
    StepRecorder::Pause pause(m_recorder);
    Deck::HoldChangedFlag hold(m_deck);
    if (!(backwards ? step.undo(m_deck) : step.redo(m_deck))) m_broken = true;
    m_line = step.lineToShow();
}

void DeckUndo::undo() {
    if (!canUndo()) return;
    --m_stack.m_index;
    replay(m_stack.m_steps[size_t(m_stack.m_index)], true);
    settle();
}

void DeckUndo::redo() {
    if (!canRedo()) return;
    replay(m_stack.m_steps[size_t(m_stack.m_index)], false);
    ++m_stack.m_index;
    settle();
}

void DeckUndo::settle() {
    // A step that no longer fits the lines means something changed them unrecorded: the
    // history cannot be trusted beyond that, so it ends here rather than mangle the deck.
    if (m_broken) {
        m_broken = false;
        reset();
        m_deck.setChanged(true);
        return;
    }
    m_deck.setChanged(!m_stack.isClean());
    emit changed();
    if (m_line >= 0 && !m_deck.isEmpty()) emit lineToShow(std::min(m_line, m_deck.count() - 1));
}
