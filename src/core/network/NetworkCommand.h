#pragma once

// `brimwell --network DECK`: the deck's stream network on standard output, as Graphviz DOT or
// (format "text") as an indented tree from the outlet up; each gap in the network on err as
// DECK:LINE: error: MESSAGE.

#include <QString>
#include <QTextStream>

#include "core/document/DeckCodec.h"

namespace Net {

// Exit status: 0, 1 when the network has gaps (it is printed as far as it goes), 2 when the
// deck, or the card files in dataFolder, cannot be read, or the format is not "dot" or "text".
// Names and KM text are read in codec's code page.
int RunNetworkCommand(const QString& deck, const QString& format, const QString& dataFolder,
                      QTextStream& out, QTextStream& err, const DeckCodec& codec = DeckCodec());

}  // namespace Net
