#pragma once

// Large decks that differ in every line, so that a file holding parts of two versions, or a
// version cut short, never equals a whole one.

#include <QByteArray>

constexpr int kDeckVersionLines = 30000;  // about 2.4 MB

inline QByteArray DeckVersion(qint64 n) {
    const QByteArray tag = QByteArray::number(n).rightJustified(10, '0');
    QByteArray d;
    d.reserve(qsizetype(kDeckVersionLines) * 82);
    d += "ID  VERSION " + tag + "\r\n";
    QByteArray line = "KK  V" + tag + " LINE ";
    for (int i = 1; i < kDeckVersionLines - 1; ++i) {
        QByteArray l = line + QByteArray::number(i).rightJustified(7, '0');
        l += QByteArray(80 - l.size(), ' ');
        d += l + "\r\n";
    }
    d += "ZZ\r\n";
    return d;
}

// The version a deck written by DeckVersion says it is, -1 when it is not one.
inline qint64 DeckVersionOf(const QByteArray& d) {
    if (!d.startsWith("ID  VERSION ") || d.size() < 22) return -1;
    bool ok = false;
    const qint64 n = d.mid(12, 10).toLongLong(&ok);
    return ok ? n : -1;
}
