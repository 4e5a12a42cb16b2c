/*
 * Changes gather in m_open until finish() emits them as one step: at once when no edit is open,
 * otherwise when the edit ends.
 */
#include "core/undo/StepRecorder.h"

#include "core/document/Deck.h"

StepRecorder::StepRecorder(Deck& deck, QObject* parent) : QObject(parent), m_deck(deck) {
    connect(&deck, &Deck::changed, this, &StepRecorder::onChanged);
    connect(&deck, &Deck::editEnded, this, &StepRecorder::finish);
}

void StepRecorder::onChanged(const DeckChange& change) {
    if (m_paused > 0) return;
    m_open.changes.push_back(change);
    if (!m_deck.inEdit()) finish(QString());
}

void StepRecorder::finish(const QString& text) {
    // m_open is emptied before the signal, so a change made by a slot starts a new step.
    DeckStep step = std::move(m_open);
    m_open = {};
    if (step.isEmpty()) return;
    step.text = text;
    emit stepRecorded(step);
}
