/*
 * Turns the raw facts of a HEC-1 run, its console bytes, exit code and running time, into short
 * texts for messages. The functions keep no state and can be called in any order.
 */
#include "core/run/RunReport.h"

#include <QCoreApplication>
#include <QList>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("RunReport", text);
}

}  // namespace

namespace RunReport {

QString ConsoleTail(const QByteArray& console, int maxLines, int maxWidth) {
    QList<QString> kept;
    // CR alone ends a line too: progress counters overwrite themselves with it.
    QByteArray text = console;
    text.replace("\r\n", "\n").replace('\r', '\n');
    const QList<QByteArray> lines = text.split('\n');
    // Walks from the last line back, so blank lines do not count towards maxLines and the walk
    // ends once enough are kept; prepend restores the printed order.
    for (auto it = lines.crbegin(); it != lines.crend() && kept.size() < maxLines; ++it) {
        QString line;
        for (const char c : *it) {
            const uchar u = uchar(c);
            if (u == '\t' || (u >= 0x20 && u != 0x7F && (u < 0x80 || u >= 0xA0))) line += QChar(u);
        }
        line = line.trimmed();
        if (line.isEmpty()) continue;
        // The three dots count towards maxWidth: at 160, a longer line keeps 157 characters.
        if (line.size() > maxWidth) line = line.left(maxWidth - 3) + QStringLiteral("...");
        kept.prepend(line);
    }
    return kept.join(u'\n');
}

QString ExitText(int exitCode, bool crashed) {
    // A crash is reported first, whatever exitCode holds.
    if (crashed) return tr("It crashed.");
    if (exitCode < 0) return tr("Its exit status is not known.");
    return tr("It ended with exit status %1.").arg(exitCode);
}

QString ElapsedText(qint64 ms) {
    const qint64 s = qMax<qint64>(0, ms) / 1000;
    const QString mmss = QStringLiteral("%1:%2").arg(s / 60 % 60).arg(s % 60, 2, 10, QChar(u'0'));
    if (s < 3600) return mmss;
    // Minutes are padded only after an hour: 3723000 ms is 3723 s, so "2:03" becomes "02:03" and
    // the result "1:02:03".
    return QStringLiteral("%1:%2").arg(s / 3600).arg(mmss.rightJustified(5, u'0'));
}

QString StoppedText() {
    return tr(
        "HEC-1 was stopped. The old output had already been removed; no new output was "
        "written.");
}

}  // namespace RunReport
