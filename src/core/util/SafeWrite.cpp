/*
 * Writes a complete file in one of two ways that Examine chooses from what the path leads to. A
 * pipe or character device is written directly; a regular or new file is built under a temporary
 * name, checked, and renamed over the target. The order of write, flush, close, read back,
 * permissions and rename matters: until the rename the old file is untouched, and each earlier
 * return lets QTemporaryFile delete its file.
 */
#include "core/util/SafeWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "core/util/FileKind.h"

namespace SafeWrite {

namespace {

QString tr(const char* s) {
    return QCoreApplication::translate("SafeWrite", s);
}

std::filesystem::path FsPath(const QString& p) {
    return std::filesystem::path(p.toStdU16String());
}

// Called right after the failing call: QFile leaves "Unknown error" for a failed flush, and
// the system's reason (a full disk, a file too large) is then only in errno.
QString Reason(const QIODevice& device) {
    const QString unknown = QStringLiteral("Unknown error");
    QString why = device.errorString();
    if (why.isEmpty() || why == unknown) why = qt_error_string();
    return why.isEmpty() || why == unknown ? tr("the write failed") : why;
}

}  // namespace

Target Examine(const QString& path) {
    namespace fs = std::filesystem;
    Target t;
    // Follows the links first, since a rename onto a link would replace the link and not the file
    // it points at.
    t.path = FileKind::FollowLinks(path);
    if (t.path.isEmpty()) {
        t.kind = Kind::Refused;
        t.path = path;
        t.why = tr("Too many levels of symbolic links");
        return t;
    }
    std::error_code ec;
    // The kernel follows the links itself: /dev/stdout names a pipe through /proc, whose link
    // text ("pipe:[...]") names no file.
    const fs::file_status st = fs::status(FsPath(path), ec);
    // An error counts as no file yet; the checks on the folder then decide. Passing them leaves
    // kind at its default, Replace.
    if (ec || !fs::exists(st) || fs::is_regular_file(st)) {
        // The new file is made beside the old one.
        const QFileInfo folder(QFileInfo(t.path).absolutePath());
        if (!folder.isDir()) {
            t.kind = Kind::Refused;
            t.why = tr("there is no folder %1").arg(folder.filePath());
        } else if (!folder.isWritable()) {
            t.kind = Kind::Refused;
            t.why = tr("the folder %1 cannot be written to").arg(folder.filePath());
        }
        return t;
    }
    if (fs::is_fifo(st) || fs::is_character_file(st)) {
        t.kind = Kind::Stream;
        // Back to the name as given, because the followed one may name no file.
        t.path = path;
        return t;
    }
    t.kind = Kind::Refused;
    t.why = FileKind::NotRegularReason(path);
    return t;
}

bool WriteAll(QIODevice& device, const QByteArray& bytes, QString* error) {
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        // A device may take fewer bytes than offered, hence the loop; taking none counts as
        // failure, or the loop would never end.
        if (n <= 0) {
            *error = Reason(device);
            return false;
        }
        done += n;
    }
    // QFile buffers small writes, so a full disk may show only at the flush.
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && !file->flush()) {
        *error = Reason(device);
        return false;
    }
    return true;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
    const Target target = Examine(path);
    if (target.kind == Kind::Refused) {
        *error = target.why;
        return false;
    }
    if (target.kind == Kind::Stream) {
        QFile f(target.path);
        // Unbuffered, so that each write() reaches the pipe or device and its failure is seen
        // there.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            *error = f.errorString();
            return false;
        }
        if (!WriteAll(f, bytes, error)) return false;
        f.close();
        if (f.error() != QFileDevice::NoError) {
            *error = Reason(f);
            return false;
        }
        return true;
    }

    const QFileInfo info(target.path);
    // In the target's own folder, because a rename works only within one file system. For out.csv
    // the name is .out.csv. and six characters that Qt fills in.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        *error = temp.errorString();
        return false;
    }
    if (!WriteAll(temp, bytes, error)) return false;
    temp.close();
    if (temp.error() != QFileDevice::NoError) {
        *error = Reason(temp);
        return false;
    }
    // What the disk holds, not what was handed to it: a short file is found here.
    {
        QFile back(temp.fileName());
        if (!back.open(QIODevice::ReadOnly) || back.readAll() != bytes) {
            *error = tr("the file written is not what was meant to be written (%1 of %2 bytes)")
                         .arg(QFileInfo(temp.fileName()).size())
                         .arg(bytes.size());
            return false;
        }
    }
    // A temporary file is open to its owner only, so the old file's permissions are carried over,
    // or 0644 set for a new one.
    temp.setPermissions(info.exists() ? info.permissions()
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code ec;
    std::filesystem::rename(FsPath(temp.fileName()), FsPath(target.path), ec);
    if (ec) {
        *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    // The temporary name is gone after the rename; the destructor must not delete anything under
    // it.
    temp.setAutoRemove(false);
    return true;
}

}  // namespace SafeWrite
