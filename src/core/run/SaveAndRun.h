#pragma once

// Save and Run without a window: the deck is saved and HEC-1 run on it in the deck's folder,
// step by step. run() takes the steps in order and is the one sequence every caller uses; a
// caller does its own work between two of them through the Hooks (the window turns its buttons
// off while HEC-1 runs). A step that fails stops the job and leaves the reason in message(),
// for the caller to show. Prompts stay with the caller: a deck without a name is named (Save
// As) first. The current folder is never changed: HEC-1 is started in the deck's folder.
//
// The order decides what is on disk when a step fails:
//   prepare()           the run's files, named after the deck's name with blanks made "_"
//   enterFolder()       the deck's folder, where the run's files are, is known
//   removeOldResults()  the old output and DSS files go, so that what is shown later is this
//                       run's; a file that cannot go stops the run before anything is saved,
//                       and so does a deck named like its own output or DSS file.
//                       The old output's runoff summary is kept first, to compare the new with,
//                       and the old output itself goes into the run history (keepPrevious())
//                       unless a run there holds it already: a history that cannot take it
//                       stops the run before anything is deleted
//   save()              Save: the previous version kept as .bak, the deck takes the new name
//   findProgram()       HEC-1 is looked for
//   runProgram()        HEC-1 runs in the folder with INPUT=, OUTPUT= and DSS=; waited for
//                       (a DOS build in a job folder of its own, its results moved back);
//                       ProcessRunner::stopRun() ends it early
//   findOutput()        the output file is there
//   checkExitStatus()   HEC-1 ended with exit status 0 (or one that cannot be known)
//   keepRun()           whatever the end, once HEC-1 was started: the run goes into the history
//                       (its output compressed on a thread of its own)
// HEC-1's console output is kept, not printed; the messages of the last two steps show its
// last lines with the exit status.

#include <QString>
#include <functional>
#include <optional>

#include "core/results/RunOutput.h"
#include "core/run/Hec1Program.h"
#include "core/run/ProcessRunner.h"
#include "core/run/RunCommand.h"
#include "core/runs/RunStore.h"

class Deck;

class SaveAndRunJob {
  public:
    using FindProgram = std::function<Hec1Program()>;
    SaveAndRunJob(Deck& deck, ProcessRunner& processes, FindProgram findProgram);

    enum class Outcome {
        NothingToRun,  // the deck's name gives no file to run (silently)
        Stopped,       // a step before HEC-1 ended, or HEC-1 could not be started
        Interrupted,   // HEC-1 was stopped while it ran (stopRun)
        NoOutput,      // HEC-1 ran and wrote no output file
        Failed,        // HEC-1 wrote its output file but ended with a non-zero exit status
        Ran,           // HEC-1 ran and its output file is there
    };
    // What a caller does between steps; each is called only when the job gets that far.
    struct Hooks {
        std::function<void()> prepared;           // there is a file to run: the job goes on
        std::function<void()> oldResultsRemoved;  // the old output and DSS files are gone
        std::function<void()> hec1Starting;       // saved and found: HEC-1 is started next
        std::function<void()> hec1Ended;          // it ended, was stopped or did not start
    };
    // Every step in order, up to the first that fails.
    Outcome run(const Hooks& hooks = {});

    // false: nothing to run; no message.
    bool prepare();
    bool enterFolder();
    bool removeOldResults();
    bool save();
    bool findProgram();
    // false: HEC-1 could not be started, or it was stopped (interrupted() tells). Its exit
    // status and console output are in process().
    bool runProgram();
    bool findOutput();
    bool checkExitStatus();
    bool interrupted() const { return m_process.stopped; }
    // Run history steps: the output found beside the deck, before it is deleted (called by
    // removeOldResults()); this run, after HEC-1 ended. false: the history could not take it
    // (historyProblem() says why).
    bool keepPrevious();
    bool keepRun();

    // Where runs are kept; by default the user's history. nullptr: none is kept.
    void setHistory(RunStore* history) { m_history = history; }
    // The deck check's summary, kept with the run.
    void setCheckSummary(const QString& summary) { m_checkSummary = summary; }
    // The run that holds the output this run replaced, once removeOldResults() kept it.
    const std::optional<KeptRun>& previousRun() const { return m_previous; }
    // This run as kept by keepRun().
    const std::optional<KeptRun>& keptRun() const { return m_kept; }
    QString historyProblem() const { return m_historyProblem; }

    const RunCommand::RunFiles& files() const { return m_files; }
    // Where HEC-1 runs, ending in a separator; known from enterFolder() on.
    QString folder() const { return m_folder; }
    QString outputPath() const { return m_folder + m_files.output(); }
    // The command line as messages show it; known from runProgram() on.
    QString commandLine() const { return m_commandLine; }
    const ProcessRunner::Outcome& process() const { return m_process; }
    // Why the last step failed.
    QString message() const { return m_message; }
    // The runoff summary of the output that removeOldResults() found, when it had one.
    const std::optional<RunoffSummary>& earlierSummary() const { return m_earlier; }

  private:
    bool fail(const QString& message);
    // The exit status and the last lines HEC-1 printed, for the messages.
    QString howItEnded() const;
    // "The previous output of 14:02 is kept in the run history.", after a paragraph break, or
    // empty when there was no previous output.
    QString previousNote() const;
    // The deck's key in the history: the name the save writes.
    QString historyDeck() const { return m_folder + m_files.input(); }

    Deck& m_deck;
    ProcessRunner& m_processes;
    FindProgram m_findProgram;
    RunCommand::RunFiles m_files;
    QString m_folder;
    Hec1Program m_program;
    QString m_commandLine;
    ProcessRunner::Outcome m_process;
    QString m_message;
    std::optional<RunoffSummary> m_earlier;
    RunStore m_defaultHistory;
    RunStore* m_history = &m_defaultHistory;
    QString m_checkSummary;
    QDateTime m_started;
    std::optional<KeptRun> m_previous, m_kept;
    QString m_historyProblem;
};
