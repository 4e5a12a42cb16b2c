// Edits a deck through the deck object with a recovery journal, until it is killed:
//   journaledits <deck> <seed>
// The journal goes where XDG_STATE_HOME says. Before each change it prints "next <k> <sha1>",
// the hash of the lines the change will leave (made first on a copy without a journal), and
// once the change is made "shown <k>". A restore after a kill must give the lines of the last
// "shown", or of the "next" after it when the kill came in between.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include "../undo/RandomEdits.h"
#include "core/document/DeckText.h"
#include "core/undo/RecoveryJournal.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const QByteArrayList lines = DeckText::SplitLines(file.readAll());
    file.close();

    Deck shown, copy;
    shown.load(lines);
    copy.load(lines);
    RecoveryJournal journal(shown);
    journal.begin(args[1], FileIdentity::OfFile(args[1]));
    QFile out;
    // The descriptor, not stdio's FILE: what is reported must not wait in a buffer.
    if (!out.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered)) return 2;

    const quint32 seed = args[2].toUInt();
    QRandomGenerator forCopy(seed), forShown(seed);
    for (int k = 1; k <= 2'000'000; ++k) {
        RandomEdit(copy, forCopy);
        const QByteArray hash =
            QCryptographicHash::hash(copy.fileBytes(), QCryptographicHash::Sha1).toHex();
        out.write("next " + QByteArray::number(k) + ' ' + hash + '\n');
        RandomEdit(shown, forShown);
        out.write("shown " + QByteArray::number(k) + '\n');
        if (!journal.error().isEmpty()) return 1;
    }
    return 0;
}
