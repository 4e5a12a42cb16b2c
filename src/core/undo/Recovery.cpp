#include "core/undo/Recovery.h"

#include <QCoreApplication>

#include "core/document/Deck.h"
#include "core/undo/RecoveryJournal.h"
#include "core/util/CardUtil.h"

namespace Recovery {

Offer Look(const QString& deckPath) {
    Offer offer;
    RecoveryJournal::Found found = RecoveryJournal::Look(deckPath);
    if (!found.exists) return offer;
    offer.when = found.when;
    offer.contents = std::move(found.contents);
    const FileIdentity& base = offer.contents.base;
    if (offer.contents.headerOk && FileIdentity::OfFile(deckPath).sameContent(base)) {
        offer.state = State::Restorable;
        offer.basePath = deckPath;
        return offer;
    }
    offer.state = State::FileChanged;
    const QString backup = CardUtil::BackupName(deckPath);
    if (offer.contents.headerOk && FileIdentity::OfFile(backup).sameContent(base))
        offer.basePath = backup;
    return offer;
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
    offer.contents.records.resize(size_t(made));
    if (journal && !deckPath.isEmpty()) journal->resume(deckPath, offer.contents);
    deck.setChanged(true);
    return made;
}

}  // namespace Recovery
