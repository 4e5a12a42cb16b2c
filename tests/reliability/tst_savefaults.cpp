// Saving under real faults: a folder that cannot be written (even by root), a name that is a
// folder, a full disk, a file-size limit, and a saving process killed at random moments. After
// each the data file is a whole version, the backup a whole version, the card list and the
// changed flag as they were, and the user was told.

#include <sys/resource.h>

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

#include "DeckVersions.h"
#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/document/DeckFile.h"

namespace {

bool RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool CanCreateIn(const QString& folder) {
    QFile f(folder + "/probe");
    const bool ok = f.open(QIODevice::WriteOnly);
    if (ok) f.remove();
    return ok;
}

// Hidden temporary files of saves of deck.dat.
QStringList Temps(const QString& folder) {
    return QDir(folder).entryList({".deck.dat.*"}, QDir::Files | QDir::Hidden | QDir::System);
}

QByteArray Lines(const char* tag, int n) {
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        QByteArray l = QByteArray("KK  ") + tag + QByteArray::number(i);
        d += l + QByteArray(78 - l.size(), ' ') + "\r\n";
    }
    return d;
}

// A fault set up on a folder holding a deck, undone on destruction. The folder is a tmpfs
// mount where the fault needs one.
class Fault {
  public:
    enum Kind { ReadOnlyFolder, NameIsFolder, FullDisk, FileSizeLimit };
    Fault(Kind k, QString folder) : m_kind(k), m_folder(std::move(folder)) {}
    ~Fault() { undo(); }

    // Prepares the folder before the deck is written into it; empty, or why it cannot be done.
    QString prepare() {
        if (m_kind != FullDisk) return {};
        if (!RunTool("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", m_folder}))
            return "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
        m_mounted = true;
        return {};
    }

    // Turns the fault on once the deck is open; empty, or why it cannot be done.
    QString arm() {
        switch (m_kind) {
            case ReadOnlyFolder:
                // Permission bits do not stop root: an immutable folder or a read-only mount does.
                if (RunTool("chattr", {"+i", m_folder}) && !CanCreateIn(m_folder)) {
                    m_immutable = true;
                    m_how = "chattr +i";
                    return {};
                }
                if (m_immutable || RunTool("chattr", {"-i", m_folder})) m_immutable = false;
                if (armReadOnlyMount().isEmpty()) return {};
                // Not root: the permission bits are enough.
                QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
                m_chmodded = true;
                if (!CanCreateIn(m_folder)) {
                    m_how = "chmod 500";
                    return {};
                }
                return "neither chattr +i, a read-only mount nor the permission bits stop root "
                       "here";
            case NameIsFolder: {
                const QString deck = m_folder + "/deck.dat";
                if (!QFile::rename(deck, m_folder + "/deck.dat.moved") || !QDir().mkpath(deck) ||
                    !QFile(deck + "/inside").open(QIODevice::WriteOnly))
                    return "cannot put a folder in place of the deck";
                m_how = "folder in place of the deck";
                return {};
            }
            case FullDisk:
                m_how = "1 MiB tmpfs";
                return {};
            case FileSizeLimit: {
                // Writes beyond the limit fail with EFBIG instead of raising SIGXFSZ.
                std::signal(SIGXFSZ, SIG_IGN);
                getrlimit(RLIMIT_FSIZE, &m_oldLimit);
                rlimit lim = m_oldLimit;
                lim.rlim_cur = 400 * 1024;
                if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit(RLIMIT_FSIZE) failed";
                m_limited = true;
                m_how = "RLIMIT_FSIZE 400 KiB";
                return {};
            }
        }
        return "unknown fault";
    }

    void undo() {
        if (m_immutable) m_immutable = !RunTool("chattr", {"-i", m_folder});
        if (m_chmodded)
            m_chmodded = !QFile::setPermissions(
                m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (m_limited) m_limited = setrlimit(RLIMIT_FSIZE, &m_oldLimit) != 0;
        if (m_mounted) m_mounted = !RunTool("umount", {"-l", m_folder});
        if (m_kind == NameIsFolder && QFileInfo(m_folder + "/deck.dat").isDir()) {
            QDir(m_folder + "/deck.dat").removeRecursively();
            QFile::rename(m_folder + "/deck.dat.moved", m_folder + "/deck.dat");
        }
    }
    bool needsMount() const { return m_kind == FullDisk; }
    QString how() const { return m_how; }

  private:
    QString armReadOnlyMount() {
        // A tmpfs holding a copy of the folder, remounted read-only.
        const QString copy = m_folder + ".copy";
        QDir().mkpath(copy);
        for (const QString& n : QDir(m_folder).entryList(QDir::Files))
            QFile::copy(m_folder + "/" + n, copy + "/" + n);
        if (!RunTool("mount", {"-t", "tmpfs", "-o", "size=4m", "tmpfs", m_folder}))
            return "neither chattr +i nor a read-only mount works here";
        m_mounted = true;
        for (const QString& n : QDir(copy).entryList(QDir::Files))
            QFile::copy(copy + "/" + n, m_folder + "/" + n);
        if (!RunTool("mount", {"-o", "remount,ro", m_folder}) || CanCreateIn(m_folder))
            return "cannot remount a tmpfs read-only here";
        m_how = "read-only tmpfs";
        return {};
    }

    Kind m_kind;
    QString m_folder, m_how;
    bool m_immutable = false, m_mounted = false, m_limited = false, m_chmodded = false;
    rlimit m_oldLimit{};
};

}  // namespace

