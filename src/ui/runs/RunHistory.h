#pragma once

// The kept runs of one deck, newest first: time, status, the last station's peak and its time,
// and what changed in the deck since the run before. A run's output opens in the viewer (a
// signal: the viewer is the main window's) or in a Results window of its own; two runs chosen
// are compared there; a run's deck can be restored (a signal, so that the deck's owner makes
// it one undo step) or the run deleted.

#include <QByteArrayList>
#include <QTemporaryDir>
#include <QWidget>
#include <vector>

#include "core/runs/RunStore.h"

class Prompt;
class QLabel;
class QPushButton;
class QTableWidget;
class RunResults;

class RunHistory : public QWidget {
    Q_OBJECT
  public:
    explicit RunHistory(Prompt& prompt, QWidget* parent = nullptr);

    // The deck whose runs are listed (its file's path); store: where they are (tests).
    void setDeck(const QString& deckPath, const RunStore& store = RunStore());
    void refresh();
    QString deck() const { return m_deck; }
    const std::vector<KeptRun>& runs() const { return m_runs; }
    // The Results window runs are shown and compared in; made on first use.
    RunResults* results();
    RunResults* resultsIfMade() const { return m_results; }

    QLabel* DeckName = nullptr;
    QTableWidget* Runs = nullptr;
    QPushButton* OpenRunOutput = nullptr;
    QPushButton* ShowRunResults = nullptr;
    QPushButton* CompareRuns = nullptr;
    QPushButton* RestoreRunDeck = nullptr;
    QPushButton* DeleteRun = nullptr;
    QPushButton* CloseButton = nullptr;

    // The column of the deck's changes since the run before.
    static constexpr int kChangesColumn = 5;

  signals:
    // The run's output, expanded into a file of its own, to show in the viewer.
    void openOutput(const QString& file);
    // The deck as it was run; stepName: "restore of the deck of 14:02".
    void restoreDeck(const QByteArrayList& lines, const QString& stepName);

  private:
    std::vector<int> chosen() const;  // indexes into m_runs, in table order
    void updateButtons();
    std::optional<QString> expandOutput(const KeptRun& run);
    void openOutputClicked();
    void showResultsClicked();
    void compareClicked();
    void restoreClicked();
    void deleteClicked();
    void warn(const QString& text);

    Prompt& m_prompt;
    QString m_deck;
    RunStore m_store;
    std::vector<KeptRun> m_runs;
    RunResults* m_results = nullptr;
    QTemporaryDir m_expanded;
};
