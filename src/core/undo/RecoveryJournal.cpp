#include "core/undo/RecoveryJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

void RecoveryJournal::begin(const QString& deckPath, const FileIdentity& base) {
    stop();
    m_deckPath = QFileInfo(deckPath).absoluteFilePath();
    m_journalPath = PathFor(m_deckPath);
    m_base = base;
    m_error.clear();
    QFile::remove(m_journalPath);
}

void RecoveryJournal::stop() {
    closeFile();
    if (!m_journalPath.isEmpty()) QFile::remove(m_journalPath);
    m_deckPath.clear();
    m_journalPath.clear();
    m_base = {};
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

// Changes go into a shared mapping of the file: the kernel holds them as soon as they are
// copied, so a killed program loses none, and no system call is made per change. Where a
// file cannot be mapped, each change is one write.
bool RecoveryJournal::append(const char* data, qint64 n) {
    if (!m_mapped) {
        if (m_file.write(data, n) != n) return fail();
        m_used += n;
        return true;
    }
    if (!m_map || m_used + n > m_mapStart + m_mapSize) {
        if (m_map) {
            // A fresh file engine: the old one keeps the size it saw first and warns.
            m_file.unmap(m_map);
            m_map = nullptr;
            m_file.close();
            m_file.setFileName(m_journalPath);
            if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return fail();
        }
        m_mapStart = m_used / kGranule * kGranule;
        m_mapSize = (m_used - m_mapStart + n + kGrowth + kGranule - 1) / kGranule * kGranule;
        if (m_file.resize(m_mapStart + m_mapSize)) m_map = m_file.map(m_mapStart, m_mapSize);
        if (!m_map) {
            m_mapped = false;
            if (!m_file.resize(m_used) || !m_file.seek(m_used)) return fail();
            return append(data, n);
        }
    }
    memcpy(m_map + (m_used - m_mapStart), data, size_t(n));
    m_used += n;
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
    m_line.clear();
    JournalFormat::AppendLine(m_line, change, m_deck.count(), m_crc);
    append(m_line.constData(), m_line.size());
}

RecoveryJournal::Found RecoveryJournal::Look(const QString& deckPath) {
    Found found;
    QFile f(PathFor(deckPath));
    if (!f.open(QIODevice::ReadOnly)) return found;
    found.exists = true;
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
