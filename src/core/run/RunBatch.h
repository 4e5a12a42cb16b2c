#pragma once

// Runs HEC-1 on many decks from the command line, a few at a time, each in its own job folder.
// The runs themselves are DeckRun objects made by a factory, so the batch works the same over
// real programs and over stand-ins in tests. It is driven by the event loop.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/run/DeckRun.h"
#include "core/runs/RunStore.h"

class RunBatch : public QObject {
    Q_OBJECT
  public:
    // index: the deck's place in the list given.
    using Factory = std::function<std::unique_ptr<DeckRun>(int index, const QString& deck)>;
    // jobs: how many run at once (at least one).
    RunBatch(const QStringList& decks, int jobs, Factory make, QObject* parent = nullptr);
    ~RunBatch() override;

    void start();
    // Stops every run in progress; decks not yet started finish as Stopped without running.
    void stopAll();

    // One per deck, in the order given; complete once finished() has been emitted.
    const QList<DeckResult>& results() const { return m_results; }
    bool allNormal() const;
    int running() const { return m_running; }

  signals:
    void deckFinished(const DeckResult& result);
    void finished();

  private:
    void startMore();
    void onFinished(int index, const DeckResult& result);
    // Decks not started when a stop comes finish as Stopped.
    void finishUnstarted();

    QStringList m_decks;
    int m_jobs;
    Factory m_make;
    QList<DeckResult> m_results;
    std::vector<std::unique_ptr<DeckRun>> m_runs;
    std::vector<std::unique_ptr<DeckRun>> m_ended;  // finished, to be deleted
    std::vector<bool> m_done;
    int m_next = 0;
    int m_running = 0;
    int m_left = 0;
    bool m_started = false;
    bool m_stopping = false;
    bool m_starting = false;
};

// Two decks whose results would land on the same files (Dam 1.dat and Dam_1.dat both give
// Dam_1.out) cannot both run: for each deck, the earlier deck it clashes with, or -1.
std::vector<int> ClashingDecks(const QStringList& absoluteDecks);

// Takes the deck's last station and its peak from the runoff summary of result.output; an
// output that cannot be read, or has no summary, leaves them empty.
void ReadLastStation(DeckResult& result);
void SetLastStation(DeckResult& result, const RunOutput& output);

// "normal end", "failed", "stopped".
QString EndText(DeckResult::End end);
// The line printed when a deck's run ends: "DECK: normal end", "DECK: failed: REASON",
// "DECK: stopped", with "; STATION peak flow 1165 cfs at 13.5 hours" where they were read.
QString ResultLine(const DeckResult& result);
// The CSV table (RFC 4180: CRLF line ends, fields quoted where needed) with a header row.
QByteArray CsvTable(const QList<DeckResult>& results);
// One CSV field, quoted when it holds a comma, a double quote, CR or LF.
QString CsvField(const QString& text);

// A batch run as the run history keeps it: deck is the deck's absolute path; the deck as run
// is read from it, the output and DSS files from beside it, or from the job folder where they
// could not be moved.
RunToKeep BatchRunToKeep(const QString& deck, const DeckResult& result, const QDateTime& started,
                         std::optional<int> exitStatus, const QByteArray& console,
                         const QString& runner);
