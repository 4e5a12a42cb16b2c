/*
 * Writes the deck's changes to a journal file of its own as they happen, so that they can be made
 * again later. begin only notes the paths and the base; the first change creates the file with its
 * header, and later ones append a line. Recording is on while m_deckPath is not empty: a failed
 * open or write clears it, and changes are then ignored until begin or resume sets it again. Look
 * and Replay need no journal object.
 */
#include "undo/RecoveryJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "document/Deck.h"

RecoveryJournal::RecoveryJournal(Deck& deck, QObject* parent) : QObject(parent), m_deck(deck) {
    connect(&deck, &Deck::changed, this, &RecoveryJournal::onChanged);
}

RecoveryJournal::~RecoveryJournal() = default;

QString RecoveryJournal::Folder() {
    // The XDG rules ignore a relative path here.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state) + QStringLiteral("/brimwell");
}

QString RecoveryJournal::PathFor(const QString& deckPath) {
    const QString absolute = QFileInfo(deckPath).absoluteFilePath();
    QString name = QFileInfo(absolute).fileName();
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    // The hash of the full path tells apart decks of the same name in different folders, and names
    // that become the same above, as "a b" and "a_b" do.
    const QByteArray hash =
        QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return Folder() + u'/' + name.left(80) + u'-' + QString::fromLatin1(hash) +
           QStringLiteral(".journal");
}

void RecoveryJournal::begin(const QString& deckPath, const FileIdentity& base) {
    // stop removes the journal of the deck before, and the remove below clears one left at the new
    // path. Anything to be recovered must therefore have been read with Look before this call.
    stop();
    m_deckPath = QFileInfo(deckPath).absoluteFilePath();
    m_journalPath = PathFor(m_deckPath);
    m_base = base;
    m_error.clear();
    QFile::remove(m_journalPath);
}

void RecoveryJournal::stop() {
    if (m_file.isOpen()) m_file.close();
    // A failed write clears m_deckPath but not this path, so the partly written file is still
    // found and removed.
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
        // The record gives the number of removed lines; before only gets that length here, while
        // Replay takes the bytes from the deck.
        if (c.kind == DeckChange::Kind::Splice) c.before.resize(r.removed);
        bytes += JournalFormat::Line(c, r.sizeAfter, m_crc);
    }
    return openFile(bytes);
}

bool RecoveryJournal::openFile(const QByteArray& content) {
    if (!QDir().mkpath(Folder())) {
        m_error = tr("The folder %1 cannot be made.").arg(Folder());
    } else {
        // Written straight through: a change the program was killed after is in the file.
        m_file.setFileName(m_journalPath);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return write(content);
        m_error = m_file.errorString();
    }
    m_deckPath.clear();
    emit failed(m_error);
    return false;
}

bool RecoveryJournal::write(const QByteArray& bytes) {
    if (m_file.write(bytes) == bytes.size()) return true;
    m_error = m_file.errorString();
    m_file.close();
    m_deckPath.clear();
    emit failed(m_error);
    return false;
}

void RecoveryJournal::onChanged(const DeckChange& change) {
    if (m_paused > 0 || m_deckPath.isEmpty()) return;
    if (!m_file.isOpen()) {
        QByteArray bytes = JournalFormat::Header(m_deckPath, m_base, m_crc);
        // The deck's size after the change goes along, for Replay to compare with its own.
        bytes += JournalFormat::Line(change, m_deck.count(), m_crc);
        openFile(bytes);
        return;
    }
    write(JournalFormat::Line(change, m_deck.count(), m_crc));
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
            // Checked before lineBytes is asked for the lines: removing 3 from index 98 of a deck
            // of 100 would reach 101.
            if (c.first + r.removed > deck.count()) break;
            c.before.reserve(r.removed);
            for (int k = 0; k < r.removed; ++k) c.before.append(deck.lineBytes(c.first + k));
        }
        // A change that leaves the deck another size than it did was made on other lines.
        if (!deck.apply(c) || deck.count() != r.sizeAfter) break;
        // Counts the changes that fitted; a result below the number of records means that replay
        // stopped early.
        ++made;
    }
    return made;
}
