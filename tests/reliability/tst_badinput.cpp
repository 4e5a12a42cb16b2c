// Hostile and oversized input through the windows: binary decks, a megabyte on one line, two
// million lines, a damaged help-page file, an output file that is gone before it is shown, and
// file names a shell would take apart. Each ends in the usual behaviour or a clear message,
// with no line lost.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/document/DeckText.h"
#include "core/document/LineEnd.h"
#include "core/util/CardUtil.h"
#include "ui/cardlist/CardListView.h"
#include "ui/catalogue/ZUDA_hpg.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

namespace {

// The name is added with no separator, so this relies on AppFolder() ending in one. The path lies
// outside the test's temporary folder, which is why cleanup() has to remove it.
QString HelpFile() {
    return CardUtil::AppFolder() + QStringLiteral("COEDHEC1.HPG");
}

// bounded(256) gives 0 to 255, so each byte value can occur, NUL and line ends included. The loop
// overwrites the whole uninitialised buffer. Each call advances the caller's generator, so adding
// or reordering calls changes the data of later rows.
QByteArray RandomBytes(QRandomGenerator& rnd, int n) {
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b) c = char(rnd.bounded(256));
    return b;
}

// Runs programs for real, then takes the output file away before the program looks at it.
struct OutputTakenAway : ProcessRunner {
    QProcessRunner real;
    QString output;  // relative to the run's folder
    // False leaves nothing at the output path. True puts a folder there, so the name exists but
    // cannot be read as a file.
    bool replaceByFolder = false;
    Outcome runAndWait(const QString& program, const QStringList& args,
                       const QString& workDir) override {
        // The outcome is taken before the output is touched, so the caller sees the result of the
        // real run and no hint that the file has gone.
        const Outcome o = real.runAndWait(program, args, workDir);
        const QString path = QDir(workDir).filePath(output);
        QFile::remove(path);
        // This has to follow the remove: a folder cannot be made where a file of that name still
        // stands.
        if (replaceByFolder) QDir().mkpath(path);
        return o;
    }
    // Passed straight on, like runInJobFolder(): only runs that are waited for lose their output.
    Outcome startDetached(const QString& program, const QStringList& args,
                          const QString& workDir) override {
        return real.startDetached(program, args, workDir);
    }
    Outcome runInJobFolder(const Hec1Program& hec1, const QString& deck) override {
        return real.runInJobFolder(hec1, deck);
    }
};

}  // namespace

// Qt Test calls init() before and cleanup() after each data row, so each row gets its own window.
// The _data slots fill the table that the slot of the same name reads with QFETCH.
class TestBadInput : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void binaryDeck_data();
    void binaryDeck();
    void megabyteLine_data();
    void megabyteLine();
    void twoMillionLines();
    void damagedHelpFile_data();
    void damagedHelpFile();
    void outputGoneBeforeShown_data();
    void outputGoneBeforeShown();
    void awkwardFileNames_data();
    void awkwardFileNames();

  private:
    void startWindow(const QStringList& args = {});
    // The path is queued before the trigger because the file prompt is answered from that queue
    // while the action runs.
    void open(const QString& path) {
        tp->prompt.files.push_back(path);
        control<QAction>("mFileOpen")->trigger();
    }
    void click(int row) {
        // A row outside the visible part has a rectangle outside the viewport, and a click there
        // would miss it. The rectangle is therefore asked for only after scrolling.
        control<CardListView>("DataFileList1")->scrollTo(w->cards()->index(row));
        const QRect r = control<CardListView>("DataFileList1")->visualRect(w->cards()->index(row));
        QTest::mouseClick(control<CardListView>("DataFileList1")->viewport(), Qt::LeftButton, {},
                          r.center());
    }
    // The editor pointer is used unchecked, so a click() that loaded the editor must come first.
    void ok() {
        QTest::mouseClick(w->hec1EditIfLoaded()->findChild<QPushButton*>("OK"), Qt::LeftButton);
    }
};

void TestBadInput::init() {
    begin();
    UseFakeHec1(path("fake.log"));
}

// Kept out of init() because some tests must act before the window exists: damagedHelpFile()
// plants its file and outputGoneBeforeShown() swaps the process runner.
void TestBadInput::startWindow(const QStringList& args) {
    openWindow(args, StartUp | Shown);
}

void TestBadInput::cleanup() {
    end();
    // The test may have left a file or a folder under this name. Each of the two removals deals
    // with one kind and does nothing to the other, and they run after a failed test too, so no
    // damaged help page reaches the next row.
    QFile::remove(HelpFile());
    QDir(HelpFile()).removeRecursively();
}

