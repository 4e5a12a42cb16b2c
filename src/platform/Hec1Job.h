#pragma once

// HEC-1 run on one deck in a fresh job folder under the temporary folder ($TMPDIR): the deck
// is copied in, HEC-1 started there in a process group of its own (directly, through wine, or
// through DOSBox with a configuration written for the run), and its output and DSS files moved
// beside the deck. Scratch files stay behind in the job folder, which is removed afterwards
// unless BRIMWELL_KEEP_RUN is set.

#include <QString>
#include <memory>
#include <optional>

#include "core/run/DeckRun.h"
#include "core/run/Hec1Program.h"
#include "core/run/JobPlan.h"
#include "platform/GroupProcess.h"

class Hec1Job : public DeckRun {
    Q_OBJECT
  public:
    // deck: the deck's path (made absolute); label: how results name it (the path as given).
    Hec1Job(const QString& deck, const Hec1Program& hec1, const QString& label = {},
            QObject* parent = nullptr);
    ~Hec1Job() override;

    void start() override;
    void stop() override;

    // Time given to a stopped run between SIGTERM and SIGKILL.
    void setGrace(int ms) { m_graceMs = ms; }
    // Keep the job folder (BRIMWELL_KEEP_RUN decides unless this is called).
    void setKeepFolder(bool keep) { m_keep = keep; }
    // When moving the output or DSS file beside the deck fails, the job folder is kept
    // whatever this said: it holds the only whole copy.

    bool done() const { return m_done; }
    const DeckResult& result() const { return m_result; }
    // Whether HEC-1 (or its runner) was started; when not, result().reason says why.
    bool started() const { return m_started; }
    // HEC-1's exit status, where it could be observed (DOSBox reports its own, not HEC-1's:
    // a batch file writes HEC-1's into the job folder).
    std::optional<int> exitStatus() const { return m_exitStatus; }
    // The end of what HEC-1 printed (up to 64 KiB), once the run has ended.
    QByteArray console() const { return m_console; }
    QString jobFolder() const { return m_folder; }
    qint64 group() const { return m_process ? m_process->group() : 0; }

    // The job folders are made under this folder (QDir::tempPath(), which honours $TMPDIR).
    static QString JobsFolder();

  private:
    bool prepare(QString* problem);
    bool prepareDosbox(QString* problem);
    void onEnded();
    void finish(DeckResult::End end, const QString& reason = {});
    // The file HEC-1 wrote under name in the job folder; DOS may have changed its case.
    QString produced(const QString& name) const;
    QString consoleLine() const;
    void readConsole();

    QString m_deck;
    Hec1Program m_hec1;
    JobPlan m_plan;
    QString m_folder;
    std::unique_ptr<GroupProcess> m_process;
    DeckResult m_result;
    std::optional<int> m_exitStatus;
    QByteArray m_console;
    int m_graceMs = 2000;
    bool m_keep = false;
    bool m_keepAfterFailure = false;
    bool m_started = false;
    bool m_done = false;
};

// Moves a file to target, replacing what is there; across file systems it is copied
// (CopyReplacing) and the original removed only once the copy is known to be whole.
bool MoveReplacing(const QString& from, const QString& target, QString* error);
// Copies a file to a temporary file beside target, fsyncs it, reads it back and compares its
// size and SHA-256 with what was read from the original, and only then renames it over target.
// On any failure target is as it was and the temporary file is gone.
bool CopyReplacing(const QString& from, const QString& target, QString* error);
