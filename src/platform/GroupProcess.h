#pragma once

// A program started in a process group of its own, so that it can be stopped together with
// every process it starts (wine's, DOSBox's): stop() sends SIGTERM to the whole group and,
// after a short grace, SIGKILL. When the program itself ends, whatever it left running in its
// group is killed too, so nothing of a run outlives it.

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

class GroupProcess : public QObject {
    Q_OBJECT
  public:
    explicit GroupProcess(QObject* parent = nullptr);
    // A group still running is killed at once.
    ~GroupProcess() override;

    void setProgram(const QString& program) { m_proc.setProgram(program); }
    void setArguments(const QStringList& args) { m_proc.setArguments(args); }
    void setWorkingDirectory(const QString& dir) { m_proc.setWorkingDirectory(dir); }
    void setEnvironment(const QProcessEnvironment& env) { m_proc.setProcessEnvironment(env); }
    // Standard output and error go to this file (standard input is always the null device).
    // Without one they are kept here, the last kKeptOutput bytes of them: output().
    void setOutputFile(const QString& path);
    static constexpr qsizetype kKeptOutput = 1 << 16;
    QByteArray output() const { return m_output; }

    // False when the program could not be started; error() says why.
    bool start();
    // SIGTERM to the group, SIGKILL graceMs later to what is left. ended() follows.
    void stop(int graceMs = 2000);

    bool running() const { return m_group > 0 && !m_ended; }
    bool stopRequested() const { return m_stopRequested; }
    // The process group (the program's process id), 0 before a start.
    qint64 group() const { return m_group; }
    QString error() const { return m_error; }
    int exitCode() const { return m_exitCode; }
    bool crashed() const { return m_crashed; }

  signals:
    // The program has ended and its group is gone (as far as this process can see).
    void ended();

  private:
    void onFinished(int code, QProcess::ExitStatus status);
    void keepOutput();

    QProcess m_proc;
    QTimer m_grace;
    QByteArray m_output;
    bool m_toFile = false;
    qint64 m_group = 0;
    QString m_error;
    int m_exitCode = -1;
    bool m_crashed = false;
    bool m_ended = false;
    bool m_stopRequested = false;
};

// Whether any process of the group exists (zombies included): kill(-group, 0).
bool ProcessGroupExists(qint64 group);

// Makes this process the reaper of orphans among its descendants (PR_SET_CHILD_SUBREAPER), so
// that the processes of a stopped group are collected here instead of waiting for an init that
// may never collect them (containers). For command-line runs and tests: a window's detached
// editors would otherwise be left as zombies of ours.
void AdoptOrphans();
