// The edit commands, the documents, About and the output branch of loading, driven through the
// main window's controls with the stand-in editor as the outside program.

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "OutsideWindow.h"
#include "core/util/CardUtil.h"

// Tests build their own OutsideWindow, work its controls and then look at what went out:
// programs.asked holds the commands the window wanted run, the log holds the arguments the fake
// editor really received, and prompt.shown holds the message boxes. The environment variables
// steer the outside programs, so they have to be set before the click or trigger that starts one.
class TestOutsideCommands : public QObject {
    Q_OBJECT
  private slots:
    // Four rows for either button, eight in all. Both buttons must save, start the editor and
    // reload in the same way; they differ in the command line checked at the end.
    void editsTheSavedFile_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editorSaves");
        for (const char* b : {"Edit", "EditNotePad"}) {
            const QString tag = QLatin1String(b) + QStringLiteral(": ");
            QTest::newRow(qPrintable(tag + "blank in the name")) << b << "Runs"
                                                                 << "Dam 2.dat" << true;
            QTest::newRow(qPrintable(tag + "folder with blanks")) << b << "My Runs"
                                                                  << "run.dat" << true;
            QTest::newRow(qPrintable(tag + "closed without saving")) << b << "Runs"
                                                                     << "Dam 2.dat" << false;
            // If a shell ever parsed this path, the touch inside it would run and leave a file
            // named pwned, which the test looks for at its end.
            QTest::newRow(qPrintable(tag + "shell characters"))
                << b << "a;b 'c'"
                << "x\"y $(touch pwned);`id`.dat" << true;
        }
    }
    // Follows one edit through save, editor and reload. The file starts as "ID first" and the deck
    // in memory says "ID changed": afterwards the backup must hold the first text, the safe name
    // the second, and the deck whatever the editor left under the safe name.
    void editsTheSavedFile() {
        QFETCH(QString, button);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, editorSaves);
        OutsideWindow ow;
        if (editorSaves) qputenv("FAKE_EDITOR_APPEND", "KK  EDITED");
        // The line ends are spelled out as CR LF because the backup and the saved file are
        // compared byte for byte.
        const QString path = ow.openDeck(folder, name, "ID first\r\nZZ\r\n");
        // An edit not saved yet goes to the editor too.
        ow.w->deck().replaceLine(0, QStringLiteral("ID changed"));
        // Set by hand so that the check for a cleared flag after the click proves something.
        ow.w->setFileChanged(true);

        // The checks below follow without polling, so the click has to come back after the wait
        // for the editor is over.
        ow.w->findChild<QPushButton*>(button)->click();

        const QString safe = CardUtil::SafeName(path);
        const QString backup = CardUtil::BackupName(path);
        QCOMPARE(ReadBytes(backup), QByteArray("ID first\r\nZZ\r\n"));
        const QByteArray saved("ID changed\r\nZZ\r\n");
        QCOMPARE(ReadBytes(safe), editorSaves ? saved + "KK  EDITED\r\n" : saved);
        // One start with one argument: the path arrived whole, not split at its blanks or quotes.
        QCOMPARE(ReadEditorLog(ow.log), QList<QStringList>{{safe}});
        QCOMPARE(ow.programs.asked.size(), 1);
        QCOMPARE(ow.programs.asked[0].document, safe);
        // The two command texts differ, Edit.com with the path in double quotes and Notepad with
        // it bare, yet the argument logged above is the same for both.
        QCOMPARE(ow.programs.asked[0].line, button == QStringLiteral("Edit")
                                                ? QStringLiteral("Edit.com \"") + safe + u'"'
                                                : QStringLiteral("Notepad ") + safe);
        // In the rows where the editor saves nothing this list is the same before and after a
        // reload; the rows with the appended line are the ones that prove the file was read again.
        QStringList lines{QStringLiteral("ID changed"), QStringLiteral("ZZ")};
        if (editorSaves) lines << QStringLiteral("KK  EDITED");
        QCOMPARE(ow.w->deck().lines(), lines);
        QVERIFY(!ow.w->fileChanged());
        // The label keeps the path the deck was opened under, even where the safe name is a
        // different one.
        QCOMPARE(ow.control<QLabel>("DataFileName")->text(), path);
        QVERIFY(ow.tp->prompt.shown.isEmpty());
        // The touch names no folder, so its file would land wherever the command ran: the deck's
        // folder and the test's own working directory are both searched.
        QVERIFY(!QFileInfo::exists(ow.tmp->filePath(folder + QStringLiteral("/pwned"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
    }

    // A window without a file name has nothing to hand over, so both buttons must give up before
    // they ask for a program, and without a message.
    void noDataFileDoesNothing() {
        OutsideWindow ow;
        ow.control<QPushButton>("Edit")->click();
        ow.control<QPushButton>("EditNotePad")->click();
        QVERIFY(ow.programs.asked.isEmpty());
        QVERIFY(ow.tp->prompt.shown.isEmpty());
        QVERIFY(ReadEditorLog(ow.log).isEmpty());
    }

    // While the editor has the file nothing may change or replace the deck: a deck opened
    // meanwhile would be overwritten by the reload, and saved over the second file after it.
    void commandsWaitWithTheEditor() {
        // The click further down blocks until the editor ends, but events still run meanwhile. The
        // timer fires at 200 ms, inside the 600 ms the editor sleeps, and its lambda tries the
        // commands from there. Keep the first time well below the second, or the lambda would find
        // the window already unlocked.
        OutsideWindow ow;
        qputenv("FAKE_EDITOR_SLEEP_MS", "600");
        qputenv("FAKE_EDITOR_APPEND", "KK  EDITED");
        ow.openDeck(QStringLiteral("r"), QStringLiteral("run.dat"), "ZZ\r\n");
        const QString second = ow.tmp->filePath(QStringLiteral("second.dat"));
        WriteBytes(second, "ID  SECOND\r\n");
        ow.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(ow.w.get()));
        const char* actions[] = {"mFileOpen",   "mFileOpenOutFile", "mFileSave",
                                 "mFileSaveAs", "mRunHEc1",         "mInsert"};
        // The lambda stores what it sees and the test compares it after the click, because a
        // failing QVERIFY inside a lambda leaves the lambda alone and not the test.
        QList<bool> enabled;
        QString bar;
        // Starts as true so that the test fails if the lambda never gets to set it.
        bool editorOpened = true;
        QTimer::singleShot(200, [&] {
            for (QPushButton* b :
                 {ow.control<QPushButton>("Edit"), ow.control<QPushButton>("EditNotePad"),
                  ow.control<QPushButton>("RunHEC1"), ow.control<QPushButton>("InsertText"),
                  ow.control<QPushButton>("ViewOutFile")})
                enabled << b->isEnabled();
            for (const char* a : actions) {
                QAction* act = ow.w->findChild<QAction*>(QLatin1String(a));
                enabled << act->isEnabled();
                act->trigger();  // refused: no dialog opens
            }
            // Their keys too.
            for (QWidget* target :
                 {static_cast<QWidget*>(ow.w.get()),
                  static_cast<QWidget*>(ow.control<CardListView>("DataFileList1"))}) {
                // The keys go to the list as well as to the window, since a focused child sees a
                // key before its parents do.
                QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
                QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
            }
            // And the commands themselves, however they are reached.
            ow.w->mFileOpen_Click();
            // A direct call goes around the disabled button or action, so these handlers have to
            // refuse by themselves during the wait.
            ow.w->mFileOpenOutFile_Click();
            ow.w->mFileSaveAs_Click();
            ow.w->RunHEC1_Click();
            // In normal use a click on a line can open the card editor, and an edit made there
            // would be lost in the reload. The next line records whether an editor window was
            // made.
            ow.clickLine(0);
            editorOpened = ow.w->hec1EditIfLoaded() != nullptr;
            // The bar may not have been built yet; an empty text then fails the comparison below
            // instead of a null pointer ending the program.
            auto* waitBar = ow.controlIfBuilt<QFrame>("WaitBar");
            bar = waitBar && waitBar->isVisible() ? ow.control<QLabel>("WaitText")->text()
                                                  : QString();
        });
        ow.control<QPushButton>("EditNotePad")->click();
        // Eleven entries: five buttons and six actions, all disabled. A lambda that never ran
        // would leave the list empty and fail here too.
        QCOMPARE(enabled, QList<bool>(11, false));
        QVERIFY(ow.tp->prompt.dialogs.isEmpty());
        QVERIFY(!editorOpened);
        QCOMPARE(bar, QStringLiteral("Waiting for fake_editor to close..."));
        // Afterwards: the edited deck, every command back, the bar gone.
        QCOMPARE(ow.w->deck().lines(), (QStringList{"ZZ", "KK  EDITED"}));
        for (const char* a : actions)
            QVERIFY(ow.w->findChild<QAction*>(QLatin1String(a))->isEnabled());
        QVERIFY(ow.control<QPushButton>("Edit")->isEnabled() &&
                ow.control<QPushButton>("EditNotePad")->isEnabled() &&
                ow.control<QPushButton>("RunHEC1")->isEnabled() &&
                ow.control<QPushButton>("InsertText")->isEnabled());
        QVERIFY(!ow.control<QFrame>("WaitBar")->isVisible());
    }

    // "Stop waiting" reads the deck back at once; the editor runs on.
    void stopWaitingReloadsAtOnce() {
        // The editor sleeps 4000 ms, the button is pressed at about 300 ms and the click must be
        // back before 3000 ms. That bound lies between the other two, so passing it shows that the
        // wait was cut short and did not just run out.
        OutsideWindow ow;
        qputenv("FAKE_EDITOR_SLEEP_MS", "4000");
        const QString deck = ow.openDeck(QStringLiteral("r"), QStringLiteral("run.dat"), "ZZ\r\n");
        ow.w->show();
        QTimer::singleShot(300, [&] {
            // Written by the test in the editor's place, so that a deck read back can be told from
            // the one opened.
            WriteBytes(deck, "ID  CHANGED MEANWHILE\r\nZZ\r\n");
            auto* stop = ow.controlIfBuilt<QPushButton>("StopWaiting");
            QVERIFY(stop && stop->isVisible());
            QTest::mouseClick(stop, Qt::LeftButton);
        });
        QElapsedTimer clock;
        clock.start();
        ow.control<QPushButton>("Edit")->click();
        QVERIFY(clock.elapsed() < 3000);
        QCOMPARE(ow.w->deck().lines(), (QStringList{"ID  CHANGED MEANWHILE", "ZZ"}));
        QVERIFY(ow.control<QAction>("mFileOpen")->isEnabled() &&
                ow.control<QPushButton>("Edit")->isEnabled());
        QVERIFY(!ow.control<QFrame>("WaitBar")->isVisible());
        // The entry is there although the editor is still asleep, so it writes its log before it
        // sleeps.
        QCOMPARE(ReadEditorLog(ow.log).size(), 1);
    }

    // An editor that returns within two seconds without changing the file most likely handed
    // it to a window of its own: the deck is read only when the user says so.
    void editorReturningAtOnceWaitsForReload() {
        // With no variables set the fake editor ends at once and leaves the file alone. Both
        // conditions count: in commandsWaitWithTheEditor it also ends within two seconds, after
        // 600 ms, but has changed the file, and there the deck is reloaded without asking.
        OutsideWindow ow;
        const QString deck = ow.openDeck(QStringLiteral("r"), QStringLiteral("run.dat"), "ZZ\r\n");
        ow.w->show();
        ow.control<QPushButton>("EditNotePad")->click();
        QVERIFY(ow.control<QFrame>("WaitBar")->isVisible());
        QCOMPARE(ow.control<QLabel>("WaitText")->text(),
                 QStringLiteral("fake_editor returned at once. Reload the "
                                "deck when you have finished editing."));
        QVERIFY(ow.control<QPushButton>("ReloadDeck")->isVisible() &&
                !ow.control<QPushButton>("StopWaiting")->isVisible());
        // The click has returned and the editor process has ended, yet the commands stay locked
        // until the user reloads.
        QVERIFY(!ow.control<QAction>("mFileSave")->isEnabled() &&
                !ow.control<QAction>("mFileOpen")->isEnabled());
        QVERIFY(ow.tp->prompt.shown.isEmpty());  // a bar, no message box
        // The user edits in the editor's window, then asks for the deck.
        WriteBytes(deck, "ID  EDITED OUTSIDE\r\nZZ\r\n");
        // The new bytes are on disk and the deck still shows the old line: nothing is read before
        // the button is pressed.
        QCOMPARE(ow.w->deck().lines(), QStringList{"ZZ"});
        QTest::mouseClick(ow.control<QPushButton>("ReloadDeck"), Qt::LeftButton);
        QCOMPARE(ow.w->deck().lines(), (QStringList{"ID  EDITED OUTSIDE", "ZZ"}));
        QVERIFY(ow.control<QAction>("mFileSave")->isEnabled() &&
                ow.control<QAction>("mFileOpen")->isEnabled());
        QVERIFY(!ow.control<QFrame>("WaitBar")->isVisible());
        QVERIFY(!ow.w->fileChanged());
    }

    // Past two seconds the editor's window was open for the user: read the deck, changed or not.
    void editorClosedLaterReloads() {
        OutsideWindow ow;
        // Just past the two-second limit. The file is not changed, so the running time alone
        // decides that no reload button is needed; a value below 2000 would turn this into the
        // case above.
        qputenv("FAKE_EDITOR_SLEEP_MS", "2100");
        ow.openDeck(QStringLiteral("r"), QStringLiteral("run.dat"), "ZZ\r\n");
        ow.control<QPushButton>("Edit")->click();
        QVERIFY(!ow.control<QFrame>("WaitBar")->isVisible());
        QVERIFY(ow.control<QAction>("mFileOpen")->isEnabled());
        // The text is the same with or without a reload, so the hidden bar and the enabled Open
        // are what show that the wait ended.
        QCOMPARE(ow.w->deck().lines(), QStringList{"ZZ"});
    }

    // The save comes before the attempt to start the program, so a failed start must cost the user
    // nothing: the edit is on disk, the deck matches it and the button works again.
    void editorThatCannotStartIsNamed() {
        OutsideWindow ow;
        qputenv("BRIMWELL_EDIT_COM", "/nonexistent/dosedit");
        const QString path =
            ow.openDeck(QStringLiteral("r"), QStringLiteral("Dam 2.dat"), "ZZ\r\n");
        ow.w->deck().replaceLine(0, QStringLiteral("ID new"));
        ow.w->setFileChanged(true);
        ow.control<QPushButton>("Edit")->click();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        // The message has to name both the command the user chose and the path that was tried, or
        // a wrong setting could not be found from it.
        QVERIFY(ow.tp->prompt.shown[0].text.contains(QStringLiteral("Edit.com")));
        QVERIFY(ow.tp->prompt.shown[0].text.contains(QStringLiteral("/nonexistent/dosedit")));
        // Saved and reloaded all the same.
        QCOMPARE(ReadBytes(CardUtil::SafeName(path)), QByteArray("ID new\r\n"));
        QCOMPARE(ow.w->deck().lines(), QStringList{QStringLiteral("ID new")});
        QVERIFY(!ow.w->fileChanged());
        QVERIFY(ow.control<QPushButton>("Edit")->isEnabled());
    }

    // The reload would replace the unsaved edit with the old file: no editor then.
    void failedSaveStopsBeforeTheEditor() {
        OutsideWindow ow;
        ow.w->deck().setLines({QStringLiteral("ID only in memory")});
        ow.w->setFileChanged(true);
        // The folder does not exist, so the save cannot create its file.
        ow.w->setFileName(ow.tmp->filePath(QStringLiteral("no such folder/run.dat")));
        ow.control<QPushButton>("EditNotePad")->click();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);  // the save's own report
        QVERIFY(ow.programs.asked.isEmpty());
        QCOMPARE(ow.w->deck().lines(), QStringList{QStringLiteral("ID only in memory")});
        // The flag must stay set, because the text exists nowhere but in memory and a cleared flag
        // would claim that it had been saved.
        QVERIFY(ow.w->fileChanged());
        QVERIFY(ow.control<QPushButton>("EditNotePad")->isEnabled());
    }

    void readMeOpensInTheWordProcessor() {
        OutsideWindow ow;
        ow.control<QAction>("mReadMe")->trigger();
        const QString readme = CardUtil::AppFolder() + QStringLiteral("readme.wri");
        QCOMPARE(ow.programs.asked.size(), 1);
        QCOMPARE(ow.programs.asked[0].program, OutsidePrograms::Program::Write);
        QCOMPARE(ow.programs.asked[0].line, QStringLiteral("write \"") + readme + u'"');
        // The word processor is started and not waited for, unlike the two editors, so its log
        // entry may come later and has to be polled for.
        QTRY_COMPARE(ReadEditorLog(ow.log), QList<QStringList>{{readme}});
        QVERIFY(ow.tp->prompt.shown.isEmpty());
    }

    void readMeWithoutWordProcessorSaysSo() {
        OutsideWindow ow;
        qputenv("BRIMWELL_WRITE", "/nonexistent/wordproc");
        ow.control<QAction>("mReadMe")->trigger();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        QVERIFY(ow.tp->prompt.shown[0].text.startsWith(
            QStringLiteral("write (/nonexistent/wordproc)")));
    }

    void manualMissingIsReported() {
        OutsideWindow ow;
        const QString manual = CardUtil::AppFolder() + QStringLiteral("hec1user.pdf");
        // Guards the test itself: with a manual beside the test program the action would find its
        // file and no error would appear.
        QVERIFY(!QFileInfo::exists(manual));
        ow.control<QAction>("mHelpViewPDFfile")->trigger();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        QCOMPARE(ow.tp->prompt.shown[0].text,
                 QStringLiteral("Error: Cannot find file\n\"") + manual + u'"');
        QCOMPARE(ow.tp->prompt.shown[0].title,
                 QStringLiteral("Program associated with extension of .pdf"));
    }

    void about() {
        OutsideWindow ow;
        ow.control<QAction>("mHelpAbout")->trigger();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        const ScriptedPrompt::Shown& box = ow.tp->prompt.shown[0];
        // The title carries the name of the running program, here the test's own, so renaming this
        // test means changing this text.
        QCOMPARE(box.title, QStringLiteral("About tst_outside_commands v. 2.01"));
        QCOMPARE(box.buttons, Prompt::Buttons::Ok);
        const QStringList lines = box.text.split(u'\n');
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines[2].isEmpty() && lines[4].isEmpty());
        for (int i : {0, 1, 3, 5}) QVERIFY2(!lines[i].isEmpty(), qPrintable(box.text));
    }

    void outputFileGoesToTheWordProcessor() {
        OutsideWindow ow;
        const QString deck = ow.openDeck(QStringLiteral("r"), QStringLiteral("run.dat"), "ZZ\r\n");
        ow.w->setFileChanged(true);
        QDir(ow.tmp->path()).mkpath(QStringLiteral("out (1)"));
        // The name is full of characters that SendKeys notation reads as commands, such as + ^ % ~
        // and the brackets. They must reach the window search and the typed path unchanged.
        const QString out = ow.tmp->filePath(QStringLiteral("out (1)/a+b^c%d~e{x}[y].OUT"));
        ow.keys.activationFailures = 5;
        // Failures for the five typing steps in turn: the second step fails twice and the last
        // once before going through.
        ow.keys.sendFailures = {0, 2, 0, 0, 1};

        ow.w->LoadFile(out);

        QCOMPARE(ow.programs.asked.size(), 1);
        QCOMPARE(ow.programs.asked[0].line, QStringLiteral("write \"") + out + u'"');
        QTRY_COMPARE(ReadEditorLog(ow.log), QList<QStringList>{{out}});
        // Five failed activations and one that works make six searches, all for the file name
        // without folder and extension.
        QCOMPARE(ow.keys.titles, QStringList(6, QStringLiteral("a+b^c%d~e{x}[y]")));
        // Each search is told which process was started, to prefer its windows.
        QCOMPARE(ow.keys.pids.size(), 6);
        // A real process id that is not the test's own, and the same one in all six searches: the
        // program is started once and a retry does not start it again.
        QVERIFY(ow.keys.pids[0] > 0 && ow.keys.pids[0] != QCoreApplication::applicationPid());
        QCOMPARE(ow.keys.pids, QList<qint64>(6, ow.keys.pids[0]));
        QStringList typed;
        for (const auto& keys : ow.keys.sent) typed << KeyNotation::Describe(keys);
        QCOMPARE(typed,
                 (QStringList{"<A-e>l", "<A-o>fcourier new<Tab><Tab>7<Return>",
                              "<A-F>u<A-L>0.51<A-R>0.31<Return>", "<Home>", out + "<Return>"}));
        // Five steps that went through plus the three failed tries, 2 + 1, make eight calls.
        QCOMPARE(ow.keys.sendCalls, 8);
        QVERIFY(ow.w->fileChanged());  // the deck was not saved: Exit must still ask
        QCOMPARE(ow.control<QLabel>("DataFileName")->text(), deck);  // the document stays
        QCOMPARE(ow.w->deck().lines(), QStringList{QStringLiteral("ZZ")});
    }

    // File > Open with an output file leaves the open deck and its unsaved edits alone.
    void outputChosenInOpenKeepsTheChangedFlag() {
        OutsideWindow ow;
        ow.openDeck(QStringLiteral("r"), QStringLiteral("run.dat"), "ZZ\r\n");
        ow.w->deck().replaceLine(0, QStringLiteral("ID  UNSAVED"));
        QVERIFY(ow.w->fileChanged());
        // Queued as the answer to the file dialog. The extension is what sends the file to the
        // word processor instead of into the deck.
        ow.tp->prompt.files.push_back(ow.tmp->filePath(QStringLiteral("r/run.OUT")));
        ow.control<QAction>("mFileOpen")->trigger();
        QTRY_COMPARE(ReadEditorLog(ow.log).size(), 1);
        QVERIFY(ow.w->fileChanged());
        // Exit is the proof that matters: with the flag lost it would close without the question
        // and the edit would be gone.
        ow.control<QAction>("mFileExit")->trigger();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        QCOMPARE(ow.tp->prompt.shown[0].text, QStringLiteral("Save file first?"));
        QCOMPARE(ow.tp->ended, 0);  // cancelled by the prompt's default answer
        // No answer was scripted for this question, so the count is set back: here the question is
        // wanted.
        ow.tp->prompt.unexpected = 0;
    }

    void outputWithoutWordProcessorStops() {
        OutsideWindow ow;
        qputenv("BRIMWELL_WRITE", "/nonexistent/wordproc");
        ow.w->setFileChanged(true);
        // The extension is in small letters here and in capitals in the other tests; both must be
        // taken as output.
        ow.w->LoadFile(ow.tmp->filePath(QStringLiteral("RUN.out")));
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        QVERIFY(ow.tp->prompt.shown[0].text.contains(QStringLiteral("/nonexistent/wordproc")));
        // Without a started program no window may be searched for, since keys could then go to
        // some other program's window.
        QVERIFY(ow.keys.titles.isEmpty());
        QVERIFY(ow.w->fileChanged());
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestOutsideCommands)
#include "tst_outside_commands.moc"
