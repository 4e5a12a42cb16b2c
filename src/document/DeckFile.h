#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace DeckFile {

struct Result {
    bool ok = false;
    QString error;  // the reason, for a message box, when !ok
};

enum class ReadStatus { Ok, NotFound, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    QByteArrayList lines;  // Latin-1 bytes of each line
    QString error;
};

ReadResult ReadDeck(const QString& path);

// Writes bytes to target without ever leaving a half-written file: the text goes to a
// temporary file in the same folder first. Only when it is complete is each existing file
// named in backUp linked to its backup name (each backup replaces the older one in one
// rename), and then the new file takes target's name in one atomic rename; a file in backUp
// under another name than target (the name with blanks) is removed only after that, so no
// version is ever only in a backup. On failure the data file is as it was and the temporary
// file is gone; a failure after the backups leaves them made. Temporary files of earlier saves
// of target that were stopped midway (older than kStaleSeconds) are removed first.
constexpr int kStaleSeconds = 120;
Result WriteDeck(const QByteArray& bytes, const QString& target, const QStringList& backUp);

}  // namespace DeckFile