class TestSaveFaults : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void faultKeepsEverything_data();
    void faultKeepsEverything();
    void killedWhileSaving();
    void staleTempsCleared();

  private:
};

void TestSaveFaults::init() {
    begin();
    openWindow();
    UseFakeHec1(path("fake.log"));
}

void TestSaveFaults::cleanup() {
    end();
}

void TestSaveFaults::faultKeepsEverything_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("command");
    const std::pair<Fault::Kind, const char*> faults[] = {
        {Fault::ReadOnlyFolder, "read-only folder"},
        {Fault::NameIsFolder, "name is a folder"},
        {Fault::FullDisk, "full disk"},
        {Fault::FileSizeLimit, "file-size limit"}};
    for (const auto& [kind, name] : faults)
        for (const char* command : {"Save", "Save As", "Save and Run", "Exit, Yes"})
            QTest::addRow("%s, %s", name, command) << int(kind) << QString(command);
}

void TestSaveFaults::faultKeepsEverything() {
    QFETCH(int, fault);
    QFETCH(QString, command);
    const QString folder = tmp->filePath("Runs");
    QVERIFY(QDir().mkpath(folder));
    Fault f(Fault::Kind(fault), folder);
    if (const QString why = f.prepare(); !why.isEmpty()) QSKIP(qPrintable(why));

    // 300 KB each on disk; the edited deck is 500 KB, more than the disk or the limit allows.
    const QByteArray old = Lines("OLD", 3800), oldBak = Lines("BAK", 3800);
    const QString deck = folder + "/deck.dat", bak = folder + "/deck.bak";
    WriteBytes(deck, old);
    WriteBytes(bak, oldBak);
    tp->prompt.files.push_back(deck);
    control<QAction>("mFileOpen")->trigger();
    QCOMPARE(w->deck().count(), 3800);
    QStringList added;
    for (int i = 0; i < 2600; ++i) added << QStringLiteral("BA  %1").arg(i).leftJustified(78);
    w->deck().insertLines(1, added);
    w->setFileChanged(true);
    const QStringList edited = w->deck().lines();
    const QByteArray wanted = w->deck().fileBytes();

    if (const QString why = f.arm(); !why.isEmpty()) QSKIP(qPrintable(why));
    tp->prompt.answers.push_back(Prompt::Answer::Ok);  // the failure's message box
    if (command == "Save") {
        control<QAction>("mFileSave")->trigger();
    } else if (command == "Save As") {
        tp->prompt.files.push_back(deck);
        control<QAction>("mFileSaveAs")->trigger();
    } else if (command == "Save and Run") {
        QTest::mouseClick(control<QPushButton>("RunHEC1"), Qt::LeftButton);
    } else {
        tp->prompt.answers.push_front(Prompt::Answer::Yes);  // "Save file first?"
        control<QAction>("mFileExit")->trigger();
    }
    QVERIFY(tp->prompt.shown.size() >= 1);
    const QString told = tp->prompt.shown.last().text;
    qInfo("fault injected by %s; told \"%s\"", qPrintable(f.how()),
          qPrintable(QString(told).replace('\n', ' ')));
    QVERIFY2(told.contains(deck) && told.contains("could not be saved"), qPrintable(told));
    const QString reason = told.section('\n', 1).trimmed();
    QVERIFY2(!reason.isEmpty() && reason != "Unknown error", "no reason given");
    QCOMPARE(tp->prompt.unexpected, 0);

    // Nothing on disk changed and nothing was lost in the window.
    if (fault == Fault::NameIsFolder)
        QVERIFY(QFileInfo::exists(deck + "/inside"));
    else
        QCOMPARE(ReadBytes(deck), old);
    QCOMPARE(ReadBytes(bak), oldBak);
    QCOMPARE(Temps(folder), QStringList());
    QCOMPARE(w->deck().lines(), edited);
    QVERIFY(w->fileChanged());
    QCOMPARE(w->fileName(), deck);
    QCOMPARE(tp->ended, 0);
    QVERIFY(!QFileInfo::exists(tmp->filePath("fake.log")));  // HEC-1 did not run
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled());

    // Once the fault is gone the same deck saves whole.
    f.undo();
    const bool fullDisk = f.needsMount();
    if (fullDisk) {
        // The tmpfs went with the fault: the deck is saved into the folder beneath it.
        QVERIFY(!QFileInfo::exists(deck));
        WriteBytes(deck, old);
        WriteBytes(bak, oldBak);
    }
    QVERIFY(w->mFileSave_Click());
    QCOMPARE(ReadBytes(deck), wanted);
    QCOMPARE(ReadBytes(bak), old);
    QVERIFY(!w->fileChanged());
}

