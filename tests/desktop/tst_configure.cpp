// Configure does what it says: its options are kept in the settings file and read by the next
// start, the check before Save and Run can be turned off, its captions fit, and it chooses the
// HEC-1 program and says how a run would start it.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "TestFiles.h"
#include "app/Configure.h"
#include "core/run/Hec1Program.h"
#include "ui/run/Lister.h"

// Drives the Configure window through the real main window and checks both what it shows and what
// its choices do to a start or a run. The fixture's openWindow builds the window from the settings
// file that init names, so a test that opens it twice sees what the first session kept. Dialogs
// and questions are answered from queues in tp->prompt, which a test fills before the click that
// needs them. PATH and the BRIMWELL_HEC1 variables belong to the whole process, so init and
// cleanup reset them around each test row.
class TestConfigure : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void captionsFit();
    void optionsKeptForTheNextStart();
    void checkBeforeRun_data();
    void checkBeforeRun();
    void hec1ChooserSaysTheRunner_data();
    void hec1ChooserSaysTheRunner();
    void environmentStillOverrides();
    void browseChoosesTheProgram();

  private:
    QString m_path;  // PATH before the test
};

// Qt Test calls this before each test and each data row. Clearing the two variables keeps a
// developer's own HEC-1 setup from deciding the results, and the settings file is named here
// because each test opens its window afterwards.
void TestConfigure::init() {
    begin();
    m_path = qEnvironmentVariable("PATH");
    qunsetenv("BRIMWELL_HEC1");
    qunsetenv("BRIMWELL_HEC1_RUNNER");
    tp->platform.settingsFile = path(QStringLiteral("brimwell.ini"));
}

// Qt Test runs this even when a check has failed and left the test early, so a replaced PATH or a
// BRIMWELL_HEC1 set halfway does not leak into the next test.
void TestConfigure::cleanup() {
    qputenv("PATH", m_path.toLocal8Bit());
    qunsetenv("BRIMWELL_HEC1");
    end();
}

void TestConfigure::captionsFit() {
    openWindow();
    trigger("mConfigure");
    Configure* c = w->configure();
    QVERIFY(QTest::qWaitForWindowExposed(c));
    QCOMPARE(c->Check2->objectName(), QStringLiteral("Check2"));
    QCOMPARE(c->Check2->text(), QStringLiteral("Check the deck before Save and Run"));
    QVERIFY(c->Check2->isChecked());
    QVERIFY(c->LoadLastFile->isChecked());
    QVERIFY(c->FieldEditor->isChecked());
    for (QAbstractButton* b : c->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QLineEdit*>(b->parentWidget())) continue;  // the path box's clear button
        // A button narrower than its size hint would cut its caption. The caption is the failure
        // message, so the log tells which button it was.
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        // Inside its frame, and the frame inside the window.
        QWidget* frame = b->parentWidget();
        // geometry() is in the parent's coordinates, so each button is compared with its parent's
        // rect, and a frame in turn with the window's. A button placed directly on the window
        // needs just the first check.
        QVERIFY2(frame->rect().contains(b->geometry()), qPrintable(b->text()));
        if (frame != c) QVERIFY2(c->rect().contains(frame->geometry()), qPrintable(b->text()));
    }
    QVERIFY(c->Hec1Path && c->Hec1Browse && c->Hec1Test);
    QCOMPARE(c->Hec1Browse->text(), QStringLiteral("Browse..."));
}

