#pragma once

// Where a card of a run's input listing is in the open deck. The listing number alone names
// the N-th card line of whatever deck is open, which after an edit, or for another deck's
// output, is some other card: the card's printed text decides.

#include <QStringList>
#include <vector>

#include "core/results/RunOutput.h"

namespace ListingPlace {

enum class Kind {
    Found,        // the deck line holding the card's text
    Missing,      // the deck has fewer cards than the number and the text is nowhere
    DeckChanged,  // the card is not in the deck, whose other cards mostly are: it was edited
    OtherDeck,    // few of the listing's cards are in the deck: the output is of another deck
};

struct Place {
    Kind kind = Kind::Missing;
    qsizetype line = -1;  // Found: the deck line
};

// Whether the deck line is the card as the listing printed it (blanks at either end aside;
// HEC-1 prints the first 80 columns).
bool SameCard(const QString& deckLine, const QString& printed);

// The card with that listing number: the N-th card line when it holds the printed text, else
// the line holding that text nearest to it.
Place Find(const QStringList& deckLines, const std::vector<ListingCard>& listing, int number);

}  // namespace ListingPlace
