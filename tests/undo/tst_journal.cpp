// The recovery journal: where it lives, what it holds, and reading it back whole, cut off,
// damaged or random.

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "RandomEdits.h"
#include "core/document/Deck.h"
#include "core/document/DeckText.h"
#include "core/undo/RecoveryJournal.h"

namespace {

// A journal's lines, without the room its writer has not used yet.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    while (bytes.endsWith('\0')) bytes.chop(1);
    return bytes;
}

QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(BRIMWELL_JOURNAL_FIXTURES "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The edits the fixture old-writer.journal records, made on old-writer-base.dat.
void FixtureEdits(Deck& deck) {
    deck.replaceLine(1, QStringLiteral("KK  A1"));
    deck.insertLines(3, {QStringLiteral("* comment \u00e9\u00ff"), QString()});
    deck.removeLines(0, 1);
    deck.moveLines(3, 2, 0);
    deck.replaceLines(4, {QStringLiteral("KK  BB"), QStringLiteral("BA  22.5,,3")});
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The deck's lines after replaying a journal's bytes onto the base lines.
QByteArray Restored(const QByteArrayList& base, const JournalFormat::Contents& c, int* made) {
    Deck deck;
    deck.load(base);
    *made = RecoveryJournal::Replay(deck, c.records);
    return deck.fileBytes();
}

}  // namespace

class TestJournal : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void folderAndName();
    void writtenOnlyOnceChanged();
    void replayGivesTheLastLines();
    void resumeKeepsWhatWasRestored();
    void everyCut();
    void damagedLine_data();
    void damagedLine();
    void otherVersion();
    void earlierWritersJournal_data();
    void earlierWritersJournal();
    void writtenAsBefore();
    void randomBytes();
    void replayOntoOtherLinesStops();
    void heldByTheProgramThatRuns();
    void leftForTheNextStart();
    void folderThatCannotBeMadeIsSaid();

  private:
    QTemporaryDir m_dir;
    QString m_deckPath;
    QByteArrayList m_base;
    FileIdentity m_id;
};

void TestJournal::init() {
    QVERIFY(m_dir.isValid());
    qputenv("XDG_STATE_HOME", m_dir.filePath(QStringLiteral("state")).toLocal8Bit());
    m_deckPath = m_dir.filePath(QStringLiteral("CREEK.DAT"));
    m_base = SampleDeck(30);
    WriteAll(m_deckPath, DeckText::JoinLines(m_base));
    m_id = FileIdentity::OfFile(m_deckPath);
    QVERIFY(m_id.isValid());
    RecoveryJournal::Remove(m_deckPath);
}

void TestJournal::folderAndName() {
    const QString state = m_dir.filePath(QStringLiteral("state"));
    QCOMPARE(RecoveryJournal::Folder(), state + QStringLiteral("/brimwell"));
    const QString journal = RecoveryJournal::PathFor(m_dir.filePath(QStringLiteral("my deck.DAT")));
    QVERIFY2(QFileInfo(journal).fileName().startsWith(QStringLiteral("my_deck.DAT-")),
             qPrintable(journal));
    QCOMPARE(QFileInfo(journal).path(), state + QStringLiteral("/brimwell"));
    // One name in two folders, and a relative name for the same file.
    QVERIFY(RecoveryJournal::PathFor(QStringLiteral("/a/RUN.DAT")) !=
            RecoveryJournal::PathFor(QStringLiteral("/b/RUN.DAT")));
    QDir::setCurrent(m_dir.path());
    QCOMPARE(RecoveryJournal::PathFor(QStringLiteral("CREEK.DAT")),
             RecoveryJournal::PathFor(m_deckPath));

    qputenv("XDG_STATE_HOME", "relative/state");
    QCOMPARE(RecoveryJournal::Folder(),
             QDir::homePath() + QStringLiteral("/.local/state/brimwell"));
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(RecoveryJournal::Folder(),
             QDir::homePath() + QStringLiteral("/.local/state/brimwell"));
}

