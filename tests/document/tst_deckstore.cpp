// The deck's store of lines: a file's bytes read whole and split where the text rules split
// them, every byte value kept, edits kept apart from the file's buffer and written back in
// place by a save, and memory that follows the deck rather than its history.

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include "core/document/Deck.h"
#include "core/document/DeckSave.h"
#include "core/document/DeckText.h"
#include "core/document/LineEnd.h"
#include "core/undo/JournalFormat.h"

class TestDeckStore : public QObject {
    Q_OBJECT
  private slots:
    void loadsFileBytes_data();
    void loadsFileBytes();
    void everyByteValue();
    void editsMatchAPlainList();
    void memoryFollowsTheDeck();
    void reloadFromBytes();
    void saveHashesWhatItWrote();
};

namespace {

QByteArray AllBytesLine() {
    QByteArray out;
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n') out += char(c);
    return out;
}

QByteArrayList LinesOf(const Deck& deck) {
    QByteArrayList out;
    for (int i = 0; i < deck.count(); ++i) out << deck.lineView(i).toByteArray();
    return out;
}

}  // namespace

void TestDeckStore::loadsFileBytes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("lines");
    // A save writes the very bytes read; each line with the first line's end.
    QTest::addColumn<bool>("savedAsRead");
    QTest::newRow("CR LF") << QByteArray("ID  A\r\nZZ\r\n") << QByteArrayList{"ID  A", "ZZ"}
                           << true;
    QTest::newRow("LF only") << QByteArray("ID  A\n\nZZ\n") << QByteArrayList{"ID  A", "", "ZZ"}
                             << true;
    QTest::newRow("no last line end")
        << QByteArray("ID\r\nZZ") << QByteArrayList{"ID", "ZZ"} << false;
    QTest::newRow("lone CR") << QByteArray("a\rb\r\r\n") << QByteArrayList{"a", "b", ""} << false;
    QTest::newRow("CR at the end") << QByteArray("a\r") << QByteArrayList{"a"} << true;
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb\r\n") << QByteArrayList{"a", "", "b"}
                              << false;
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QByteArrayList{"a", "b", "c", "d"}
                           << false;
    // Far enough into the file that the line ends are counted sixteen bytes at a time.
    QTest::newRow("lone CR far in")
        << QByteArray(QByteArray(40, 'a') + "\r\n" + QByteArray(37, 'b') + "\r" +
                      QByteArray(300, 'c') + "\r\n")
        << QByteArrayList{QByteArray(40, 'a'), QByteArray(37, 'b'), QByteArray(300, 'c')} << false;
    QTest::newRow("empty") << QByteArray() << QByteArrayList{} << true;
    QTest::newRow("one line end") << QByteArray("\r\n") << QByteArrayList{""} << true;
    QTest::newRow("NUL and tab") << QByteArray("a\0b\t\r\n", 6)
                                 << QByteArrayList{QByteArray("a\0b\t", 4)} << true;
}

void TestDeckStore::loadsFileBytes() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, lines);
    QFETCH(bool, savedAsRead);
    QCOMPARE(DeckText::SplitLines(file), lines);
    Deck deck;
    QSignalSpy reset(&deck, &Deck::reset);
    QVERIFY(deck.loadBytes(file));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(LinesOf(deck), lines);
    const QByteArray saved = deck.fileBytes();
    QCOMPARE(saved, DeckText::JoinLines(lines, LineEnd::OfFirstLine(file)));
    QCOMPARE(saved == file, savedAsRead);
    QVERIFY(!deck.isChanged());
}

void TestDeckStore::everyByteValue() {
    const QByteArray line = AllBytesLine();
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        Deck deck;
        deck.loadBytes(line + end + line);  // the last line without an end
        QCOMPARE(deck.count(), 2);
        QCOMPARE(deck.lineBytes(0), line);
        QCOMPARE(deck.lineBytes(1), line);
        QCOMPARE(deck.line(1).toLatin1(), line);
        QCOMPARE(deck.fileBytes(), line + end + line + end);  // the first line's end
        // The text a window shows, written back, is no change.
        QVERIFY(!deck.replaceLines(0, deck.lines()));
        // Written through text, a line beyond ASCII is stored and saved as it was.
        QVERIFY(deck.replaceLine(1, QString::fromLatin1(line + "x")));
        QCOMPARE(deck.fileBytes(), line + end + line + "x" + end);
    }
}

