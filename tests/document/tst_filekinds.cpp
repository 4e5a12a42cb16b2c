// Decks and output files that are not plain files: named pipes and devices are refused with a
// message naming them and are never opened (a read would wait for ever), and a deck that is a
// symbolic link is saved through the link.

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

// POSIX, for making named pipes and for the rescuer below.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestPlatform.h"
#include "WindowControls.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/results/OutputReader.h"
#include "core/run/OutputText.h"
#include "core/util/CardUtil.h"
#include "platform/KeySender.h"
#include "ui/run/Lister.h"

namespace {

// Opens a named pipe for writing whenever someone has opened it for reading, writes a deck
// line and closes it: code that blocks on the pipe is let go (and seen), so a fault fails the
// test instead of hanging it.
class PipeRescuer {
  public:
    explicit PipeRescuer(const QString& path) : m_path(QFile::encodeName(path)) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                // Succeeds only while a reader has the pipe open.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    const char line[] = "XX  RESCUED\r\n";
                    [[maybe_unused]] const ssize_t n = ::write(fd, line, sizeof line - 1);
                    ::close(fd);
                    m_rescued = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PipeRescuer() {
        m_stop = true;
        m_thread.join();
    }
    bool rescued() const { return m_rescued; }

  private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false}, m_rescued{false};
    std::thread m_thread;
};

// Keys must go nowhere in these tests; an activation that is asked for is recorded.
struct NoKeys : KeySender {
    int asked = 0;
    bool activateWindow(const QString&, qint64) override {
        ++asked;
        return true;
    }
    bool sendKeys(const QList<KeyNotation::Key>&) override { return true; }
};

bool MakePipe(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

}  // namespace

class TestFileKinds : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void pipeOrDeviceRefused_data();
    void pipeOrDeviceRefused();
    void saveOntoPipeOrCircleRefused_data();
    void saveOntoPipeOrCircleRefused();
    void saveThroughLink_data();
    void saveThroughLink();
    void outputReadersRefusePipe();

  private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void trigger(const char* action) {
        QAction* a = m_w->findChild<QAction*>(QLatin1String(action));
        QVERIFY2(a, action);
        a->trigger();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestPlatform> m_tp;
    NoKeys m_keys;
    std::unique_ptr<Brimwell> m_w;
    QString m_startDir;
};

void TestFileKinds::init() {
    m_startDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    m_tp = std::make_unique<TestPlatform>();
    m_tp->platform.keys = &m_keys;
    m_keys.asked = 0;
    // The word processor is the recording stand-in: a start shows in its log.
    qputenv("BRIMWELL_WRITE",
            '"' + QFile::encodeName(FakesDir() + QStringLiteral("/fake_editor")) + '"');
    qputenv("FAKE_EDITOR_LOG", QFile::encodeName(path(QStringLiteral("editor.log"))));
    qunsetenv("FAKE_EDITOR_APPEND");
    m_w = std::make_unique<Brimwell>(m_tp->platform, QStringList{});
    m_w->setFileName({});
}

void TestFileKinds::cleanup() {
    QCOMPARE(m_tp->prompt.unexpected, 0);
    m_w.reset();
    QDir::setCurrent(m_startDir);
    m_tp.reset();
    m_dir.reset();
}

void TestFileKinds::pipeOrDeviceRefused_data() {
    QTest::addColumn<QString>("file");     // under the scratch folder, or absolute
    QTest::addColumn<QString>("command");  // how it is opened
    QTest::addColumn<QString>("says");

    QTest::newRow("pipe as deck") << "pipe.dat"
                                  << "open"
                                  << "named pipe";
    QTest::newRow("link to a pipe as deck") << "link.dat"
                                            << "open"
                                            << "named pipe";
    QTest::newRow("device as deck") << "/dev/null"
                                    << "open"
                                    << "device";
    QTest::newRow("pipe as output, word processor") << "pipe.out"
                                                    << "open"
                                                    << "named pipe";
    QTest::newRow("pipe as output, viewer") << "pipe.out"
                                            << "openOut"
                                            << "named pipe";
    QTest::newRow("pipe beside the deck, View Output") << "RUN.out"
                                                       << "view"
                                                       << "named pipe";
}

