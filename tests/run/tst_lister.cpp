/*
 * Drives the output viewer through the main window: loading a file by name, viewing the open
 * deck's output, picking a file in a dialog, selecting text and printing. Each test gets a new
 * setup from init(), with a fake HEC-1 whose log tells whether a run took place. Prompts and file
 * dialogs are answered from the queues in tp->prompt, so an answer has to be pushed before the
 * action that asks for it; what was asked is then read from shown and dialogs. Printing goes into
 * a PDF, which external tools turn back into text and font data.
 */
#include <QAction>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "ui/kit/Twips.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

// QObject has to stay the first base, as moc requires. The fixture is a private base, so its
// members are used here without being part of the test object's interface.
class TestLister : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    // QTest calls init() and cleanup() around every test function, and again for each row of a
    // table, so rows share no window.
    void init();
    void cleanup();

    void firstUse();
    void hideCommands_data();
    void hideCommands();
    void fontCommands();
    void resizeRule_data();
    void resizeRule();
    void mouseSelectionAndSelectAll();
    void longFileShownWhole();

    void loadOutFile();
    void loadFailuresAreReported_data();
    void loadFailuresAreReported();

    void viewOutputWithoutDataFileOpensDialog();
    void viewOutputShowsExistingOutput();
    void viewOutputLooksBesideTheDeck_data();
    void viewOutputLooksBesideTheDeck();
    void viewOutputYesRunsOnBlankFreeName();

    void openOutFile_data();
    void openOutFile();

    void printIntoPdf_data();
    void printIntoPdf();
    void printWithoutPrinter();

  private:
    // Declared outside the private slots, otherwise QTest would take it for a test.
    QString pdfText(const QString& pdf, const QStringList& extra = {});
};

void TestLister::init() {
    begin();
    openWindow({}, Bare);
    UseFakeHec1(path("fake.log"));
    // The environment outlives a test, and printIntoPdf() sets this variable. Left in place it
    // would carry over into printWithoutPrinter(), which counts on there being no PDF to print
    // into.
    qunsetenv("BRIMWELL_PRINT_PDF");
}

void TestLister::cleanup() {
    end(false);  // the reports here are OK-only boxes, left to the prompt's default answer
}

void TestLister::firstUse() {
    Lister* v = w->lister();
    QCOMPARE(v->objectName(), QStringLiteral("Lister"));
    QCOMPARE(v->windowTitle(), QStringLiteral("File contents"));
    // The maximized state is already set while the window is hidden, so the first show comes up
    // maximized.
    QVERIFY(v->windowState() & Qt::WindowMaximized);
    QVERIFY(!v->isVisible());
    QCOMPARE(v->findChild<OutputView*>("RichTextBox1"), v->RichTextBox1);
    QCOMPARE(v->findChild<QPushButton*>("Command1")->text(), QStringLiteral("Close"));
    QCOMPARE(v->findChild<QPushButton*>("Command2")->text(), QStringLiteral("Print"));
    QCOMPARE(v->findChild<QAction*>("mFilePrint")->text(), QStringLiteral("&Print"));
    QCOMPARE(v->mFilePrint->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(v->findChild<QAction*>("mFileExit")->text(), QStringLiteral("&Exit"));
    QCOMPARE(v->findChild<QAction*>("mFont7")->text(), QStringLiteral("7 point"));
    QCOMPARE(v->findChild<QAction*>("mFont8")->text(), QStringLiteral("8 point"));
    const QFont f = v->RichTextBox1->font();
    // The starting size is 8.4 point, not the 8 of the menu command. Other tests use the
    // difference to tell whether a print has touched the font.
    QCOMPARE(f.pointSizeF(), 8.4);
    QVERIFY(!f.bold());
    // QFontInfo describes the font really found on the system, whereas QFont gives only the one
    // asked for. Columns line up only if the real one has a fixed pitch.
    QVERIFY(QFontInfo(f).fixedPitch());
    QCOMPARE(w->lister(), v);  // one window, made once
}

void TestLister::hideCommands_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Close") << "Close";
    QTest::newRow("Exit") << "Exit";
    QTest::newRow("double-click") << "double-click";
}

