#pragma once

// What the window says about a HEC-1 run: its console output cut to its last lines, its exit
// status in words, and the time it has been running.

#include <QByteArray>
#include <QString>

namespace RunReport {

// The last lines of what HEC-1 printed (stdout and stderr together): at most maxLines lines that
// are not blank, each at most maxWidth characters, read as Latin-1 (DOS and HEC-1 print bytes),
// with control characters other than tabs dropped. Empty when it printed nothing to read.
QString ConsoleTail(const QByteArray& console, int maxLines = 12, int maxWidth = 160);

// "It ended with exit status 3.", "It crashed." or "Its exit status is not known." (exitCode < 0).
QString ExitText(int exitCode, bool crashed);

// The time a run has taken: "0:07", "12:30", "1:02:03".
QString ElapsedText(qint64 ms);

// What Stop says once HEC-1 has ended.
QString StoppedText();

}  // namespace RunReport
