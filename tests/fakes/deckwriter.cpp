// Saves decks the way the program does, one version after another, until it is killed:
//   deckwriter <target> <first version> [<last version>]
// Version n is DeckVersion(n) of tests/reliability/DeckVersions.h, written with the target
// backed up, as the Save command does. Prints "saved <n>" after each save, "failed <reason>" and
// ends with 1 when a save fails.

#include <QCoreApplication>
#include <QTextStream>

#include "../reliability/DeckVersions.h"
#include "core/document/DeckFile.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    const QString target = args[1];
    const qint64 first = args[2].toLongLong();
    const qint64 last = args.size() > 3 ? args[3].toLongLong() : std::numeric_limits<qint64>::max();
    QTextStream out(stdout);
    QByteArray deck;
    for (qint64 n = first; n <= last; ++n) {
        MakeDeckVersion(deck, n);
        const DeckFile::Result r = DeckFile::WriteDeck(deck, target, {target});
        if (!r.ok) {
            out << "failed " << r.error << Qt::endl;
            return 1;
        }
        out << "saved " << n << Qt::endl;
    }
    return 0;
}
