#include "core/document/DeckSave.h"

#include <QCoreApplication>

#include "core/document/Deck.h"
#include "core/document/DeckFile.h"
#include "core/util/CardUtil.h"

namespace DeckSave {

Outcome Write(const Deck& deck, const QString& target, const QStringList& backUp) {
    QStringList names;
    // Save passes the old and the new name, which are equal when there was nothing to change;
    // dropping the repeat backs that file up once.
    for (const QString& n : backUp)
        if (!n.isEmpty() && !names.contains(n)) names << n;
    const DeckFile::Result r = DeckFile::WriteDeck(deck.fileBytes(), target, names);
    Outcome o;
    o.ok = r.ok;
    o.target = target;
    if (r.ok) o.written = {target, r.size, r.mtimeMs, r.sha1};
    if (!r.ok)
        o.message = QCoreApplication::translate("DeckSave", "The file %1 could not be saved:\n%2")
                        .arg(target, r.error);
    return o;
}

Outcome Save(Deck& deck) {
    const QString name = deck.fileName();
    // The default Outcome has ok false and an empty message, so there is no reason to show.
    if (name.isEmpty()) return {};
    // The old file keeps its own base name in the backup; a file already under the new,
    // blank-free name is backed up as well.
    const QString target = CardUtil::SafeName(name);
    Outcome o = Write(deck, target, {name, target});
    if (!o.ok) return o;
    // Name and flag are set before the announcements go out.
    deck.setFileName(target);
    deck.setChanged(false);
    deck.announceSaved(target, o.written);
    if (target != name) deck.announceBlankFreeName(name, target);
    return o;
}

Outcome SaveAs(Deck& deck, const QString& name) {
    // As in Save, a file already under the blank-free name is backed up too.
    const QString target = CardUtil::SafeName(name);
    Outcome o = Write(deck, target, {name, target});
    if (o.ok) {
        deck.setChanged(false);
        deck.announceSaved(o.target, o.written);
        if (o.target != name) deck.announceBlankFreeName(name, o.target);
    }
    return o;
}

}  // namespace DeckSave
