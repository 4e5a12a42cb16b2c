#pragma once

// Saving the deck: the Save and Save As steps that need no window. A failure leaves the deck,
// its name and its changed flag as they were, and says why in words for a message box.

#include <QString>
#include <QStringList>

#include "core/document/Deck.h"

namespace DeckSave {

struct Outcome {
    bool ok = false;
    QString target;         // the file written: the name given, its base name's blanks made "_"
    QString message;        // when !ok: the file and the reason
    Deck::Written written;  // when ok
};

// Writes the deck's lines to target; each existing file named in backUp is kept as its backup.
Outcome Write(const Deck& deck, const QString& target, const QStringList& backUp);

// Save: the deck's own name made blank-free; the file under the old name and one already under
// the new name are both backed up. Then the deck takes the new name and its flag clears.
// The deck must have a name (an unnamed deck is saved with SaveAs).
Outcome Save(Deck& deck);

// Save under name made blank-free, backing up the files at name and at the blank-free name;
// the flag clears. The deck's own name is left to the caller.
Outcome SaveAs(Deck& deck, const QString& name);

}  // namespace DeckSave
