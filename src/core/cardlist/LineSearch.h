#pragma once

// Finding a text in a list of lines, forward or backward from a place, wrapping once round the
// end. Used by the card list's find bar and by the output viewer's.

#include <QString>
#include <functional>
#include <optional>

class Deck;

namespace LineSearch {

struct Match {
    qsizetype line = -1;
    qsizetype column = 0;  // from 0
    qsizetype length = 0;
    bool operator==(const Match&) const = default;
};

struct Found {
    Match match;
    // The search went round the end (or the start, backwards) to find it.
    bool wrapped = false;
};

enum class Direction { Forward, Backward };

// Looks for needle in lines 0 to count - 1 (line(i) gives each). Forward, the search starts
// just after from (the match found last; a match whose line is -1 means "before the first
// line"); backward, just before it (line -1 means "after the last line"). Nothing when needle
// is empty or occurs nowhere.
std::optional<Found> Find(qsizetype count, const std::function<QString(qsizetype)>& line,
                          const QString& needle, Match from, Direction direction,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// The same over a deck's lines, on their bytes where the deck keeps them: many lines at one go,
// Latin-1 letters matched in either case as Qt matches them, no text made of the lines passed.
// In a deck of another code page the needle is looked for as its bytes there, a match's
// column and length counting bytes; it starts and ends on the line's characters, and the
// characters of one byte match in either case when the case does not matter.
std::optional<Found> Find(const Deck& deck, const QString& needle, Match from, Direction direction,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// Parses a line number typed by the user (from 1). Nothing when the text is not a number or
// a number outside 1..count: going to the nearest line would look like success.
std::optional<qsizetype> LineNumber(const QString& text, qsizetype count);

}  // namespace LineSearch
