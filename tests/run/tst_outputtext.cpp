/*
 * Checks OutputText, which splits the bytes of an output file into lines and gives them back as
 * single lines, as a selection or as a whole. Character indexes and screen columns are tested
 * apart, because a tab is one character but fills up to eight columns. Most tests feed bytes in
 * through setBytes(); the last one uses load() to show that a failure leaves earlier text in
 * place.
 */
#include <QTemporaryDir>
#include <QTest>

#include "core/run/OutputText.h"

class TestOutputText : public QObject {
    Q_OBJECT
  private slots:
    void lines_data();
    void lines();
    void latin1BytesSurvive();
    void selectionText_data();
    void selectionText();
    void tabs_data();
    void tabs();
    void loadFailureKeepsText();
};

void TestOutputText::lines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("maxColumns");
    // No bytes give no lines at all, not one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList() << 0;
    QTest::newRow("LF") << QByteArray("1 A\n  BB\n") << QStringList{"1 A", "  BB"} << 4;
    QTest::newRow("CR LF, no final end")
        << QByteArray("a\r\nbcd\r\ne") << QStringList{"a", "bcd", "e"} << 3;
    // A CR alone ends a line too, while CR LF counts as one end. The last CR here closes an empty
    // third line.
    QTest::newRow("lone CR") << QByteArray("a\rb\r\n\r") << QStringList{"a", "b", ""} << 1;
    QTest::newRow("blank lines") << QByteArray("\n\nx\n\n") << QStringList{"", "", "x", ""} << 1;
    // The tab after ab runs to column 8, where c stands, so the line is 9 columns wide although it
    // has 4 characters.
    QTest::newRow("tab widens") << QByteArray("ab\tc\n") << QStringList{"ab\tc"} << 9;
}

void TestOutputText::lines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, maxColumns);
    OutputText t;
    t.setBytes(bytes);
    QCOMPARE(t.lineCount(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(t.line(i), lines[i]);
        QCOMPARE(t.lineLength(i), lines[i].size());
    }
    QCOMPARE(t.maxColumns(), maxColumns);
    QCOMPARE(t.allText(), lines.join(u'\n'));
    QCOMPARE(t.line(lines.size()), QString());  // past the end: nothing, no crash
}

void TestOutputText::latin1BytesSurvive() {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r') all += char(b);
    OutputText t;
    t.setBytes(all + "\n");
    QCOMPARE(t.lineCount(), 1);
    QCOMPARE(t.line(0).toLatin1(), all);
    // The bytes start at 1 and leave out LF and CR, both below 0xB0, so that byte sits three
    // places before its value: index 173 for byte 176.
    QCOMPARE(t.line(0).at(0xB0 - 3), QChar(0xB0));  // the degree sign, not a UTF-8 error
}

void TestOutputText::selectionText_data() {
    QTest::addColumn<int>("l1");
    QTest::addColumn<int>("i1");
    QTest::addColumn<int>("l2");
    QTest::addColumn<int>("i2");
    QTest::addColumn<QString>("expected");
    QTest::newRow("within a line") << 0 << 1 << 0 << 3 << "BC";
    QTest::newRow("across lines") << 0 << 2 << 2 << 1 << "C\n\nx";
    QTest::newRow("reversed") << 2 << 1 << 0 << 2 << "C\n\nx";
    // A line before the first means the start of the text, and one past the last means its end.
    QTest::newRow("clamped") << -4 << 0 << 9 << 99 << "ABC\n\nxyz";
    QTest::newRow("empty") << 1 << 0 << 1 << 0 << "";
}

void TestOutputText::selectionText() {
    QFETCH(int, l1);
    QFETCH(int, i1);
    QFETCH(int, l2);
    QFETCH(int, i2);
    QFETCH(QString, expected);
    OutputText t;
    // Three lines, the middle one empty, so a selection across all of them has two line breaks in
    // a row.
    t.setBytes("ABC\r\n\r\nxyz\r\n");
    QCOMPARE(t.text({l1, i1}, {l2, i2}), expected);
}

void TestOutputText::tabs_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expanded");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("column");
    QTest::newRow("no tab") << "abc"
                            << "abc" << 2 << 2;
    QTest::newRow("after tab") << "a\tb"
                               << "a       b" << 2 << 8;
    // The tab already stands on a stop, at column 8, so it fills a whole eight columns and x lands
    // in column 16.
    QTest::newRow("tab at stop") << "12345678\tx"
                                 << "12345678        x" << 9 << 16;
    // Past the end each index counts as one more column.
    QTest::newRow("past end") << "ab"
                              << "ab" << 5 << 5;
}

void TestOutputText::tabs() {
    QFETCH(QString, line);
    QFETCH(QString, expanded);
    QFETCH(int, index);
    QFETCH(int, column);
    QCOMPARE(OutputText::ExpandTabs(line), expanded);
    QCOMPARE(OutputText::IndexToColumn(line, index), column);
    // The way back is checked only for indexes within the line or at its end, which leaves out
    // index 5 of ab.
    if (index <= line.size()) QCOMPARE(OutputText::ColumnToIndex(line, column), index);
    // A column inside a tab's blanks belongs to the tab.
    if (line.contains(u'\t')) QCOMPARE(OutputText::ColumnToIndex(line, column - 1), index - 1);
}

void TestOutputText::loadFailureKeepsText() {
    QTemporaryDir dir;
    OutputText t;
    t.setBytes("kept\n");
    QString error;
    QVERIFY(!t.load(dir.filePath("missing.out"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!t.load(dir.path(), &error));  // a folder
    // Neither the missing file nor the folder may cost the text that was there before.
    QCOMPARE(t.allText(), QStringLiteral("kept"));
}

QTEST_APPLESS_MAIN(TestOutputText)
#include "tst_outputtext.moc"
