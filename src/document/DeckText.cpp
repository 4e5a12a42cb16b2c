/*
 * Converts between a file's bytes and its lines. CR, LF and CR LF are all accepted as line ends,
 * but joining writes CR LF after every line, the last included, so a file with other line ends
 * does not come back byte for byte.
 */
#include "document/DeckText.h"

namespace DeckText {

QStringList SplitLines(const QByteArray& bytes) {
    QStringList lines;
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(QString::fromLatin1(p + start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only an unended last line is left here: "A\r\n" gives one line, not two.
    if (start < n) lines.append(QString::fromLatin1(p + start, n - start));
    return lines;
}

QByteArray JoinLines(const QStringList& lines) {
    qsizetype total = 0;
    for (const QString& l : lines) total += l.size() + 2;
    QByteArray out;
    out.reserve(total);
    for (const QString& l : lines) {
        out += l.toLatin1();
        out += "\r\n";
    }
    return out;
}

}  // namespace DeckText
