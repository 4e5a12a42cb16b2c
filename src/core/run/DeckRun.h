#pragma once

// One run of HEC-1 on one deck, and how it ended.

#include <QObject>
#include <QString>
#include <optional>

#include "core/results/RunOutput.h"

struct DeckResult {
    enum class End { Normal, Failed, Stopped };
    QString deck;  // as given on the command line
    End end = End::Failed;
    QString reason;     // why it failed, a short phrase
    QString output;     // the output file beside the deck; empty when there is none
    QString jobFolder;  // the job folder when it was kept (BRIMWELL_KEEP_RUN), to look into
    // The last row of the output's runoff summary (ReadLastStation); empty where not read.
    QString lastStation;
    std::optional<double> peakFlow, peakTime;  // the time in hours from the start of the run
    UnitSystem units = UnitSystem::Unknown;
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
