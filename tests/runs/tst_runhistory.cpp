// The run history on disk: what a kept run holds and reads back, compression, the limits, the
// folders of decks with awkward or shared names, the output a run replaces, and a write that
// fails leaving nothing behind.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"
#include "core/runs/Gzip.h"
#include "core/runs/RunStore.h"

namespace {

// A run of the deck with an output of this text.
RunToKeep Run(const QString& deck, const QString& output, const QDateTime& time,
              RunStatus status = RunStatus::Normal) {
    RunToKeep r;
    r.deckPath = deck;
    r.time = time;
    r.status = status;
    r.deck = QByteArray("ID  DECK\r\nZZ\r\n");
    r.outputFile = output;
    return r;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestRunHistory : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void gzipReadsBack_data();
    void gzipReadsBack();
    void keptRunReadsBack();
    void limits_data();
    void limits();
    void decksKeepTheirOwnRuns();
    void earlierOutputKeptOnce();
    void failedWriteKeepsNothing();
    void rootFollowsXdg();
    void keptInBackground();

  private:
    QString path(const QString& name) const { return m_tmp->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root;
    QDateTime m_t0 = QDateTime(QDate(2026, 3, 4), QTime(14, 2, 7));
};

void TestRunHistory::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_root = path("history");
}

void TestRunHistory::gzipReadsBack_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("every byte value") << [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i) b += char(i);
        return b;
    }();
    // Larger than one chunk of the compressor, so it runs through several.
    QTest::newRow("an output's blanks and digits")
        << QByteArray("   1 JAN 1200   1      .00      .00     812.\r\n").repeated(40000);
}

void TestRunHistory::gzipReadsBack() {
    QFETCH(QByteArray, bytes);
    QString error;
    WriteBytes(path("plain"), bytes);
    QVERIFY2(Gzip::CompressFile(path("plain"), path("file.gz"), &error), qPrintable(error));
    QVERIFY(Gzip::CompressBytes(bytes, path("bytes.gz"), &error));
    QCOMPARE(Gzip::ReadFile(path("file.gz")), std::optional<QByteArray>(bytes));
    QCOMPARE(Gzip::ReadFile(path("bytes.gz")), std::optional<QByteArray>(bytes));
    // A file that is not compressed reads as it stands.
    QCOMPARE(Gzip::ReadFile(path("plain")), std::optional<QByteArray>(bytes));
    if (bytes.size() > 100000) QVERIFY(QFileInfo(path("file.gz")).size() < bytes.size() / 10);
    // Cut short, it is said to be damaged rather than read in part.
    const QByteArray gz = ReadBytes(path("file.gz"));
    WriteBytes(path("cut.gz"), gz.left(gz.size() - 5));
    QVERIFY(!Gzip::ReadFile(path("cut.gz"), &error));
    QVERIFY2(error.contains("damaged"), qPrintable(error));
}

void TestRunHistory::keptRunReadsBack() {
    RunStore history(m_root);
    const QString deck = path("Dam.dat");
    const QByteArray output = "output text\r\n   SUB1  812.\r\n";
    WriteBytes(path("Dam.out"), output);
    WriteBytes(path("Dam.dss"), QByteArray("\x00\x01zz", 4));
    RunToKeep r = Run(deck, path("Dam.out"), m_t0, RunStatus::Failed);
    r.exitCode = 3;
    r.runner = "wine";
    r.checkSummary = "1 error";
    r.dssFile = path("Dam.dss");
    r.console = QByteArray("ERROR: PB\n");
    KeptRun kept;
    QString error;
    QVERIFY2(history.keep(r, &kept, &error), qPrintable(error));

    const std::vector<KeptRun> runs = history.runs(deck);
    QCOMPARE(runs.size(), size_t(1));
    const KeptRun& k = runs[0];
    QCOMPARE(k.id, kept.id);
    QCOMPARE(k.time, m_t0);
    QCOMPARE(k.status, RunStatus::Failed);
    QCOMPARE(k.exitCode, std::optional<int>(3));
    QCOMPARE(k.runner, QString("wine"));
    QCOMPARE(k.checkSummary, QString("1 error"));
    QCOMPARE(k.deckPath, deck);
    QVERIFY(k.hasDeck && k.hasOutput && k.hasDss && k.hasConsole);
    QCOMPARE(RunStore::ReadOutput(k), std::optional<QByteArray>(output));
    QCOMPARE(RunStore::ReadDeck(k), r.deck);
    QCOMPARE(RunStore::ReadConsole(k), r.console);
    QCOMPARE(ReadBytes(k.dssFile()), QByteArray("\x00\x01zz", 4));
    // The texts are stored compressed, not as they are.
    QVERIFY(ReadBytes(k.outputFile()) != output);
    // The deck's folder is under the root, named after the deck.
    QVERIFY(k.folder.startsWith(m_root + "/Dam.dat-"));
    // The outputs beside the deck stay.
    QCOMPARE(ReadBytes(path("Dam.out")), output);
}

