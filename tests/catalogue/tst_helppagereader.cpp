// Reading the help-page file into the catalogue: the block rules, the description split,
// the end entry, and files that are missing, cut off or not text at all.

#include <QTemporaryDir>
#include <QtTest>

#include "TestFiles.h"
#include "core/catalogue/Catalogue.h"

using Entries = QList<QStringList>;  // tag, name, first part, second part

namespace {

// Turns a catalogue into plain string lists that QCOMPARE can hold against a table row. The end
// entry is included, so a row for a file read to its end must close with kEnd.
Entries Flatten(const Catalogue& c) {
    Entries out;
    for (const CatalogueEntry& e : c.entries())
        out.append({e.tag, e.name, e.description1, e.description2});
    return out;
}

// The entry that closes a catalogue once the reader reaches the end of the bytes outside a block.
// Its absence from an expected list means the file stopped inside a block.
const QStringList kEnd{QStringLiteral("EOF"), QString(), QString(), QString()};

// Builds one closed block with CR LF line ends. The body must bring its own last line end: with
// "text" alone the marker would join it as "text-----", and the block would stay open.
QByteArray Block(const QByteArray& tag, const QByteArray& name, const QByteArray& body) {
    return "#TAG " + tag + "\r\n" + tag.left(2) + "--" + name + "\r\n(skipped)\r\n" + body +
           "-----\r\n";
}

}  // namespace

// Rows made by a slot ending in _data go to the slot of the same name, which runs once for each
// row. Both table-driven entry tests compare whole catalogues, so a surplus or missing entry fails
// as well as a wrong one.
class TestHelpPageReader : public QObject {
    Q_OBJECT
  private slots:
    void readsBlocks_data();
    void readsBlocks();
    void splitsLongDescriptions_data();
    void splitsLongDescriptions();
    void cutOffFileKeepsWhatWasRead_data();
    void cutOffFileKeepsWhatWasRead();
    void survivesHugeAndBinaryInput();
    void readsFromDisk();
};

