#include "document/DeckFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "document/DeckText.h"
#include "util/CardUtil.h"

namespace DeckFile {

namespace {

QString tr(const char* s) { return QCoreApplication::translate("DeckFile", s); }

std::filesystem::path FsPath(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

// Keeps the file at path as its backup. The target of a save is hard-linked so that the data
// file never disappears, even for a moment; another name is moved, as the file takes a new name.
bool BackUp(const QString& path, bool keepOriginal, QString* error) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return true;
    const QString bak = CardUtil::BackupName(path);
    std::error_code ec;
    std::filesystem::remove(FsPath(bak), ec);
    if (ec) {
        *error = tr("Cannot replace the backup %1: %2")
                     .arg(bak, QString::fromLocal8Bit(ec.message().c_str()));
        return false;
    }
    if (keepOriginal) {
        std::filesystem::create_hard_link(FsPath(path), FsPath(bak), ec);
        if (!ec) return true;
        // Some file systems have no hard links: fall back to a copy.
        if (QFile::copy(path, bak)) return true;
    } else {
        std::filesystem::rename(FsPath(path), FsPath(bak), ec);
        if (!ec) return true;
    }
    *error = tr("Cannot make the backup %1").arg(bak) +
             (ec ? QStringLiteral(": ") + QString::fromLocal8Bit(ec.message().c_str()) : QString());
    return false;
}

}  // namespace

ReadResult ReadDeck(const QString& path) {
    ReadResult r;
    QFile f(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        r.status = ReadStatus::NotFound;
        r.error = tr("File not found");
        return r;
    }
    if (info.isDir()) {
        r.error = tr("It is a folder, not a file");
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.error = f.errorString();
        return r;
    }
    r.lines = DeckText::SplitLines(bytes);
    r.status = ReadStatus::Ok;
    return r;
}

Result WriteDeck(const QByteArray& bytes, const QString& target, const QStringList& backUp) {
    Result r;
    const QFileInfo info(target);
    if (info.isDir()) {
        r.error = tr("It is a folder, not a file");
        return r;
    }
    // The temporary file sits beside the target so that the final rename stays on one file system.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        r.error = temp.errorString();
        return r;
    }
    if (temp.write(bytes) != bytes.size() || !temp.flush()) {
        r.error = temp.errorString();
        return r;  // the temporary file removes itself
    }
    temp.setPermissions(info.exists() ? info.permissions()
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temp.close();
    const QString canonicalTarget = info.absoluteFilePath();
    for (const QString& name : backUp) {
        const bool isTarget = QFileInfo(name).absoluteFilePath() == canonicalTarget;
        if (!BackUp(name, isTarget, &r.error)) return r;
    }
    std::error_code ec;
    std::filesystem::rename(FsPath(temp.fileName()), FsPath(target), ec);
    if (ec) {
        r.error = QString::fromLocal8Bit(ec.message().c_str());
        return r;
    }
    temp.setAutoRemove(false);
    r.ok = true;
    return r;
}

}  // namespace DeckFile