// A process that saves large decks one version after another is killed at random moments.
// Whenever it dies, the deck is one whole version and its backup the one before it (or the
// same one, when the kill came between the backup and the final rename).
void TestSaveFaults::killedWhileSaving() {
#ifdef BRIMWELL_SANITIZED
    const int kills = 40;
#else
    const int kills = 200;
#endif
    const QString writer = FakesDir() + "/deckwriter";
    QVERIFY(QFileInfo(writer).isExecutable());
    const QString folder = tmp->filePath("Kill");
    QVERIFY(QDir().mkpath(folder));
    const QString deck = folder + "/deck.dat", bak = folder + "/deck.bak";
    QVERIFY(DeckFile::WriteDeck(DeckVersion(0), deck, {deck}).ok);

    // How long one save takes: the kills are spread over two of them.
    QProcess p;
    p.start(writer, {deck, "1", "5"});
    QVERIFY(p.waitForReadyRead(60000));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const qint64 saveUs = std::max<qint64>(timer.nsecsElapsed() / 4000, 100);

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rnd(seed);
    int saves = 0, bakSameAsDeck = 0, tempsLeft = 0, holdsLeft = 0;
    QHash<qint64, QByteArray> versions;  // the few seen lately, built once each
    auto whole = [&](qint64 n) -> const QByteArray& {
        if (!versions.contains(n)) {
            if (versions.size() > 4) versions.clear();
            versions.insert(n, DeckVersion(n));
        }
        return versions[n];
    };
    qint64 version = DeckVersionOf(ReadBytes(deck));
    QCOMPARE(version, 5);
    for (int k = 0; k < kills; ++k) {
        p.start(writer, {deck, QString::number(version + 1)});
        // Once its first save is done, the writer dies somewhere in the next two.
        QVERIFY(p.waitForReadyRead(60000));
        QThread::usleep(rnd.bounded(quint64(2 * saveUs)));
        p.kill();
        QVERIFY(p.waitForFinished(30000));

        const QByteArray now = ReadBytes(deck);
        const qint64 v = DeckVersionOf(now);
        QVERIFY2(v >= version,
                 qPrintable(QString("kill %1 (seed %2): deck is no version, or an older one")
                                .arg(k)
                                .arg(seed)));
        QVERIFY2(
            now == whole(v),
            qPrintable(
                QString("kill %1 (seed %2): version %3 is not whole").arg(k).arg(seed).arg(v)));
        const QByteArray backup = ReadBytes(bak);
        const qint64 b = DeckVersionOf(backup);
        QVERIFY2((b == v - 1 || b == v) && backup == whole(b),
                 qPrintable(QString("kill %1 (seed %2): backup holds %3 beside deck %4")
                                .arg(k)
                                .arg(seed)
                                .arg(b)
                                .arg(v)));
        saves += int(v - version);
        bakSameAsDeck += b == v;
        version = v;
        // What the kill left behind is made old, so that the next save clears it.
        for (const QString& t : Temps(folder)) {
            (t.endsWith('~') ? holdsLeft : tempsLeft)++;
            QFile tf(folder + "/" + t);
            QVERIFY(tf.open(QIODevice::ReadWrite));
            QVERIFY(tf.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                   QFileDevice::FileModificationTime));
        }
    }
    qInfo(
        "kill test (seed %u): %d SIGKILLs at random moments within two saves of a %d-byte deck "
        "(%lld us each), %d saves completed; %d kills came between the backup and the final "
        "rename; left behind: %d temporary files and %d backup links, each cleared by the next "
        "save",
        seed, kills, int(DeckVersion(0).size()), saveUs, saves, bakSameAsDeck, tempsLeft,
        holdsLeft);
    QVERIFY(saves > 0);
    // A last save, not killed, clears whatever the last kill left.
    p.start(writer, {deck, QString::number(version + 1), QString::number(version + 1)});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(Temps(folder), QStringList());
    QCOMPARE(ReadBytes(deck), DeckVersion(version + 1));
    QCOMPARE(ReadBytes(bak), DeckVersion(version));
}

