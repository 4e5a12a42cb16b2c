// Files written whole or not at all: a regular file is replaced only by a complete copy, a
// pipe is written into, and a disk that fills up leaves the old file as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "core/util/SafeWrite.h"

namespace {

const QByteArray kOld = "the old table\r\n";

// Comes to 2303 bytes: a 13-byte heading, ten rows of 22 bytes and ninety of 23. The full disk and
// pipe tests both lean on this size, so recheck them before changing the row count.
QByteArray Table() {
    QByteArray t = "deck,result\r\n";
    for (int i = 0; i < 100; ++i) t += "deck" + QByteArray::number(i) + ".dat,normal end\r\n";
    return t;
}

// Hidden names are listed too, so a temporary file left behind under a dot name would show.
// Sorting by name lets the result be compared with a literal list.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

}  // namespace

// Qt Test runs each test slot once per row of its _data slot. Every run makes its own temporary
// folder, so no row sees another's files.
class TestSafeWrite : public QObject {
    Q_OBJECT
  private slots:
    void replaces_data();
    void replaces();
    void fullDisk_data();
    void fullDisk();
    void refused_data();
    void refused();
    void intoAPipe();
};

void TestSafeWrite::replaces_data() {
    QTest::addColumn<QString>("setup");
    QTest::newRow("a new file") << "";
    QTest::newRow("an old file, its mode kept") << "old";
    QTest::newRow("through a link, which stays") << "link";
}

void TestSafeWrite::replaces() {
    QFETCH(QString, setup);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csv"), real = dir.filePath("real.csv");
    QFile::Permissions mode;
    if (setup == "old") {
        WriteBytes(path, kOld);
        QVERIFY(
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Read back rather than built from the flags set above, because Qt also reports the
        // current user's own rights and a plain comparison would fail.
        mode = QFile(path).permissions();
    }
    if (setup == "link") {
        WriteBytes(real, kOld);
        QVERIFY(QFile::link(real, path));
    }
    QString error;
    QVERIFY2(SafeWrite::WriteFile(path, Table(), &error), qPrintable(error));
    QCOMPARE(ReadBytes(path), Table());
    if (setup == "old") QCOMPARE(QFile(path).permissions(), mode);
    if (setup == "link") {
        // Replacing the link itself would leave a regular file here and the old bytes in real.csv.
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(ReadBytes(real), Table());
    }
    // Any extra entry, such as an unfinished copy, fails the row.
    QCOMPARE(Entries(dir.path()),
             setup == "link" ? QStringList({"real.csv", "t.csv"}) : QStringList{"t.csv"});
}

void TestSafeWrite::fullDisk_data() {
    QTest::addColumn<bool>("old");
    QTest::newRow("an old file stays") << true;
    QTest::newRow("no file is made") << false;
}

// The table is larger than the disk has room for; the part that fits is buffered, so the
// failure shows only when it is flushed.
void TestSafeWrite::fullDisk() {
    QFETCH(bool, old);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csv");
    if (old) WriteBytes(path, kOld);
    QString error;
    bool written = true;
    {
        FileSizeLimit full(256);
        // A failed check returns from the test at once, so the write is never tried without the
        // limit.
        QVERIFY(full.set());
        written = SafeWrite::WriteFile(path, Table(), &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.contains("too large"), qPrintable(error));
    QCOMPARE(Entries(dir.path()), old ? QStringList{"t.csv"} : QStringList{});
    if (old) QCOMPARE(ReadBytes(path), kOld);
}

void TestSafeWrite::refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("a folder") << "folder"
                              << "It is a folder";
    QTest::newRow("in a missing folder") << "missing/t.csv"
                                         << "there is no folder";
}

void TestSafeWrite::refused() {
    QFETCH(QString, name);
    QFETCH(QString, why);
    QTemporaryDir dir;
    // Serves as the target of the first row and as the one entry expected at the end of both.
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const SafeWrite::Target t = SafeWrite::Examine(dir.filePath(name));
    QCOMPARE(t.kind, SafeWrite::Kind::Refused);
    QVERIFY2(t.why.contains(why), qPrintable(t.why));
    QString error;
    QVERIFY(!SafeWrite::WriteFile(dir.filePath(name), Table(), &error));
    // Examine and WriteFile must give the same reason, word for word.
    QCOMPARE(error, t.why);
    QCOMPARE(Entries(dir.path()), QStringList{"folder"});
}

void TestSafeWrite::intoAPipe() {
    QTemporaryDir dir;
    const QString path = dir.filePath("fifo");
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    QCOMPARE(SafeWrite::Examine(path).kind, SafeWrite::Kind::Stream);
    // Opened before the write, in the same thread: without O_NONBLOCK this open would wait for a
    // writer, and a blocking writer's open would wait for a reader.
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const QByteArray table = Table();  // fits in a pipe's buffer
    QString error;
    QVERIFY2(SafeWrite::WriteFile(path, table, &error), qPrintable(error));
    // The 16 spare bytes let surplus output show up as a longer result.
    QByteArray got(table.size() + 16, '\0');
    const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
    ::close(reader);
    QCOMPARE(got.left(qsizetype(n)), table);
    struct stat st {};
    // Checks that the pipe is still there and was not swapped for a regular file.
    QCOMPARE(::lstat(name.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
