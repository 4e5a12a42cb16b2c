#pragma once

// Command lines written the way a desktop entry's Exec line is: words separated by blanks,
// double quotes around a word with blanks, and inside quotes a backslash before ", `, $ or \.
// Pure; nothing here runs a program.

#include <QString>
#include <QStringList>
#include <optional>

namespace ExecLine {

// The words of line; nothing when a quote is left open.
std::optional<QStringList> Split(const QString& line);

// The words with the file put in: %f %F %u %U become the file as one word, %% a percent sign,
// the other field codes go; a line without a file code gets the file as its last word.
QStringList WithFile(const QStringList& words, const QString& file);

}  // namespace ExecLine