void TestBadInput::binaryDeck_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QRandomGenerator rnd(20240601);
    // Every byte value but the line ends, NUL among them, on CR LF lines: saved unchanged.
    QByteArray crlf;
    // Lines hold 0 to 119 bytes. Turning CR and LF inside them into NUL leaves the added CR LF as
    // the only line end, so the file must come back byte for byte.
    for (int i = 0; i < 400; ++i)
        crlf += RandomBytes(rnd, int(rnd.bounded(120))).replace('\r', '\0').replace('\n', '\0') +
                "\r\n";
    // The explicit length 5 is needed because a plain C string would end at its first NUL. This
    // line also guarantees the NUL that binaryDeck() insists on.
    crlf.prepend(QByteArray("\0\0\0\r\n", 5));
    QTest::newRow("NUL and every byte, CR LF") << crlf << crlf;
    // Raw random bytes: lone CR, LF and CR LF each end a line, and the save writes every line
    // with the first line's end.
    const QByteArray raw = RandomBytes(rnd, 64 * 1024);
    // The expected bytes come from the program's own split and join, so this row checks that
    // opening and saving agree with DeckText, not that DeckText splits correctly.
    QTest::newRow("random bytes") << raw
                                  << DeckText::JoinLines(DeckText::SplitLines(raw),
                                                         LineEnd::OfFirstLine(raw));
    const QByteArray exe = ReadBytes(FakesDir() + "/hec1");
    QTest::newRow("an executable")
        << exe << DeckText::JoinLines(DeckText::SplitLines(exe), LineEnd::OfFirstLine(exe));
}

void TestBadInput::binaryDeck() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QVERIFY(bytes.contains('\0'));
    startWindow();
    const QString path = tmp->filePath("binary.dat");
    WriteBytes(path, bytes);
    open(path);
    // Each byte becomes one Latin-1 character, so a line that lost or changed a single byte shows
    // up in the loop below.
    const QByteArrayList expected = DeckText::SplitLines(bytes);
    QCOMPARE(w->deck().count(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i)
        if (w->deck().line(i) != QString::fromLatin1(expected[i]))
            QFAIL(qPrintable(QString("line %1 differs").arg(i)));
    QVERIFY(w->listShown());
    QVERIFY(!w->fileChanged());

    // Clicking binary lines opens the field editor on them; Cancel keeps every line.
    for (int row : {0, 1, int(expected.size()) / 2}) {
        // A random deck may have very few lines, so rows past its end are skipped.
        if (row >= w->deck().count()) continue;
        click(row);
        Hec1Edit* e = w->hec1EditIfLoaded();
        if (!e || !e->isVisible()) continue;  // too short to be a card
        QTest::mouseClick(e->findChild<QPushButton*>("CancelEdit"), Qt::LeftButton);
    }
    QVERIFY(!w->fileChanged());
    QVERIFY(w->mFileSave_Click());
    QCOMPARE(ReadBytes(path), saved);
    // The backup holds the bytes as they were opened, even where the save made the line ends
    // uniform.
    QCOMPARE(ReadBytes(tmp->filePath("binary.bak")), bytes);
}

void TestBadInput::megabyteLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("typed");  // into the first value box; empty: nothing typed
    QTest::addColumn<QString>("stored");
    // Ten digits repeated 100000 times make 1000000 characters, enough for the size check in
    // megabyteLine().
    const QString digits = QString("1234567890").repeated(100000);
    QTest::newRow("fixed, untouched: kept whole") << "BA" + digits << ""
                                                  << "BA" + digits;
    // The typed 9 is right-aligned in columns 3 to 8, giving the eight characters "BA     9". The
    // 72 digits from index 6 on fill columns 9 to 80, and the rest is dropped.
    QTest::newRow("fixed, changed: cut at column 80") << "BA" + digits << "9"
                                                      << "BA     9" + digits.mid(6, 72);
    QStringList values;
    // 250000 values of three characters, 249999 commas and the leading "BA," come to 1000002
    // characters, just over the required million.
    for (int i = 0; i < 250000; ++i) values << QString::number(i % 10) + ".5";
    QTest::newRow("free, changed: every value kept") << "BA," + values.join(u',') << "9"
                                                     << "BA,9," + values.mid(1).join(u',');
    // Eight characters repeated 131072 times make 1048576. The text ends in a blank, so the two
    // rows using it also show that a trailing blank survives.
    const QString words = QString("STATION ").repeated(131072);
    QTest::newRow("station name kept whole") << "KK" + words << ""
                                             << "KK" + words;
    QTest::newRow("comment kept whole") << "*" + words << ""
                                        << "*" + words;
}

