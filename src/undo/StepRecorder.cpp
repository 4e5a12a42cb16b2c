/*
 * Changes gather in one open step, which is moved out and emitted when the nesting depth is back
 * at zero.
 */
#include "undo/StepRecorder.h"

#include "document/Deck.h"

StepRecorder::StepRecorder(Deck& deck, QObject* parent) : QObject(parent) {
    connect(&deck, &Deck::changed, this, &StepRecorder::onChanged);
}

StepRecorder::Scope::Scope(StepRecorder& recorder, const QString& text)
    : m_recorder(recorder), m_outer(recorder.m_depth == 0) {
    ++m_recorder.m_depth;
    // Inner scopes leave the text alone; the outermost one names the step.
    if (m_outer) m_recorder.m_open.text = text;
}

StepRecorder::Scope::~Scope() {
    if (--m_recorder.m_depth == 0) m_recorder.finish();
}

void StepRecorder::Scope::setText(const QString& text) {
    if (m_outer) m_recorder.m_open.text = text;
}

void StepRecorder::onChanged(const DeckChange& change) {
    if (m_paused > 0) return;
    m_open.changes.push_back(change);
    if (m_depth == 0) finish();
}

void StepRecorder::finish() {
    DeckStep step = std::move(m_open);
    // Cleared before the emit, so a slot that changes the deck starts a new step.
    m_open = {};
    if (step.isEmpty()) return;
    if (step.text.isEmpty()) step.text = DeckSteps::Describe(step.changes);
    emit stepRecorded(step);
}
