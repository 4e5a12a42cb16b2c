#pragma once

// Gathers the deck's changes into undo steps. A command that changes the deck opens a Scope;
// everything the deck announces while it lives is one step, handed on when the outermost
// scope ends. A change made outside any scope is a step of its own, so nothing that changes
// the deck escapes the history. While a Pause lives (the history itself redoing or undoing
// a step) changes are not recorded.

#include <QObject>

#include "undo/DeckStep.h"

class Deck;

class StepRecorder : public QObject {
    Q_OBJECT
  public:
    explicit StepRecorder(Deck& deck, QObject* parent = nullptr);

    class Scope {
      public:
        // An empty text lets the recorder name the step from its changes.
        Scope(StepRecorder& recorder, const QString& text);
        ~Scope();
        // For a command that knows its name only once it has made its changes.
        void setText(const QString& text);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        StepRecorder& m_recorder;
        bool m_outer;
    };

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
    void finish();

    DeckStep m_open;
    int m_depth = 0;
    int m_paused = 0;
};