void TestJournal::writtenOnlyOnceChanged() {
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    journal.begin(m_deckPath, m_id);
    const QString path = RecoveryJournal::PathFor(m_deckPath);
    QVERIFY(!QFile::exists(path));  // opening a deck leaves no file behind
    {
        RecoveryJournal::Pause pause(journal);
        deck.replaceLine(0, QStringLiteral("ID not journaled"));
    }
    QVERIFY(!QFile::exists(path));
    deck.replaceLine(1, QStringLiteral("KK changed"));
    QVERIFY(QFile::exists(path));
    const RecoveryJournal::Found found = RecoveryJournal::Look(m_deckPath);
    QVERIFY(found.exists);
    QVERIFY(found.contents.headerOk);
    QCOMPARE(found.contents.records.size(), size_t(1));
    QCOMPARE(found.contents.deckPath, m_deckPath);
    QVERIFY(found.contents.base.sameContent(m_id));
    QCOMPARE(found.contents.base.mtimeMs, m_id.mtimeMs);
    QVERIFY(qAbs(found.when.secsTo(QDateTime::currentDateTime())) < 60);

    journal.begin(m_deckPath, m_id);  // what a save does
    QVERIFY(!QFile::exists(path));
    deck.removeLines(0, 1);
    QVERIFY(QFile::exists(path));
    journal.discard();
    QVERIFY(!QFile::exists(path));
    deck.removeLines(0, 1);
    QVERIFY(!QFile::exists(path));
}

void TestJournal::replayGivesTheLastLines() {
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    journal.begin(m_deckPath, m_id);
    QRandomGenerator rng(99);
    for (int k = 0; k < 500; ++k) RandomEdit(deck, rng);
    const RecoveryJournal::Found found = RecoveryJournal::Look(m_deckPath);
    QCOMPARE(found.contents.unreadable, 0);
    int made = 0;
    QCOMPARE(Restored(m_base, found.contents, &made), deck.fileBytes());
    QCOMPARE(made, int(found.contents.records.size()));
    QVERIFY(made >= 495);
}

void TestJournal::resumeKeepsWhatWasRestored() {
    QByteArray expected;
    {
        Deck deck;
        deck.load(m_base);
        RecoveryJournal journal(deck);
        journal.begin(m_deckPath, m_id);
        QRandomGenerator rng(5);
        for (int k = 0; k < 50; ++k) RandomEdit(deck, rng);
        // Left behind as a killed program leaves it: no stop().
        QFile::copy(journal.journalPath(), journal.journalPath() + QStringLiteral(".kept"));
    }
    const QString path = RecoveryJournal::PathFor(m_deckPath);
    QFile::rename(path + QStringLiteral(".kept"), path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    f.write("S 0 1 garbage\n");  // a damaged tail
    f.close();

    RecoveryJournal::Found found = RecoveryJournal::Look(m_deckPath);
    QCOMPARE(found.contents.unreadable, 1);
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    {
        RecoveryJournal::Pause pause(journal);
        RecoveryJournal::Replay(deck, found.contents.records);
    }
    QVERIFY(journal.resume(m_deckPath, found.contents));
    deck.insertLine(0, QStringLiteral("ID after the restore"));
    expected = deck.fileBytes();

    found = RecoveryJournal::Look(m_deckPath);
    QCOMPARE(found.contents.unreadable, 0);
    int made = 0;
    QCOMPARE(Restored(m_base, found.contents, &made), expected);
}

// A journal cut at every byte restores every change whose line is whole, and counts the one
// that was cut.
void TestJournal::everyCut() {
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    journal.begin(m_deckPath, m_id);
    QRandomGenerator rng(11);
    std::vector<QByteArray> states{deck.fileBytes()};
    for (int k = 0; k < 12; ++k) {
        RandomEdit(deck, rng);
        states.push_back(deck.fileBytes());
    }
    const QByteArray whole = ReadAll(journal.journalPath());
    const JournalFormat::Contents all = JournalFormat::Read(whole);
    QCOMPARE(all.records.size(), size_t(12));
    QVERIFY(all.headerOk);

    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        const QByteArray part = whole.left(cut);
        const JournalFormat::Contents c = JournalFormat::Read(part);
        // Lines ended so far, and whether a line without its end is still whole (cut just
        // before its line end).
        const int ended = int(part.count('\n'));
        const bool lastWhole = cut < whole.size() && whole.at(cut) == '\n';
        const int lines = ended + (lastWhole ? 1 : 0);
        const int changes = std::max(lines - 1, 0);
        QCOMPARE(c.headerOk, lines >= 1);
        QCOMPARE(int(c.records.size()), changes);
        const bool cutInside = !part.isEmpty() && !part.endsWith('\n') && !lastWhole;
        QCOMPARE(c.unreadable, cutInside && ended >= 1 ? 1 : 0);
        int made = 0;
        QCOMPARE(Restored(m_base, c, &made), states[changes]);
        QCOMPARE(made, changes);
    }
}

void TestJournal::damagedLine_data() {
    QTest::addColumn<int>("line");      // which line of the journal, 0 the header
    QTest::addColumn<int>("restored");  // changes restored
    QTest::newRow("header") << 0 << 0;
    QTest::newRow("first change") << 1 << 0;
    QTest::newRow("middle change") << 5 << 4;
    QTest::newRow("last change") << 10 << 9;
}

