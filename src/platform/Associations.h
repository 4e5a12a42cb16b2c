#pragma once

// Which program the desktop opens a document with, from the document's MIME type and the
// desktop's default application for it (GIO, shared-mime-info and mimeapps.list).

#include <QByteArray>
#include <QString>
#include <QStringList>

class Associations {
  public:
    // Room for a program's path, as in the Windows call this stands in for.
    static constexpr int kBufferSize = 260;
    enum Result {
        FileNotFound = 2,
        PathNotFound = 3,
        BadFormat = 11,
        NoAssociation = 31,
        Found = 42
    };

    virtual ~Associations() = default;
    // Writes the path of the program associated with document into the first bytes of buffer
    // (kBufferSize bytes, 8-bit), followed by a NUL when it fits, and returns Found (32 or
    // more); otherwise one of the error results. A relative document is looked up in
    // directory, or in the current one when directory is empty.
    virtual int FindExecutable(const QString& document, const QString& directory,
                               QByteArray& buffer) = 0;
};

class GioAssociations : public Associations {
  public:
    int FindExecutable(const QString& document, const QString& directory,
                       QByteArray& buffer) override;
};

// The default application for a MIME type: its Exec words (field codes still in them), whether
// it wants a terminal and whether its entry calls it a word processor. No words when there is
// none.
struct DesktopApp {
    QStringList words;
    bool terminal = false;
    bool wordProcessor = false;
};
DesktopApp DefaultAppForType(const QString& mimeType);

// The MIME type of a file: from its contents when it exists, else from its name.
QString ContentTypeOf(const QString& path);
