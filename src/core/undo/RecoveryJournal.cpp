#include "core/undo/RecoveryJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <algorithm>

#include "core/document/Deck.h"

RecoveryJournal::RecoveryJournal(Deck& deck, QObject* parent) : QObject(parent), m_deck(deck) {
    connect(&deck, &Deck::changed, this, &RecoveryJournal::onChanged);
}

RecoveryJournal::~RecoveryJournal() {
    closeFile();
}

QString RecoveryJournal::Folder() {
    // The XDG rules ignore a relative path here.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state) + QStringLiteral("/brimwell");
}

QString RecoveryJournal::NameFor(const QString& deckPath) {
    const QString absolute = QFileInfo(deckPath).absoluteFilePath();
    QString name = QFileInfo(absolute).fileName();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    const QByteArray hash =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return name.left(80) + u'-' + QString::fromLatin1(hash);
}

QString RecoveryJournal::PathFor(const QString& deckPath) {
    return Folder() + u'/' + NameFor(deckPath) + QStringLiteral(".journal");
}

namespace {

QString LockPathFor(const QString& journalPath) {
    return journalPath + QStringLiteral(".lock");
}

// The lock of the journal, or null: *held tells whether another running program has it. A
// lock that cannot be made for another reason (the folder cannot be written) leaves the journal
// unlocked; writing it then fails with the reason, which is reported.
std::unique_ptr<QLockFile> TakeLock(const QString& journalPath, bool* held) {
    *held = false;
    if (!QDir().mkpath(QFileInfo(journalPath).absolutePath())) return nullptr;
    auto lock = std::make_unique<QLockFile>(LockPathFor(journalPath));
    // Stale only when the program that took it is gone, however long it has run.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) return lock;
    *held = lock->error() == QLockFile::LockFailedError;
    return nullptr;
}

}  // namespace

void RecoveryJournal::begin(const QString& deckPath, const FileIdentity& base) {
    const QString absolute = QFileInfo(deckPath).absoluteFilePath();
    const QString journal = PathFor(absolute);
    if (m_lock && m_journalPath == journal) {
        // Still ours: the deck was saved or reloaded.
        closeFile();
    } else {
        stop();
        m_lock = TakeLock(journal, &m_heldElsewhere);
    }
    m_error.clear();
    if (m_heldElsewhere) return;
    m_deckPath = absolute;
    m_journalPath = journal;
    m_base = base;
    QFile::remove(m_journalPath);
}

void RecoveryJournal::stop() {
    closeFile();
    // Set only while the journal is this program's (never another's held one).
    if (!m_journalPath.isEmpty()) QFile::remove(m_journalPath);
    m_lock.reset();
    m_heldElsewhere = false;
    m_deckPath.clear();
    m_journalPath.clear();
    m_base = {};
}

void RecoveryJournal::leave() {
    closeFile();
    m_lock.reset();
    m_deckPath.clear();
    m_journalPath.clear();
    m_base = {};
}

bool RecoveryJournal::InUse(const QString& deckPath) {
    const QString journal = PathFor(deckPath);
    if (!QFileInfo::exists(LockPathFor(journal))) return false;
    QLockFile lock(LockPathFor(journal));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) return true;
    lock.unlock();
    return false;
}

QString RecoveryJournal::KeptPathFor(const QString& deckPath, int n) {
    QString path = PathFor(deckPath);
    path.chop(int(sizeof(".journal") - 1));
    return path + QStringLiteral("-kept%1.journal").arg(n);
}

bool RecoveryJournal::Keep(const QString& deckPath, const QString& from) {
    for (int n = 1; n <= kMaxKept; ++n) {
        const QString to = KeptPathFor(deckPath, n);
        if (to == from) return true;  // kept already
        if (QFileInfo::exists(to)) continue;
        return QFile::rename(from, to);
    }
    return false;
}

bool RecoveryJournal::resume(const QString& deckPath, const JournalFormat::Contents& contents) {
    begin(deckPath, contents.base);
    // The whole lines only, so that what follows them is read too next time.
    QByteArray bytes = JournalFormat::Header(m_deckPath, m_base, m_crc);
    for (const JournalFormat::Record& r : contents.records) {
        DeckChange c = r.change;
        if (c.kind == DeckChange::Kind::Splice) c.before.resize(r.removed);
        bytes += JournalFormat::Line(c, r.sizeAfter, m_crc);
    }
    return openFile(bytes);
}

namespace {

// The file grows by this much at a time, mapped from an offset the mapping accepts.
constexpr qint64 kGranule = 64 * 1024;
constexpr qint64 kGrowth = 1024 * 1024;

}  // namespace

bool RecoveryJournal::openFile(const QByteArray& content) {
    if (!QDir().mkpath(Folder())) {
        m_error = tr("The folder %1 cannot be made.").arg(Folder());
        m_deckPath.clear();
        emit failed(m_error);
        return false;
    }
    m_file.setFileName(m_journalPath);
    m_used = 0;
    m_mapped = true;
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail();
    return append(content.constData(), content.size());
}