void TestConfigure::optionsKeptForTheNextStart() {
    openWindow();
    Configure* c = w->configure();
    // These values differ from the ones captionsFit finds in a new window, so a start that fell
    // back to the defaults would fail the checks below.
    c->LoadLastFile->setChecked(false);
    c->Check2->setChecked(false);
    c->ReformatEditor->setChecked(true);
    c->Hec1Path->setText(QStringLiteral("/opt/hec1/HEC1.EXE"));
    QTest::mouseClick(c->Ok, Qt::LeftButton);
    QVERIFY(!c->isVisible());
    // The main window's own choice, left by this session, does not win over Configure's.
    control<QRadioButton>("ClickOption1")->setChecked(true);
    trigger("mFileExit");

    openWindow();
    // ClickOption1 was set just before the exit, yet the next start shows ClickOption2, because
    // ReformatEditor was chosen in Configure.
    QVERIFY(control<QRadioButton>("ClickOption2")->isChecked());
    QVERIFY(!w->options().loadLastDeck);
    QVERIFY(!w->options().checkBeforeRun);
    QCOMPARE(w->options().hec1Program, QStringLiteral("/opt/hec1/HEC1.EXE"));
    c = w->configure();
    QVERIFY(!c->LoadLastFile->isChecked());
    QVERIFY(!c->Check2->isChecked());
    QVERIFY(c->ReformatEditor->isChecked());
    QCOMPARE(c->Hec1Path->text(), QStringLiteral("/opt/hec1/HEC1.EXE"));
    // The program chosen is the one a run looks for.
    QVERIFY(
        FindHec1(w->options().hec1Program).problem.contains(QStringLiteral("/opt/hec1/HEC1.EXE")));
}

void TestConfigure::checkBeforeRun_data() {
    QTest::addColumn<bool>("check");
    QTest::newRow("on: asked, No stops the run") << true;
    QTest::newRow("off: runs without a question") << false;
}

void TestConfigure::checkBeforeRun() {
    QFETCH(bool, check);
    UseFakeHec1(path(QStringLiteral("fake.log")));
    openWindow();
    // Ok is not clicked here: the tick alone has to reach the run.
    w->configure()->Check2->setChecked(check);
    // The BA card's 2.3.5 is not a number, which gives the check something to ask about.
    WriteBytes(path(QStringLiteral("DECK.DAT")),
               "ID  CHECK\nIT    15 01JAN99    1200     300\nKK  SUB1\nBA  2.3.5\nZZ\n");
    w->openDeck(path(QStringLiteral("DECK.DAT")));
    // The answer is queued just for the row that expects a question. With No the fake program's
    // log stays empty; with the check off there is no question and the log has one entry.
    if (check) tp->prompt.answers.push_back(Prompt::Answer::No);
    QTest::mouseClick(control<QPushButton>("RunHEC1"), Qt::LeftButton);
    QStringList questions;
    // Other messages may be shown during a run, so just the Yes/No ones are counted.
    for (const ScriptedPrompt::Shown& s : tp->prompt.shown)
        if (s.buttons == Prompt::Buttons::YesNo) questions << s.text;
    QCOMPARE(questions.size(), check ? 1 : 0);
    if (check) QVERIFY(questions[0].endsWith(QStringLiteral("Run HEC-1 anyway?")));
    QCOMPARE(ReadFakeLog(path(QStringLiteral("fake.log"))).size(), check ? 0 : 1);
    if (w->listerIfLoaded()) w->listerIfLoaded()->hide();
}

void TestConfigure::hec1ChooserSaysTheRunner_data() {
    QTest::addColumn<QByteArray>("header");  // the program file's first bytes; empty: no file
    QTest::addColumn<bool>("runnersInstalled");
    QTest::addColumn<QString>("says");
    // The smallest file that reads as a Windows program: 0x48 (72) bytes, "MZ" at the start, and
    // at 0x3C the offset 0x40, where the "PE" signature stands. The signature's length is given as
    // 4 because its two zero bytes would otherwise end the string early.
    QByteArray pe(0x48, '\0');
    pe.replace(0, 2, "MZ");
    pe[0x3C] = 0x40;
    pe.replace(0x40, 4, QByteArray("PE\0\0", 4));
    QTest::newRow("missing") << QByteArray() << true
                             << "HEC-1 was not found: there is no file %1. Choose the HEC-1 "
                                "program in Configure (the Configure menu).";
    QTest::newRow("native") << QByteArray("#!/bin/sh\n") << true
                            << "%1 would run directly (native).";
    QTest::newRow("windows, wine there")
        << pe << true << "%1 is a Windows program: it would run through wine (%2/wine).";
    // Four bytes end long before 0x3C, so there is no offset to a PE signature and the file counts
    // as a DOS program.
    QTest::newRow("dos, dosbox there") << QByteArray("MZ\x90\0", 4) << true
                                       << "%1 is a DOS program: it would run through DOSBox "
                                          "(%2/dosbox).";
    QTest::newRow("windows, no wine")
        << pe << false
        << "HEC-1 cannot be run: %1 is a Windows program and wine is not installed. Install the "
           "Debian package wine.";
}

