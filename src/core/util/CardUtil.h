#pragma once

// Small shared functions: words, card fields, trailing commas and paths.
// The path functions split on one folder separator, the platform's unless told otherwise,
// so that the same rules serve Windows-style and POSIX paths.

#include <QDir>
#include <QString>
#include <QStringList>

namespace CardUtil {

#ifdef Q_OS_WIN
inline constexpr QChar kSeparator = u'\\';
#else
inline constexpr QChar kSeparator = u'/';
#endif

// The text without blanks at its ends; tabs are not blanks here.
QString TrimBlanks(const QString& s);

// Words are the maximal runs of characters other than the delimiter. Only blanks are trimmed
// from the ends first; tabs stay part of a word. Every word is kept, however many.
QStringList ParseWords(const QString& text, QChar delimiter = u' ');

// Splits a card's text (without its two-character card ID) into fields.
// Fixed: field 1 is columns 1-6, fields 2..10 eight columns each, trimmed of blanks.
// Free: a leading comma is dropped from text (the caller sees that), then every comma ends a
// field; nothing is trimmed and every value is kept, so the result may hold more than ten.
// The result always has at least ten entries (index 0 is field 1); count is always 10.
QStringList SplitCardFields(QString& text, bool fixedFormat, int* count = nullptr);

void StripTrailingCommas(QString& text);

// The folder of the running executable, ending in a separator.
QString AppFolder();

QString FileBaseName(const QString& path, QChar sep = kSeparator);
QString FolderOf(const QString& path, QChar sep = kSeparator);
// The extension with its dot, found among the last five characters; a dot in a folder name
// is not an extension.
QString FileExtension(const QString& path, QChar sep = kSeparator);

// Folder + base name + ".bak", the base name as it is (blanks kept).
QString BackupName(const QString& path, QChar sep = kSeparator);
// Folder + base name with every blank made "_" + extension: the name a save writes.
QString SafeName(const QString& path, QChar sep = kSeparator);

// Moves an existing file at path to its backup name (replacing an older backup) and returns
// SafeName(path). No file at path: nothing on disk changes. ok (if given) tells whether the
// disk step succeeded; error receives the reason when it did not.
QString MakeBackup(const QString& path, bool* ok = nullptr, QString* error = nullptr);

}  // namespace CardUtil