void TestLister::hideCommands() {
    QFETCH(QString, how);
    WriteBytes(path("a.out"), "1 HEC-1\nLINE TWO\n");
    // The file is named without a folder, so it is looked up in the current folder.
    QDir::setCurrent(tmp->path());
    w->LoadOutFileRTF("a.out");
    Lister* v = w->lister();
    QVERIFY(v->isVisible());
    if (how == "Close") QTest::mouseClick(v->Command1, Qt::LeftButton);
    if (how == "Exit") v->mFileExit->trigger();
    if (how == "double-click")
        QTest::mouseDClick(v->RichTextBox1->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(!v->isVisible());
    // Hiding does not empty the viewer. The line end that closes the file adds no empty line to
    // the text.
    QCOMPARE(v->RichTextBox1->toPlainText(), QStringLiteral("1 HEC-1\nLINE TWO"));  // kept
}

void TestLister::fontCommands() {
    Lister* v = w->lister();
    // The window starts out maximized, so it is first made normal. Only then can the test see that
    // 7 point leaves the window state alone while 8 point maximizes it.
    v->showNormal();
    QVERIFY(!(v->windowState() & Qt::WindowMaximized));
    v->mFont7->trigger();
    QCOMPARE(v->RichTextBox1->font().pointSizeF(), 7.0);
    QVERIFY(!(v->windowState() & Qt::WindowMaximized));
    v->mFont8->trigger();
    QCOMPARE(v->RichTextBox1->font().pointSizeF(), 8.0);
    QVERIFY(v->windowState() & Qt::WindowMaximized);
}

void TestLister::resizeRule_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("design size") << QSize(Twips(11316), Twips(7200));
    QTest::newRow("large") << QSize(1200, 900);
    QTest::newRow("smaller than the margins") << QSize(20, 30);
}

void TestLister::resizeRule() {
    QFETCH(QSize, size);
    Lister* v = w->lister();
    v->showNormal();
    v->resize(size);
    // The window system may apply a resize later, so the size is polled before any geometry is
    // read.
    QTRY_COMPARE(v->size(), size);
    const int h = v->Command1->height();
    // The rule measures the outer size, frame included.
    const QSize outer = v->frameGeometry().size();
    // With no frame and a button 25 pixels high, a 900 pixel window wants the button top at 825.
    // In the 20 by 30 window the wanted top is 30 - 75 = -45, which the clamp turns into 0, and
    // the text box then gets height 0.
    const int wantTop = outer.height() - 3 * h;
    const QWidget* client = v->Command1->parentWidget();
    // The rule, kept from pushing the buttons out of sight or into negative places.
    QCOMPARE(v->Command1->y(), std::max(0, std::min(wantTop, client->height() - h)));
    QCOMPARE(v->Command2->y(), v->Command1->y());
    QCOMPARE(v->Command1->x(), Twips(120));
    QCOMPARE(v->Command2->x(), Twips(1800));
    QCOMPARE(v->RichTextBox1->width(), std::max(0, outer.width() - Twips(500)));
    QCOMPARE(v->RichTextBox1->height(),
             std::max(0, std::min(outer.height() - Twips(1500), v->Command1->y())));
    // At ordinary heights neither clamp may take effect, so the plain rule has to hold exactly.
    // Without this check, a limit that cut in too early could pass the clamped comparison above.
    if (size.height() > 300) {
        QCOMPARE(v->Command1->y(), wantTop);
        QCOMPARE(v->RichTextBox1->height(), outer.height() - Twips(1500));
    }
}

