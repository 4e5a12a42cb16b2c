#pragma once

// brimwell --run: HEC-1 on each deck given, without a window or display. Needs a
// QCoreApplication; runs its event loop until every deck has ended.

#include <QString>
#include <QStringList>

class QTextStream;

// decks: as typed. jobs: how many run at once, 0 for one per processor. csv: a file for the
// table of results, or empty. Prints one line per deck to out as its run ends, problems to err.
// The exit status: 0 when every run ended normally, 1 when one did not, 2 when the table
// cannot be written.
int RunDecks(const QStringList& decks, int jobs, const QString& csv, QTextStream& out,
             QTextStream& err);