void TestBadInput::megabyteLine() {
    QFETCH(QString, line);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QVERIFY(line.size() >= 1000000);
    startWindow();
    const QString path = tmp->filePath("long.dat");
    // The short lines on either side show whether storing the long one disturbs its neighbours.
    WriteBytes(path, "ID  LONG LINE\r\n" + line.toLatin1() + "\r\nZZ\r\n");
    open(path);
    QCOMPARE(w->deck().count(), 3);
    QCOMPARE(w->deck().line(1), line);
    click(1);
    Hec1Edit* e = w->hec1EditIfLoaded();
    QVERIFY(e && e->isVisible());
    if (!typed.isEmpty()) {
        FieldBox* first = e->findChild<FieldBox*>("Field1");
        first->setFocus();
        // Select all first, so that the typed text replaces the old value instead of being added
        // to it.
        QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(first, typed);
    }
    ok();
    qInfo("a %lld-character line opened in the field editor and stored back", qint64(line.size()));
    QVERIFY(!e->isVisible());
    // Comparing the lengths first makes a cut line fail with two plain numbers, before the long
    // strings are compared.
    QCOMPARE(w->deck().line(1).size(), stored.size());
    QCOMPARE(w->deck().line(1), stored);
    QCOMPARE(w->deck().line(0), QString("ID  LONG LINE"));
    QCOMPARE(w->deck().line(2), QString("ZZ"));
    QVERIFY(w->mFileSave_Click());
    QCOMPARE(ReadBytes(path), "ID  LONG LINE\r\n" + stored.toLatin1() + "\r\nZZ\r\n");
}

void TestBadInput::twoMillionLines() {
    constexpr int kLines = 2000000;
    startWindow();
    QByteArray deck;
    deck.reserve(qsizetype(kLines) * 32);
    for (int i = 0; i < kLines; ++i) {
        // The row number modulo 4 picks the kind of line, so the content of a row can be worked
        // out: 1234565 leaves 1, a BA card, and 1234565 % 997 is 279, giving "BA   279.25".
        switch (i % 4) {
            case 0:
                deck += "KK  S" + QByteArray::number(i) + "\r\n";
                break;
            case 1:
                deck += "BA   " + QByteArray::number(i % 997) + ".25\r\n";
                break;
            case 2:
                deck += "QI," + QByteArray::number(i) + ",2,3\r\n";
                break;
            default:
                deck += "\r\n";
                break;  // empty lines count too
        }
    }
    const QString path = tmp->filePath("huge.dat");
    WriteBytes(path, deck);
    // Measured after the test has built its own copy of the deck, so that copy does not count as
    // growth caused by opening the file.
    const qint64 before = RssKiB();
    open(path);
    const qint64 loaded = RssKiB();
    QCOMPARE(w->deck().count(), kLines);
    QCOMPARE(w->deck().line(0), QString("KK  S0"));
    QCOMPARE(w->deck().line(1234565), QString("BA   " + QString::number(1234565 % 997) + ".25"));
    QCOMPARE(w->deck().line(1999998), QString("QI,1999998,2,3"));
    QCOMPARE(w->deck().line(kLines - 1), QString());
    qsizetype chars = 0;
    // The 2 stands for each line's CR LF. If the sum equals the file size, no characters went
    // missing in total; the byte comparison after the save settles their content.
    for (int i = 0; i < kLines; ++i) chars += w->deck().line(i).size() + 2;
    QCOMPARE(chars, deck.size());

    // The list shows its end, and a click there edits the right line.
    control<CardListView>("DataFileList1")->scrollToBottom();
    // 1999996 is a multiple of 4, which makes it the last KK line. Pressing OK without typing must
    // store it back unchanged.
    click(1999996);
    QVERIFY(w->hec1EditIfLoaded() && w->hec1EditIfLoaded()->isVisible());
    ok();
    QCOMPARE(w->deck().line(1999996), QString("KK  S1999996"));
    QCOMPARE(w->deck().count(), kLines);

    QVERIFY(w->mFileSave_Click());
    QCOMPARE(ReadBytes(path), deck);
    // Growth in KiB is turned into bytes and shared over the lines: 100000 KiB would give 51. The
    // limit of 200 is reached at 390625 KiB.
    const qint64 perLine = (loaded - before) * 1024 / kLines;
    qInfo(
        "two-million-line deck: %lld bytes, %d lines; resident memory %lld KiB before opening, "
        "%lld KiB after (%lld bytes a line)",
        qint64(deck.size()), kLines, before, loaded, perLine);
    // The lines are held as their bytes: a decoded copy of the whole deck would need far more.
    QVERIFY2(perLine < 200, qPrintable(QString("%1 bytes a line").arg(perLine)));
}

