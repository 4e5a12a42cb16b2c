#include "core/document/DeckText.h"

namespace DeckText {

QByteArrayList SplitLines(const QByteArray& bytes) {
    QByteArrayList lines;
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(QByteArray(p + start, i - start));
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(QByteArray(p + start, n - start));
    return lines;
}

QByteArray JoinLines(const QByteArrayList& lines, const QByteArray& lineEnd) {
    const qsizetype endSize = lineEnd.size();
    qsizetype total = 0;
    for (const QByteArray& l : lines) total += l.size() + endSize;
    QByteArray out(total, Qt::Uninitialized);
    char* d = out.data();
    for (const QByteArray& l : lines) {
        memcpy(d, l.constData(), size_t(l.size()));
        d += l.size();
        memcpy(d, lineEnd.constData(), size_t(endSize));
        d += endSize;
    }
    return out;
}

QByteArray JoinLines(const QStringList& lines) {
    QByteArrayList bytes;
    bytes.reserve(lines.size());
    for (const QString& l : lines) bytes.append(l.toLatin1());
    return JoinLines(bytes);
}

}  // namespace DeckText