// Random changes of every kind, the same ones on a plain list: the lines, a save's bytes and
// each announced change agree after every one. Long lines make the store of written lines
// outgrow the file now and then, so it is written back into one buffer in between.
void TestDeckStore::editsMatchAPlainList() {
    QRandomGenerator rng(27);
    QByteArray file;
    for (int i = 0; i < 300; ++i)
        file += "KK  S" + QByteArray::number(i) + (i % 7 != 3 ? "\r\n" : "\n");
    Deck deck;
    deck.loadBytes(file);
    QByteArrayList mirror = DeckText::SplitLines(file);
    int changes = 0;
    connect(&deck, &Deck::changed, this, [&](const DeckChange&) { ++changes; });
    const auto text = [&](int k) {
        QByteArray t = "BA  " + QByteArray::number(rng.bounded(1000)) + char(0xA0 + k % 0x5F);
        if (rng.bounded(10) == 0) t += QByteArray(20000 + rng.bounded(5000), 'x');
        return t;
    };
    for (int step = 0; step < 1500; ++step) {
        const int n = int(mirror.size());
        const int at = n ? rng.bounded(n) : 0;
        const int span = n ? 1 + rng.bounded(std::min(4, n - at)) : 0;
        switch (n ? rng.bounded(5) : 1) {
            case 0: {
                const QByteArray t = text(step);
                const bool same = mirror[at] == t;
                QCOMPARE(deck.replaceLine(at, QString::fromLatin1(t)), !same);
                mirror[at] = t;
                break;
            }
            case 1: {
                QStringList add;
                for (int k = 1 + rng.bounded(3); k > 0; --k) add << QString::fromLatin1(text(k));
                const int where = rng.bounded(n + 1);
                QVERIFY(deck.insertLines(where, add));
                for (int k = 0; k < add.size(); ++k) mirror.insert(where + k, add[k].toLatin1());
                break;
            }
            case 2:
                QVERIFY(deck.removeLines(at, span));
                mirror.remove(at, span);
                break;
            case 3: {
                const int to = rng.bounded(n - span + 1);
                QCOMPARE(deck.moveLines(at, span, to), to != at);
                const QByteArrayList moved = mirror.mid(at, span);
                mirror.remove(at, span);
                for (int k = 0; k < span; ++k) mirror.insert(to + k, moved[k]);
                break;
            }
            default: {
                // A reload of a file with one line more.
                QByteArrayList next = mirror;
                next.insert(rng.bounded(n + 1), text(step));
                QVERIFY(deck.replaceAllBytes(DeckText::JoinLines(next)));
                mirror = next;
                break;
            }
        }
        QCOMPARE(deck.count(), mirror.size());
        if (step % 50 == 0 || step > 1490) {
            QCOMPARE(LinesOf(deck), mirror);
            QCOMPARE(deck.fileBytes(), DeckText::JoinLines(mirror));
        }
    }
    QVERIFY(changes > 1400);
    // After all that, what the deck holds is the deck's size, not the history's.
    const qsizetype size = DeckText::JoinLines(mirror).size();
    QVERIFY2(deck.heldBytes() <= 3 * size + 16 * mirror.size() + (2 << 20),
             qPrintable(QStringLiteral("%1 bytes held for %2").arg(deck.heldBytes()).arg(size)));
}

