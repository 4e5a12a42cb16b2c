#pragma once

// Starting outside programs. A program is never started through a shell and its command line
// is never split at blanks: it gets a list of arguments, each reaching it whole.

#include <QString>
#include <QStringList>
#include <functional>

struct Hec1Program;

class ProcessRunner {
  public:
    struct Outcome {
        bool started = false;
        int exitCode = -1;
        QString error;         // why it did not start, for a message box
        qint64 pid = 0;        // of a program started without waiting, to find its windows by
        bool stopped = false;  // the wait was given up; the program may still be running
    };

    // Lets a wait be given up from an event handler that runs during it.
    struct StopWaiting {
        bool requested = false;
        std::function<void()> wake;  // set by the runner while it waits
        void stop() {
            requested = true;
            if (wake) wake();
        }
    };

    virtual ~ProcessRunner() = default;
    // Run and wait (SyncShell, show state 1): the program starts as a normal window would,
    // neither hidden nor minimised, and the call returns once it has ended. It waits in a
    // local event loop, so the windows keep painting; callers guard against re-entry.
    virtual Outcome runAndWait(const QString& program, const QStringList& args,
                               const QString& workDir = {}) = 0;
    // Start without waiting; the program runs on its own.
    virtual Outcome startDetached(const QString& program, const QStringList& args,
                                  const QString& workDir = {}) = 0;
    // Runs HEC-1 on a saved deck in a job folder of its own (Hec1Job) and waits as runAndWait
    // does; the output and DSS files are moved beside the deck. For DOS builds, which see 8.3
    // names only. Not started: error says why (no job folder, no runner, ...).
    virtual Outcome runInJobFolder(const Hec1Program& hec1, const QString& deck) = 0;
    // As runAndWait, but stop.stop() during the wait returns at once with Outcome::stopped,
    // leaving the program running. A runner that cannot stop a wait just waits.
    virtual Outcome runAndWaitStoppable(const QString& program, const QStringList& args,
                                        StopWaiting& stop, const QString& workDir = {}) {
        (void)stop;
        return runAndWait(program, args, workDir);
    }
};

class QProcessRunner : public ProcessRunner {
  public:
    Outcome runAndWait(const QString& program, const QStringList& args,
                       const QString& workDir) override;
    Outcome startDetached(const QString& program, const QStringList& args,
                          const QString& workDir) override;
    Outcome runInJobFolder(const Hec1Program& hec1, const QString& deck) override;
    Outcome runAndWaitStoppable(const QString& program, const QStringList& args, StopWaiting& stop,
                                const QString& workDir) override;
};
