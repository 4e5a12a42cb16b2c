// A value typed into the field editor and not yet confirmed with OK reaches the file of every
// command that saves, runs or leaves the deck: each stores the open edit first.

#include <QAction>
#include <QPushButton>
#include <QtTest>

#include "../run/RunTestSupport.h"
#include "MainWindowFixture.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"

namespace {

const QByteArray kOld = "BA   1.5\r\nZZ\r\n";
const QByteArray kTyped = "BA   2.5" + QByteArray(72, ' ') + "\r\nZZ\r\n";

}  // namespace

class TestOpenEdit : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void storedBeforeTheCommand_data();
    void storedBeforeTheCommand();
};

void TestOpenEdit::init() {
    begin();
    openWindow({}, StartUp | Shown);
    UseFakeHec1(path("hec1.log"));
    const QByteArray fake = '"' + QFile::encodeName(FakesDir() + "/fake_editor") + '"';
    qputenv("BRIMWELL_EDIT_COM", fake);
    qputenv("BRIMWELL_NOTEPAD", fake);
    qputenv("FAKE_EDITOR_LOG", QFile::encodeName(path("editor.log")));
    qputenv("FAKE_EDITOR_APPEND", "* EDITED");
}

void TestOpenEdit::cleanup() {
    qunsetenv("FAKE_EDITOR_APPEND");
    end(false);  // the Save and Run row leaves its viewer's reports to the default answer
}

void TestOpenEdit::storedBeforeTheCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");        // the file that must hold the typed value
    QTest::addColumn<QByteArray>("written");  // what it holds afterwards
    QTest::newRow("Save") << "mFileSave"
                          << "run.dat" << kTyped;
    QTest::newRow("Save As") << "mFileSaveAs"
                             << "other.dat" << kTyped;
    QTest::newRow("Save and Run") << "RunHEC1"
                                  << "run.dat" << kTyped;
    QTest::newRow("Edit w/DOS Edit.com") << "Edit"
                                         << "run.dat" << kTyped + "* EDITED\r\n";
    QTest::newRow("Edit w/ Notepad") << "EditNotePad"
                                     << "run.dat" << kTyped + "* EDITED\r\n";
    QTest::newRow("Exit") << "mFileExit"
                          << "run.dat" << kTyped;
    QTest::newRow("window closed") << "close"
                                   << "run.dat" << kTyped;
}

void TestOpenEdit::storedBeforeTheCommand() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QByteArray, written);
    WriteBytes(path("run.dat"), kOld);
    w->openDeck(path("run.dat"));
    clickLine(0);
    Hec1Edit* dlg = w->hec1EditIfLoaded();
    QVERIFY(dlg && dlg->isVisible());
    FieldBox* value = dlg->findChild<FieldBox*>(QStringLiteral("Field1"));
    value->setFocus();
    QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(value, "2.5");
    QVERIFY(!w->fileChanged());  // nothing stored yet

    if (command == "mFileSaveAs") tp->prompt.files.push_back(path(file));
    // Exit and the close box ask whether to save: only a stored edit makes them ask.
    if (command == "mFileExit" || command == "close")
        tp->prompt.answers.push_back(Prompt::Answer::Yes);
    if (command == "close")
        w->close();
    else if (QPushButton* b = w->findChild<QPushButton*>(command))
        b->click();
    else
        trigger(command.toLatin1().constData());

    QCOMPARE(ReadBytes(path(file)), written);
    if (command == "RunHEC1") QCOMPARE(ReadFakeLog(path("hec1.log")).size(), 1);
    if (command == "mFileExit" || command == "close") {
        QCOMPARE(tp->prompt.shown.size(), 1);
        QCOMPARE(tp->prompt.shown[0].text, QString("Save file first?"));
        QCOMPARE(tp->ended, 1);
    }
}

QTEST_MAIN(TestOpenEdit)
#include "tst_openedit.moc"