void TestHelpPageReader::readsBlocks_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Entries>("expected");

    const QByteArray body = "text\r\n";
    QTest::newRow("empty file") << QByteArray() << Entries{kEnd};
    // Outside a block a line of hyphens has nothing to close, and "#TA" is one character short of
    // opening one.
    QTest::newRow("only text outside blocks")
        << QByteArray("notes\r\n-----\r\n#TA\r\n") << Entries{kEnd};
    QTest::newRow("plain block") << Block("KK.00", "Station", body)
                                 << Entries{{"KK.00", "Station", "text", ""}, kEnd};
    // The tag starts at the sixth character of the line; the fifth is passed over without a check,
    // here a colon in place of the blank.
    QTest::newRow("fifth character skipped whatever it is")
        << QByteArray("#TAG:KK.00\r\nKK--Station\r\n\r\ntext\r\n-----\r\n")
        << Entries{{"KK.00", "Station", "text", ""}, kEnd};
    QTest::newRow("trailing blank stays in the tag")
        << Block("KK.00 ", "Station", body) << Entries{{"KK.00 ", "Station", "text", ""}, kEnd};
    // The line ends before a sixth character, yet it still opens a block. The entry gets an empty
    // tag and the lines after it are read as usual.
    QTest::newRow("bare #TAG gives an empty tag")
        << QByteArray("#TAG\r\n--N\r\n\r\nd\r\n-----\r\n") << Entries{{"", "N", "d", ""}, kEnd};
    QTest::newRow("lower-case #tag is not a block")
        << QByteArray("#tag KK.00\r\nKK--Station\r\n\r\ntext\r\n-----\r\n") << Entries{kEnd};
    QTest::newRow("#TAG not at the line start")
        << QByteArray(" #TAG KK.00\r\nKK--Station\r\n\r\ntext\r\n-----\r\n") << Entries{kEnd};
    // The text before the hyphens is not compared with the tag, and the name is not trimmed: "AB
    // -- Title" gives " Title".
    QTest::newRow("name keeps its leading blank")
        << QByteArray("#TAG AB.00\r\nAB -- Title\r\n\r\nd\r\n-----\r\n")
        << Entries{{"AB.00", " Title", "d", ""}, kEnd};
    QTest::newRow("name after the first -- only")
        << QByteArray("#TAG AB.00\r\nAB--a--b\r\n\r\nd\r\n-----\r\n")
        << Entries{{"AB.00", "a--b", "d", ""}, kEnd};
    // The result is as if a missing "--" counted as position 0 and the name began two places on,
    // counting from 1: 0 + 2 = 2, so "Title" gives "itle". Keep this row in mind before tidying
    // the search.
    QTest::newRow("name line without -- loses its first character")
        << QByteArray("#TAG AB.00\r\nTitle\r\n\r\nd\r\n-----\r\n")
        << Entries{{"AB.00", "itle", "d", ""}, kEnd};
    QTest::newRow("empty name line") << QByteArray("#TAG AB.00\r\n\r\n\r\nd\r\n-----\r\n")
                                     << Entries{{"AB.00", "", "d", ""}, kEnd};
    // A line of blanks is dropped like an empty one, but "  b  " and the tab before c stay as they
    // are. The kept lines are joined with CR LF, with none after the last.
    QTest::newRow("blank lines dropped, others whole")
        << QByteArray("#TAG AB.01\r\nAB--N\r\n\r\na\r\n\r\n  b  \r\n   \r\n\tc\r\n-----\r\n")
        << Entries{{"AB.01", "N", "a\r\n  b  \r\n\tc", ""}, kEnd};
    QTest::newRow("no description lines") << QByteArray("#TAG AB.01\r\nAB--N\r\n\r\n-----\r\n")
                                          << Entries{{"AB.01", "N", "", ""}, kEnd};
    // Blanks around the marker do not matter to it. The line "after" then lies outside the block
    // and leaves no trace.
    QTest::newRow("indented end marker")
        << QByteArray("#TAG AB.01\r\nAB--N\r\n\r\nd\r\n   -----  \r\nafter\r\n")
        << Entries{{"AB.01", "N", "d", ""}, kEnd};
    // Five hyphens at the start are enough to end the block, whatever follows them, so "------
    // more" closes it and is not kept as text.
    QTest::newRow("four hyphens are text, six and more end the block")
        << QByteArray("#TAG AB.01\r\nAB--N\r\n\r\n----\r\n------ more\r\n")
        << Entries{{"AB.01", "N", "----", ""}, kEnd};
    // The third line is skipped by its position, before the search for an end marker begins. Hence
    // d is still description and the second row of hyphens closes the block.
    QTest::newRow("third line skipped even as an end marker")
        << QByteArray("#TAG AB.01\r\nAB--N\r\n-----\r\nd\r\n-----\r\n")
        << Entries{{"AB.01", "N", "d", ""}, kEnd};
    // A tag line opens a block only when none is open. A block that lacks its end marker therefore
    // takes in the next one as text, and AB.02 gets no entry of its own.
    QTest::newRow("#TAG inside a block is description")
        << QByteArray("#TAG AB.01\r\nAB--N\r\n\r\n#TAG AB.02\r\n-----\r\n")
        << Entries{{"AB.01", "N", "#TAG AB.02", ""}, kEnd};
    // The reader drops no repeated tag. File order has to hold because a lookup answers with the
    // first match.
    QTest::newRow("duplicates kept in file order")
        << Block("KK.00", "First", "1\r\n") + "between\r\n" + Block("KK.00", "Second", "2\r\n")
        << Entries{{"KK.00", "First", "1", ""}, {"KK.00", "Second", "2", ""}, kEnd};
    // The end of the bytes ends the last line too, so the marker counts and the end entry follows.
    QTest::newRow("last line without a line end")
        << QByteArray("#TAG AB.01\r\nAB--N\r\n\r\nd\r\n-----")
        << Entries{{"AB.01", "N", "d", ""}, kEnd};
    // The line ends of the file do not reach the description: x and y are joined with CR LF here,
    // though the input has no LF at all.
    QTest::newRow("lone CR ends a line") << QByteArray("#TAG AB.01\rAB--N\r\rx\ry\r-----\r")
                                         << Entries{{"AB.01", "N", "x\r\ny", ""}, kEnd};
    QTest::newRow("lone LF ends a line") << QByteArray("#TAG AB.01\nAB--N\n\nx\ny\n-----\n")
                                         << Entries{{"AB.01", "N", "x\r\ny", ""}, kEnd};
    // The LF ends the tag line and the CR an empty line, which becomes the name. "AB--N" thus
    // moves to third place and is skipped, and the description starts after it.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("#TAG AB.01\n\rAB--N\r\n\r\nx\r\n-----\r\n")
        << Entries{{"AB.01", "", "x", ""}, kEnd};
    // The literal is split after \xB0 because F is a hex digit too and would be read as part of
    // the escape. The control character \x01 is kept in the description.
    QTest::newRow("bytes decoded as Latin-1")
        << QByteArray(
               "#TAG \xC4\xE9.00\r\nAB--\xB0"
               "F\r\n\r\n\xFF\x01\r\n-----\r\n")
        << Entries{{QStringLiteral(u"\u00C4\u00E9.00"), QStringLiteral(u"\u00B0F"),
                    QStringLiteral(u"\u00FF\u0001"), ""},
                   kEnd};
    // The length is given because a QByteArray made from the bare literal would stop at the first
    // NUL. It counts 10 bytes for the tag line, 8 for the name line, 2 for the skipped line, 3 for
    // the description and 7 for the marker. A line holding just a NUL is not blank, so it is kept.
    QTest::newRow("NUL bytes are kept")
        << QByteArray("#TAG A\0B\r\nAB--N\0\r\n\r\n\0\r\n-----\r\n", 30)
        << Entries{{QString::fromLatin1("A\0B", 3), QString::fromLatin1("N\0", 2),
                    QString(1, QChar(0)), ""},
                   kEnd};
}

