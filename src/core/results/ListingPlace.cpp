#include "core/results/ListingPlace.h"

#include <QSet>
#include <algorithm>

#include "core/results/OutputReader.h"
#include "core/util/CardGeometry.h"

namespace ListingPlace {

namespace {

QString Key(const QString& text) {
    return text.left(CardGeometry::kLineWidth).trimmed();
}

}  // namespace

bool SameCard(const QString& deckLine, const QString& printed) {
    return Key(deckLine) == Key(printed);
}

Place Find(const QStringList& deckLines, const std::vector<ListingCard>& listing, int number) {
    const qsizetype nth = DeckLineOfListing(deckLines, number);
    const auto card = std::find_if(listing.begin(), listing.end(),
                                   [number](const ListingCard& c) { return c.number == number; });
    // Without the printed card nothing can be checked: the number is all there is.
    if (card == listing.end()) return {nth < 0 ? Kind::Missing : Kind::Found, nth};
    if (nth >= 0 && SameCard(deckLines.at(nth), card->text)) return {Kind::Found, nth};

    const QString want = Key(card->text);
    qsizetype best = -1;
    const qsizetype from = nth < 0 ? deckLines.size() : nth;
    for (qsizetype i = 0; i < deckLines.size(); ++i)
        if (Key(deckLines.at(i)) == want &&
            (best < 0 || std::abs(i - from) < std::abs(best - from)))
            best = i;
    if (best >= 0) return {Kind::Found, best};
    if (nth < 0) return {Kind::Missing, -1};

    // Edited since the run, or another deck's output: how many of the listing's cards are here.
    QSet<QString> deck;
    for (const QString& l : deckLines) deck.insert(Key(l));
    const auto here = std::count_if(listing.begin(), listing.end(), [&](const ListingCard& c) {
        return deck.contains(Key(c.text));
    });
    return {2 * here >= qsizetype(listing.size()) ? Kind::DeckChanged : Kind::OtherDeck, -1};
}

}  // namespace ListingPlace