// One byte changed, or a line dropped: the changes before it are restored, the rest counted.
void TestJournal::damagedLine() {
    QFETCH(int, line);
    QFETCH(int, restored);
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    journal.begin(m_deckPath, m_id);
    QRandomGenerator rng(3);
    std::vector<QByteArray> states{deck.fileBytes()};
    for (int k = 0; k < 10; ++k) {
        RandomEdit(deck, rng);
        states.push_back(deck.fileBytes());
    }
    QList<QByteArray> lines = ReadAll(journal.journalPath()).split('\n');
    lines.removeLast();
    QCOMPARE(lines.size(), 11);

    QList<QByteArray> flipped = lines;
    flipped[line][2] = flipped[line][2] ^ 0x04;
    QList<QByteArray> dropped = lines;
    dropped.removeAt(line);
    for (const QList<QByteArray>& damaged : {flipped, dropped}) {
        const JournalFormat::Contents c = JournalFormat::Read(damaged.join('\n') + '\n');
        QCOMPARE(int(c.records.size()), restored);
        QCOMPARE(c.unreadable, int(damaged.size()) - 1 - restored);
        int made = 0;
        QCOMPARE(Restored(m_base, c, &made), states[restored]);
    }
}

void TestJournal::otherVersion() {
    quint32 crc = 0;
    QByteArray bytes = JournalFormat::Header(m_deckPath, m_id, crc);
    bytes.replace("JOURNAL 1 ", "JOURNAL 2 ");
    crc = JournalFormat::Crc32(bytes.constData(), bytes.lastIndexOf(' '));
    bytes = bytes.left(bytes.lastIndexOf(' ') + 1) +
            QByteArray::number(crc, 16).rightJustified(8, '0') + '\n';
    bytes += JournalFormat::Line(DeckChange::Splice(0, {}, {"KK"}), 31, crc);
    const JournalFormat::Contents c = JournalFormat::Read(bytes);
    QVERIFY(!c.headerOk);
    QCOMPARE(c.records.size(), size_t(0));
    QCOMPARE(c.unreadable, 1);
}

// A journal left by an earlier build of the program, read as it was left and with the zeros
// of a mapping's unused room behind it: every change restores.
void TestJournal::earlierWritersJournal_data() {
    QTest::addColumn<int>("zeros");
    QTest::newRow("lines only") << 0;
    QTest::newRow("unused room") << 1024 * 1024;
}

void TestJournal::earlierWritersJournal() {
    QFETCH(int, zeros);
    const QByteArray base = Fixture("old-writer-base.dat");
    const QByteArray lines = Fixture("old-writer.journal");
    QVERIFY(!base.isEmpty() && !lines.isEmpty());
    const JournalFormat::Contents c = JournalFormat::Read(lines + QByteArray(zeros, '\0'));
    QVERIFY(c.headerOk);
    QCOMPARE(c.unreadable, 0);
    QCOMPARE(c.records.size(), size_t(5));
    QVERIFY(c.base.sameContent(FileIdentity::OfBytes(base, 0)));
    Deck deck;
    deck.loadBytes(base);
    QCOMPARE(RecoveryJournal::Replay(deck, c.records), 5);
    QCOMPARE(deck.fileBytes(), Fixture("old-writer-after.dat"));
}

// The same edits journaled today give the earlier build's bytes, line for line and CRC for CRC.
void TestJournal::writtenAsBefore() {
    const QByteArray before = Fixture("old-writer.journal");
    JournalFormat::Contents header = JournalFormat::Read(before);
    QVERIFY(header.headerOk);
    header.records.clear();
    Deck deck;
    deck.loadBytes(Fixture("old-writer-base.dat"));
    RecoveryJournal journal(deck);
    QVERIFY(journal.resume(header.deckPath, header));
    FixtureEdits(deck);
    const QString path = journal.journalPath();
    // The file holds the unused room of its mapping too.
    QVERIFY(QFileInfo(path).size() > before.size());
    QCOMPARE(ReadAll(path), before);
    journal.stop();
}

void TestJournal::randomBytes() {
    QRandomGenerator rng(1234);
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    journal.begin(m_deckPath, m_id);
    for (int k = 0; k < 20; ++k) RandomEdit(deck, rng);
    const QByteArray real = ReadAll(journal.journalPath());
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        if (round % 2) {
            // Noise over a real journal: the parts before the first damage still restore.
            bytes = real;
            for (int k = 1 + rng.bounded(4); k > 0; --k)
                bytes[rng.bounded(int(bytes.size()))] = char(rng.bounded(256));
        } else {
            bytes.resize(rng.bounded(400));
            for (char& b : bytes) b = char(rng.bounded(256));
            if (round % 4 == 0) bytes.prepend("BRIMWELL-JOURNAL 1 ");
        }
        const JournalFormat::Contents c = JournalFormat::Read(bytes);
        int made = 0;
        Restored(m_base, c, &made);
        QVERIFY(made <= int(c.records.size()));
    }
}

