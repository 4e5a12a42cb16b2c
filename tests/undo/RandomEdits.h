#pragma once

// Random changes of a deck through its public calls, the same for one seed everywhere: the
// history and journal tests and the journaledits stand-in program replay the same sequences.

#include <QRandomGenerator>

#include "core/document/Deck.h"

inline QString RandomCardLine(QRandomGenerator& rng) {
    static const char* const ids[] = {"KK", "BA", "PC", "KM", "RS", "ZZ", "**"};
    QString line = QString::fromLatin1(ids[rng.bounded(7)]);
    const int fields = rng.bounded(5);
    for (int k = 0; k < fields; ++k)
        line += QString::number(rng.bounded(100000)).rightJustified(8, u' ');
    // Now and then a byte beyond ASCII, which has to survive every trip as it is.
    if (rng.bounded(8) == 0) line += QChar(0xA0 + rng.bounded(0x60));
    return line;
}

// One change that the deck accepts (a deck of no lines gets an insert).
inline void RandomEdit(Deck& deck, QRandomGenerator& rng) {
    const int n = deck.count();
    const int kind = n == 0 ? 1 : rng.bounded(6);
    const int at = n == 0 ? 0 : rng.bounded(n);
    const int span = 1 + rng.bounded(std::min(n == 0 ? 1 : n - at, 4));
    switch (kind) {
        case 0: {
            deck.replaceLine(at, RandomCardLine(rng) + QStringLiteral(" r"));
            break;
        }
        case 1: {
            QStringList lines;
            for (int k = 1 + rng.bounded(3); k > 0; --k) lines << RandomCardLine(rng);
            deck.insertLines(rng.bounded(n + 1), lines);
            break;
        }
        case 2:
            deck.removeLines(at, span);
            break;
        case 3: {
            QStringList lines;
            for (int k = 0; k < span; ++k) lines << RandomCardLine(rng) + QStringLiteral(" m");
            deck.replaceLines(at, lines);
            break;
        }
        case 4: {
            const int to = rng.bounded(n - span + 1);
            if (!deck.moveLines(at, span, to)) deck.replaceLine(at, QStringLiteral("KM moved"));
            break;
        }
        default: {
            // What a reload after an outside editor does: every line given, few of them new.
            QByteArrayList all;
            for (int i = 0; i < n; ++i) all << deck.lineBytes(i);
            all.insert(rng.bounded(n + 1), RandomCardLine(rng).toLatin1());
            if (all.size() > 2) all.removeAt(rng.bounded(all.size()));
            if (!deck.replaceAll(all)) deck.insertLine(0, QStringLiteral("ID reloaded"));
            break;
        }
    }
}

inline QByteArrayList SampleDeck(int lines) {
    QByteArrayList out;
    QRandomGenerator rng(7);
    out << "ID  sample deck";
    for (int i = 1; i < lines - 1; ++i) out << RandomCardLine(rng).toLatin1();
    out << "ZZ";
    return out;
}
