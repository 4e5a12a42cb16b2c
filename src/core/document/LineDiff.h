#pragma once

// The lines that differ between two versions of a deck, as runs of replaced lines (Myers'
// shortest edit script, grouped into hunks), so that a reload after an outside editor changes
// those lines only and its undo step holds nothing else.

#include <QByteArrayList>
#include <limits>
#include <vector>

class Deck;

namespace LineDiff {

struct Hunk {
    int oldFirst = 0;  // where the run starts in the old lines
    int oldCount = 0;  // how many old lines it removes
    int newFirst = 0;  // where its lines start in the new lines
    int newCount = 0;  // how many new lines it puts in
    bool operator==(const Hunk&) const = default;
};

// The hunks that turn `from` into `to`, first to last. Past maxEdits differing lines, or past
// maxWork (the lines between the first and last difference times the differing lines searched
// for, which the search's time follows), the search stops and the lines between the first and
// last difference form one hunk.
std::vector<Hunk> Differences(const QByteArrayList& from, const QByteArrayList& to,
                              int maxEdits = 2000,
                              qint64 maxWork = std::numeric_limits<qint64>::max());

// Makes the deck's lines `lines` by replacing the hunks only, last first, each announced as a
// change of its own (an Edit around the call makes them one undo step). False when nothing
// differed.
bool ReplaceDiffering(Deck& deck, const QByteArrayList& lines);

}  // namespace LineDiff
