// A deck is written back with the line end its first line had when it was read; a new deck,
// or a first line with no end, gets CR LF. A save that had to take blanks out of the name says
// so once.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"
#include "core/document/Deck.h"
#include "core/document/DeckFile.h"
#include "core/document/DeckSave.h"
#include "core/document/LineEnd.h"

class TestLineEnd : public QObject {
    Q_OBJECT
  private slots:
    void writtenBackAsRead_data();
    void writtenBackAsRead();
    void newDeckGetsCrLf();
    void blankFreeNameSaidOnce_data();
    void blankFreeNameSaidOnce();
};

void TestLineEnd::writtenBackAsRead_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("saved");  // after "ZZ" was appended
    QTest::newRow("LF stays LF") << QByteArray("ID  A\nKK   B\n") << QByteArray("\n")
                                 << QByteArray("ID  A\nKK   B\nZZ\n");
    QTest::newRow("CR LF stays CR LF") << QByteArray("ID  A\r\nKK   B\r\n") << QByteArray("\r\n")
                                       << QByteArray("ID  A\r\nKK   B\r\nZZ\r\n");
    QTest::newRow("lone CR stays CR")
        << QByteArray("ID  A\rKK   B\r") << QByteArray("\r") << QByteArray("ID  A\rKK   B\rZZ\r");
    // The first line decides; later lines follow it.
    QTest::newRow("mixed: the first line's end wins")
        << QByteArray("ID  A\nKK   B\r\n") << QByteArray("\n") << QByteArray("ID  A\nKK   B\nZZ\n");
    QTest::newRow("CR at the very end of a one-line file")
        << QByteArray("ID  A\r") << QByteArray("\r") << QByteArray("ID  A\rZZ\r");
    QTest::newRow("one line without an end: CR LF")
        << QByteArray("ID  A") << QByteArray("\r\n") << QByteArray("ID  A\r\nZZ\r\n");
    QTest::newRow("empty file: CR LF")
        << QByteArray() << QByteArray("\r\n") << QByteArray("ZZ\r\n");
    QTest::newRow("empty first line, LF")
        << QByteArray("\nID  A\n") << QByteArray("\n") << QByteArray("\nID  A\nZZ\n");
}

void TestLineEnd::writtenBackAsRead() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, saved);
    QCOMPARE(LineEnd::OfFirstLine(file), lineEnd);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("deck.dat"));
    WriteBytes(path, file);
    DeckFile::ReadResult r = DeckFile::ReadDeck(path);
    QCOMPARE(r.status, DeckFile::ReadStatus::Ok);
    QCOMPARE(r.lineEnd, lineEnd);
    Deck d;
    d.load(std::move(r.lines));
    d.setLineEnd(r.lineEnd);
    d.setFileName(path);
    QVERIFY(d.insertLine(d.count(), QStringLiteral("ZZ")));
    QVERIFY(DeckSave::Save(d).ok);
    QCOMPARE(ReadBytes(path), saved);
    // The backup is the file as it was, untouched.
    QCOMPARE(ReadBytes(tmp.filePath(QStringLiteral("deck.bak"))), file);
}

void TestLineEnd::newDeckGetsCrLf() {
    Deck d;
    d.setLineEnd("\n");
    QCOMPARE(d.fileBytes(), QByteArray());
    // Another deck read into the same Deck starts from CR LF again.
    d.setLines({"ID  A"});
    QCOMPARE(d.fileBytes(), QByteArray("ID  A\r\n"));
    // Only a real line end is taken.
    d.setLineEnd("\n\n");
    d.setLineEnd(QByteArray());
    QCOMPARE(d.lineEnd(), QByteArray("\r\n"));
}

void TestLineEnd::blankFreeNameSaidOnce_data() {
    QTest::addColumn<bool>("as");         // Save As, else Save
    QTest::addColumn<QString>("name");    // the deck's name (Save) or the name given (Save As)
    QTest::addColumn<QString>("target");  // empty: no note
    QTest::newRow("save, blanks") << false << "Storm 1.dat"
                                  << "Storm_1.dat";
    QTest::newRow("save as, blanks") << true << "Storm 1.dat"
                                     << "Storm_1.dat";
    QTest::newRow("save, no blanks") << false << "Storm1.dat" << QString();
    // Only the base name counts: a folder with blanks stays as it is.
    QTest::newRow("blank in the folder only") << false << "a b/Storm.dat" << QString();
}

void TestLineEnd::blankFreeNameSaidOnce() {
    QFETCH(bool, as);
    QFETCH(QString, name);
    QFETCH(QString, target);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("a b")));
    Deck d;
    d.setLines({"ID  A", "ZZ"});
    d.setFileName(tmp.filePath(as ? QStringLiteral("deck.dat") : name));
    QSignalSpy said(&d, &Deck::renamedWithoutBlanks);
    const DeckSave::Outcome o = as ? DeckSave::SaveAs(d, tmp.filePath(name)) : DeckSave::Save(d);
    QVERIFY(o.ok);
    if (target.isEmpty()) {
        QCOMPARE(said.size(), 0);
        return;
    }
    QCOMPARE(said.size(), 1);
    QCOMPARE(said[0][0].toString(), tmp.filePath(name));
    QCOMPARE(said[0][1].toString(), tmp.filePath(target));
    // The deck now has the blank-free name: the next save says nothing more.
    d.setFileName(o.target);
    QVERIFY(DeckSave::Save(d).ok);
    QCOMPARE(said.size(), 1);
}

QTEST_GUILESS_MAIN(TestLineEnd)
#include "tst_lineend.moc"