void TestLister::mouseSelectionAndSelectAll() {
    OutputView* box = w->lister()->RichTextBox1;
    box->setBytes("ABCDEF\nGHIJKL\nMNOPQR\n");
    w->lister()->showNormal();
    w->lister()->resize(600, 400);
    QVERIFY(QTest::qWaitForWindowExposed(w->lister()));
    // The mouse points are worked out from the same font metrics the text is drawn with: whole
    // columns across, and half a line down so that a point falls inside its line. Column 2 of
    // ABCDEF lies before C and column 3 of GHIJKL after I, hence CDEF, a line break and GHI.
    const QFontMetricsF fm(box->font());
    const qreal cw = fm.horizontalAdvance(u'M');
    const int lh = int(std::ceil(fm.lineSpacing()));
    QWidget* vp = box->viewport();
    // From column 2 of the first line to column 3 of the second.
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(int(3 + 2 * cw), 3 + lh / 2));
    // The event is built by hand to look like a drag: NoButton as its cause, because a move is not
    // caused by a button, and the left button among those held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(3 + 3 * cw, 3 + lh + lh / 2),
                     vp->mapToGlobal(QPointF(3 + 3 * cw, 3 + lh + lh / 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(int(3 + 3 * cw), 3 + lh + lh / 2));
    QCOMPARE(box->selectedText(), QStringLiteral("CDEF\nGHI"));
    // Key events are handled by the view itself, unlike the mouse events, which go to its
    // viewport.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box->selectedText(), QStringLiteral("ABCDEF\nGHIJKL\nMNOPQR"));
}

void TestLister::longFileShownWhole() {
    QByteArray big;
    const int lines = 300000;
    for (int i = 1; i <= lines; ++i)
        big += "  LINE " + QByteArray::number(i).rightJustified(7) + "   0.00\r\n";
    WriteBytes(path("big.out"), big);
    QDir::setCurrent(tmp->path());
    w->LoadOutFileRTF("big.out");
    OutputView* box = w->lister()->RichTextBox1;
    QCOMPARE(box->content().lineCount(), lines);
    // At the end of the scroll range the last line must be the bottom one: the first visible line
    // plus the number of visible lines gives exactly the line count.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QCOMPARE(box->firstVisibleLine() + box->visibleLineCount(), lines);
    QCOMPARE(box->content().line(lines - 1), QStringLiteral("  LINE  300000   0.00"));
    box->selectAll();
    // Each line has 21 characters and CR LF, so the file is 6900000 bytes. Taking off 600000 bytes
    // of line ends and adding 299999 separators gives 6599999.
    QCOMPARE(box->selectedText().size(), big.size() - 2 * lines + lines - 1);  // CR LF became \n
}

void TestLister::loadOutFile() {
    QVERIFY(QDir().mkpath(path("Runs")));
    // The bytes include a degree sign in Latin-1, a control character and markup, and all of them
    // must appear as plain characters. The blank after \xB0 matters, since a hex escape goes on
    // for as long as hex digits follow.
    WriteBytes(path("Runs/Dam1.out"), "1    HEC-1 \xB0 \x01<b>not bold</b>\n");
    QDir::setCurrent(path("Runs"));
    w->LoadOutFileRTF("Dam1.out");
    Lister* v = w->lister();
    QVERIFY(v->isVisible());
    // The name was given without a folder, yet the title shows the full path.
    QCOMPARE(v->windowTitle(), path("Runs") + "/Dam1.out");
    QCOMPARE(v->RichTextBox1->toPlainText(),
             QString::fromLatin1("1    HEC-1 \xB0 \x01<b>not bold</b>"));
    // Focus arrives with the window's activation, which may take a few events, so it is polled.
    QTRY_VERIFY(v->RichTextBox1->hasFocus());
    QCOMPARE(tp->prompt.shown.size(), 0);
}

void TestLister::loadFailuresAreReported_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << "none.out"
                             << "not found";
    QTest::newRow("a folder") << "folder.out"
                              << "could not be read";
}

void TestLister::loadFailuresAreReported() {
    QFETCH(QString, name);
    QFETCH(QString, says);
    // The folder bears the name of an output file, so this row gets past "not found" and fails on
    // reading instead.
    QVERIFY(QDir().mkpath(path("folder.out")));
    WriteBytes(path("old.out"), "OLD TEXT\n");
    QDir::setCurrent(tmp->path());
    // A good file is loaded first and the viewer hidden again. The failed load then has something
    // to spoil: it must not show the window, replace the text or change the title.
    w->LoadOutFileRTF("old.out");
    w->lister()->hide();
    w->LoadOutFileRTF(name);
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains(name));
    QVERIFY2(tp->prompt.shown[0].text.contains(says), qPrintable(tp->prompt.shown[0].text));
    QVERIFY(!w->lister()->isVisible());
    QCOMPARE(w->lister()->RichTextBox1->toPlainText(), QStringLiteral("OLD TEXT"));
    QVERIFY(w->lister()->windowTitle().endsWith("old.out"));
}

