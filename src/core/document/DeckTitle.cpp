/*
 * Builds the window title and the note about a changed file name, both from the file name without
 * its folder.
 */
#include "core/document/DeckTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "core/util/Version.h"

namespace DeckTitle {

QString Of(const QString& deckPath) {
    const QString program = QStringLiteral("Brimwell ") + brimwell::VersionText();
    if (deckPath.isEmpty()) return program;
    return QFileInfo(deckPath).fileName() + QStringLiteral("[*] - ") + program;
}

QString BlankFreeNote(const QString& from, const QString& to) {
    // Both names go into one arg call, so a "%2" inside the first is not taken for the second
    // placeholder.
    return QCoreApplication::translate("DeckTitle",
                                       "HEC-1 needs a file name without blanks: \"%1\" was saved "
                                       "as \"%2\", which is now the deck's name.")
        .arg(QFileInfo(from).fileName(), QFileInfo(to).fileName());
}

}  // namespace DeckTitle