// The file's bytes once and 16 bytes a line at most, for short lines and long, and still so
// after many edits of the same line.
void TestDeckStore::memoryFollowsTheDeck() {
    for (const int width : {0, 3, 28, 200}) {
        QByteArray file;
        const int lines = 100000;
        for (int i = 0; i < lines; ++i) file += QByteArray(width, 'a' + i % 26) + "\r\n";
        Deck deck;
        deck.loadBytes(file);
        QCOMPARE(deck.count(), lines);
        const qsizetype bound = 2 * file.size() + 16 * qsizetype(lines);
        QVERIFY2(
            deck.heldBytes() <= bound,
            qPrintable(
                QStringLiteral("width %1: %2 > %3").arg(width).arg(deck.heldBytes()).arg(bound)));
        // 10 MB written to one line over and over.
        const QString edit = QStringLiteral("KK  %1").arg(QString(5000, u'b'));
        for (int k = 0; k < 2000; ++k) deck.replaceLine(lines / 2, edit + QString::number(k));
        QVERIFY2(deck.heldBytes() <= bound + (3 << 20),
                 qPrintable(QStringLiteral("width %1 after edits: %2 > %3")
                                .arg(width)
                                .arg(deck.heldBytes())
                                .arg(bound)));
        QCOMPARE(deck.lineBytes(lines / 2), (edit + QStringLiteral("1999")).toLatin1());
        QCOMPARE(deck.lineBytes(lines / 2 + 1), QByteArray(width, 'a' + (lines / 2 + 1) % 26));
    }
}

void TestDeckStore::reloadFromBytes() {
    Deck deck;
    deck.loadBytes("ID  A\r\nKK  B\r\nBA  1\r\nZZ\r\n");
    QList<DeckChange> seen;
    connect(&deck, &Deck::changed, this, [&](const DeckChange& c) { seen << c; });
    // LF line ends and one line changed: the lines between are the change, nothing else.
    QVERIFY(deck.replaceAllBytes("ID  A\nKK  B\nBA  2\nZZ"));
    QCOMPARE(seen, (QList<DeckChange>{DeckChange::Splice(2, {"BA  1"}, {"BA  2"})}));
    QVERIFY(!deck.replaceAllBytes("ID  A\r\nKK  B\r\nBA  2\r\nZZ\r\n"));
    QCOMPARE(seen.size(), 1);
    QVERIFY(deck.replaceAllBytes(QByteArray()));
    QCOMPARE(deck.count(), 0);
    QCOMPARE(deck.fileBytes(), QByteArray());
}

// The journal names a saved file by its size, time and SHA-1; a save gives them from what it
// wrote, and they are the file's as read back.
void TestDeckStore::saveHashesWhatItWrote() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SAVED.DAT"));
    Deck deck;
    QByteArray file;
    for (int i = 0; i < 50000; ++i) file += "KK  S" + QByteArray::number(i) + "\n";
    deck.loadBytes(file);
    deck.replaceLine(7, QString::fromLatin1("KM  \xe9t\xe9"));
    deck.setFileName(path);
    QSignalSpy saved(&deck, &Deck::saved);
    QVERIFY(DeckSave::Save(deck).ok);
    QCOMPARE(saved.count(), 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    QCOMPARE(written, deck.fileBytes());
    const Deck::Written& w = deck.lastWritten();
    QCOMPARE(w.path, path);
    QCOMPARE(w.size, written.size());
    QCOMPARE(w.sha1, QCryptographicHash::hash(written, QCryptographicHash::Sha1));
    const FileIdentity fromSave = FileIdentity::OfSaved(deck, path);
    const FileIdentity fromDisk = FileIdentity::OfFile(path);
    QVERIFY(fromSave.isValid());
    QVERIFY(fromSave.sameContent(fromDisk));
    QCOMPARE(fromSave.mtimeMs, fromDisk.mtimeMs);
    // Another name than the one saved: read from disk.
    const QString other = dir.filePath(QStringLiteral("OTHER.DAT"));
    QVERIFY(QFile::copy(path, other));
    QVERIFY(FileIdentity::OfSaved(deck, other).sameContent(FileIdentity::OfFile(other)));
    QCOMPARE(FileIdentity::OfSaved(deck, other).mtimeMs, FileIdentity::OfFile(other).mtimeMs);
}

QTEST_GUILESS_MAIN(TestDeckStore)
#include "tst_deckstore.moc"
