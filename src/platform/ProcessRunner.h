#pragma once

// Starting outside programs. A program is never started through a shell and its command line
// is never split at blanks: it gets a list of arguments, each reaching it whole.

#include <QString>
#include <QStringList>

struct Hec1Program;

class ProcessRunner {
  public:
    struct Outcome {
        bool started = false;
        int exitCode = -1;
        QString error;   // why it did not start, for a message box
        qint64 pid = 0;  // of a program started without waiting, to find its windows by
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
};

class QProcessRunner : public ProcessRunner {
  public:
    Outcome runAndWait(const QString& program, const QStringList& args,
                       const QString& workDir) override;
    Outcome startDetached(const QString& program, const QStringList& args,
                          const QString& workDir) override;
    Outcome runInJobFolder(const Hec1Program& hec1, const QString& deck) override;
};