void TestBadInput::damagedHelpFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("folder");
    QRandomGenerator rnd(77);
    QTest::newRow("random bytes") << RandomBytes(rnd, 256 * 1024) << false;
    // Pieces of real blocks, shuffled, cut and sprinkled with garbage.
    const QByteArray good = ReadBytes(BRIMWELL_SHIPPED_HPG);
    // Shows that the shipped file was really read, and keeps the range size - 600 below positive.
    QVERIFY(good.size() > 10000);
    QByteArray pieces;
    for (int i = 0; i < 400; ++i) {
        // The start is at most size - 601 and the length at most 599, so a piece never runs past
        // the end of the file.
        const int at = int(rnd.bounded(good.size() - 600));
        pieces += good.mid(at, int(rnd.bounded(600)));
        if (i % 3 == 0) pieces += RandomBytes(rnd, int(rnd.bounded(40)));
    }
    QTest::newRow("shuffled pieces") << pieces << false;
    QTest::newRow("cut in half") << good.left(good.size() / 2) << false;
    QTest::newRow("NUL bytes only") << QByteArray(100000, '\0') << false;
    QTest::newRow("a folder in its place") << QByteArray() << true;
}

void TestBadInput::damagedHelpFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFile::remove(HelpFile());
    if (folder)
        QVERIFY(QDir().mkpath(HelpFile()));
    else
        WriteBytes(HelpFile(), bytes);
    startWindow({"/test"});
    QVERIFY(w->zudaHpg()->isVisible());
    // The number of entries is only reported, since it depends on what can be read from the
    // damage. What must hold is that the window opens and no message appears.
    qInfo("help-page file of %lld bytes gave %d catalogue entries", qint64(bytes.size()),
          w->catalogue().count());
    QCOMPARE(tp->prompt.shown.size(), 0);

    // Every card still opens in the field editor and stores back.
    const QString path = tmp->filePath("deck.dat");
    WriteBytes(path, "ID  DAM\r\nKK   A\r\nBA   1.5\r\nZZ\r\n");
    open(path);
    for (int row = 0; row < 4; ++row) {
        click(row);
        QVERIFY(w->hec1EditIfLoaded()->isVisible());
        ok();
    }
    QCOMPARE(w->deck().count(), 4);
    // Trimmed because the editor pads a fixed card with blanks for its empty fields.
    QCOMPARE(w->deck().line(2).trimmed(), QString("BA   1.5"));
    QCOMPARE(w->GetVar("QQ.99"), QString("QQ.99"));  // an unknown tag stands for itself
}

void TestBadInput::outputGoneBeforeShown_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("deleted") << false;
    QTest::newRow("a folder in its place") << true;
}

void TestBadInput::outputGoneBeforeShown() {
    QFETCH(bool, folder);
    OutputTakenAway runner;
    runner.output = "Dam1.out";
    runner.replaceByFolder = folder;
    // Installed before the window opens, so that the run started below goes through it.
    tp->platform.processes = &runner;
    startWindow();
    const QString dir = tmp->filePath("Runs");
    QVERIFY(QDir().mkpath(dir));
    WriteBytes(dir + "/Dam1.dat", "ID  OLD\r\nZZ\r\n");
    open(dir + "/Dam1.dat");
    w->deck().replaceLine(0, "ID  NEW");
    // The line was replaced directly in the deck, not through the editor, so the changed flag is
    // set by hand.
    w->setFileChanged(true);
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    QTest::mouseClick(control<QPushButton>("RunHEC1"), Qt::LeftButton);
    // One logged run shows that HEC-1 did start, so the message is about the lost output and not
    // about a failed start.
    QCOMPARE(ReadFakeLog(tmp->filePath("fake.log")).size(), 1);
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY2(tp->prompt.shown[0].text.contains(dir + "/Dam1.out"),
             qPrintable(tp->prompt.shown[0].text));
    // The output window may never have been created or may exist hidden; either is right, as there
    // is nothing to show.
    QVERIFY(!w->listerIfLoaded() || !w->listerIfLoaded()->isVisible());
    QCOMPARE(ReadBytes(dir + "/Dam1.dat"), QByteArray("ID  NEW\r\nZZ\r\n"));
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled());

    // View Output then asks to run again, as for any missing output.
    tp->prompt.answers.push_back(Prompt::Answer::No);
    QTest::mouseClick(control<QPushButton>("ViewOutFile"), Qt::LeftButton);
    QCOMPARE(tp->prompt.shown.size(), 2);
    QCOMPARE(tp->prompt.shown[1].text,
             QString("Output file not found.  Do you want to run HEC1 now?"));
    QVERIFY(!w->listerIfLoaded() || !w->listerIfLoaded()->isVisible());
}

