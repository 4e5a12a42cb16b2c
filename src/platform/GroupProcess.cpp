#include "platform/GroupProcess.h"

#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>

namespace {

// Collects the group's processes that were handed to us as orphans; gives up after a short
// while on any that are not dying (they are not ours to wait for).
void ReapGroup(pid_t group) {
    for (int tries = 0; tries < 200; ++tries) {
        int status = 0;
        const pid_t r = waitpid(-group, &status, WNOHANG);
        if (r > 0) continue;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return;  // ECHILD: none of them is our child
        QThread::usleep(5000);
    }
}

}  // namespace

GroupProcess::GroupProcess(QObject* parent) : QObject(parent) {
    m_proc.setStandardInputFile(QProcess::nullDevice());
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_proc, &QProcess::readyReadStandardOutput, this, &GroupProcess::keepOutput);
    m_proc.setChildProcessModifier([] {
        // Runs in the child between fork and exec: only async-signal-safe calls.
        setpgid(0, 0);
        // A run must not outlive us, however we end.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_grace.setSingleShot(true);
    m_grace.setTimerType(Qt::PreciseTimer);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        if (m_group > 0 && !m_ended) ::kill(pid_t(-m_group), SIGKILL);
    });
    connect(&m_proc, &QProcess::finished, this, &GroupProcess::onFinished);
}

GroupProcess::~GroupProcess() {
    if (m_group > 0 && !m_ended) {
        m_proc.disconnect(this);
        ::kill(pid_t(-m_group), SIGKILL);
        m_proc.waitForFinished(2000);
        ReapGroup(pid_t(m_group));
    }
}

void GroupProcess::setOutputFile(const QString& path) {
    m_proc.setStandardOutputFile(path);
    m_toFile = true;
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
}

bool GroupProcess::start() {
    m_proc.start();
    if (!m_proc.waitForStarted(-1)) {
        m_error = m_proc.errorString();
        return false;
    }
    m_group = m_proc.processId();
    // The child has made its group before exec, and started() follows exec; the parent's own
    // call is a second guard and fails harmlessly once the child has exec'd.
    setpgid(pid_t(m_group), pid_t(m_group));
    return true;
}

void GroupProcess::stop(int graceMs) {
    if (m_group <= 0 || m_ended || m_stopRequested) return;
    m_stopRequested = true;
    ::kill(pid_t(-m_group), SIGTERM);
    m_grace.start(graceMs);
}

void GroupProcess::keepOutput() {
    // Read as it comes, so that a program that prints a lot never blocks on a full pipe.
    if (m_toFile) return;
    m_output += m_proc.readAllStandardOutput();
    if (m_output.size() > kKeptOutput) m_output.remove(0, m_output.size() - kKeptOutput);
}

void GroupProcess::onFinished(int code, QProcess::ExitStatus status) {
    m_grace.stop();
    keepOutput();
    m_exitCode = code;
    m_crashed = status != QProcess::NormalExit;
    // What the program left behind in its group ends with it.
    ::kill(pid_t(-m_group), SIGKILL);
    ReapGroup(pid_t(m_group));
    m_ended = true;
    emit ended();
}

bool ProcessGroupExists(qint64 group) {
    return group > 0 && (::kill(pid_t(-group), 0) == 0 || errno == EPERM);
}

void AdoptOrphans() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}
