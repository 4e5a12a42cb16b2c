#include "platform/QProcessRunner.h"

#include <QEventLoop>
#include <QProcess>

#include "platform/GroupProcess.h"
#include "platform/Hec1Job.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

ProcessRunner::Outcome QProcessRunner::runAndWait(const QString& program, const QStringList& args,
                                                  const QString& workDir) {
    Outcome out;
    QProcess proc;
    proc.setProgram(program);
    proc.setArguments(args);
    if (!workDir.isEmpty()) proc.setWorkingDirectory(workDir);
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    // Nobody types into it: a program that reads its standard input sees the end at once
    // instead of waiting for ever on a pipe.
    proc.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&proc, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    proc.start();
    if (!failedToStart && proc.state() != QProcess::NotRunning) loop.exec();
    if (failedToStart || proc.error() == QProcess::FailedToStart) {
        out.error = proc.errorString();
        return out;
    }
    // The loop also ends when the application quits; the call still returns only once the
    // program has ended, and nothing is left to paint by then.
    if (proc.state() != QProcess::NotRunning) proc.waitForFinished(-1);
    out.started = true;
    out.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    return out;
}

ProcessRunner::Outcome QProcessRunner::startDetached(const QString& program,
                                                     const QStringList& args,
                                                     const QString& workDir) {
    Outcome out;
    QProcess proc;
    proc.setProgram(program);
    proc.setArguments(args);
    if (!workDir.isEmpty()) proc.setWorkingDirectory(workDir);
    qint64 pid = 0;
    out.started = proc.startDetached(&pid);
    if (out.started) out.pid = pid;
    if (!out.started) out.error = proc.errorString();
    return out;
}

ProcessRunner::Outcome QProcessRunner::runAndWaitStoppable(const QString& program,
                                                           const QStringList& args,
                                                           StopWaiting& stop,
                                                           const QString& workDir) {
    Outcome out;
    // On the heap: a wait given up leaves the program running, and deleting a QProcess would
    // kill it. It goes once the program has ended.
    auto* proc = new QProcess;
    proc->setProgram(program);
    proc->setArguments(args);
    if (!workDir.isEmpty()) proc->setWorkingDirectory(workDir);
    proc->setProcessChannelMode(QProcess::ForwardedChannels);
    proc->setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(proc, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(proc, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    stop.requested = false;
    stop.wake = [&loop] { loop.quit(); };
    proc->start();
    if (!failedToStart && proc->state() != QProcess::NotRunning) loop.exec();
    stop.wake = nullptr;
    if (failedToStart || proc->error() == QProcess::FailedToStart) {
        out.error = proc->errorString();
        delete proc;
        return out;
    }
    out.started = true;
    if (stop.requested && proc->state() != QProcess::NotRunning) {
        proc->disconnect(&loop);
        QObject::connect(proc, &QProcess::finished, proc, &QObject::deleteLater);
#if defined(__SANITIZE_ADDRESS__)
        // Deleting the process object would kill the editor, so an editor still open when the
        // program ends keeps it on purpose: that is no leak.
        __lsan_ignore_object(proc);
#endif
        out.waitGivenUp = true;
        return out;
    }
    if (proc->state() != QProcess::NotRunning) proc->waitForFinished(-1);
    out.exitCode = proc->exitStatus() == QProcess::NormalExit ? proc->exitCode() : -1;
    delete proc;
    return out;
}

ProcessRunner::Outcome QProcessRunner::runInJobFolder(const Hec1Program& hec1,
                                                      const QString& deck) {
    Outcome out;
    Hec1Job job(deck, hec1);
    QEventLoop loop;
    QObject::connect(&job, &DeckRun::finished, &loop, &QEventLoop::quit);
    job.start();
    m_inJob = &job;
    // The loop also ends when the application quits; the job then kills its run on the way out.
    if (!job.done()) loop.exec();
    m_inJob = nullptr;
    out.started = job.started();
    if (!out.started) out.error = job.result().reason;
    out.exitCode = job.exitStatus().value_or(-1);
    out.stopped = !job.done() || job.result().end == DeckResult::End::Stopped;
    out.console = job.console();
    return out;
}

ProcessRunner::Outcome QProcessRunner::runHec1InFolder(const Hec1Program& hec1,
                                                       const QStringList& args,
                                                       const QString& workDir) {
    Outcome out;
    GroupProcess proc;
    proc.setProgram(hec1.program);
    proc.setArguments(hec1.arguments + args);
    if (!workDir.isEmpty()) proc.setWorkingDirectory(workDir);
    if (!proc.start()) {
        out.error = proc.error();
        return out;
    }
    out.started = true;
    QEventLoop loop;
    QObject::connect(&proc, &GroupProcess::ended, &loop, &QEventLoop::quit);
    m_inFolder = &proc;
    // The loop also ends when the application quits; the group is then killed on the way out,
    // so that nothing of the run outlives the program.
    if (proc.running()) loop.exec();
    m_inFolder = nullptr;
    const bool ended = !proc.running();
    out.stopped = !ended || proc.stopRequested();
    out.crashed = ended && proc.crashed() && !out.stopped;
    out.exitCode = ended && !proc.crashed() ? proc.exitCode() : -1;
    out.console = proc.output();
    return out;
}

void QProcessRunner::stopRun() {
    if (m_inFolder) m_inFolder->stop();
    if (m_inJob) m_inJob->stop();
}

qint64 QProcessRunner::runningGroup() const {
    if (m_inFolder) return m_inFolder->group();
    return m_inJob ? m_inJob->group() : 0;
}