// A save through the window clears old temporary files of its own deck, and only those.
void TestSaveFaults::staleTempsCleared() {
    const QString folder = tmp->path();
    const QString deck = folder + "/deck.dat";
    WriteBytes(deck, "KK  OLD\r\n");
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    auto plant = [&](const QString& name, bool aged) {
        WriteBytes(folder + "/" + name, "partial");
        QFile f(folder + "/" + name);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (aged) QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    plant(".deck.dat.AbCdEf", true);   // a killed save's temporary file
    plant(".deck.dat.GhIjKl~", true);  // a killed save's backup link
    plant(".deck.dat.MnOpQr", false);  // another instance saving right now
    plant(".deck.dat.notours", true);  // not a name a save makes
    plant(".other.dat.StUvWx", true);  // another deck's
    QVERIFY(QFile::link(folder + "/.deck.dat.notours",
                        folder + "/.deck.dat.YzAbCd"));  // a link is never followed

    tp->prompt.files.push_back(deck);
    control<QAction>("mFileOpen")->trigger();
    w->deck().replaceLine(0, "KK  NEW");
    QVERIFY(w->mFileSave_Click());
    QCOMPARE(ReadBytes(deck), QByteArray("KK  NEW\r\n"));
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.sort();
    QCOMPARE(left, (QStringList{".deck.dat.MnOpQr", ".deck.dat.YzAbCd", ".deck.dat.notours",
                                ".other.dat.StUvWx", "deck.bak", "deck.dat"}));
}

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
