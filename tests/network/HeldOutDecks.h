#pragma once

// The decks whose networks are known, for the core, command-line and window tests alike: each
// file in decks/ with the links it must give ("FROM -> TO", a diversion "FROM => TO"), the
// kind of each station in deck order ("NAME:kind") and how many gaps it has.

#include <QStringList>
#include <QtTest>

struct HeldOutDeck {
    const char* file;
    QStringList links;
    QStringList kinds;
    int gaps;
};

inline const QList<HeldOutDeck>& HeldOutDecks() {
    static const QList<HeldOutDeck> decks{
        {"chain.dat",
         {"UP -> R1", "R1 -> R2", "R2 -> R3"},
         {"UP:runoff", "R1:routing", "R2:routing", "R3:routing"},
         0},
        {"twobranch.dat",
         {"S1 -> R1", "R1 -> J1", "S2 -> J1"},
         {"S1:runoff", "R1:routing", "S2:runoff", "J1:combining"},
         0},
        {"three.dat",
         {"S1 -> J1", "S2 -> J1", "S3 -> J1", "J1 -> OUT"},
         {"S1:runoff", "S2:runoff", "S3:runoff", "J1:combining", "OUT:routing"},
         0},
        {"reservoir.dat",
         {"S1 -> J1", "S2 -> J1", "J1 -> DAM"},
         {"S1:runoff", "S2:runoff", "J1:combining", "DAM:reservoir"},
         0},
        {"diversion.dat",
         {"S1 -> D1", "D1 -> R1", "D1 => RT", "R1 -> J1", "S2 -> J1", "RT -> J1"},
         {"S1:runoff", "D1:diversion", "R1:routing", "S2:runoff", "RT:retrieval", "J1:combining"},
         0},
        // HC 3 with two hydrographs left: the two are linked, the third is a gap.
        {"hctoomany.dat", {"S1 -> J1", "S2 -> J1"}, {"S1:runoff", "S2:runoff", "J1:combining"}, 1},
    };
    return decks;
}

inline QString HeldOutPath(const char* file) {
    return QStringLiteral(BRIMWELL_NETWORK_DECKS "/") + QLatin1String(file);
}

// Rows named after the files; the test reads HeldOutDecks()[row].
inline void HeldOutRows() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < HeldOutDecks().size(); ++i) QTest::newRow(HeldOutDecks()[i].file) << i;
}

// A deck of 4 * groups stations: in each group two subbasins and the main stem so far meet
// at a junction, and a reach routes the sum on down.
inline QByteArrayList GroupedDeck(int groups) {
    QByteArrayList d{"ID  GROUPED DECK", "IT    15 01JAN99    1200     100", "IO     5"};
    for (int g = 0; g < groups; ++g) {
        const QByteArray n = QByteArray::number(g);
        for (const char* side : {"A", "B"})
            d << QByteArray("KK  ") + side + n << "BA  1.00"
              << "PB  3.00"
              << "LS     0      75"
              << "UD  0.80";
        d << "KK  J" + n << (g == 0 ? "HC     2" : "HC     3");
        d << "KK  R" + n << "RM     2    0.50    0.20";
    }
    d << "ZZ";
    return d;
}
