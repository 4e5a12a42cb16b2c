// The edit commands, the documents, About and the output branch of loading, driven through the
// main window's controls with the stand-in editor as the outside program.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "OutsideWindow.h"
#include "util/CardUtil.h"

class TestOutsideCommands : public QObject {
    Q_OBJECT
  private slots:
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
            QTest::newRow(qPrintable(tag + "shell characters"))
                << b << "a;b 'c'"
                << "x\"y $(touch pwned);`id`.dat" << true;
        }
    }
    void editsTheSavedFile() {
        QFETCH(QString, button);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(bool, editorSaves);
        OutsideWindow ow;
        if (editorSaves) qputenv("FAKE_EDITOR_APPEND", "KK  EDITED");
        const QString path = ow.openDeck(folder, name, "ID first\r\nZZ\r\n");
        // An edit not saved yet goes to the editor too.
        ow.w->deck().replaceLine(0, QStringLiteral("ID changed"));
        ow.w->setFileChanged(true);

        ow.w->findChild<QPushButton*>(button)->click();

        const QString safe = CardUtil::SafeName(path);
        const QString backup = CardUtil::BackupName(path);
        QCOMPARE(ReadBytes(backup), QByteArray("ID first\r\nZZ\r\n"));
        const QByteArray saved("ID changed\r\nZZ\r\n");
        QCOMPARE(ReadBytes(safe), editorSaves ? saved + "KK  EDITED\r\n" : saved);
        QCOMPARE(ReadEditorLog(ow.log), QList<QStringList>{{safe}});
        QCOMPARE(ow.programs.asked.size(), 1);
        QCOMPARE(ow.programs.asked[0].document, safe);
        QCOMPARE(ow.programs.asked[0].line, button == QStringLiteral("Edit")
                                                ? QStringLiteral("Edit.com \"") + safe + u'"'
                                                : QStringLiteral("Notepad ") + safe);
        QStringList lines{QStringLiteral("ID changed"), QStringLiteral("ZZ")};
        if (editorSaves) lines << QStringLiteral("KK  EDITED");
        QCOMPARE(ow.w->deck().lines(), lines);
        QVERIFY(!ow.w->fileChanged());
        QCOMPARE(ow.w->DataFileName->text(), path);
        QVERIFY(ow.tp->prompt.shown.isEmpty());
        QVERIFY(!QFileInfo::exists(ow.tmp->filePath(folder + QStringLiteral("/pwned"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
    }

    void noDataFileDoesNothing() {
        OutsideWindow ow;
        ow.w->Edit->click();
        ow.w->EditNotePad->click();
        QVERIFY(ow.programs.asked.isEmpty());
        QVERIFY(ow.tp->prompt.shown.isEmpty());
        QVERIFY(ReadEditorLog(ow.log).isEmpty());
    }

    void buttonsWaitWithTheEditor() {
        OutsideWindow ow;
        qputenv("FAKE_EDITOR_SLEEP_MS", "400");
        ow.openDeck(QStringLiteral("r"), QStringLiteral("run.dat"), "ZZ\r\n");
        QList<bool> during;
        QTimer::singleShot(150, [&] {
            during << ow.w->Edit->isEnabled() << ow.w->EditNotePad->isEnabled()
                   << ow.w->RunHEC1->isEnabled();
        });
        ow.w->EditNotePad->click();
        QCOMPARE(during, (QList<bool>{false, false, false}));
        QVERIFY(ow.w->Edit->isEnabled() && ow.w->EditNotePad->isEnabled() &&
                ow.w->RunHEC1->isEnabled());
    }

    void editorThatCannotStartIsNamed() {
        OutsideWindow ow;
        qputenv("BRIMWELL_EDIT_COM", "/nonexistent/dosedit");
        const QString path =
            ow.openDeck(QStringLiteral("r"), QStringLiteral("Dam 2.dat"), "ZZ\r\n");
        ow.w->deck().replaceLine(0, QStringLiteral("ID new"));
        ow.w->setFileChanged(true);
        ow.w->Edit->click();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        QVERIFY(ow.tp->prompt.shown[0].text.contains(QStringLiteral("Edit.com")));
        QVERIFY(ow.tp->prompt.shown[0].text.contains(QStringLiteral("/nonexistent/dosedit")));
        // Saved and reloaded all the same.
        QCOMPARE(ReadBytes(CardUtil::SafeName(path)), QByteArray("ID new\r\n"));
        QCOMPARE(ow.w->deck().lines(), QStringList{QStringLiteral("ID new")});
        QVERIFY(!ow.w->fileChanged());
        QVERIFY(ow.w->Edit->isEnabled());
    }

    // The reload would replace the unsaved edit with the old file: no editor then.
    void failedSaveStopsBeforeTheEditor() {
        OutsideWindow ow;
        ow.w->deck().setLines({QStringLiteral("ID only in memory")});
        ow.w->setFileChanged(true);
        ow.w->setFileName(ow.tmp->filePath(QStringLiteral("no such folder/run.dat")));
        ow.w->EditNotePad->click();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);  // the save's own report
        QVERIFY(ow.programs.asked.isEmpty());
        QCOMPARE(ow.w->deck().lines(), QStringList{QStringLiteral("ID only in memory")});
        QVERIFY(ow.w->fileChanged());
        QVERIFY(ow.w->EditNotePad->isEnabled());
    }

    void readMeOpensInTheWordProcessor() {
        OutsideWindow ow;
        ow.w->mReadMe->trigger();
        const QString readme = CardUtil::AppFolder() + QStringLiteral("readme.wri");
        QCOMPARE(ow.programs.asked.size(), 1);
        QCOMPARE(ow.programs.asked[0].program, OutsidePrograms::Program::Write);
        QCOMPARE(ow.programs.asked[0].line, QStringLiteral("write \"") + readme + u'"');
        QTRY_COMPARE(ReadEditorLog(ow.log), QList<QStringList>{{readme}});
        QVERIFY(ow.tp->prompt.shown.isEmpty());
    }

    void readMeWithoutWordProcessorSaysSo() {
        OutsideWindow ow;
        qputenv("BRIMWELL_WRITE", "/nonexistent/wordproc");
        ow.w->mReadMe->trigger();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        QVERIFY(ow.tp->prompt.shown[0].text.startsWith(
            QStringLiteral("write (/nonexistent/wordproc)")));
    }

    void manualMissingIsReported() {
        OutsideWindow ow;
        const QString manual = CardUtil::AppFolder() + QStringLiteral("hec1user.pdf");
        QVERIFY(!QFileInfo::exists(manual));
        ow.w->mHelpViewPDFfile->trigger();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        QCOMPARE(ow.tp->prompt.shown[0].text,
                 QStringLiteral("Error: Cannot find file\n\"") + manual + u'"');
        QCOMPARE(ow.tp->prompt.shown[0].title,
                 QStringLiteral("Program associated with extension of .pdf"));
    }

    void about() {
        OutsideWindow ow;
        ow.w->mHelpAbout->trigger();
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        const ScriptedPrompt::Shown& box = ow.tp->prompt.shown[0];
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
        const QString out = ow.tmp->filePath(QStringLiteral("out (1)/a+b^c%d~e{x}[y].OUT"));
        ow.keys.activationFailures = 5;
        ow.keys.sendFailures = {0, 2, 0, 0, 1};

        ow.w->LoadFile(out);

        QCOMPARE(ow.programs.asked.size(), 1);
        QCOMPARE(ow.programs.asked[0].line, QStringLiteral("write \"") + out + u'"');
        QTRY_COMPARE(ReadEditorLog(ow.log), QList<QStringList>{{out}});
        QCOMPARE(ow.keys.titles, QStringList(6, QStringLiteral("a+b^c%d~e{x}[y]")));
        // Each search is told which process was started, to prefer its windows.
        QCOMPARE(ow.keys.pids.size(), 6);
        QVERIFY(ow.keys.pids[0] > 0 && ow.keys.pids[0] != QCoreApplication::applicationPid());
        QCOMPARE(ow.keys.pids, QList<qint64>(6, ow.keys.pids[0]));
        QStringList typed;
        for (const auto& keys : ow.keys.sent) typed << KeyNotation::Describe(keys);
        QCOMPARE(typed,
                 (QStringList{"<A-e>l", "<A-o>fcourier new<Tab><Tab>7<Return>",
                              "<A-F>u<A-L>0.51<A-R>0.31<Return>", "<Home>", out + "<Return>"}));
        QCOMPARE(ow.keys.sendCalls, 8);
        QVERIFY(!ow.w->fileChanged());
        QCOMPARE(ow.w->DataFileName->text(), deck);  // the document stays
        QCOMPARE(ow.w->deck().lines(), QStringList{QStringLiteral("ZZ")});
    }

    void outputWithoutWordProcessorStops() {
        OutsideWindow ow;
        qputenv("BRIMWELL_WRITE", "/nonexistent/wordproc");
        ow.w->setFileChanged(true);
        ow.w->LoadFile(ow.tmp->filePath(QStringLiteral("RUN.out")));
        QCOMPARE(ow.tp->prompt.shown.size(), 1);
        QVERIFY(ow.tp->prompt.shown[0].text.contains(QStringLiteral("/nonexistent/wordproc")));
        QVERIFY(ow.keys.titles.isEmpty());
        QVERIFY(ow.w->fileChanged());
    }
};

QTEST_MAIN(TestOutsideCommands)
#include "tst_outside_commands.moc"
