#pragma once

// Opening a document with the program the desktop associates with it.

#include <QByteArray>
#include <QString>
#include <optional>

struct Platform;
class QWidget;

namespace RunAssocProg {

// The extension shown in the failure's title: the four characters from the last "." of the
// file name (after the last folder separator); fewer at the end of the text, empty without a dot.
QString TitleExtension(const QString& document);

// The message for a failed lookup; empty for a result it has no words for.
QString ErrorText(int result);

// The program's path from the lookup's buffer: the text up to the first NUL that follows
// ".exe" (or the fourth character when there is no ".exe"), other NULs made blanks. Nothing
// when no NUL ends it: the path filled the buffer and may have been cut short.
std::optional<QString> ProgramFromBuffer(const QByteArray& buffer);

}  // namespace RunAssocProg

// Looks up the program for document and starts it on document without waiting. document may
// be in double quotes, which are taken off for the lookup and the start (the program gets the
// name as one argument). A failure goes into errorText when the caller gives one; otherwise it
// is shown in a message box. On success errorText receives the program's path.
// windowStyle is kept for callers' sake; on Linux the started program places its own window.
void RunAssociatedProgram(Platform& platform, QWidget* parent, const QString& document,
                          short windowStyle = 3, QString* errorText = nullptr);
