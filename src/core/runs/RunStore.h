#pragma once

// The runs of each deck, kept: $XDG_DATA_HOME/brimwell/runs (else ~/.local/share/brimwell/runs),
// one folder per deck named as its recovery journal is (its name made safe and a hash of its
// absolute path, so decks of one name in two folders keep apart), and in it one folder per run
// holding the deck as run, the output, the DSS file and HEC-1's console text, the texts
// gzip-compressed, and run.json saying how the run went. A run is written into a hidden
// folder and renamed into place only once complete: a failed write leaves nothing half kept.
// Each deck keeps at most maxRuns runs and maxBytes on disk; the oldest go first, never the
// newest.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/results/RunOutput.h"

enum class RunStatus {
    Normal,   // HEC-1 ended normally
    Failed,   // ended with an error, or wrote no output
    Stopped,  // stopped while it ran
    Earlier,  // an output found beside the deck before a run replaced it
};
QString RunStatusText(RunStatus status);  // "normal end", "failed", "stopped", "earlier output"

// What a run left, to keep.
struct RunToKeep {
    QString deckPath;  // the deck's file; names its folder in the history
    QDateTime time;    // when the run started (for an earlier output: the output's time)
    RunStatus status = RunStatus::Normal;
    std::optional<int> exitCode;
    QString runner;  // "native", "wine", "dosbox"; empty when not known
    QString checkSummary;
    std::optional<QByteArray> deck;  // the deck as run; none for an earlier output
    QString outputFile, dssFile;     // files to keep; empty or missing: none
    std::optional<QByteArray> console;
    // The output's runoff summary when the caller has read it; otherwise it is read here.
    std::optional<RunoffSummary> summary;
};

struct KeptRun {
    QString id;      // the run's folder name; sorts in time order
    QString folder;  // absolute, without a separator at the end
    QDateTime time;
    RunStatus status = RunStatus::Normal;
    std::optional<int> exitCode;
    QString runner, checkSummary, deckPath;
    bool hasDeck = false, hasOutput = false, hasDss = false, hasConsole = false;
    qint64 outputSize = 0;   // the output's own size, before compression
    QByteArray outputStamp;  // the output's modification time (ms), to know it again
    qint64 bytesOnDisk = 0;
    UnitSystem units = UnitSystem::Unknown;
    QString lastStation;
    std::optional<double> peakFlow, peakTime;

    QString deckFile() const;  // paths of the kept files; they exist when has... says so
    QString outputFile() const;
    QString dssFile() const;
    QString consoleFile() const;
};

class RunStore {
  public:
    struct Limits {
        int maxRuns = 50;
        qint64 maxBytes = 500LL * 1024 * 1024;
    };
    // Settings "RunHistory/MaxRuns" and "RunHistory/MaxMegabytes" of brimwell.ini in the
    // user's configuration folder, else the defaults above.
    static Limits SettingsLimits();

    // $XDG_DATA_HOME/brimwell/runs, else ~/.local/share/brimwell/runs.
    static QString Root();
    // The folder of the deck at this path, under root.
    static QString FolderFor(const QString& deckPath, const QString& root = Root());

    explicit RunStore(QString root = Root(), Limits limits = SettingsLimits());

    // The deck's runs, newest first; folders that cannot be read are passed over.
    std::vector<KeptRun> runs(const QString& deckPath) const;
    std::optional<KeptRun> newest(const QString& deckPath) const;

    // Keeps the run, then drops the oldest beyond the limits. false: nothing of it was kept,
    // and error says why.
    bool keep(const RunToKeep& run, KeptRun* kept, QString* error);
    // The same, the output's compression and reading on a thread of its own: the call returns
    // once the run's folder is begun, its small texts written and its files open (a later run
    // may delete them meanwhile). begun: the run as far as known (no peaks yet). Listing the
    // deck's runs waits for it; a failure afterwards is kept for takeBackgroundError().
    bool keepInBackground(const RunToKeep& run, KeptRun* begun, QString* error);
    // Waits for every keep still running (at the end of the program).
    static void WaitForPending();
    // Why the deck's last background keep failed, once; empty when none did.
    QString takeBackgroundError(const QString& deckPath) const;
    // Drops the oldest runs beyond the limits, never keepId.
    void trim(const QString& deckPath, const QString& keepId) const;
    QString root() const { return m_root; }
    // Keeps the output beside the deck as an earlier run unless the newest kept run holds the
    // same bytes; no output there: nothing to do. kept: the run that holds it (the one just
    // made, or the one already there).
    bool keepEarlierOutput(const QString& deckPath, const QString& outputFile,
                           const QString& dssFile, KeptRun* kept, QString* error);
    bool remove(const KeptRun& run, QString* error);

    static std::optional<QByteArray> ReadDeck(const KeptRun& run, QString* error = nullptr);
    static std::optional<QByteArray> ReadOutput(const KeptRun& run, QString* error = nullptr);
    static std::optional<QByteArray> ReadConsole(const KeptRun& run, QString* error = nullptr);
    // The decks beside an output file whose runs would have written it (the same name, blanks
    // made "_", and another ending), those with kept runs first.
    QStringList decksFor(const QString& outputFile) const;

    // Reads a run's folder; nothing when it holds no readable run.json.
    static std::optional<KeptRun> Read(const QString& runFolder);

  private:
    // The runs on disk now, newest first, without waiting for keeps in progress.
    std::vector<KeptRun> listed(const QString& deckPath) const;
    QString m_root;
    Limits m_limits;
};