void TestHelpPageReader::readsBlocks() {
    QFETCH(QByteArray, file);
    QFETCH(Entries, expected);
    QCOMPARE(Flatten(Catalogue::ReadBytes(file)), expected);
}

// Rows give the block's body, the description after joining, and how many of its characters belong
// in the second part.
void TestHelpPageReader::splitsLongDescriptions_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("secondPartLength");

    QTest::newRow("999") << QByteArray(999, 'a') + "\r\n" << QString(999, u'a') << 0;
    // The first part holds 1000 characters, so this length fills it and leaves the second empty;
    // one more character starts the second part.
    QTest::newRow("exactly 1000") << QByteArray(1000, 'a') + "\r\n" << QString(1000, u'a') << 0;
    QTest::newRow("1001") << QByteArray(1001, 'a') + "\r\n" << QString(1001, u'a') << 1;
    QTest::newRow("2500") << QByteArray(2500, 'a') + "\r\n" << QString(2500, u'a') << 1500;
    // The cut falls between the CR and the LF that join two lines.
    QTest::newRow("cut inside CR LF") << QByteArray(999, 'a') + "\r\n" + QByteArray(5, 'b') + "\r\n"
                                      << QString(999, u'a') + "\r\n" + QString(5, u'b') << 6;
}

// Besides the lengths, the two parts put together must give the description exactly, so nothing is
// lost or repeated at the cut.
void TestHelpPageReader::splitsLongDescriptions() {
    QFETCH(QByteArray, body);
    QFETCH(QString, description);
    QFETCH(int, secondPartLength);
    Catalogue c = Catalogue::ReadBytes(Block("KK.00", "N", body));
    QCOMPARE(c.count(), 2);
    const CatalogueEntry& e = c.at(0);
    QCOMPARE(e.description1, description.left(1000));
    QCOMPARE(e.description2.size(), secondPartLength);
    QCOMPARE(e.description1 + e.description2, description);
}

