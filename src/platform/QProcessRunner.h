#pragma once

// The real runner: QProcess, process groups, job folders.

#include "core/run/ProcessRunner.h"

class GroupProcess;
class Hec1Job;

class QProcessRunner : public ProcessRunner {
  public:
    Outcome runAndWait(const QString& program, const QStringList& args,
                       const QString& workDir) override;
    Outcome startDetached(const QString& program, const QStringList& args,
                          const QString& workDir) override;
    Outcome runInJobFolder(const Hec1Program& hec1, const QString& deck) override;
    Outcome runAndWaitStoppable(const QString& program, const QStringList& args, StopWaiting& stop,
                                const QString& workDir) override;
    Outcome runHec1InFolder(const Hec1Program& hec1, const QStringList& args,
                            const QString& workDir) override;
    void stopRun() override;
    // The process group of the HEC-1 run now waited for; 0 when there is none.
    qint64 runningGroup() const;

  private:
    // The run now waited for: one of the two.
    GroupProcess* m_inFolder = nullptr;
    Hec1Job* m_inJob = nullptr;
};
