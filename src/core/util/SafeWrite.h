#pragma once

// Writing a whole file that the user asked for (a CSV table, an export) so that a full disk
// or any other failure is seen and leaves the old file as it was. QSaveFile cannot be trusted
// for this: when its buffered bytes fail to reach the disk at commit, commit still reports
// success and the file is left short or empty.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace SafeWrite {

// How a name given for a file to write is treated.
enum class Kind {
    Replace,  // a regular file, or no file yet: a complete new file takes its place
    Stream,   // a named pipe or a character device: written into, never replaced
    Refused,  // anything else (a folder, a socket, a block device)
};

struct Target {
    Kind kind = Kind::Replace;
    QString path;  // the file that is written: for Replace, symbolic links followed
    QString why;   // Kind::Refused: the reason, for a message
};

// Asks what path is, without opening it (opening a pipe would wait for a reader).
Target Examine(const QString& path);

// Writes every byte into an open device and flushes it; false with the reason in *error.
bool WriteAll(QIODevice& device, const QByteArray& bytes, QString* error);

// Writes bytes to path as Examine says: a regular file is replaced by a temporary file beside
// it, renamed into place only once every byte was written, flushed, closed and read back
// intact; a pipe or a character device is written into. On failure a replaced file is as it
// was, no temporary file is left, and *error says why.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace SafeWrite
