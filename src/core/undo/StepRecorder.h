#pragma once

// Gathers the deck's changes into undo steps. Everything the deck announces within one
// Deck::Edit is one step, handed on when the outermost edit ends. A change made outside any
// edit is a step of its own, so nothing that changes the deck escapes the history. While a
// Pause lives (the history itself redoing or undoing a step) changes are not recorded.

#include <QObject>

#include "core/undo/DeckStep.h"

class Deck;

class StepRecorder : public QObject {
    Q_OBJECT
  public:
    explicit StepRecorder(Deck& deck, QObject* parent = nullptr);

    class Pause {
      public:
        explicit Pause(StepRecorder& recorder) : m_recorder(recorder) { ++m_recorder.m_paused; }
        ~Pause() { --m_recorder.m_paused; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

      private:
        StepRecorder& m_recorder;
    };

  signals:
    void stepRecorded(const DeckStep& step);

  private:
    void onChanged(const DeckChange& change);
    void finish(const QString& text);

    Deck& m_deck;
    DeckStep m_open;
    int m_paused = 0;
};
