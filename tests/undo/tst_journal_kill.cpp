// A program killed with SIGKILL at a random moment while it edits a deck loses no change it
// had shown: the journal it leaves restores exactly the lines it last reported.

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "RandomEdits.h"
#include "core/document/DeckText.h"
#include "core/undo/RecoveryJournal.h"

class TestJournalKill : public QObject {
    Q_OBJECT
  private slots:
    void killedAtRandomMoments();
};

// Each run starts the helper, kills it after a random delay, and compares the SHA-1 of the deck
// restored here with the hashes the helper printed. The deck file keeps its 40 base lines as the
// common starting point for the restores.
void TestJournalKill::killedAtRandomMoments() {
    const QString helper = qEnvironmentVariable("BRIMWELL_FAKES") + QStringLiteral("/journaledits");
    QVERIFY2(QFile::exists(helper), qPrintable(helper));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("state"));
    qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    const QString deckPath = dir.filePath(QStringLiteral("KILLED.DAT"));
    const QByteArrayList base = SampleDeck(40);
    {
        // The block closes the file, which flushes its buffer, before a helper reads it.
        QFile f(deckPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(DeckText::JoinLines(base));
    }
    // The helper writes the journal and this process looks it up, so both need the same state
    // folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state);

    QRandomGenerator rng(314);
    int afterShown = 0, inBetween = 0, withEdits = 0;
    for (int run = 0; run < 200; ++run) {
        // A journal left by the run before would otherwise be mixed up with this one.
        RecoveryJournal::Remove(deckPath);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(helper, {deckPath, QString::number(run + 1)});
        QVERIFY(p.waitForStarted());
        // From its first report on it is editing: a slow start (a sanitizer build) must not use
        // up the time before the kill.
        QVERIFY(p.waitForReadyRead(10000));
        QThread::usleep(rng.bounded(60000));
        p.kill();  // SIGKILL
        QVERIFY(p.waitForFinished());
        // A helper that had ended by itself would report NormalExit, and the run would prove
        // nothing about a kill.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        // The last whole report lines.
        QByteArray lastShownHash =
            QCryptographicHash::hash(DeckText::JoinLines(base), QCryptographicHash::Sha1).toHex();
        QByteArray pendingHash;
        int shownCount = 0;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            // A SHA-1 in hex has 40 digits, so a "next" line cut short by the kill is passed over.
            if (w.size() == 3 && w[0] == "next" && w[2].size() == 40) {
                pendingHash = w[2];
            } else if (w.size() == 2 && w[0] == "shown") {
                shownCount = w[1].toInt();
                // The hash counts as shown only once its "shown" line follows; until then it stays
                // pending.
                lastShownHash = pendingHash;
                pendingHash.clear();
            }
        }
        if (shownCount > 0) ++withEdits;

        // With no journal the deck keeps the base lines, which match the hash lastShownHash starts
        // with.
        const RecoveryJournal::Found found = RecoveryJournal::Look(deckPath);
        Deck deck;
        deck.load(base);
        if (found.exists) {
            // One unreadable record is allowed, as the kill can fall in the middle of writing it.
            QVERIFY(found.contents.unreadable <= 1);
            QCOMPARE(RecoveryJournal::Replay(deck, found.contents.records),
                     int(found.contents.records.size()));
        }
        const QByteArray restored =
            QCryptographicHash::hash(deck.fileBytes(), QCryptographicHash::Sha1).toHex();
        if (restored == lastShownHash) {
            ++afterShown;
        } else {
            // After "next" with H4, "shown 4" and "next" with H5, the restore may give H4 or H5:
            // the fifth change may have reached the journal before its report. An older state
            // fails.
            QVERIFY2(!pendingHash.isEmpty() && restored == pendingHash,
                     qPrintable(QStringLiteral("run %1: the restore is not what was shown after "
                                               "%2 changes")
                                    .arg(run)
                                    .arg(shownCount)));
            ++inBetween;
        }
    }
    qInfo("%d kills after a change was shown, %d between journal and report, %d with edits",
          afterShown, inBetween, withEdits);
    QVERIFY(withEdits >= 150);  // the kills fell while it was editing
}

QTEST_GUILESS_MAIN(TestJournalKill)
#include "tst_journal_kill.moc"