void TestConfigure::hec1ChooserSaysTheRunner() {
    QFETCH(QByteArray, header);
    QFETCH(bool, runnersInstalled);
    QFETCH(QString, says);
    // Stand-ins for wine and DOSBox on a PATH of our own.
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    if (runnersInstalled) {
        for (const char* runner : {"wine", "dosbox"}) {
            const QString p = bin + u'/' + QLatin1String(runner);
            WriteBytes(p, "#!/bin/sh\n");
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    // PATH is replaced, not extended, so a wine or DOSBox installed on the machine cannot be
    // found. In the "no wine" row the directory exists but is empty.
    qputenv("PATH", bin.toLocal8Bit());
    const QString program = path(QStringLiteral("HEC1.EXE"));
    if (!header.isEmpty()) {
        WriteBytes(program, header);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    openWindow();
    Configure* c = w->configure();
    c->show();
    c->Hec1Path->setText(program);
    QTest::mouseClick(c->Hec1Test, Qt::LeftButton);
    // %1 becomes the program's path and %2 the bin directory, so the DOS row expects a text ending
    // in "(" + bin + "/dosbox).".
    QCOMPARE(c->Hec1Runner->text(), says.arg(program, bin));
    // A new name clears what was said about the old one.
    c->Hec1Path->setText(program + u'x');
    QCOMPARE(c->Hec1Runner->text(), QString());
}

void TestConfigure::environmentStillOverrides() {
    openWindow();
    Configure* c = w->configure();
    c->Hec1Path->setText(path(QStringLiteral("nothing-here.exe")));
    // Set after the window is open and the path typed, so the test button has to look at the
    // environment when it is clicked. The typed path names no file, which makes it plain which of
    // the two was used.
    qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/hec1"));
    QTest::mouseClick(c->Hec1Test, Qt::LeftButton);
    QCOMPARE(c->Hec1Runner->text(),
             QStringLiteral("BRIMWELL_HEC1 is set to %1 and is used instead of this choice. %1 "
                            "would run directly (native).")
                 .arg(FakesDir() + "/hec1"));
    QCOMPARE(FindHec1(w->options().hec1Program).executable, FakesDir() + "/hec1");
}

void TestConfigure::browseChoosesTheProgram() {
    openWindow();
    Configure* c = w->configure();
    tp->prompt.files.push_back(FakesDir() + "/hec1");
    QTest::mouseClick(c->Hec1Browse, Qt::LeftButton);
    QCOMPARE(tp->prompt.dialogs.size(), 1);
    QVERIFY(tp->prompt.dialogs[0].mustExist);
    QCOMPARE(c->Hec1Path->text(), FakesDir() + "/hec1");
    // The choice is in the options as soon as the dialog returns, without a click on Ok.
    QCOMPARE(w->options().hec1Program, FakesDir() + "/hec1");
    QVERIFY(c->Hec1Runner->text().endsWith(QStringLiteral("would run directly (native).")));
    // Cancel keeps the choice.
    tp->prompt.files.push_back(std::nullopt);
    QTest::mouseClick(c->Hec1Browse, Qt::LeftButton);
    QCOMPARE(c->Hec1Path->text(), FakesDir() + "/hec1");
}

QTEST_MAIN(TestConfigure)
#include "tst_configure.moc"
