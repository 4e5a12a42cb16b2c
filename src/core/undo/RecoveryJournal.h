#pragma once

// Keeps unsaved changes of the open deck in a file, so that they survive the program being
// killed: each change the deck announces is written before anything shows it. The file holds
// the changes, not the deck, and what identifies the file they apply to; it lives under the
// XDG state folder, named from the deck's absolute path. It is written without fsync: a kill
// loses nothing the kernel was given, a power cut may lose the last seconds.
// Lines are copied into a shared mapping of the file, past which the file holds zeros.

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <memory>

#include "core/undo/JournalFormat.h"

class QLockFile;

class Deck;

class RecoveryJournal : public QObject {
    Q_OBJECT
  public:
    explicit RecoveryJournal(Deck& deck, QObject* parent = nullptr);
    ~RecoveryJournal() override;

    // $XDG_STATE_HOME/brimwell, else ~/.local/state/brimwell.
    static QString Folder();
    // The journal of the deck at this path (made absolute): its name, made safe, and a hash
    // of the whole path, so that decks of one name in two folders keep two journals.
    static QString PathFor(const QString& deckPath);
    // The same name without folder and ending; the run history names its folders so too.
    static QString NameFor(const QString& deckPath);

    // The deck now holds exactly the bytes of this file (opened, saved, reloaded): its journal,
    // if any, is removed and changes from here on are journaled against `base`. The journal
    // file is made by the first change. The journal belongs to this program while it runs (a
    // lock file beside it): when another running program holds it, nothing is removed or
    // journaled here and heldElsewhere() says so.
    void begin(const QString& deckPath, const FileIdentity& base);
    // No deck to journal (none open, or one without a file); the journal, if this program
    // holds it, is removed.
    void stop();
    // Removes the journal and journals nothing until the next begin().
    void discard() { stop(); }
    // Journals nothing more but leaves the journal where it is, for the next start to offer:
    // the program ends without the user having thrown the changes away.
    void leave();
    // The last begin() found the journal held by another running program.
    bool heldElsewhere() const { return m_heldElsewhere; }
    // Whether a running program (this one included) holds the journal of the deck at this path.
    static bool InUse(const QString& deckPath);
    // Journals from here on on top of `contents` (a journal just read and replayed).
    bool resume(const QString& deckPath, const JournalFormat::Contents& contents);

    bool isActive() const { return !m_deckPath.isEmpty(); }
    QString journalPath() const { return m_journalPath; }
    // The last write that failed; journaling stops then, the program goes on.
    QString error() const { return m_error; }

    // Changes made while a Pause lives are not journaled (a replay of what is already there).
    class Pause {
      public:
        explicit Pause(RecoveryJournal& j) : m_journal(j) { ++m_journal.m_paused; }
        ~Pause() { --m_journal.m_paused; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

      private:
        RecoveryJournal& m_journal;
    };

    struct Found {
        bool exists = false;
        QString path;    // the journal file read
        QDateTime when;  // the last change written
        JournalFormat::Contents contents;
    };
    static Found Look(const QString& deckPath);
    static void Remove(const QString& deckPath);
    // Journals whose changes could not be restored and that the user kept for later: set aside
    // under these names (the first free one is used), so that a new journal of the deck does
    // not replace them. Look() reads them too, after the deck's own.
    static QString KeptPathFor(const QString& deckPath, int n);
    static constexpr int kMaxKept = 20;
    // Sets the journal that was found at `from` aside; false when no name is free or the
    // rename fails (the journal then stays where it is).
    static bool Keep(const QString& deckPath, const QString& from);

    // Makes the journal's changes on the deck (which holds the base file's lines), as far as
    // they fit; returns how many were made.
    static int Replay(Deck& deck, const std::vector<JournalFormat::Record>& records);

  signals:
    void failed(const QString& error);

  private:
    void onChanged(const DeckChange& change);
    bool openFile(const QByteArray& content);
    bool append(const char* data, qint64 n);
    char* room(qint64 n);
    bool growTo(qint64 size);
    bool fail();
    void closeFile();

    Deck& m_deck;
    QString m_deckPath;
    QString m_journalPath;
    FileIdentity m_base;
    QFile m_file;
    uchar* m_map = nullptr;
    qint64 m_mapStart = 0;
    qint64 m_mapSize = 0;
    qint64 m_used = 0;
    bool m_mapped = true;
    QByteArray m_line;
    quint32 m_crc = 0;
    int m_paused = 0;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    bool m_heldElsewhere = false;
};
