/*
 * Judges whether the changes in a leftover journal still fit a deck, then sets that journal aside,
 * deletes it or replays it. Look only reads and fills an Offer, whose journalPath and contents the
 * other functions act on. It has to run before the deck's own journal begins, since begin()
 * removes the file at the deck's journal path and takes the lock InUse tests.
 */
#include "core/undo/Recovery.h"

#include <QCoreApplication>
#include <QFile>

#include "core/document/Deck.h"
#include "core/undo/RecoveryJournal.h"
#include "core/util/CardUtil.h"

namespace Recovery {

Offer Look(const QString& deckPath, const FileIdentity& deck) {
    Offer offer;
    // Another window's journal is its own: neither offered nor touched here.
    if (RecoveryJournal::InUse(deckPath)) {
        offer.state = State::InUse;
        return offer;
    }
    RecoveryJournal::Found found = RecoveryJournal::Look(deckPath);
    if (!found.exists) return offer;
    offer.journalPath = found.path;
    offer.when = found.when;
    offer.contents = std::move(found.contents);
    const FileIdentity& base = offer.contents.base;
    if (offer.contents.headerOk && deck.sameContent(base)) {
        offer.state = State::Restorable;
        offer.basePath = deckPath;
        return offer;
    }
    // FileChanged also covers a header that could not be read. basePath then stays empty, as it
    // does when the backup's content does not match either.
    offer.state = State::FileChanged;
    const QString backup = CardUtil::BackupName(deckPath);
    if (offer.contents.headerOk && FileIdentity::OfFile(backup).sameContent(base))
        offer.basePath = backup;
    return offer;
}

bool KeepForLater(const QString& deckPath, const Offer& offer) {
    return !offer.journalPath.isEmpty() && RecoveryJournal::Keep(deckPath, offer.journalPath);
}

void Discard(const Offer& offer) {
    if (!offer.journalPath.isEmpty()) QFile::remove(offer.journalPath);
}

int Restore(Deck& deck, RecoveryJournal* journal, const QString& deckPath, Offer offer) {
    int made = 0;
    {
        Deck::Edit edit(deck, QCoreApplication::translate("Recovery", "restore"));
        if (journal) {
            RecoveryJournal::Pause pause(*journal);
            made = RecoveryJournal::Replay(deck, offer.contents.records);
        } else {
            made = RecoveryJournal::Replay(deck, offer.contents.records);
        }
    }
    // Replay stops at the first record that does not fit: with five records and made at 3,
    // resume() writes a journal of the first three only.
    offer.contents.records.resize(size_t(made));
    // A journal set aside earlier is in the deck's own journal now.
    if (journal && !deckPath.isEmpty() && journal->resume(deckPath, offer.contents) &&
        !offer.journalPath.isEmpty() && offer.journalPath != journal->journalPath())
        QFile::remove(offer.journalPath);
    deck.setChanged(true);
    return made;
}

}  // namespace Recovery