void TestBadInput::awkwardFileNames_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // The name after saving: blanks become underscores and the other characters stay, as in
    // "x;rm_-rf_y.dat". The folder keeps its blanks.
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("run");  // the rest run in the Save and Run tests already
    QTest::newRow("blanks") << "My Runs"
                            << "my run.dat"
                            << "my_run.dat" << false;
    QTest::newRow("quotes") << "q'\""
                            << "it's \"q\".dat"
                            << "it's_\"q\".dat" << false;
    QTest::newRow("semicolon") << "a;b"
                               << "x;rm -rf y.dat"
                               << "x;rm_-rf_y.dat" << false;
    QTest::newRow("command substitution") << "$(touch HIT)"
                                          << "`touch HIT`$(id).dat"
                                          << "`touch_HIT`$(id).dat" << false;
    QTest::newRow("leading dash") << "-r"
                                  << "--help.dat"
                                  << "--help.dat" << false;
    QTest::newRow("backslash") << "back\\slash"
                               << "a\\b.dat"
                               << "a\\b.dat" << true;
    QTest::newRow("umlauts") << QString::fromUtf8("Überläufe") << QString::fromUtf8("Dämme 1.dat")
                             << QString::fromUtf8("Dämme_1.dat") << true;
    QTest::newRow("CJK and emoji") << QString::fromUtf8("水库") << QString::fromUtf8("堤坝 🌊.dat")
                                   << QString::fromUtf8("堤坝_🌊.dat") << true;
}

void TestBadInput::awkwardFileNames() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, saved);
    QFETCH(bool, run);
    startWindow();
    const QString dir = tmp->filePath(folder);
    QVERIFY(QDir().mkpath(dir));
    const QByteArray old = "ID  OLD\r\nKK  A\r\nZZ\r\n";
    WriteBytes(dir + "/" + name, old);
    open(dir + "/" + name);
    QCOMPARE(w->fileName(), dir + "/" + name);
    QCOMPARE(w->deck().count(), 3);
    click(0);
    Hec1Edit* e = w->hec1EditIfLoaded();
    QVERIFY(e && e->isVisible());
    FieldBox* f = e->findChild<FieldBox*>("Field0");
    f->setFocus();
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f, "  NEW");
    ok();
    QCOMPARE(w->deck().line(0), QString("ID  NEW"));
    QVERIFY(w->mFileSave_Click());
    const QByteArray now = "ID  NEW\r\nKK  A\r\nZZ\r\n";
    QCOMPARE(ReadBytes(dir + "/" + saved), now);
    // The backup is named after the file as opened, not after the new name with underscores, and
    // holds the old content.
    QCOMPARE(ReadBytes(dir + "/" + CardUtil::BackupName(name)), old);
    QCOMPARE(w->fileName(), dir + "/" + saved);
    // A shell that expanded one of the names would have run touch and left a file HIT in the
    // deck's folder or the temporary one.
    QVERIFY(!QFileInfo::exists(dir + "/HIT") && !QFileInfo::exists(tmp->filePath("HIT")));
    if (!run) return;

    QTest::mouseClick(control<QPushButton>("RunHEC1"), Qt::LeftButton);
    const QList<FakeRun> runs = ReadFakeLog(tmp->filePath("fake.log"));
    QCOMPARE(runs.size(), 1);
    // Drops the four characters of ".dat", so "Dämme_1.dat" gives "Dämme_1".
    const QString base = saved.left(saved.size() - 4);
    // Each name must arrive whole inside one argument and without its folder, which is passed as
    // the working directory instead.
    QCOMPARE(runs[0].args,
             QStringList({"INPUT=" + saved, "OUTPUT=" + base + ".out", "DSS=" + base + ".dss"}));
    // The temporary folder may be reached through a symbolic link, while a process sees its
    // working directory with links resolved.
    QCOMPARE(runs[0].cwd, QDir(dir).canonicalPath());
    QCOMPARE(tp->prompt.shown.size(), 0);
    QVERIFY(w->lister()->isVisible());
    QVERIFY(w->lister()->RichTextBox1->toPlainText().contains("ID  NEW"));
    QCOMPARE(w->lister()->windowTitle(), dir + "/" + base + ".out");
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
