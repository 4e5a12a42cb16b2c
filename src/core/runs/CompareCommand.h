#pragma once

// `brimwell --compare A.out B.out`, `brimwell --compare DECK --runs -1 -2` and
// `brimwell --history DECK`, without a window.

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "core/document/DeckCodec.h"
#include "core/runs/RunStore.h"

namespace RunsCommand {

// files: two outputs, earlier first; or, with runs (two selectors: "-1" the newest kept run,
// "-2" the one before, or a run's folder name), one deck whose kept runs are compared, the
// earlier of the two first. One line per station on out (ComparisonLines); with csv, the
// comparison is written there as well. Exit status 0; 1 when an output cannot be read, has no
// runoff summary or is in other units (said on err); 2 when the CSV file cannot be written
// or a run is not found. codec: what the outputs' station names are in.
int Compare(const QStringList& files, const QStringList& runs, const QString& csv,
            const RunStore& history, QTextStream& out, QTextStream& err,
            const DeckCodec& codec = DeckCodec());

// The deck's kept runs, newest first: "YYYY-MM-DD HH:MM  STATUS  STATION PEAK UNIT at TIME h".
// Exit status 0 (also with no runs, said on err).
int History(const QString& deck, const RunStore& history, QTextStream& out, QTextStream& err);
QString HistoryLine(const KeptRun& run);

// Which kept run a selector names: "-N" the N-th newest, or a folder name; -1 when none.
int SelectRun(const std::vector<KeptRun>& newestFirst, const QString& selector);

}  // namespace RunsCommand
