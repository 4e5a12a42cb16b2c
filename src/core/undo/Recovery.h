#pragma once

// What a journal left behind for a deck offers when the deck is opened, and restoring it.

#include <QDateTime>
#include <QString>

#include "core/undo/JournalFormat.h"

class Deck;
class RecoveryJournal;

namespace Recovery {

enum class State {
    None,         // no journal for this deck
    Restorable,   // a journal whose changes apply to the file as it is
    FileChanged,  // a journal, but the file's bytes are no longer those it applies to
    InUse,        // another running program has the deck open and journals it
};

struct Offer {
    State state = State::None;
    QString journalPath;  // the journal file found
    QDateTime when;       // the last change it holds
    JournalFormat::Contents contents;
    // The file whose bytes the changes apply to: the deck itself, or its backup when the deck
    // was changed on disk and the backup is the version they were made on; empty when no file
    // is.
    QString basePath;
};

// deck: the bytes the deck was just read as from deckPath, which the changes would go onto.
Offer Look(const QString& deckPath, const FileIdentity& deck);

// The user neither restored nor discarded the offer's changes: its journal is set aside, to be
// offered again the next time the deck is opened. False when it could not be.
bool KeepForLater(const QString& deckPath, const Offer& offer);
// The user threw the offer's changes away.
void Discard(const Offer& offer);

// Makes the journal's changes on the deck, which holds the lines of offer.basePath, as one
// undo step "restore", and journals on from there (when deckPath is not empty). The deck's
// flag is set. Returns how many changes were made; those that did not fit are dropped.
int Restore(Deck& deck, RecoveryJournal* journal, const QString& deckPath, Offer offer);

}  // namespace Recovery