void TestRunHistory::limits_data() {
    QTest::addColumn<int>("maxRuns");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("outputBytes");
    QTest::addColumn<int>("kept");
    QTest::newRow("count: the oldest go") << 3 << qint64(1) << 0 << 3;
    QTest::newRow("count of one") << 1 << qint64(1) << 0 << 1;
    // Random bytes do not compress: each run takes a little over 20 kB.
    QTest::newRow("bytes: the oldest go") << 50 << qint64(70000) << 20000 << 3;
    QTest::newRow("one run over the size stays") << 50 << qint64(1000) << 20000 << 1;
}

void TestRunHistory::limits() {
    QFETCH(int, maxRuns);
    QFETCH(qint64, maxBytes);
    QFETCH(int, outputBytes);
    QFETCH(int, kept);
    RunStore::Limits limits;
    limits.maxRuns = maxRuns;
    limits.maxBytes = outputBytes ? maxBytes : limits.maxBytes;
    RunStore history(m_root, limits);
    const QString deck = path("Dam.dat");
    for (int i = 0; i < 6; ++i) {
        QByteArray bytes = QByteArray::number(i);
        for (int k = 0; k < outputBytes; ++k) bytes += char(std::rand());
        WriteBytes(path("Dam.out"), bytes);
        QString error;
        QVERIFY2(history.keep(Run(deck, path("Dam.out"), m_t0.addSecs(60 * i)), nullptr, &error),
                 qPrintable(error));
    }
    const std::vector<KeptRun> runs = history.runs(deck);
    QCOMPARE(int(runs.size()), kept);
    // Newest first, and the newest ones are those left.
    for (int i = 0; i < kept; ++i) {
        QCOMPARE(runs[size_t(i)].time, m_t0.addSecs(60 * (5 - i)));
        QVERIFY(RunStore::ReadOutput(runs[size_t(i)])->startsWith(QByteArray::number(5 - i)));
    }
}

void TestRunHistory::decksKeepTheirOwnRuns() {
    RunStore history(m_root);
    QVERIFY(QDir().mkpath(path("one")) && QDir().mkpath(path("two")) &&
            QDir().mkpath(path("with blanks")));
    const QStringList decks = {path("one/Dam.dat"), path("two/Dam.dat"),
                               path("with blanks/Dam 1.dat"), path("one/Dam 1.dat"),
                               path("one/Renamed.dat")};
    WriteBytes(path("out"), "x");
    // Each deck a different number of runs, all at the same moment.
    for (int d = 0; d < decks.size(); ++d)
        for (int i = 0; i <= d; ++i)
            QVERIFY(history.keep(Run(decks[d], path("out"), m_t0), nullptr, nullptr));
    QSet<QString> folders;
    for (int d = 0; d < decks.size(); ++d) {
        const std::vector<KeptRun> runs = history.runs(decks[d]);
        QCOMPARE(int(runs.size()), d + 1);
        for (const KeptRun& r : runs) QCOMPARE(r.deckPath, decks[d]);
        // Two runs in one millisecond get folders of their own.
        QSet<QString> ids;
        for (const KeptRun& r : runs) ids.insert(r.id);
        QCOMPARE(int(ids.size()), d + 1);
        folders.insert(RunStore::FolderFor(decks[d], m_root));
    }
    QCOMPARE(int(folders.size()), int(decks.size()));
    // A deck renamed (Save As) starts a history of its own; the old name keeps its runs.
    QVERIFY(history.runs(path("one/Renamed again.dat")).empty());
    QCOMPARE(history.runs(decks[4]).size(), size_t(5));
}

