#pragma once

// brimwell --run: HEC-1 on each deck given, without a window or display. Needs a
// QCoreApplication; runs its event loop until every deck has ended.

#include <QStringList>

class QTextStream;

// arguments: the whole command line, the program's name first. Prints one line per deck to
// out as its run ends, problems with the command line to err. The exit status: 0 when every
// run ended normally, 1 when one did not, 2 for a bad command line or CSV file.
int RunFromCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);