void TestLister::viewOutputWithoutDataFileOpensDialog() {
    // A null entry stands for a cancelled dialog.
    tp->prompt.files.push_back(std::nullopt);
    QTest::mouseClick(control<QPushButton>("ViewOutFile"), Qt::LeftButton);
    QCOMPARE(tp->prompt.shown.size(), 0);
    QCOMPARE(tp->prompt.dialogs.size(), 1);
    QCOMPARE(
        tp->prompt.dialogs[0].filter,
        QStringLiteral("Output files(*.out)|*.out|Data files(*.dat)|*.dat|All files(*.*)|*.*"));
    // The test asks listerIfLoaded() because lister() hands out a viewer even when nothing was
    // loaded before, as firstUse() shows, and would defeat the check.
    QVERIFY(!w->listerIfLoaded());
}

void TestLister::viewOutputShowsExistingOutput() {
    WriteBytes(path("Dam1.dat"), "ID\r\nZZ\r\n");
    WriteBytes(path("Dam1.out"), "THE OUTPUT\n");
    w->openDeck(path("Dam1.dat"));
    QDir::setCurrent(tmp->path());
    w->ViewOutFile_Click();
    QCOMPARE(tp->prompt.shown.size(), 0);
    QVERIFY(w->lister()->isVisible());
    QCOMPARE(w->lister()->RichTextBox1->toPlainText(), QStringLiteral("THE OUTPUT"));
    QCOMPARE(w->lister()->windowTitle(), path("Dam1.out"));
    // No log means that the fake program was not run: output that exists is shown as it is.
    QVERIFY(!QFileInfo::exists(path("fake.log")));
}

void TestLister::viewOutputLooksBesideTheDeck_data() {
    QTest::addColumn<bool>("besideDeck");  // A/RUN.out exists
    QTest::addColumn<bool>("inCurrent");   // B/RUN.out exists, B the current folder
    QTest::newRow("another project's output in the current folder") << true << true;
    QTest::newRow("only beside the deck") << true << false;
    QTest::newRow("only in the current folder: not there") << false << true;
}

// With deck A/RUN.DAT open, a dialog may have made B current; View Output still means A's.
void TestLister::viewOutputLooksBesideTheDeck() {
    QFETCH(bool, besideDeck);
    QFETCH(bool, inCurrent);
    QVERIFY(QDir().mkpath(path("A")));
    QVERIFY(QDir().mkpath(path("B")));
    WriteBytes(path("A/RUN.DAT"), "ID  A\r\nZZ\r\n");
    if (besideDeck) WriteBytes(path("A/RUN.out"), "OUTPUT OF A\n");
    if (inCurrent) WriteBytes(path("B/RUN.out"), "OUTPUT OF B\n");
    w->openDeck(path("A/RUN.DAT"));
    QDir::setCurrent(path("B"));
    // The question comes up only when the deck's own folder has no output, so the answer is queued
    // for that row alone.
    if (!besideDeck) tp->prompt.answers.push_back(Prompt::Answer::No);
    w->ViewOutFile_Click();
    if (!besideDeck) {
        QCOMPARE(tp->prompt.shown.size(), 1);
        QCOMPARE(tp->prompt.shown[0].text,
                 QStringLiteral("Output file not found.  Do you want to run HEC1 now?"));
        QCOMPARE(tp->prompt.shown[0].buttons, Prompt::Buttons::YesNo);
        // The output in B must not be taken in place of the absent one, and after No there is
        // neither a viewer nor a run.
        QVERIFY(!w->listerIfLoaded());
        QVERIFY(!QFileInfo::exists(path("fake.log")));
        return;
    }
    QCOMPARE(tp->prompt.shown.size(), 0);
    QVERIFY(w->lister()->isVisible());
    QCOMPARE(w->lister()->RichTextBox1->toPlainText(), QStringLiteral("OUTPUT OF A"));
    QCOMPARE(w->lister()->windowTitle(), path("A/RUN.out"));
    // Viewing leaves the current folder alone. Canonical paths are compared because a temporary
    // folder may be reached through a symbolic link.
    QCOMPARE(QDir::current().canonicalPath(), QDir(path("B")).canonicalPath());
}

