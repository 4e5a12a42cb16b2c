#pragma once

// Files kept gzip-compressed (through zlib), and read back whether compressed or not: a file
// that does not begin with gzip's magic bytes is read as it stands.

#include <QByteArray>
#include <QString>
#include <optional>

namespace Gzip {

// Level 1 by default: HEC-1's outputs are long runs of blanks and digits, which the fastest
// level already shrinks several times over, and a run waits for this.
inline constexpr int kDefaultLevel = 1;

// Compresses the file at from into a new file at to. On failure to is removed and error says
// why.
bool CompressFile(const QString& from, const QString& to, QString* error,
                  int level = kDefaultLevel);
bool CompressBytes(const QByteArray& bytes, const QString& to, QString* error,
                   int level = kDefaultLevel);

// The bytes expanded when they are gzip (one member or several), else as they are; nothing
// when the compressed data is damaged or cut short.
std::optional<QByteArray> Expand(const QByteArray& bytes);

// The file's bytes, expanded when it is gzip; nothing with the reason in error when it cannot
// be read or its compressed data is damaged.
std::optional<QByteArray> ReadFile(const QString& path, QString* error = nullptr);
// Expands (or copies) the file at from into a new file at to.
bool ExpandFile(const QString& from, const QString& to, QString* error);

}  // namespace Gzip
