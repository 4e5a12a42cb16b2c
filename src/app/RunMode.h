#pragma once

// brimwell --run: HEC-1 on each deck given, without a window or display. Needs a
// QCoreApplication; runs its event loop until every deck has ended.

#include <QString>
#include <QStringList>

class DeckCodec;
class QTextStream;

// decks: as typed. jobs: how many run at once, 0 for one per processor. csv: a file for the
// table of results ("-": out, and the deck lines then go to err), or empty; a named pipe or a
// character device is written into, anything else that is not a regular file refused before
// any run. Each deck is checked first, and one with errors is not run unless force is set.
// Prints one line per deck to out as its run ends, problems to err. The exit status: 0 when
// every deck ran and ended normally, 1 when one did not, 2 when the table cannot be written
// or the decks cannot be checked.
// codec: what the outputs' station names are in.
int RunDecks(const QStringList& decks, int jobs, const QString& csv, bool force,
             const DeckCodec& codec, QTextStream& out, QTextStream& err);
