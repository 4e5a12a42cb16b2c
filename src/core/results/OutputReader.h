#pragma once

// Reads an output file of HEC-1. Sections and columns are found by their words (in any case,
// with any spacing), never by fixed positions. Column 1 is a printer control character: "1"
// starts a page, "+" continues the line before it. Lines end at LF, CR LF or a lone CR, as in
// the output viewer, so a line number here is a line of the viewer.

#include <QStringList>

#include "core/document/DeckCodec.h"
#include "core/results/RunOutput.h"

// Any bytes give a result. The hydrograph tables are only located here; their rows are
// decoded by DecodeHydrograph when they are wanted.
RunOutput ReadRunOutput(QByteArray bytes);

// Reads the file; false with the reason in error when it cannot be read. The result is that of
// ReadRunOutput on the file's bytes. Where the system allows, the file is mapped and bytes
// points into the mapping (output.mapping); else it is read in pieces of kOutputPiece bytes,
// each piece's lines read while it is still in the cache. A mapped file is copied meanwhile
// on a thread of its own, and DecodeHydrograph reads the copy once the file changed on disk.
bool ReadRunOutputFile(const QString& path, RunOutput* out, QString* error = nullptr);
constexpr qint64 kOutputPiece = 256 << 10;

// The texts read from the output (station names, plans, listed cards, the last lines), read
// one character a byte, as the code page reads those bytes.
void RecodeRunOutput(RunOutput& output, const DeckCodec& codec);

Hydrograph DecodeHydrograph(const RunOutput& output, const HydrographTable& table);

// The listing number printed on the viewer's line, or 0 when the line is no card line of the
// input listing.
int ListingNumberAt(const RunOutput& output, qsizetype line);

// The index in the deck's lines of the card with that listing number, or -1. The listing
// numbers card lines only: a line beginning with "*" gets no number.
qsizetype DeckLineOfListing(const QStringList& deckLines, int number);

// The index of the deck's KK line that names the station, or -1.
qsizetype DeckLineOfStation(const QStringList& deckLines, const QString& station);
