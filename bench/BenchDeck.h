#pragma once

// What the benchmarks' large decks are made of: a runoff subbasin with a value in every field,
// and the deck written to disk with CR LF line ends, as a deck file is kept.

#include <QByteArrayList>
#include <QFile>
#include <QString>

// kk: the station's KK line.
inline QByteArrayList SubbasinCards(const QByteArray& kk) {
    return {kk,
            "KM  RUNOFF FROM A SUBBASIN",
            "BA  2.35",
            "PB  4.20",
            "IN    60 01JAN99    1200",
            "PC 0.000   0.011   0.022   0.035   0.048   0.064   0.080   0.098   0.120   0.147",
            "PC 0.181   0.235   0.663   0.772   0.820   0.850   0.880   0.898   0.916   0.934",
            "LS     0      75       5",
            "UD  1.10"};
}

inline void WriteDeck(const QString& path, const QByteArrayList& lines) {
    QByteArray bytes;
    for (const QByteArray& l : lines) bytes += l + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the deck");
}
