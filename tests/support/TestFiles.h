#pragma once

// File helpers for tests; QtCore only, so tests of pure code can use them.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The resident memory of this process, from /proc; -1 where there is none.
inline qint64 RssKiB() {
    const QByteArray status = ReadBytes(QStringLiteral("/proc/self/status"));
    const qsizetype at = status.indexOf("VmRSS:");
    if (at < 0) return -1;
    return status.mid(at + 6, status.indexOf('\n', at) - at - 6)
        .trimmed()
        .split(' ')[0]
        .toLongLong();
}

// Where the stand-in programs of tests/fakes were built.
inline QString FakesDir() {
    return QString::fromLocal8Bit(qgetenv("BRIMWELL_FAKES"));
}
