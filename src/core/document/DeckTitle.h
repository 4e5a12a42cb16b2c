#pragma once

// The main window's title: the deck's file name, the "[*]" that Qt shows as the changed mark,
// then the program and its version; the program and version alone while no deck is named.

#include <QString>

namespace DeckTitle {

// "STORM.dat[*] - Brimwell 2.01", or "Brimwell 2.01" for an empty path.
QString Of(const QString& deckPath);

// What the message area says when a save had to take the blanks out of a deck's name.
QString BlankFreeNote(const QString& from, const QString& to);

}  // namespace DeckTitle