void TestLister::viewOutputYesRunsOnBlankFreeName() {
    WriteBytes(path("Dam 2.dat"), "ID  RUN ME\r\nZZ\r\n");
    w->openDeck(path("Dam 2.dat"));
    tp->prompt.answers.push_back(Prompt::Answer::Yes);
    w->ViewOutFile_Click();
    // The one prompt is the question whether to run; a run that succeeds adds no report of its
    // own.
    QCOMPARE(tp->prompt.shown.size(), 1);
    const QList<FakeRun> runs = ReadFakeLog(path("fake.log"));
    QCOMPARE(runs.size(), 1);
    // The deck was opened as Dam 2.dat, but the run and the title use the name with the blank made
    // into "_".
    QCOMPARE(runs[0].args.value(0), QStringLiteral("INPUT=Dam_2.dat"));
    Lister* v = w->lister();
    QVERIFY(v->isVisible());
    QCOMPARE(v->windowTitle(), path("Dam_2.out"));
    QVERIFY(v->RichTextBox1->toPlainText().contains("ID  RUN ME"));
}

void TestLister::openOutFile_data() {
    QTest::addColumn<bool>("deckOpen");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("deck open proposes its output") << true << "Dam1.out";
    QTest::newRow("no deck keeps the last name") << false << "last.dat";
}

void TestLister::openOutFile() {
    QFETCH(bool, deckOpen);
    QFETCH(QString, proposed);
    WriteBytes(path("Dam1.dat"), "ID  A DECK\r\nZZ\r\n");
    if (deckOpen) w->openDeck(path("Dam1.dat"));
    // Set after the deck is opened, so both rows reach the dialog with last.dat remembered. An
    // open deck still takes precedence, and Dam1.out is proposed.
    w->setHec1filesFileName("last.dat");
    // A data file picked through "Data files" is shown as text; the document stays as it was.
    tp->prompt.files.push_back(path("Dam1.dat"));
    control<QAction>("mFileOpenOutFile")->trigger();
    QCOMPARE(tp->prompt.dialogs.size(), 1);
    const Prompt::FileDialog& d = tp->prompt.dialogs[0];
    QCOMPARE(d.proposed, proposed);
    QVERIFY(d.mustExist);
    QVERIFY(!d.save);
    QCOMPARE(d.filter, QStringLiteral(
                           "Output files(*.out)|*.out|Data files(*.dat)|*.dat|All files(*.*)|*.*"));
    Lister* v = w->lister();
    QVERIFY(v->isVisible());
    QCOMPARE(v->RichTextBox1->toPlainText(), QStringLiteral("ID  A DECK\nZZ"));
    // A file picked in the dialog leaves the title as it was, whereas LoadOutFileRTF() puts the
    // path there.
    QCOMPARE(v->windowTitle(), QStringLiteral("File contents"));
    QCOMPARE(w->fileName(), deckOpen ? path("Dam1.dat") : QString());
    // The picked path becomes the remembered name even though no document was opened.
    QCOMPARE(w->hec1filesFileName(), path("Dam1.dat"));

    // Cancelled, or a file that cannot be read: the viewer keeps its text.
    tp->prompt.files.push_back(std::nullopt);
    w->mFileOpenOutFile_Click();
    QVERIFY(QDir().mkpath(path("dir.out")));
    tp->prompt.files.push_back(path("dir.out"));
    w->mFileOpenOutFile_Click();
    // One report for the two attempts: cancelling says nothing, and only the unreadable folder is
    // reported.
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains(path("dir.out")));
    QCOMPARE(v->RichTextBox1->toPlainText(), QStringLiteral("ID  A DECK\nZZ"));
}

