#include "core/document/DeckFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "core/document/DeckText.h"
#include "core/document/LineEnd.h"
#include "core/util/CardUtil.h"
#include "core/util/FileKind.h"
#include "core/util/MappedFile.h"
#include "core/util/Sha1.h"

namespace DeckFile {

namespace {

QString tr(const char* s) {
    return QCoreApplication::translate("DeckFile", s);
}

std::filesystem::path FsPath(const QString& p) {
    return std::filesystem::path(p.toStdU16String());
}

QString ErrorText(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message().c_str());
}

// Keeps the file at path as its backup, hard-linked (or copied) so that the file itself stays
// until the new one is in place. The new backup replaces the old one in a single rename, so a
// save stopped at any moment leaves one whole backup or the other, never none. hold is a free
// name in the folder.
bool BackUp(const QString& path, const QString& hold, QString* error) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return true;
    // Copying a pipe or a device would wait for ever.
    if (const QString why = FileKind::NotRegularReason(path); !why.isEmpty()) {
        *error = tr("Cannot make the backup of %1: %2").arg(path, why);
        return false;
    }
    const QString bak = CardUtil::BackupName(path);
    if (QFileInfo(bak).isDir()) {
        *error = tr("Cannot make the backup %1: it is a folder").arg(bak);
        return false;
    }
    std::error_code ec;
    // Already the same file (a save stopped after its backup): renaming a link onto another
    // link of the same file does nothing and would leave the link behind.
    if (std::filesystem::equivalent(FsPath(path), FsPath(bak), ec) && !ec) return true;
    ec.clear();
    std::filesystem::create_hard_link(FsPath(path), FsPath(hold), ec);
    // Some file systems have no hard links: fall back to a copy.
    if (ec && QFile::copy(path, hold)) ec.clear();
    if (!ec) std::filesystem::rename(FsPath(hold), FsPath(bak), ec);
    if (ec) QFile::remove(hold);
    if (!ec) return true;
    *error = tr("Cannot make the backup %1: %2").arg(bak, ErrorText(ec));
    return false;
}

// A save that was killed leaves its temporary file behind; the next save of the same file
// clears them. Only our own names go, and only when nothing has written to them for a while,
// so that a save still running in another instance keeps its file.
void RemoveStaleTemps(const QFileInfo& target) {
    const QDir dir = target.absoluteDir();
    const QString prefix = QStringLiteral(".") + target.fileName() + u'.';
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(prefix) +
                                 QStringLiteral("[A-Za-z0-9]{6}~?$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
    const QFileInfoList found =
        dir.entryInfoList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : found) {
        if (f.isSymLink() || !own.match(f.fileName()).hasMatch()) continue;
        if (f.lastModified().toUTC() < before) QFile::remove(f.absoluteFilePath());
    }
}

}  // namespace

namespace {

ReadResult Read(const QString& path, bool map) {
    ReadResult r;
    QFile f(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        r.status = ReadStatus::NotFound;
        r.error = tr("File not found");
        return r;
    }
    // Asked before opening: opening a named pipe waits for a writer that never comes.
    if (const QString why = FileKind::NotRegularReason(path); !why.isEmpty()) {
        r.status = ReadStatus::Refused;
        r.error = why;
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    if (map) r.mapped = MappedFile::map(f, false);
    if (r.mapped)
        r.bytes = QByteArray::fromRawData(r.mapped->data(), r.mapped->size());
    else
        r.bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.bytes.clear();
        r.error = f.errorString();
        return r;
    }
    // Not from the name: a file renamed over it since (as saves do) is another file.
    r.mtimeMs = f.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    r.lineEnd = LineEnd::OfFirstLine(r.bytes);
    r.status = ReadStatus::Ok;
    return r;
}

}  // namespace

ReadResult ReadDeckBytes(const QString& path) {
    return Read(path, false);
}

ReadResult MapDeckBytes(const QString& path) {
    return Read(path, true);
}

ReadResult ReadDeck(const QString& path) {
    ReadResult r = ReadDeckBytes(path);
    r.lines = DeckText::SplitLines(std::exchange(r.bytes, {}));
    return r;
}

Result WriteDeck(const QByteArray& bytes, const QString& deckName, const QStringList& backUp) {
    Result r;
    // A deck that is a symbolic link is saved through it: the file it leads to is replaced
    // and backed up in its own folder, and the link stays a link.
    const QString target = FileKind::FollowLinks(deckName);
    if (target.isEmpty()) {
        r.error = tr("Too many levels of symbolic links");
        return r;
    }
    if (const QString why = FileKind::NotRegularReason(target); !why.isEmpty()) {
        r.error = why;
        return r;
    }
    const QFileInfo info(target);
    // The temporary file sits beside the target so that the final rename stays on one file system.
    RemoveStaleTemps(info);
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        r.error = temp.errorString();
        return r;
    }
    // The bytes are hashed on a second thread while they are written: the recovery journal
    // names the saved file by that hash, and the file need not be read back for it.
    QByteArray sha1;
    std::thread hashing([&] { sha1 = Sha1::Of(bytes); });
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } join{hashing};
    // A write cut short (a full disk, a file-size limit) reports no reason; the next one does.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = temp.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            r.error = temp.errorString();
            return r;  // the temporary file removes itself
        }
        done += n;
    }
    if (!temp.flush()) {
        r.error = temp.errorString();
        return r;
    }
    temp.setPermissions(info.exists() ? info.permissions()
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temp.close();
    if (temp.error() != QFileDevice::NoError) {
        r.error = temp.errorString();
        return r;
    }
    const QString hold = temp.fileName() + u'~';
    const QString canonicalTarget = info.absoluteFilePath();
    QStringList renamedAway;  // old names the deck leaves, once the new file is in place
    for (const QString& name : backUp) {
        const QString file = FileKind::FollowLinks(name);
        if (!file.isEmpty() && !BackUp(file, hold, &r.error)) return r;
        // The old name goes (a link: only the link) when the deck is saved under another.
        const QFileInfo old(name);
        if (QFileInfo(file).absoluteFilePath() != canonicalTarget &&
            (old.isFile() || old.isSymLink()))
            renamedAway << name;
    }
    std::error_code ec;
    std::filesystem::rename(FsPath(temp.fileName()), FsPath(target), ec);
    if (ec) {
        r.error = ErrorText(ec);
        return r;
    }
    temp.setAutoRemove(false);
    for (const QString& name : renamedAway) QFile::remove(name);
    r.ok = true;
    r.size = bytes.size();
    hashing.join();
    r.sha1 = sha1;
    r.mtimeMs = QFileInfo(target).lastModified().toMSecsSinceEpoch();
    return r;
}

}  // namespace DeckFile
