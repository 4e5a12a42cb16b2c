#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <memory>

class MappedFile;

namespace DeckFile {

struct Result {
    bool ok = false;
    QString error;  // the reason, for a message box, when !ok
    // When ok: what was written, hashed while it was written, and the file's time after.
    qint64 size = -1;
    qint64 mtimeMs = 0;
    QByteArray sha1;  // raw bytes
};

// Refused: not a regular file (a folder, a named pipe, a device); trying again cannot help.
enum class ReadStatus { Ok, NotFound, Failed, Refused };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    QByteArrayList lines;         // Latin-1 bytes of each line (ReadDeck)
    QByteArray bytes;             // the file as read (ReadDeckBytes), for Deck::loadBytes
    qint64 mtimeMs = 0;           // its time, from the descriptor it was read through
    QByteArray lineEnd = "\r\n";  // its first line's (LineEnd::OfFirstLine)
    QString error;
    std::shared_ptr<const MappedFile> mapped;  // what bytes point into (MapDeckBytes)
};

ReadResult ReadDeck(const QString& path);
// The same read, the file left whole: one buffer, no block per line.
ReadResult ReadDeckBytes(const QString& path);
// ReadDeckBytes with the file mapped, not copied, where it can be: bytes then point into
// mapped, and are the file's only as long as mapped->changed() is false.
ReadResult MapDeckBytes(const QString& path);

// Writes bytes to target without ever leaving a half-written file: the text goes to a
// temporary file in the same folder first. Only when it is complete is each existing file
// named in backUp linked to its backup name (each backup replaces the older one in one
// rename), and then the new file takes target's name in one atomic rename; a file in backUp
// under another name than target (the name with blanks) is removed only after that, so no
// version is ever only in a backup. On failure the data file is as it was and the temporary
// file is gone; a failure after the backups leaves them made. Temporary files of earlier saves
// of target that were stopped midway (older than kStaleSeconds) are removed first.
// A target (or a name in backUp) that is a symbolic link stands for the file it leads to: that
// file is written, its backup made beside it, and the link kept. A target that exists and is
// not a regular file is refused.
constexpr int kStaleSeconds = 120;
Result WriteDeck(const QByteArray& bytes, const QString& target, const QStringList& backUp);

}  // namespace DeckFile