QString TestLister::pdfText(const QString& pdf, const QStringList& extra) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) {
        // QVERIFY and QFAIL return without a value, so they cannot be used in a function that
        // returns a QString. qFail() records the failure but does not stop the test; the caller
        // goes on with an empty text.
        QTest::qFail("pdftotext is missing (poppler-utils; scripts/install-deps.sh installs it)",
                     __FILE__, __LINE__);
        return {};
    }
    QProcess p;
    // The extra options go before the file name, and "-" sends the text to standard output.
    p.start(tool, extra + QStringList{pdf, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestLister::printIntoPdf_data() {
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("viaMenu");
    QTest::newRow("everything, Print button") << false << false;
    QTest::newRow("selection, File Print") << true << true;
}

void TestLister::printIntoPdf() {
    QFETCH(bool, selection);
    QFETCH(bool, viaMenu);
    const QString pdf = path("print.pdf");
    // This has to be set before Print is used, so that the job ends in the file and no printer is
    // needed.
    qputenv("BRIMWELL_PRINT_PDF", QFile::encodeName(pdf));
    Lister* v = w->lister();
    QByteArray text = "FIRSTLINE PEAK 1234\nSECONDLINE\n";
    for (int i = 0; i < 150; ++i)
        text += "FILLER " + QByteArray::number(i) + "\n";  // more than a page
    text += "LASTLINE\n";
    v->RichTextBox1->setBytes(text);
    v->mFont7->trigger();
    if (selection) v->RichTextBox1->select({1, 0}, {1, 6});
    if (viaMenu)
        v->mFilePrint->trigger();
    else
        QTest::mouseClick(v->Command2, Qt::LeftButton);
    QCOMPARE(tp->prompt.shown.size(), 0);
    QVERIFY(QFileInfo(pdf).size() > 0);

    const QString printed = pdfText(pdf);
    if (selection) {
        QCOMPARE(printed.simplified(), QStringLiteral("SECOND"));
    } else {
        QVERIFY(printed.contains("FIRSTLINE PEAK 1234") && printed.contains("LASTLINE"));
        QVERIFY(printed.contains(u'\f'));  // went on to a second page
    }
    // 7 point: a word's box is as tall as the font's ascent and descent at 7 point (8 point
    // would be a seventh taller).
    const QString boxes = pdfText(pdf, {"-bbox"});
    // The raw string needs its own delimiter: the pattern contains a parenthesis followed by a
    // quote, which would end a plain one.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re");
    const QRegularExpressionMatch m = word.match(boxes);
    QVERIFY2(m.hasMatch(), qPrintable(boxes.left(500)));
    // Groups 2 and 4 are yMin and yMax, so the difference is the height of the first word's box.
    const double height = m.captured(4).toDouble() - m.captured(2).toDouble();
    QFont unit = v->RichTextBox1->font();
    // At 1000 pixels the metrics can be read as thousandths of the font size. If ascent and
    // descent add up to 1160, a 7 point box is 8.12 high and an 8 point box 9.28, well beyond the
    // tolerance of 0.3.
    unit.setPixelSize(1000);
    const QFontMetricsF fm(unit);
    const double expected = 7 * (fm.ascent() + fm.descent()) / 1000;
    QVERIFY2(std::abs(height - expected) < 0.3,
             qPrintable(QStringLiteral("%1 against %2").arg(height).arg(expected)));
    // Bold: the font embedded in the PDF is the bold face.
    QProcess fonts;
    fonts.start(QStandardPaths::findExecutable("pdffonts"), {pdf});
    fonts.waitForFinished();
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    // If pdffonts cannot be started the list stays empty, and this check fails rather than passing
    // unnoticed.
    QVERIFY2(list.contains("Bold"), qPrintable(list));
    // The screen ends at 8 point regular.
    QCOMPARE(v->RichTextBox1->font().pointSizeF(), 8.0);
    QVERIFY(!v->RichTextBox1->font().bold());
}

void TestLister::printWithoutPrinter() {
    // With a default printer present the click could send a real job, so the test is skipped
    // there.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a printer is installed here; nothing to test");
    Lister* v = w->lister();
    v->RichTextBox1->setBytes("TEXT\n");
    v->Command2->click();
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains("No printer"));
    // A refused print leaves the font at its starting 8.4 point, where a completed one ends at 8.
    QCOMPARE(v->RichTextBox1->font().pointSizeF(), 8.4);
    QVERIFY(!v->RichTextBox1->font().bold());
}

// Widgets need an application object, which this macro creates before the tests run.
QTEST_MAIN(TestLister)
#include "tst_lister.moc"
