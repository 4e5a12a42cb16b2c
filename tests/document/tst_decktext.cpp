#include <QTemporaryDir>
#include <QtTest>

#include "TestPlatform.h"
#include "document/DeckFile.h"
#include "document/DeckText.h"

class TestDeckText : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void everyByteRoundTrips();
    void writeMakesBackupOnlyWhenComplete();
    void writeRefusesFolder();
    void writeToMissingFolderChangesNothing();
    void readStatus();
};

void TestDeckText::split_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF only, empty line kept") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb") << QStringList{"a", "b"};
    QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("LF then LF") << QByteArray("a\n\n") << QStringList{"a", ""};
    QTest::newRow("LF before CR LF keeps the blank line") << QByteArray("a\n\r\nb")
                                                           << QStringList{"a", "", "b"};
    QTest::newRow("trailing blanks and tabs kept") << QByteArray("KK  A  \t\r\n   \r\n")
                                                    << QStringList{"KK  A  \t", "   "};
    QTest::newRow("NUL bytes are data") << QByteArray("a\0b\r\n", 5)
                                        << QStringList{QString::fromLatin1("a\0b", 3)};
}

void TestDeckText::split() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(DeckText::SplitLines(bytes), lines);
}

void TestDeckText::everyByteRoundTrips() {
    QByteArray line;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') line += char(b);
    const QByteArray file = line + "\r\n" + line + "\r\n";
    QCOMPARE(DeckText::JoinLines(DeckText::SplitLines(file)), file);
}

void TestDeckText::writeMakesBackupOnlyWhenComplete() {
    QTemporaryDir tmp;
    const QString dat = tmp.filePath(QStringLiteral("dam.dat"));
    const QString bak = tmp.filePath(QStringLiteral("dam.bak"));
    WriteBytes(dat, "old\r\n");

    DeckFile::Result r = DeckFile::WriteDeck({"new", ""}, dat, {dat});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(ReadBytes(dat), QByteArray("new\r\n\r\n"));
    QCOMPARE(ReadBytes(bak), QByteArray("old\r\n"));

    r = DeckFile::WriteDeck({"newer"}, dat, {dat});
    QVERIFY(r.ok);
    QCOMPARE(ReadBytes(dat), QByteArray("newer\r\n"));
    QCOMPARE(ReadBytes(bak), QByteArray("new\r\n\r\n"));
    // No temporary file is left behind.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files).size(), 2);
}

void TestDeckText::writeRefusesFolder() {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("deck.dat"));
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("deck.dat")));
    const DeckFile::Result r = DeckFile::WriteDeck({"x"}, target, {target});
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(QFileInfo(target).isDir());
}

void TestDeckText::writeToMissingFolderChangesNothing() {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("nowhere/deck.dat"));
    const DeckFile::Result r = DeckFile::WriteDeck({"x"}, target, {target});
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestDeckText::readStatus() {
    QTemporaryDir tmp;
    QCOMPARE(DeckFile::ReadDeck(tmp.filePath(QStringLiteral("missing.dat"))).status,
             DeckFile::ReadStatus::NotFound);
    QCOMPARE(DeckFile::ReadDeck(tmp.path()).status, DeckFile::ReadStatus::Failed);
    WriteBytes(tmp.filePath(QStringLiteral("a.dat")), "ID  X\r\nZZ\r\n");
    const DeckFile::ReadResult r = DeckFile::ReadDeck(tmp.filePath(QStringLiteral("a.dat")));
    QCOMPARE(r.status, DeckFile::ReadStatus::Ok);
    QCOMPARE(r.lines, (QStringList{"ID  X", "ZZ"}));
}

QTEST_GUILESS_MAIN(TestDeckText)
#include "tst_decktext.moc"
