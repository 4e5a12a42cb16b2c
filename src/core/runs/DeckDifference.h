#pragma once

// What changed between two versions of a deck, card by card and, where a card kept its ID,
// field by field, read by the rules the field editor uses:
//   "line 23 PB (STORM, field 1): 3.80 -> 4.10"   (line of the later deck)
//   "lines 40-44 inserted (KK POND2 ...)"          (lines of the later deck)
//   "line 12 removed"                              (line of the earlier deck)
//   "line 7 KM: FIRST -> SECOND"                   (a whole-line card)
//   "line 9 changed: BA 1.2 -> BF 1.2"             (another card in its place)
//   "line 6 LS (RTIMP, field 3): blank -> 12"      (a field filled in)

#include <QStringList>

class Catalogue;

struct DeckDifference {
    enum class Kind { Field, Line, Inserted, Removed };
    Kind kind = Kind::Line;
    int first = 0, last = 0;  // 1-based lines (earlier deck for Removed, later deck otherwise)
    QString cardId;
    int field = 0;  // Kind::Field: 1..; values past the tenth count on
    QString fieldName;
    QString before, after;
    QString text;  // the line as shown
};

// Lines are compared as text with blanks at their ends ignored. The catalogue names the
// fields; an empty one leaves them unnamed.
std::vector<DeckDifference> DiffDecks(const QStringList& earlier, const QStringList& later,
                                      const Catalogue& catalogue);
QStringList DifferenceLines(const std::vector<DeckDifference>& d);
// A short phrase for a table cell: "no change", "PB field 1", "3 cards changed".
QString DifferenceSummary(const std::vector<DeckDifference>& d);