void TestFileKinds::pipeOrDeviceRefused() {
    QFETCH(QString, file);
    QFETCH(QString, command);
    QFETCH(QString, says);
    const QByteArray deck = "ID  KEPT\r\nZZ\r\n";
    WriteBytes(path("RUN.DAT"), deck);
    m_w->openDeck(path("RUN.DAT"));
    m_w->setFileChanged(true);
    QVERIFY(MakePipe(path("pipe.dat")));
    QVERIFY(MakePipe(path("pipe.out")));
    QVERIFY(MakePipe(path("RUN.out")));
    QVERIFY(QFile::link(path("pipe.dat"), path("link.dat")));
    const QString name = QDir::isAbsolutePath(file) ? file : path(file);
    PipeRescuer rescuers[] = {PipeRescuer(path("pipe.dat")), PipeRescuer(path("pipe.out")),
                              PipeRescuer(path("RUN.out"))};

    m_tp->prompt.answers.push_back(Prompt::Answer::Ok);
    if (command == "view") {
        m_w->ViewOutFile_Click();
    } else {
        m_tp->prompt.files.push_back(name);
        // Opening another deck asks about the unsaved changes first: No discards them.
        if (command == "open" && !name.endsWith(".out"))
            m_tp->prompt.answers.push_front(Prompt::Answer::No);
        trigger(command == "open" ? "mFileOpen" : "mFileOpenOutFile");
    }

    for (const PipeRescuer& r : rescuers) QVERIFY(!r.rescued());
    const QString shown = m_tp->prompt.shown.isEmpty() ? QString() : m_tp->prompt.shown.last().text;
    QVERIFY2(shown.contains(name) && shown.contains(says), qPrintable(shown));
    QVERIFY(m_tp->prompt.answers.empty());
    // Nothing else happened: the deck, its name and flag as they were, nothing started.
    QCOMPARE(m_w->deck().fileBytes(), deck);
    QCOMPARE(Control<QLabel>(*m_w, "DataFileName")->text(), path("RUN.DAT"));
    QVERIFY(m_w->fileChanged());
    QVERIFY(!QFileInfo::exists(path("editor.log")));
    QCOMPARE(m_keys.asked, 0);
    QVERIFY(!m_w->listerIfLoaded() || !m_w->lister()->isVisible());
}

void TestFileKinds::saveOntoPipeOrCircleRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("named pipe") << "pipe"
                                << "named pipe";
    QTest::newRow("links in a circle") << "circle"
                                       << "symbolic links";
}

// Save As onto such a name: refused, and the pipe or links stay what they were.
void TestFileKinds::saveOntoPipeOrCircleRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, says);
    const QString target = path("target.dat");
    if (kind == "pipe") {
        QVERIFY(MakePipe(target));
    } else {
        QVERIFY(QFile::link(path("other.dat"), target));
        QVERIFY(QFile::link(target, path("other.dat")));
    }
    PipeRescuer rescuer(target);
    WriteBytes(path("RUN.DAT"), "ID  NEW TEXT\r\nZZ\r\n");
    m_w->openDeck(path("RUN.DAT"));
    m_w->setFileChanged(true);
    m_tp->prompt.files.push_back(target);
    m_tp->prompt.answers.push_back(Prompt::Answer::Ok);

    trigger("mFileSaveAs");

    QVERIFY(!rescuer.rescued());
    QCOMPARE(m_tp->prompt.shown.size(), 1);
    QVERIFY2(
        m_tp->prompt.shown[0].text.contains(target) && m_tp->prompt.shown[0].text.contains(says),
        qPrintable(m_tp->prompt.shown[0].text));
    QVERIFY(m_w->fileChanged());
    QCOMPARE(Control<QLabel>(*m_w, "DataFileName")->text(), path("RUN.DAT"));
    if (kind == "pipe") {
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    } else {
        QCOMPARE(QFileInfo(target).symLinkTarget(), path("other.dat"));
        QCOMPARE(QFileInfo(path("other.dat")).symLinkTarget(), target);
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             kind == "pipe" ? 2 : 3);
}