bool RecoveryJournal::append(const char* data, qint64 n) {
    if (char* at = room(n)) {
        memcpy(at, data, size_t(n));
        m_used += n;
        return true;
    }
    if (!m_file.isOpen()) return false;
    if (m_file.write(data, n) != n) return fail();
    m_used += n;
    return true;
}

// Changes go into a shared mapping of the file: the kernel holds them as soon as they are
// copied, so a killed program loses none, and no system call is made per change. The file
// grows a megabyte at a time. Null when the file cannot be mapped (each change is then one
// write) or has failed.
char* RecoveryJournal::room(qint64 n) {
    if (!m_mapped || !m_file.isOpen()) return nullptr;
    if (m_map && m_used + n <= m_mapStart + m_mapSize)
        return reinterpret_cast<char*>(m_map) + (m_used - m_mapStart);
    if (m_map) {
        // A fresh file engine: the old one keeps the size it saw first and warns.
        m_file.unmap(m_map);
        m_map = nullptr;
        m_file.close();
        m_file.setFileName(m_journalPath);
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            fail();
            return nullptr;
        }
    }
    m_mapStart = m_used / kGranule * kGranule;
    m_mapSize = (m_used - m_mapStart + n + kGrowth + kGranule - 1) / kGranule * kGranule;
    if (growTo(m_mapStart + m_mapSize)) m_map = m_file.map(m_mapStart, m_mapSize);
    if (!m_map) {
        m_mapped = false;
        if (!m_file.resize(m_used) || !m_file.seek(m_used)) fail();
        return nullptr;
    }
    return reinterpret_cast<char*>(m_map) + (m_used - m_mapStart);
}

// Grown by writing zeros, not by a resize that leaves a hole: the pages are then in the page
// cache with their blocks reserved, and the first write to each through the mapping costs a
// third of what it costs on a hole.
bool RecoveryJournal::growTo(qint64 size) {
    static const char zeros[kGranule] = {};
    qint64 at = m_file.size();
    if (!m_file.seek(at)) return false;
    while (at < size) {
        const qint64 n = std::min(kGranule, size - at);
        if (m_file.write(zeros, n) != n) return false;
        at += n;
    }
    return true;
}

bool RecoveryJournal::fail() {
    m_error = m_file.errorString();
    closeFile();
    m_deckPath.clear();
    emit failed(m_error);
    return false;
}

void RecoveryJournal::closeFile() {
    if (m_map) m_file.unmap(m_map);
    m_map = nullptr;
    // The room not used yet goes, so a journal left behind holds its lines only.
    if (m_file.isOpen() && m_file.size() > m_used) m_file.resize(m_used);
    m_file.close();
}

void RecoveryJournal::onChanged(const DeckChange& change) {
    if (m_paused > 0 || m_deckPath.isEmpty()) return;
    if (!m_file.isOpen()) {
        QByteArray bytes = JournalFormat::Header(m_deckPath, m_base, m_crc);
        JournalFormat::AppendLine(bytes, change, m_deck.count(), m_crc);
        openFile(bytes);
        return;
    }
    // Encoded straight into the mapping: no copy, no allocation.
    if (char* at = room(JournalFormat::MostLineBytes(change))) {
        m_used += JournalFormat::WriteLine(at, change, m_deck.count(), m_crc) - at;
        return;
    }
    m_line.resize(0);  // keeps its room
    JournalFormat::AppendLine(m_line, change, m_deck.count(), m_crc);
    append(m_line.constData(), m_line.size());
}

RecoveryJournal::Found RecoveryJournal::Look(const QString& deckPath) {
    Found found;
    QFile f(PathFor(deckPath));
    for (int n = 1; !f.exists() && n <= kMaxKept; ++n) f.setFileName(KeptPathFor(deckPath, n));
    if (!f.open(QIODevice::ReadOnly)) return found;
    found.exists = true;
    found.path = f.fileName();
    found.when = QFileInfo(f).lastModified();
    found.contents = JournalFormat::Read(f.readAll());
    return found;
}

void RecoveryJournal::Remove(const QString& deckPath) {
    QFile::remove(PathFor(deckPath));
}

int RecoveryJournal::Replay(Deck& deck, const std::vector<JournalFormat::Record>& records) {
    int made = 0;
    for (const JournalFormat::Record& r : records) {
        DeckChange c = r.change;
        if (c.kind == DeckChange::Kind::Splice) {
            if (c.first + r.removed > deck.count()) break;
            c.before.reserve(r.removed);
            for (int k = 0; k < r.removed; ++k) c.before.append(deck.lineBytes(c.first + k));
        }
        // A change that leaves the deck another size than it did was made on other lines.
        if (!deck.apply(c) || deck.count() != r.sizeAfter) break;
        ++made;
    }
    return made;
}
