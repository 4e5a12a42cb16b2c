/*
 * Classifies a path through the file system and the MIME database, follows its links, and reads it
 * whole once nothing speaks against it. From the two classifying functions an empty string means
 * no objection; from FollowLinks it means failure.
 */
#include "core/util/FileKind.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <filesystem>
#include <system_error>

namespace FileKind {

namespace {

QString tr(const char* s) {
    return QCoreApplication::translate("FileKind", s);
}

// As the kernel does: more links in a row than this are taken for a circle.
constexpr int kMaxLinks = 40;

}  // namespace

QString NotRegularReason(const QString& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // status() follows links; a name that does not exist (or a dangling link) is not refused.
    const fs::file_status st = fs::status(fs::path(path.toStdU16String()), ec);
    // An error such as a denied folder gives no reason here either; in ReadRegularFile the open()
    // that follows reports it.
    if (ec || !fs::exists(st) || fs::is_regular_file(st)) return {};
    if (fs::is_directory(st)) return tr("It is a folder, not a file");
    if (fs::is_fifo(st)) return tr("It is a named pipe (FIFO), not a regular file");
    if (fs::is_socket(st)) return tr("It is a socket, not a regular file");
    if (fs::is_block_file(st) || fs::is_character_file(st))
        return tr("It is a device, not a regular file");
    return tr("It is not a regular file");
}

QString OtherFormat(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    // The default type is the one for bytes no format claims; types derived from plain text pass
    // as text too.
    if (!type.isValid() || type.isDefault() || type.inherits(QStringLiteral("text/plain")))
        return {};
    return type.comment().isEmpty() ? type.name() : type.comment();
}

QString FollowLinks(const QString& path) {
    QString p = path;
    // The bound includes kMaxLinks: a chain of 40 links is resolved on the 41st look, one of 41
    // gives an empty string.
    for (int i = 0; i <= kMaxLinks; ++i) {
        const QFileInfo info(p);
        if (!info.isSymLink()) return p;
        p = info.symLinkTarget();
        if (p.isEmpty()) return {};
    }
    return {};
}

bool ReadRegularFile(const QString& path, QByteArray* bytes, QString* error) {
    if (const QString why = NotRegularReason(path); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    *bytes = f.readAll();
    // readAll() returns what it got before a failure, so only error() tells a whole file from a
    // part.
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace FileKind
