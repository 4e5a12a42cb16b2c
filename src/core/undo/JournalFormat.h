#pragma once

// The recovery journal's bytes. A journal is text, one item a line, each line ending in a
// CRC-32 of its text chained to the line before it, so a line that was cut off, damaged,
// dropped or moved is found, and every line before it can still be trusted:
//
//   BRIMWELL-JOURNAL 1 <size> <mtime ms> <sha1 hex> <deck path, base64> <crc>
//   S <first> <lines removed> <deck size after> [:<line, base64>]... <crc>
//   M <first> <count> <to> <deck size after> <crc>
//
// The header names the file the changes apply to and what its bytes were; each S or M line is
// one change of the deck (a splice or a move, as DeckChange has them). Zero bytes after the
// last line are room the writer had not used yet.

#include <QByteArray>
#include <QString>
#include <vector>

#include "core/document/DeckChange.h"

class Deck;

struct FileIdentity {
    qint64 size = -1;
    qint64 mtimeMs = 0;
    QByteArray sha1;  // raw bytes

    bool isValid() const { return size >= 0 && sha1.size() == 20; }
    // Same bytes: the time alone changes when a file is copied or touched.
    bool sameContent(const FileIdentity& o) const { return size == o.size && sha1 == o.sha1; }
    static FileIdentity OfBytes(const QByteArray& bytes, qint64 mtimeMs);
    // The file as it is on disk now; invalid when it cannot be read. A file that does not
    // exist is one of no bytes.
    static FileIdentity OfFile(const QString& path);
    // The file a save of the deck just wrote at path, from what the save hashed as it wrote;
    // read from disk when the deck's last save was not to path.
    static FileIdentity OfSaved(const Deck& deck, const QString& path);
};

namespace JournalFormat {

constexpr int kVersion = 1;

// One change as the journal keeps it: a splice knows the lines it removes only by their
// number (they are in the deck it is replayed onto), so `change.before` stays empty.
struct Record {
    DeckChange change;
    int removed = 0;
    int sizeAfter = 0;
};

struct Contents {
    bool headerOk = false;
    int version = 0;
    FileIdentity base;
    QString deckPath;
    std::vector<Record> records;
    // Lines after the last whole one: cut off, damaged, or of a version this program
    // cannot read. Each stands for one change that is not restored.
    int unreadable = 0;
};

QByteArray Header(const QString& deckPath, const FileIdentity& base, quint32& crc);
// The journal line for a change the deck announced, given the deck's size after it.
QByteArray Line(const DeckChange& change, int sizeAfter, quint32& crc);
void AppendLine(QByteArray& out, const DeckChange& change, int sizeAfter, quint32& crc);
// The same line written at out, which has room for MostLineBytes(change); returns its end.
char* WriteLine(char* out, const DeckChange& change, int sizeAfter, quint32& crc);
qsizetype MostLineBytes(const DeckChange& change);
Contents Read(const QByteArray& bytes);

quint32 Crc32(const char* data, qsizetype n, quint32 crc = 0);

}  // namespace JournalFormat
