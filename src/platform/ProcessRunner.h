#pragma once

// Starting outside programs. A program is never started through a shell and its command line
// is never split at blanks: it gets a list of arguments, each reaching it whole.

#include <QString>
#include <QStringList>
#include <functional>

class ProcessRunner {
  public:
    struct Outcome {
        bool started = false;
        int exitCode = -1;
        QString error;         // why it did not start, for a message box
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
    Outcome runAndWaitStoppable(const QString& program, const QStringList& args, StopWaiting& stop,
                                const QString& workDir) override;
};