void TestJournal::replayOntoOtherLinesStops() {
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    journal.begin(m_deckPath, m_id);
    deck.removeLines(0, 10);
    deck.replaceLine(15, QStringLiteral("KK late"));
    const RecoveryJournal::Found found = RecoveryJournal::Look(m_deckPath);
    // Onto a shorter deck: the removal fits, the replace beyond its end does not.
    int made = 0;
    Restored(m_base.mid(0, 20), found.contents, &made);
    QCOMPARE(made, 0);  // 20 - 10 lines is not the size the journal recorded
    Restored(m_base, found.contents, &made);
    QCOMPARE(made, 2);
}

// A journal belongs to the program that journals it while that program runs: another one (a
// second window on the deck) neither removes it nor writes into it; once the first is gone,
// even killed, the journal is free again.
void TestJournal::heldByTheProgramThatRuns() {
    QProcess first;
    first.start(qEnvironmentVariable("BRIMWELL_FAKES") + QStringLiteral("/journaledits"),
                {m_deckPath, QStringLiteral("7")});
    QVERIFY(first.waitForStarted());
    QVERIFY(first.waitForReadyRead(10000));
    const QString path = RecoveryJournal::PathFor(m_deckPath);
    QTRY_VERIFY(QFile::exists(path));
    QVERIFY(RecoveryJournal::InUse(m_deckPath));

    Deck deck;
    deck.load(m_base);
    RecoveryJournal second(deck);
    second.begin(m_deckPath, m_id);
    QVERIFY(second.heldElsewhere());
    QVERIFY(!second.isActive());
    QVERIFY(deck.replaceLine(0, QStringLiteral("ID  second")));
    second.stop();
    second.discard();
    QVERIFY(QFile::exists(path));
    // The first goes on writing into the file that is there.
    const qsizetype before = ReadAll(path).size();
    QTRY_VERIFY(ReadAll(path).size() > before);

    first.kill();
    QVERIFY(first.waitForFinished());
    QVERIFY(QFile::exists(path));  // what it journaled stays for a restore
    QVERIFY(!RecoveryJournal::InUse(m_deckPath));
    second.begin(m_deckPath, m_id);
    QVERIFY(!second.heldElsewhere());
    QVERIFY(second.isActive());
    QVERIFY(RecoveryJournal::InUse(m_deckPath));
}

// leave() keeps what was journaled for the next start; stop() throws it away.
void TestJournal::leftForTheNextStart() {
    const QString path = RecoveryJournal::PathFor(m_deckPath);
    for (const bool leave : {true, false}) {
        Deck deck;
        deck.load(m_base);
        RecoveryJournal journal(deck);
        journal.begin(m_deckPath, m_id);
        QVERIFY(deck.replaceLine(2, QStringLiteral("KM  changed")));
        const QByteArray shown = deck.fileBytes();
        leave ? journal.leave() : journal.stop();
        QVERIFY(!RecoveryJournal::InUse(m_deckPath));
        QCOMPARE(QFile::exists(path), leave);
        if (!leave) continue;
        // Changes after leave() are not journaled.
        QVERIFY(deck.replaceLine(3, QStringLiteral("KM  later")));
        const RecoveryJournal::Found found = RecoveryJournal::Look(m_deckPath);
        QVERIFY(found.exists);
        QCOMPARE(found.path, path);
        int made = 0;
        QCOMPARE(Restored(m_base, found.contents, &made), shown);
        QCOMPARE(made, 1);
        RecoveryJournal::Remove(m_deckPath);
    }
}

// No lock can be taken where no folder can be made: that is no other program's journal, and
// the first change says why nothing is kept.
void TestJournal::folderThatCannotBeMadeIsSaid() {
    const QString blocker = m_dir.filePath(QStringLiteral("a file"));
    WriteAll(blocker, "not a folder");
    qputenv("XDG_STATE_HOME", blocker.toLocal8Bit());
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    QSignalSpy failed(&journal, &RecoveryJournal::failed);
    journal.begin(m_deckPath, m_id);
    QVERIFY(!journal.heldElsewhere());
    QVERIFY(!RecoveryJournal::InUse(m_deckPath));
    QVERIFY(deck.replaceLine(0, QStringLiteral("ID  changed")));
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(QStringLiteral("cannot be made")),
             qPrintable(failed.at(0).at(0).toString()));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
