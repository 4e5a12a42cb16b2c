// The main window on a desktop: the title bar names the deck and marks a change, the empty
// window says how to begin and offers the recent decks, and a save that takes the blanks out
// of a name says so in the message area.

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"

class TestDesktop : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    void titleFollowsTheDeck();
    void emptyWindowHint();
    void recentDeckFromTheHint();
    void hintNotMadeForAStartOnADeck();
    void lastDeckOpensAtStart_data();
    void lastDeckOpensAtStart();
    void blankFreeNameSaidInMessageAreaAndTitle();
};

void TestDesktop::titleFollowsTheDeck() {
    openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Brimwell 2.01"));
    QVERIFY(!w->isWindowModified());
    // With no deck a ticked box has no name to mark.
    w->setFileChanged(true);
    QVERIFY(!w->isWindowModified());
    w->setFileChanged(false);

    const QString dat = path(QStringLiteral("STORM.dat"));
    WriteBytes(dat, "ID  A\r\nZZ\r\n");
    w->openDeck(dat);
    QCOMPARE(w->windowTitle(), QStringLiteral("STORM.dat[*] - Brimwell 2.01"));
    QVERIFY(!w->isWindowModified());
    w->deck().replaceLine(0, QStringLiteral("ID  B"));
    QVERIFY(w->fileChanged());
    QVERIFY(w->isWindowModified());
    trigger("mFileSave");
    QVERIFY(!w->isWindowModified());
    QCOMPARE(ReadBytes(dat), QByteArray("ID  B\r\nZZ\r\n"));
    // The user's own tick of the box marks the title too.
    w->findChild<QCheckBox*>(QStringLiteral("FileChanged"))->setChecked(true);
    QVERIFY(w->isWindowModified());
}

void TestDesktop::emptyWindowHint() {
    openWindow({}, StartUp | Shown);
    auto* hint = w->findChild<QLabel*>(QStringLiteral("EmptyHint"));
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(),
             QStringLiteral("Open a deck with File > Open (Ctrl+F), or drop one here"));
    // Over the card list's place, inside it.
    QVERIFY(control<CardListView>("DataFileList1")->geometry().contains(hint->geometry()));
    // No recent decks: no list of them.
    QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("EmptyHintDeck1")));
    QVERIFY(!w->findChild<QLabel*>(QStringLiteral("EmptyHintRecent"))->isVisible());
    // A click on the text is a click on the empty window: the Open dialog.
    tp->prompt.files.push_back(std::nullopt);
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                      hint->mapTo(w.get(), hint->rect().center()));
    QCOMPARE(tp->prompt.dialogs.size(), 1);

    const QString dat = path(QStringLiteral("A.DAT"));
    WriteBytes(dat, "ID  A\r\nZZ\r\n");
    w->openDeck(dat);
    QVERIFY(!hint->isVisible());
}

void TestDesktop::recentDeckFromTheHint() {
    const QString a = path(QStringLiteral("A.DAT")), b = path(QStringLiteral("B.DAT"));
    WriteBytes(a, "ID  FIRST\r\nZZ\r\n");
    WriteBytes(b, "ID  SECOND\r\nZZ\r\n");
    tp->platform.settingsFile = path(QStringLiteral("brimwell.ini"));
    {
        QSettings s(tp->platform.settingsFile, QSettings::IniFormat);
        s.setValue(QStringLiteral("recentDecks"), QStringList{b, a});
        s.setValue(QStringLiteral("configure/loadLastDeck"), false);
    }
    openWindow({}, StartUp | Shown);
    auto* first = w->findChild<QPushButton*>(QStringLiteral("EmptyHintDeck1"));
    auto* second = w->findChild<QPushButton*>(QStringLiteral("EmptyHintDeck2"));
    QVERIFY(first && second);
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(first->text().startsWith(QStringLiteral("B.DAT")));
    QCOMPARE(first->toolTip(), b);
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("EmptyHintRecent"))->isVisible());
    // The click reorders the recent list, which makes the hint's buttons anew.
    QPointer<QPushButton> clicked = second;
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(w->fileName(), a);
    QCOMPARE(w->deck().lines(), (QStringList{"ID  FIRST", "ZZ"}));
    QVERIFY(w->listShown());
    QVERIFY(!clicked || !clicked->isVisible());
    for (QPushButton* button : w->findChildren<QPushButton*>(QRegularExpression("^EmptyHintDeck")))
        QVERIFY(!button->isVisible());
    QVERIFY(tp->prompt.dialogs.isEmpty());
}

