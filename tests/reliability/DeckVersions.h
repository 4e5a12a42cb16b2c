#pragma once

// Large decks that differ in every line, so that a file holding parts of two versions, or a
// version cut short, never equals a whole one.

#include <QByteArray>

constexpr int kDeckVersionLines = 30000;  // about 2.4 MB
constexpr int kDeckLineBytes = 82;        // 80 columns and CR LF
constexpr int kDeckHeaderBytes = 24;      // "ID  VERSION " + 10 digits + CR LF

// Puts version n into d. A d that already holds a version only has its numbers rewritten, so
// that a writer spends its time saving rather than building decks.
inline void MakeDeckVersion(QByteArray& d, qint64 n) {
    const QByteArray tag = QByteArray::number(n).rightJustified(10, '0');
    const qsizetype size = kDeckHeaderBytes + qsizetype(kDeckVersionLines - 2) * kDeckLineBytes + 4;
    if (d.size() != size) {
        d = "ID  VERSION " + tag + "\r\n";
        for (int i = 1; i < kDeckVersionLines - 1; ++i) {
            QByteArray l = "KK  V" + tag + " LINE " + QByteArray::number(i).rightJustified(7, '0');
            d += l + QByteArray(80 - l.size(), ' ') + "\r\n";
        }
        d += "ZZ\r\n";
        return;
    }
    // Same-size replaces, done in place (a memcpy into data() trips -O3's array-bounds check).
    d.replace(12, 10, tag);
    for (int i = 0; i < kDeckVersionLines - 2; ++i)
        d.replace(kDeckHeaderBytes + qsizetype(i) * kDeckLineBytes + 5, 10, tag);
}

inline QByteArray DeckVersion(qint64 n) {
    QByteArray d;
    MakeDeckVersion(d, n);
    return d;
}

// The version a deck written by DeckVersion says it is, -1 when it is not one.
inline qint64 DeckVersionOf(const QByteArray& d) {
    if (!d.startsWith("ID  VERSION ") || d.size() < 22) return -1;
    bool ok = false;
    const qint64 n = d.mid(12, 10).toLongLong(&ok);
    return ok ? n : -1;
}
