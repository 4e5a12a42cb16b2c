// What a journal left behind offers when its deck is opened again: restoring onto the file as
// it is, onto its backup when the file was changed on disk, or nothing.

#include <QTemporaryDir>
#include <QtTest>

#include "RandomEdits.h"
#include "core/document/Deck.h"
#include "core/document/DeckText.h"
#include "core/undo/Recovery.h"
#include "core/undo/RecoveryJournal.h"
#include "core/undo/StepRecorder.h"
#include "core/util/CardUtil.h"

class TestRecovery : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void offers_data();
    void offers();
    void restoreIsOneStepAndJournalsOn();

  private:
    void write(const QString& path, const QByteArray& bytes);
    // Edits the deck at m_path with a journal and leaves the journal behind.
    QByteArray editAndLeave(int edits, bool onDisk = true);

    QTemporaryDir m_dir;
    QString m_path;
    QByteArrayList m_base;
};

void TestRecovery::write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestRecovery::init() {
    qputenv("XDG_STATE_HOME", m_dir.filePath(QStringLiteral("state")).toLocal8Bit());
    m_path = m_dir.filePath(QStringLiteral("RUN.DAT"));
    m_base = SampleDeck(25);
    write(m_path, DeckText::JoinLines(m_base));
    QFile::remove(CardUtil::BackupName(m_path));
    RecoveryJournal::Remove(m_path);
}

QByteArray TestRecovery::editAndLeave(int edits, bool onDisk) {
    Deck deck;
    if (onDisk)
        deck.load(m_base);
    else
        QFile::remove(m_path);
    // Never stopped: the journal stays, as a program that ends without asking leaves it.
    RecoveryJournal journal(deck);
    journal.begin(m_path, FileIdentity::OfFile(m_path));
    QRandomGenerator rng(8);
    for (int k = 0; k < edits; ++k) RandomEdit(deck, rng);
    return deck.fileBytes();
}

void TestRecovery::offers_data() {
    QTest::addColumn<int>("edits");
    QTest::addColumn<QString>("onDisk");  // what happens to the file before it is opened again
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("base");  // "deck", "backup" or ""
    QTest::newRow("nothing edited") << 0 << "" << int(Recovery::State::None) << "";
    QTest::newRow("file as it was") << 5 << "" << int(Recovery::State::Restorable) << "deck";
    QTest::newRow("file only touched")
        << 5 << "touched" << int(Recovery::State::Restorable) << "deck";
    QTest::newRow("file saved elsewhere, backup kept")
        << 5 << "backed up" << int(Recovery::State::FileChanged) << "backup";
    QTest::newRow("a new deck, still not on disk")
        << 3 << "new" << int(Recovery::State::Restorable) << "deck";
    QTest::newRow("file changed by another program")
        << 5 << "changed" << int(Recovery::State::FileChanged) << "";
}

void TestRecovery::offers() {
    QFETCH(int, edits);
    QFETCH(QString, onDisk);
    QFETCH(int, state);
    QFETCH(QString, base);
    const QByteArray shown = editAndLeave(edits, onDisk != QLatin1String("new"));
    const QByteArray original = DeckText::JoinLines(m_base);
    if (onDisk == QLatin1String("touched")) {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(1),
                              QFileDevice::FileModificationTime));
    } else if (onDisk == QLatin1String("backed up")) {
        QVERIFY(QFile::copy(m_path, CardUtil::BackupName(m_path)));
        write(m_path, original + "KK  NEW\r\n");
    } else if (onDisk == QLatin1String("changed")) {
        write(m_path, original + "KK  NEW\r\n");
    }

    const Recovery::Offer offer = Recovery::Look(m_path, FileIdentity::OfFile(m_path));
    QCOMPARE(int(offer.state), state);
    const QString expectedBase = base == QLatin1String("deck")     ? m_path
                                 : base == QLatin1String("backup") ? CardUtil::BackupName(m_path)
                                                                   : QString();
    QCOMPARE(offer.basePath, expectedBase);
    if (offer.basePath.isEmpty()) return;
    // Onto the lines of the base, the restore gives what was shown.
    QFile f(offer.basePath);
    Deck deck;
    if (f.open(QIODevice::ReadOnly)) deck.load(DeckText::SplitLines(f.readAll()));
    QCOMPARE(Recovery::Restore(deck, nullptr, QString(), offer),
             int(offer.contents.records.size()));
    QCOMPARE(deck.fileBytes(), shown);
    QVERIFY(deck.isChanged());
}

void TestRecovery::restoreIsOneStepAndJournalsOn() {
    const QByteArray shown = editAndLeave(30);
    Deck deck;
    deck.load(m_base);
    RecoveryJournal journal(deck);
    StepRecorder recorder(deck);
    QList<DeckStep> steps;
    connect(&recorder, &StepRecorder::stepRecorded, this, [&](const DeckStep& s) { steps << s; });
    const Recovery::Offer offer = Recovery::Look(m_path, FileIdentity::OfFile(m_path));
    QCOMPARE(int(offer.state), int(Recovery::State::Restorable));
    Recovery::Restore(deck, &journal, m_path, offer);
    QCOMPARE(deck.fileBytes(), shown);
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0].name(), QStringLiteral("restore"));
    {
        StepRecorder::Pause pause(recorder);
        QVERIFY(DeckSteps::Undo(deck, steps[0]));
    }
    QCOMPARE(deck.fileBytes(), DeckText::JoinLines(m_base));
    // The undo went into the journal after the restored changes: a second restore shows
    // the file's lines again.
    const Recovery::Offer again = Recovery::Look(m_path, FileIdentity::OfFile(m_path));
    Deck second;
    second.load(m_base);
    Recovery::Restore(second, nullptr, QString(), again);
    QCOMPARE(second.fileBytes(), DeckText::JoinLines(m_base));
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