// A start on a deck never shows the hint: its buttons are not made, nor is it shown later.
void TestDesktop::hintNotMadeForAStartOnADeck() {
    const QString a = path(QStringLiteral("A.DAT")), b = path(QStringLiteral("B.DAT"));
    WriteBytes(a, "ID  FIRST\r\nZZ\r\n");
    WriteBytes(b, "ID  SECOND\r\nZZ\r\n");
    tp->platform.settingsFile = path(QStringLiteral("brimwell.ini"));
    QSettings(tp->platform.settingsFile, QSettings::IniFormat)
        .setValue(QStringLiteral("recentDecks"), QStringList{a});
    openWindow({b}, StartUp | Shown);
    QCOMPARE(w->fileName(), b);
    QVERIFY(!w->findChild<QLabel*>(QStringLiteral("EmptyHint"))->isVisible());
    QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("EmptyHintDeck1")));
    // The start's deck is written down once the window is painted.
    QTRY_COMPARE(QSettings(tp->platform.settingsFile, QSettings::IniFormat)
                     .value(QStringLiteral("recentDecks"))
                     .toStringList(),
                 (QStringList{b, a}));
}

void TestDesktop::lastDeckOpensAtStart_data() {
    QTest::addColumn<bool>("loadLast");  // Configure's "Load last used data file"
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("lastGone");
    QTest::addColumn<QString>("opened");  // the deck open after the start; empty: none
    QTest::newRow("on: the last deck") << true << QStringList{} << false << "LAST.DAT";
    QTest::newRow("on, with /test") << true << QStringList{"/test"} << false << "LAST.DAT";
    QTest::newRow("off: none") << false << QStringList{} << false << QString();
    QTest::newRow("on, a deck named: that one")
        << true << QStringList{"OTHER.DAT"} << false << "OTHER.DAT";
    QTest::newRow("on, the last deck gone: none") << true << QStringList{} << true << QString();
}

void TestDesktop::lastDeckOpensAtStart() {
    QFETCH(bool, loadLast);
    QFETCH(QStringList, args);
    QFETCH(bool, lastGone);
    QFETCH(QString, opened);
    const QString last = path(QStringLiteral("LAST.DAT"));
    if (!lastGone) WriteBytes(last, "ID  LAST\r\nZZ\r\n");
    WriteBytes(path(QStringLiteral("OTHER.DAT")), "ID  OTHER\r\nZZ\r\n");
    for (QString& a : args)
        if (!a.startsWith(u'/')) a = path(a);
    tp->platform.settingsFile = path(QStringLiteral("brimwell.ini"));
    {
        QSettings s(tp->platform.settingsFile, QSettings::IniFormat);
        s.setValue(QStringLiteral("recentDecks"), QStringList{last});
        s.setValue(QStringLiteral("configure/loadLastDeck"), loadLast);
    }
    openWindow(args, StartUp);
    QCOMPARE(w->fileName(), opened.isEmpty() ? QString() : path(opened));
    QCOMPARE(w->listShown(), !opened.isEmpty());
    QVERIFY(tp->prompt.shown.isEmpty());
}

void TestDesktop::blankFreeNameSaidInMessageAreaAndTitle() {
    openWindow({}, StartUp | Shown);
    const QString dat = path(QStringLiteral("Storm 1.dat"));
    WriteBytes(dat, "ID  A\nZZ\n");
    w->openDeck(dat);
    QCOMPARE(w->windowTitle(), QStringLiteral("Storm 1.dat[*] - Brimwell 2.01"));
    w->deck().replaceLine(0, QStringLiteral("ID  B"));
    trigger("mFileSave");
    auto* area = w->findChild<QStatusBar*>(QStringLiteral("MessageArea"));
    QVERIFY(area && area->isVisible());
    QCOMPARE(area->currentMessage(),
             QStringLiteral("HEC-1 needs a file name without blanks: \"Storm 1.dat\" was saved as "
                            "\"Storm_1.dat\", which is now the deck's name."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Storm_1.dat[*] - Brimwell 2.01"));
    QVERIFY(!w->isWindowModified());
    QCOMPARE(w->recentDecks(), QStringList{path(QStringLiteral("Storm_1.dat"))});
    // Read with LF, written with LF; the old file is the backup under its own name.
    QCOMPARE(ReadBytes(path(QStringLiteral("Storm_1.dat"))), QByteArray("ID  B\nZZ\n"));
    QCOMPARE(ReadBytes(path(QStringLiteral("Storm 1.bak"))), QByteArray("ID  A\nZZ\n"));
    // Said once: the next save of the new name has nothing to say.
    area->clearMessage();
    w->deck().replaceLine(0, QStringLiteral("ID  C"));
    trigger("mFileSave");
    QCOMPARE(area->currentMessage(), QString());
    QCOMPARE(ReadBytes(path(QStringLiteral("Storm_1.dat"))), QByteArray("ID  C\nZZ\n"));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
