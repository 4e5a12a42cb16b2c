/*
 * Checks splitting a deck's bytes into lines, joining them back, and reading and writing deck
 * files on disk. The split cases run from a table, and the round trip feeds the split's result
 * straight into the join, so a byte lost in either shows up. The file tests each work in a
 * temporary folder of their own, removed when the test ends, so they share no state and can run in
 * any order. Failed writes are judged by what is left on disk as well as by the result returned.
 */
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "TestFiles.h"
#include "core/document/DeckFile.h"
#include "core/document/DeckText.h"

class TestDeckText : public QObject {
    Q_OBJECT
  private slots:
    void split_data();
    void split();
    void everyByteRoundTrips();
    void writeMakesBackupOnlyWhenComplete();
    void writeAfterStoppedSaveLeavesNoLink();
    void writeRefusesFolder();
    void writeToMissingFolderChangesNothing();
    void readStatus();
};

void TestDeckText::split_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("LF only, empty line kept")
        << QByteArray("a\n\nb\n") << QByteArrayList{"a", "", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArrayList{"a", "b"};
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{};
    QTest::newRow("one line end") << QByteArray("\r\n") << QByteArrayList{""};
    // A line end closes a line and opens none after it: the second LF closes an empty line, giving
    // two lines, not three.
    QTest::newRow("LF then LF") << QByteArray("a\n\n") << QByteArrayList{"a", ""};
    // The LF closes "a" and the CR LF closes an empty line. Taking LF CR as one end would lose
    // that blank line.
    QTest::newRow("LF before CR LF keeps the blank line")
        << QByteArray("a\n\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("trailing blanks and tabs kept")
        << QByteArray("KK  A  \t\r\n   \r\n") << QByteArrayList{"KK  A  \t", "   "};
    // The length is given because a QByteArray built from a plain literal stops at the first NUL,
    // which would leave just "a".
    QTest::newRow("NUL bytes are data")
        << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)};
}

void TestDeckText::split() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QCOMPARE(DeckText::SplitLines(bytes), lines);
}

void TestDeckText::everyByteRoundTrips() {
    QByteArray line;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') line += char(b);
    // Both lines end in CR LF because JoinLines, given no line end, writes that one; a file with
    // LF ends would not compare equal.
    const QByteArray file = line + "\r\n" + line + "\r\n";
    QCOMPARE(DeckText::JoinLines(DeckText::SplitLines(file)), file);
    // Through text and back, as an edit does.
    QStringList text;
    // Latin-1 maps each byte to the character of the same number, so 0xE9 comes back as 0xE9.
    // Decoding as UTF-8 would not keep lone bytes from 0x80 up.
    for (const QByteArray& l : DeckText::SplitLines(file)) text << QString::fromLatin1(l);
    QCOMPARE(DeckText::JoinLines(text), file);
}

void TestDeckText::writeMakesBackupOnlyWhenComplete() {
    QTemporaryDir tmp;
    const QString dat = tmp.filePath(QStringLiteral("dam.dat"));
    const QString bak = tmp.filePath(QStringLiteral("dam.bak"));
    WriteBytes(dat, "old\r\n");

    DeckFile::Result r = DeckFile::WriteDeck("new\r\n\r\n", dat, {dat});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(ReadBytes(dat), QByteArray("new\r\n\r\n"));
    QCOMPARE(ReadBytes(bak), QByteArray("old\r\n"));

    // The second write finds a dam.bak already there and must replace it: the backup holds the
    // deck as it was before the latest write.
    r = DeckFile::WriteDeck("newer\r\n", dat, {dat});
    QVERIFY(r.ok);
    QCOMPARE(ReadBytes(dat), QByteArray("newer\r\n"));
    QCOMPARE(ReadBytes(bak), QByteArray("new\r\n\r\n"));
    // No temporary file is left behind.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files).size(), 2);
}

// A save stopped right after its backup leaves the .bak as a second name of the deck.
void TestDeckText::writeAfterStoppedSaveLeavesNoLink() {
    QTemporaryDir tmp;
    const QString dat = tmp.filePath(QStringLiteral("dam.dat"));
    const QString bak = tmp.filePath(QStringLiteral("dam.bak"));
    WriteBytes(dat, "old\r\n");
    // Both names now lead to the same data, so writing into dam.dat in place would change dam.bak
    // too. The new and old contents compared below show that the two have been parted.
    std::filesystem::create_hard_link(dat.toStdString(), bak.toStdString());
    const DeckFile::Result r = DeckFile::WriteDeck("new\r\n", dat, {dat});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(ReadBytes(dat), QByteArray("new\r\n"));
    QCOMPARE(ReadBytes(bak), QByteArray("old\r\n"));
    // Hidden files are listed as well, so a leftover whose name starts with a dot would also fail
    // this.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"dam.bak", "dam.dat"}));
}

void TestDeckText::writeRefusesFolder() {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("deck.dat"));
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("deck.dat")));
    const DeckFile::Result r = DeckFile::WriteDeck("x\r\n", target, {target});
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    // The folder must neither be replaced by the file nor moved away as a backup.
    QVERIFY(QFileInfo(target).isDir());
}

void TestDeckText::writeToMissingFolderChangesNothing() {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("nowhere/deck.dat"));
    const DeckFile::Result r = DeckFile::WriteDeck("x\r\n", target, {target});
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    // An empty listing shows that the missing folder was not created and that nothing was left
    // beside it.
    QVERIFY(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestDeckText::readStatus() {
    QTemporaryDir tmp;
    QCOMPARE(DeckFile::ReadDeck(tmp.filePath(QStringLiteral("missing.dat"))).status,
             DeckFile::ReadStatus::NotFound);
    // A folder stays one: refused at once, not tried again.
    QCOMPARE(DeckFile::ReadDeck(tmp.path()).status, DeckFile::ReadStatus::Refused);
    WriteBytes(tmp.filePath(QStringLiteral("a.dat")), "ID  X\r\nZZ\r\n");
    const DeckFile::ReadResult r = DeckFile::ReadDeck(tmp.filePath(QStringLiteral("a.dat")));
    QCOMPARE(r.status, DeckFile::ReadStatus::Ok);
    QCOMPARE(r.lines, (QByteArrayList{"ID  X", "ZZ"}));
    QCOMPARE(r.mtimeMs,
             QFileInfo(tmp.filePath(QStringLiteral("a.dat"))).lastModified().toMSecsSinceEpoch());
}

QTEST_GUILESS_MAIN(TestDeckText)
#include "tst_decktext.moc"