void TestFileKinds::saveThroughLink_data() {
    QTest::addColumn<QStringList>("links");  // each a link to the next, the last to the file
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("same folder") << QStringList{"a/deck.dat"} << "a/real.dat" << true;
    QTest::newRow("another folder, relative target")
        << QStringList{"a/deck.dat"} << "b/real.dat" << true;
    QTest::newRow("two links in a row")
        << QStringList{"a/deck.dat", "c/middle.dat"} << "b/real.dat" << true;
    QTest::newRow("link to a file not yet there")
        << QStringList{"a/deck.dat"} << "b/new.dat" << false;
}

// The file the link leads to gets the new text and its backup beside it; the link stays.
void TestFileKinds::saveThroughLink() {
    QFETCH(QStringList, links);
    QFETCH(QString, file);
    QFETCH(bool, fileExists);
    for (const char* d : {"a", "b", "c"}) QVERIFY(QDir(m_dir->path()).mkpath(d));
    const QByteArray oldText = "ID  OLD\r\nZZ\r\n";
    if (fileExists) WriteBytes(path(file), oldText);
    QStringList targets;  // what each link holds: relative to its own folder
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QString next = i + 1 < links.size() ? links[i + 1] : file;
        const QString rel = QFileInfo(path(links[i])).dir().relativeFilePath(path(next));
        targets << rel;
        QVERIFY(QFile::link(rel, path(links[i])));
    }
    const QString deck = path(links[0]);
    m_w->openDeck(deck);  // without the file: an empty deck under that name
    QCOMPARE(m_w->deck().fileBytes(), fileExists ? oldText : QByteArray());
    m_w->deck().setLines({QStringLiteral("ID  NEW"), QStringLiteral("ZZ")});

    trigger("mFileSave");

    QCOMPARE(m_tp->prompt.shown.size(), 0);
    QVERIFY(!m_w->fileChanged());
    QCOMPARE(Control<QLabel>(*m_w, "DataFileName")->text(), deck);
    for (qsizetype i = 0; i < links.size(); ++i) {
        QVERIFY2(QFileInfo(path(links[i])).isSymLink(), qPrintable(links[i]));
        QCOMPARE(QFile::symLinkTarget(path(links[i])),
                 QDir::cleanPath(QFileInfo(path(links[i])).dir().absoluteFilePath(targets[i])));
        QVERIFY(!QFileInfo::exists(CardUtil::BackupName(path(links[i]))));
    }
    QCOMPARE(ReadBytes(path(file)), QByteArray("ID  NEW\r\nZZ\r\n"));
    const QString bak = CardUtil::BackupName(path(file));
    QCOMPARE(QFileInfo::exists(bak), fileExists);
    if (fileExists) QCOMPARE(ReadBytes(bak), oldText);
    // No temporary file is left in any folder.
    for (const char* d : {"a", "b", "c"}) {
        const QStringList left = QDir(path(d)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& f : left) QVERIFY2(!f.startsWith(u'.'), qPrintable(f));
    }
}

// The readers behind the Results window, the kept summary of Save and Run and --run refuse a
// pipe by name as the viewer does, without opening it.
void TestFileKinds::outputReadersRefusePipe() {
    QVERIFY(MakePipe(path("RUN.out")));
    const PipeRescuer rescuer(path("RUN.out"));
    RunOutput out;
    QString error;
    QVERIFY(!ReadRunOutputFile(path("RUN.out"), &out, &error));
    QVERIFY2(error.contains("named pipe"), qPrintable(error));
    OutputText text;
    error.clear();
    QVERIFY(!text.load(path("RUN.out"), &error));
    QVERIFY2(error.contains("named pipe"), qPrintable(error));
    QVERIFY(!rescuer.rescued());
}

QTEST_MAIN(TestFileKinds)
#include "tst_filekinds.moc"
