/*
 * Checks the helpers that cut card text into words and fields, take paths apart, and move a file
 * aside as its backup. The table-driven tests take their input and expected results from the
 * method of the same name ending in _data, and Qt Test calls them once for each row. Helpers that
 * change their argument in place are given a local string, which is then compared as well. The
 * backup test works on real files in a temporary folder, so its steps depend on each other and
 * must stay in order.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "TestFiles.h"
#include "core/util/CardUtil.h"

using namespace CardUtil;

class TestCardUtil : public QObject {
    Q_OBJECT
  private slots:
    void parseWords_data();
    void parseWords();
    void parseWordsKeepsEveryWord();
    void splitFixed_data();
    void splitFixed();
    void splitFree_data();
    void splitFree();
    void stripTrailingCommas_data();
    void stripTrailingCommas();
    void paths_data();
    void paths();
    void makeBackupOnDisk();
    void appFolder();
};

void TestCardUtil::parseWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("blanks around and between") << "   12    3.5  7   "
                                               << " " << QStringList{"12", "3.5", "7"};
    QTest::newRow("empty") << ""
                           << " " << QStringList{};
    QTest::newRow("blanks only") << "     "
                                 << " " << QStringList{};
    // Only the given delimiter separates: the tab stays inside the first word.
    QTest::newRow("tab does not separate") << "1\t2 3"
                                           << " " << QStringList{"1\t2", "3"};
    QTest::newRow("tabs are not trimmed") << "\t1 "
                                          << " " << QStringList{"\t1"};
    // Delimiters at the ends or side by side give no empty words, unlike the free-format fields
    // further down.
    QTest::newRow("other delimiter") << ",a,,b,"
                                     << "," << QStringList{"a", "b"};
    // Blanks are trimmed from the ends of the whole text, not from each word: " a , b " becomes "a
    // , b" and then splits into "a " and " b".
    QTest::newRow("blanks kept with other delimiter") << " a , b "
                                                      << "," << QStringList{"a ", " b"};
}

void TestCardUtil::parseWords() {
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, words);
    QCOMPARE(ParseWords(text, delimiter.at(0)), words);
}

// There is no upper limit on the number of words. The double blanks between them also must not
// produce empty words, and the delimiter left out here defaults to a blank.
void TestCardUtil::parseWordsKeepsEveryWord() {
    QStringList many;
    for (int i = 0; i < 5000; ++i) many << QString::number(i);
    QCOMPARE(ParseWords(many.join(QStringLiteral("  "))), many);
}

void TestCardUtil::splitFixed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    const QStringList nine(9, QString());
    // Text shorter than the first field still gives that field, and the other nine come back
    // empty.
    QTest::newRow("three characters") << " 12" << (QStringList{"12"} + nine);
    QTest::newRow("empty") << "" << QStringList(10, QString());
    // The first field is 6 characters wide and the nine after it 8 each, 78 in all.
    QTest::newRow("all columns")
        << "   1.5       2       3       4       5       6       7       8       9      10"
        << QStringList{"1.5", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // The 6 + 64 blanks fill the first nine fields, "    1234" is the tenth, and EXTRA starts
    // after character 78 and is dropped.
    QTest::newRow("beyond column 80 ignored")
        << QString(6, u' ') + QString(8 * 8, u' ') + QStringLiteral("    1234EXTRA")
        << (QStringList(9, QString()) + QStringList{"1234"});
    // The first six characters are the tab, "1 2" and two blanks. Blanks at the end of a field go,
    // but the tab at its start stays. ELEV then fills a field that the text ends before its full
    // width.
    QTest::newRow("fields keep inner blanks and tabs")
        << QStringLiteral("\t1 2  ELEV   ")
        << QStringList{"\t1 2", "ELEV"} + QStringList(8, QString());
}

void TestCardUtil::splitFixed() {
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    // A copy goes in, so that the fetched text is still there to compare with afterwards.
    QString t = text;
    int count = 0;
    QCOMPARE(SplitCardFields(t, true, &count), fields);
    QCOMPARE(count, 10);
    QCOMPARE(t, text);  // fixed format leaves the text alone
}

void TestCardUtil::splitFree_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("textAfter");
    // The one leading comma is also taken out of the caller's text, so 1 becomes the first field.
    // The empty value between the two commas keeps its place, and seven empty fields fill the list
    // up to ten.
    QTest::newRow("leading comma dropped")
        << ",1,,3" << (QStringList{"1", "", "3"} + QStringList(7, QString())) << "1,,3";
    QTest::newRow("ends with comma")
        << "1,2," << (QStringList{"1", "2", ""} + QStringList(7, QString())) << "1,2,";
    // Free format does not trim: blanks around a value stay part of the field.
    QTest::newRow("blanks stay") << " 1.5 ,2"
                                 << (QStringList{" 1.5 ", "2"} + QStringList(8, QString()))
                                 << " 1.5 ,2";
    // Ten is the least number of fields, not the most: a list of 25 values comes back whole.
    QStringList many;
    for (int i = 1; i <= 25; ++i) many << QString::number(i);
    QTest::newRow("more than twenty values are kept") << many.join(u',') << many << many.join(u',');
}

void TestCardUtil::splitFree() {
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QFETCH(QString, textAfter);
    int count = 0;
    QCOMPARE(SplitCardFields(text, false, &count), fields);
    // The count is 10 for every row, even the one with 25 values, so it is not the length of the
    // list.
    QCOMPARE(count, 10);
    QCOMPARE(text, textAfter);
}

void TestCardUtil::stripTrailingCommas_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow("several") << "1,2,,,"
                             << "1,2";
    // Only commas at the end go, since an inner one holds the place of an empty value.
    QTest::newRow("inner kept") << "SQ,,5"
                                << "SQ,,5";
    QTest::newRow("commas only") << ",,,"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCardUtil::stripTrailingCommas() {
    QFETCH(QString, text);
    QFETCH(QString, after);
    StripTrailingCommas(text);
    QCOMPARE(text, after);
}

// Written with "\"; each case runs again with "/" as the separator.
void TestCardUtil::paths_data() {
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("safe");
    QTest::addColumn<QString>("backup");
    struct Case {
        const char *name, *path, *base, *folder, *ext, *safe, *backup;
    };
    // A path without a separator comes back whole as its own folder. The extension includes its
    // dot: .hec1 is accepted, while .backup is too long and disappears from the safe name too. A
    // dot in a folder name starts no extension. The safe name puts underscores for blanks in the
    // base name but leaves the folder alone, and the backup name keeps the blanks.
    const Case cases[] = {
        {"plain", R"(C:\runs\dam.dat)", "dam", R"(C:\runs\)", ".dat", R"(C:\runs\dam.dat)",
         R"(C:\runs\dam.bak)"},
        {"no extension", R"(C:\runs\dam)", "dam", R"(C:\runs\)", "", R"(C:\runs\dam)",
         R"(C:\runs\dam.bak)"},
        {"two dots", "my.dam.dat", "my.dam", "my.dam.dat", ".dat", "my.dam.dat", "my.dam.bak"},
        {"folder only", R"(C:\runs\)", "", R"(C:\runs\)", "", R"(C:\runs\)", R"(C:\runs\.bak)"},
        {"extension only", ".dat", "", ".dat", ".dat", ".dat", ".bak"},
        {"bare name", "dam.dat", "dam", "dam.dat", ".dat", "dam.dat", "dam.bak"},
        {"folder holds the base name", R"(C:\runs\runs.dat)", "runs", R"(C:\runs\)", ".dat",
         R"(C:\runs\runs.dat)", R"(C:\runs\runs.bak)"},
        {"blanks in base only", R"(C:\my runs\dam 1.dat)", "dam 1", R"(C:\my runs\)", ".dat",
         R"(C:\my runs\dam_1.dat)", R"(C:\my runs\dam 1.bak)"},
        {"long extension dropped", R"(C:\runs\dam.backup)", "dam", R"(C:\runs\)", "",
         R"(C:\runs\dam)", R"(C:\runs\dam.bak)"},
        {"four-letter extension", R"(C:\runs\dam.hec1)", "dam", R"(C:\runs\)", ".hec1",
         R"(C:\runs\dam.hec1)", R"(C:\runs\dam.bak)"},
        {"dotted folder, short name", R"(C:\a.b\c)", "c", R"(C:\a.b\)", "", R"(C:\a.b\c)",
         R"(C:\a.b\c.bak)"},
        {"short text", "abc", "abc", "abc", "", "abc", "abc.bak"},
        {"empty", "", "", "", "", "", ".bak"},
    };
    for (QChar sep : {QChar(u'\\'), QChar(u'/')}) {
        // Replaces the separator in the expected values as well as in the path, so one table
        // serves both.
        const auto s = [sep](const char* t) { return QString::fromLatin1(t).replace(u'\\', sep); };
        for (const Case& c : cases)
            QTest::addRow("%s %c", c.name, char(sep.unicode()))
                << sep << s(c.path) << s(c.base) << s(c.folder) << s(c.ext) << s(c.safe)
                << s(c.backup);
    }
}

void TestCardUtil::paths() {
    QFETCH(QChar, sep);
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, folder);
    QFETCH(QString, ext);
    QFETCH(QString, safe);
    QFETCH(QString, backup);
    // The separator is passed explicitly, so both sets of rows give the same results on every
    // platform.
    QCOMPARE(FileBaseName(path, sep), base);
    QCOMPARE(FolderOf(path, sep), folder);
    QCOMPARE(FileExtension(path, sep), ext);
    QCOMPARE(SafeName(path, sep), safe);
    QCOMPARE(BackupName(path, sep), backup);
}

void TestCardUtil::makeBackupOnDisk() {
    QTemporaryDir tmp;
    // MakeBackup is called without a separator, so the path has to use the platform's own.
    const QString dir = QDir::toNativeSeparators(tmp.path()) + kSeparator;
    const QString runs = dir + QStringLiteral("runs.dat");
    WriteBytes(runs, "first");
    WriteBytes(dir + QStringLiteral("runs.bak"), "older backup");

    bool ok = false;
    // The file is moved, not copied: its name is free afterwards, and the older backup has been
    // replaced.
    QCOMPARE(MakeBackup(runs, &ok), runs);
    QVERIFY(ok);
    QVERIFY(!QFile::exists(runs));
    QCOMPARE(ReadBytes(dir + QStringLiteral("runs.bak")), QByteArray("first"));

    // Again: no file under the name now, so the backup stays.
    QCOMPARE(MakeBackup(runs, &ok), runs);
    // Having nothing to back up counts as success.
    QVERIFY(ok);
    QCOMPARE(ReadBytes(dir + QStringLiteral("runs.bak")), QByteArray("first"));

    const QString spaced = dir + QStringLiteral("dam 1.dat");
    WriteBytes(spaced, "dam");
    // The returned name is the safe one, with an underscore, while the backup keeps the blank of
    // the original name: "dam 1.dat" gives dam_1.dat and "dam 1.bak".
    QCOMPARE(MakeBackup(spaced, &ok), dir + QStringLiteral("dam_1.dat"));
    QCOMPARE(ReadBytes(dir + QStringLiteral("dam 1.bak")), QByteArray("dam"));
    QVERIFY(!QFile::exists(spaced));
}

void TestCardUtil::appFolder() {
    const QString f = AppFolder();
    // Callers can append a file name directly only if the separator is already there.
    QVERIFY(f.endsWith(kSeparator));
    // Canonical paths are compared because links or a final separator can make two spellings of
    // one folder differ.
    QCOMPARE(QDir(f).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

QTEST_GUILESS_MAIN(TestCardUtil)
#include "tst_cardutil.moc"