// When the bytes run out inside a block, the entry keeps the tag and the name read so far. No end
// entry follows, so the cut-off entry is the last one.
void TestHelpPageReader::cutOffFileKeepsWhatWasRead_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Entries>("expected");

    const QByteArray first = Block("KK.00", "Station", "text\r\n");
    const QStringList kk{"KK.00", "Station", "text", ""};
    QTest::newRow("after the tag line") << first + "#TAG BA.00\r\n"
                                        << Entries{kk, {"BA.00", "", "", ""}};
    QTest::newRow("tag line without a line end")
        << first + "#TAG BA.00" << Entries{kk, {"BA.00", "", "", ""}};
    QTest::newRow("after the name line") << first + "#TAG BA.00\r\nBA--Basin\r\n"
                                         << Entries{kk, {"BA.00", "Basin", "", ""}};
    QTest::newRow("after the skipped line") << first + "#TAG BA.00\r\nBA--Basin\r\nx\r\n"
                                            << Entries{kk, {"BA.00", "Basin", "", ""}};
    // Description lines are stored when the block closes. "read" and "lines" were already taken
    // in, but without a marker they are dropped.
    QTest::newRow("inside the description")
        << first + "#TAG BA.00\r\nBA--Basin\r\nx\r\nread\r\nlines\r\n"
        << Entries{kk, {"BA.00", "Basin", "", ""}};
    // The skipped third line uses up the marker, so the block runs to the end of the file and d is
    // lost with it.
    QTest::newRow("the third line was the only end marker")
        << QByteArray("#TAG BA.00\r\nBA--Basin\r\n-----\r\nd\r\n")
        << Entries{{"BA.00", "Basin", "", ""}};
}

void TestHelpPageReader::cutOffFileKeepsWhatWasRead() {
    QFETCH(QByteArray, file);
    QFETCH(Entries, expected);
    QCOMPARE(Flatten(Catalogue::ReadBytes(file)), expected);
}

void TestHelpPageReader::survivesHugeAndBinaryInput() {
    // A megabyte description line is split, not cut.
    const QByteArray mega(1 << 20, 'x');
    Catalogue c = Catalogue::ReadBytes(Block("KK.00", "N", mega + "\r\n"));
    QCOMPARE(c.count(), 2);
    QCOMPARE(c.at(0).description1.size(), 1000);
    // 1048576 - 1000 = 1047576 characters: the second part has no limit of its own at this size.
    QCOMPARE(c.at(0).description2.size(), (1 << 20) - 1000);

    // A megabyte tag line, and a megabyte line outside any block.
    c = Catalogue::ReadBytes(mega + "\r\n#TAG " + mega + "\r\n--N\r\n\r\n-----\r\n");
    QCOMPARE(c.count(), 2);
    QCOMPARE(c.at(0).tag.size(), 1 << 20);

    // A million-line description; a quadratic reader would not finish within the test's time.
    QByteArray lines;
    for (int i = 0; i < 1000000; ++i) lines += "ab\r\n";
    c = Catalogue::ReadBytes(Block("KK.00", "N", lines));
    QCOMPARE(c.count(), 2);
    // Each line counts "ab" and a CR LF, 4 characters, but the last has no line end after it:
    // 4000000 - 2 = 3999998.
    QCOMPARE(c.at(0).description1.size() + c.at(0).description2.size(), 1000000 * 4 - 2);

    // Bytes of every value, without a block: nothing but the end entry.
    QByteArray binary;
    // 7919 is odd, so its multiples run through all 256 byte values before repeating; 4096 steps
    // give each value 16 times.
    for (int i = 0; i < 4096; ++i) binary += char((i * 7919) & 0xFF);
    // Makes sure that no block opens whatever the sequence yields, since a lower-case #tag is
    // plain text to the reader.
    binary.replace("#TAG", "#tag");
    QCOMPARE(Flatten(Catalogue::ReadBytes(binary)), Entries{kEnd});
}

void TestHelpPageReader::readsFromDisk() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A closed block followed by a cut-off one, so that the comparison would show line ends
    // changed on the way from disk as well as a lost last entry.
    const QByteArray text = Block("KK.00", "Station", "text\r\n") + "#TAG BA.00\r\n";
    WriteBytes(dir.filePath("COEDHEC1.HPG"), text);
    QCOMPARE(Flatten(Catalogue::ReadFile(dir.filePath("COEDHEC1.HPG"))),
             Flatten(Catalogue::ReadBytes(text)));
    // A file that cannot be read gives no entries, not even the end entry. That sets it apart from
    // an empty file, which gives a count of 1.
    QCOMPARE(Catalogue::ReadFile(dir.filePath("missing.HPG")).count(), 0);
    QCOMPARE(Catalogue::ReadFile(dir.path()).count(), 0);  // a folder
}

// The reader needs no window system, so the test runs with a core application. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestHelpPageReader)
#include "tst_helppagereader.moc"
