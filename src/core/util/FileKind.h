#pragma once

// What kind of file a name stands for, asked before it is opened: a named pipe or a device
// would block a read or write for ever, so decks and output files must be regular files.

#include <QByteArray>
#include <QString>

namespace FileKind {

// Why path cannot serve as a deck or output file, for a message: empty when it is a regular
// file (symbolic links followed) or does not exist.
QString NotRegularReason(const QString& path);

// The kind of file whose bytes say plainly that it is something else than card lines (a picture,
// an archive, a PDF...), as its description ("PNG image"); empty for text, and for bytes no
// format claims (a deck with a stray NUL byte stays a deck).
QString OtherFormat(const QString& path);

// The file that path leads to through every symbolic link in turn (each target taken relative
// to its link's folder); path itself when it is no link. A link to nothing gives the name it
// points at. Empty when the links go round in a circle.
QString FollowLinks(const QString& path);

// Reads the whole of a regular file into *bytes. False with the reason in *error (when given)
// for a file that is not regular (asked before opening, so a pipe cannot block) or cannot be read.
bool ReadRegularFile(const QString& path, QByteArray* bytes, QString* error);

}  // namespace FileKind
