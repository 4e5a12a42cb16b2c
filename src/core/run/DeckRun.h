#pragma once

// One run of HEC-1 on one deck, and how it ended.

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "core/results/RunOutput.h"

struct DeckResult {
    // NotRun: refused before it started (the checker found errors, another deck's results
    // would be overwritten); reason says why.
    enum class End { Normal, Failed, Stopped, NotRun };
    QString deck;  // as given on the command line
    End end = End::Failed;
    QString reason;     // why it failed, a short phrase
    QString output;     // the output file beside the deck; empty when there is none
    QString jobFolder;  // the job folder when it was kept (BRIMWELL_KEEP_RUN), to look into
    // The output and DSS files HEC-1 wrote that could not be moved beside the deck and stay in
    // the job folder; empty when moved or never written.
    QString outputLeft, dssLeft;
    // The last row of the output's runoff summary (ReadLastStation); empty where not read.
    QString lastStation;
    std::optional<double> peakFlow, peakTime;  // the time in hours from the start of the run
    UnitSystem units = UnitSystem::Unknown;
    // A multi-ratio run, which prints no runoff summary: the last station's peak for each
    // ratio of the multi-ratio summary, in its order; peakFlow and peakTime then stay empty.
    struct RatioPeak {
        std::optional<double> ratio, flow, time;
    };
    std::vector<RatioPeak> ratioPeaks;
};

// One run of HEC-1 on one deck. finished is emitted exactly once, after start() (it may be
// emitted from within start() when the run cannot begin). stop() ends a started run early;
// it then finishes as Stopped.
class DeckRun : public QObject {
    Q_OBJECT
  public:
    virtual void start() = 0;
    virtual void stop() = 0;
  signals:
    void finished(const DeckResult& result);
};
