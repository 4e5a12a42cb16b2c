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
// named in backUp moved to its backup name (the target itself is linked, so it is never
// missing; each backup replaces the older one in one rename), and then the new file takes
// target's name in one atomic rename. On failure the data file is as it was and the temporary
// file is gone; a failure after the backups leaves them made. Temporary files of earlier saves
// of target that were stopped midway (older than kStaleSeconds) are removed first.
constexpr int kStaleSeconds = 120;
Result WriteDeck(const QByteArray& bytes, const QString& target, const QStringList& backUp);

}  // namespace DeckFile
