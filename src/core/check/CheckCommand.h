#pragma once

// `brimwell --check DECK...`: checks each deck and prints one line per finding in the form
// compilers use, DECK:LINE:COLUMN: error: MESSAGE (or warning:), in deck and line order.

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "core/check/Finding.h"
#include "core/document/DeckCodec.h"

namespace Check {

// "1 error", "3 errors".
QString ErrorCount(int errors);
// Why a deck is not run: "3 errors, first: LINE:COLUMN: MESSAGE"; empty when there is no error.
QString ErrorSummary(const QList<Finding>& findings);
// What a check found, in a few words: "no findings", "1 error, 2 warnings", "3 warnings".
QString FindingsSummary(int errors, int warnings);

// Exit status: 0 when no deck has an error, 1 when one has, 2 when a deck (or the card files
// in dataFolder: COEDHEC1.HPG and CARDFIELDS.TXT) cannot be read; each such file is named on err.
// codec: what the decks' text is in, for the pieces of cards the messages quote; the columns
// are byte columns whatever it is.
int RunCheckCommand(const QStringList& decks, const QString& dataFolder, QTextStream& out,
                    QTextStream& err, const DeckCodec& codec = DeckCodec());

}  // namespace Check