void TestRunHistory::earlierOutputKeptOnce() {
    RunStore history(m_root);
    const QString deck = path("Dam.dat");
    KeptRun kept;
    QString error;
    // No output beside the deck: nothing to keep.
    QVERIFY(history.keepEarlierOutput(deck, path("Dam.out"), path("Dam.dss"), &kept, &error));
    QVERIFY(history.runs(deck).empty());

    WriteBytes(path("Dam.out"), "made elsewhere");
    QVERIFY(history.keepEarlierOutput(deck, path("Dam.out"), path("Dam.dss"), &kept, &error));
    QCOMPARE(kept.status, RunStatus::Earlier);
    QCOMPARE(kept.time, QFileInfo(path("Dam.out")).lastModified());
    // Already there: not kept twice.
    KeptRun again;
    QVERIFY(history.keepEarlierOutput(deck, path("Dam.out"), path("Dam.dss"), &again, &error));
    QCOMPARE(again.id, kept.id);
    QCOMPARE(history.runs(deck).size(), size_t(1));
    // A run that kept its output counts as holding it.
    WriteBytes(path("Dam.out"), "a run's output");
    QVERIFY(
        history.keep(Run(deck, path("Dam.out"), QDateTime::currentDateTime()), nullptr, &error));
    QVERIFY(history.keepEarlierOutput(deck, path("Dam.out"), path("Dam.dss"), &again, &error));
    QCOMPARE(history.runs(deck).size(), size_t(2));
    QCOMPARE(again.status, RunStatus::Normal);
    // Changed since (another size): kept as an earlier output.
    WriteBytes(path("Dam.out"), "changed by hand afterwards");
    QVERIFY(history.keepEarlierOutput(deck, path("Dam.out"), path("Dam.dss"), &again, &error));
    QCOMPARE(history.runs(deck).size(), size_t(3));
    QCOMPARE(RunStore::ReadOutput(history.runs(deck)[0]),
             std::optional<QByteArray>("changed by hand afterwards"));
}

void TestRunHistory::failedWriteKeepsNothing() {
    RunStore history(m_root);
    const QString deck = path("Dam.dat");
    WriteBytes(path("Dam.out"), "good");
    QVERIFY(history.keep(Run(deck, path("Dam.out"), m_t0), nullptr, nullptr));
    const QStringList before = Entries(RunStore::FolderFor(deck, m_root));
    // A file that exists but cannot be read: the write fails after the run's folder was begun.
    RunToKeep bad = Run(deck, "/proc/self/mem", m_t0.addSecs(60));
    QString error;
    QVERIFY(!history.keep(bad, nullptr, &error));
    QVERIFY2(error.contains("/proc/self/mem"), qPrintable(error));
    QCOMPARE(Entries(RunStore::FolderFor(deck, m_root)), before);
    // A root that cannot be made.
    WriteBytes(path("file"), "x");
    RunStore blocked(path("file/history"));
    QVERIFY(!blocked.keep(Run(deck, path("Dam.out"), m_t0), nullptr, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(blocked.runs(deck).empty());
}

void TestRunHistory::rootFollowsXdg() {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/somewhere/data");
    QCOMPARE(RunStore::Root(), QString("/somewhere/data/brimwell/runs"));
    // The rules ignore a relative path.
    qputenv("XDG_DATA_HOME", "relative");
    QCOMPARE(RunStore::Root(), QDir::homePath() + "/.local/share/brimwell/runs");
    qputenv("XDG_DATA_HOME", saved);
}

// The output compressed on a thread of its own: deleted beside the deck at once (the next
// run's first step), it is kept all the same; listing waits for it; a failure there keeps
// nothing and is said once.
void TestRunHistory::keptInBackground() {
    RunStore history(m_root);
    const QString deck = path("Dam.dat");
    const QByteArray output = QByteArray("   1 JAN 1200   1      .00     812.\r\n").repeated(50000);
    WriteBytes(path("Dam.out"), output);
    WriteBytes(path("Dam.dss"), "dss");
    RunToKeep r = Run(deck, path("Dam.out"), m_t0);
    r.dssFile = path("Dam.dss");
    KeptRun begun;
    QString error;
    QVERIFY2(history.keepInBackground(r, &begun, &error), qPrintable(error));
    QVERIFY(QFile::remove(path("Dam.out")) && QFile::remove(path("Dam.dss")));
    QCOMPARE(begun.time, m_t0);
    const std::vector<KeptRun> runs = history.runs(deck);
    QCOMPARE(runs.size(), size_t(1));
    QCOMPARE(runs[0].id, begun.id);
    QCOMPARE(RunStore::ReadOutput(runs[0]), std::optional<QByteArray>(output));
    QCOMPARE(ReadBytes(runs[0].dssFile()), QByteArray("dss"));
    QCOMPARE(history.takeBackgroundError(deck), QString());

    // Opened, but unreadable: the failure comes afterwards, and leaves nothing behind.
    const QStringList before = Entries(RunStore::FolderFor(deck, m_root));
    QVERIFY(
        history.keepInBackground(Run(deck, "/proc/self/mem", m_t0.addSecs(60)), nullptr, &error));
    const QString failed = history.takeBackgroundError(deck);
    QVERIFY2(failed.contains("/proc/self/mem"), qPrintable(failed));
    QCOMPARE(history.takeBackgroundError(deck), QString());  // said once
    QCOMPARE(Entries(RunStore::FolderFor(deck, m_root)), before);
}

QTEST_GUILESS_MAIN(TestRunHistory)
#include "tst_runhistory.moc"
