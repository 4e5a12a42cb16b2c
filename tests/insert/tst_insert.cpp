/*
 * Drives the two card insertion dialogs through the real main window and checks the deck, the
 * dialogs and the editors afterwards. The first two data-driven tests need no dialog: they pin how
 * card IDs are read from an option's caption and how a catalogue row becomes a list entry. The
 * others load a small deck, choose an option or a list row, press OK and compare the deck lines.
 * Both dialogs insert before the current line, so a test that expects new cards must set one
 * first. Window state such as the catalogue and the changed flag is reached through the fixture's
 * w.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "MainWindowFixture.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/insert/CardGroups.h"
#include "ui/cardlist/CardListView.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/insert/HEC1cards.h"
#include "ui/insert/InsertCards.h"
#include "ui/kit/Twips.h"
#include "ui/reformat/Reformat.h"

// The fixture is a private base and supplies w, control<>(), begin(), openWindow() and end().
// QObject has to stay the first base, as moc requires.
class TestInsert : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void captionIds_data();
    void captionIds();
    void cardListEntry_data();
    void cardListEntry();

    void groupGoesBeforeCurrentLine_data();
    void groupGoesBeforeCurrentLine();
    void fieldEditorOpensOnFirstNewCard();
    void insertMenuStoresOpenEdit();
    void noCurrentLineInsertsNothing();
    void noOptionOnlyHides();
    void otherLeadsToAlphabeticalList();
    void insertMenuShowsDialog();

    void alphabeticalListIsSortedAndTrimmed();
    void alphabeticalOkInsertsOneCard();
    void alphabeticalOkWithoutSelectionDoesNothing();
    void alphabeticalCancelReturnsToGroups();
    void alphabeticalResizeNeverNegative();
    void alphabeticalCloseBoxRebuilds();

  private:
    // Finds an option of the group dialog by object name. findChild gives null for an unknown name
    // and the callers use the result at once, so the name must match exactly.
    QRadioButton* option(const char* name) {
        return w->insertCards()->findChild<QRadioButton*>(QLatin1String(name));
    }
    // Loads eight lines, L0 to L7, so a line's text tells where it stood before an insertion. A
    // negative current leaves the window without a current line.
    void loadLines(int current) {
        QStringList lines;
        for (int i = 0; i < 8; ++i) lines << QStringLiteral("L%1").arg(i);
        w->deck().setLines(lines);
        w->showList();
        // Made current without the click handling, so that no editor opens on it.
        const QSignalBlocker quiet(control<CardListView>("DataFileList1"));
        if (current >= 0) w->SetListIndex(current);
    }
};

// Qt Test runs this before each test function and before each data row, so a row does not depend
// on the row before it.
void TestInsert::init() {
    begin();
    openWindow();
}

void TestInsert::cleanup() {
    end();
}

// The ids column is compared only in rows where found is true. The rows cover a caption's opening
// bracket, its closing bracket and the blanks between the IDs.
void TestInsert::captionIds_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("dam") << "Dam Data (KK KM RS SE SQ SV )" << true
                         << QStringList{"KK", "KM", "RS", "SE", "SQ", "SV"};
    // Square brackets do not open a group; the IDs start after the round one.
    QTest::newRow("brackets before the group")
        << "24-hr Runoff [SCS24hr.txt] (KK KM BA PB IN PC LS UD )" << true
        << QStringList{"KK", "KM", "BA", "PB", "IN", "PC", "LS", "UD"};
    QTest::newRow("comment first") << "Reach Routing Section (* KK KM RS RC RX RY )" << true
                                   << QStringList{"*", "KK", "KM", "RS", "RC", "RX", "RY"};
    QTest::newRow("control card") << "Fixed Format ( *FIX )" << true << QStringList{"*FIX"};
    QTest::newRow("built by the card list") << "(KK)" << true << QStringList{"KK"};
    QTest::newRow("first group only") << "a (B C) d (E)" << true << QStringList{"B", "C"};
    // A group with nothing in it still counts as found and gives an empty list, unlike a caption
    // without a bracket, which gives no value.
    QTest::newRow("blank group") << "( )" << true << QStringList{};
    // The ")" directly after "(" is taken as text, so what remains is ") X", and splitting it at
    // the blank gives the two IDs.
    QTest::newRow("close right after open ends nothing") << "() X" << true << QStringList{")", "X"};
    QTest::newRow("no open") << "Other-select from alphabetical list" << false << QStringList{};
}

void TestInsert::captionIds() {
    QFETCH(QString, caption);
    QFETCH(bool, found);
    QFETCH(QStringList, ids);
    const auto got = CardGroups::CaptionCardIds(caption);
    QCOMPARE(got.has_value(), found);
    // Without a group the optional is empty, so it is dereferenced only when one is expected.
    if (found) QCOMPARE(*got, ids);
}

// Tags ending in .00 stand for whole cards and give an entry; a field tag such as KK.01 and the
// EOF row give none.
void TestInsert::cardListEntry_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("entry");  // empty: no entry
    QTest::newRow("card") << "KM.00"
                          << "Station comment"
                          << "KM Station comment";
    QTest::newRow("trimmed") << "  KK.00 "
                             << "  Station  "
                             << "KK Station";
    QTest::newRow("field") << "KK.01"
                           << "Name"
                           << "";
    QTest::newRow("end entry") << "EOF"
                               << ""
                               << "";
    // The entry keeps all three letters. The cut to two comes later, when the card ID is taken
    // from the entry.
    QTest::newRow("long id") << "ABC.00"
                             << "Three letters"
                             << "ABC Three letters";
}

void TestInsert::cardListEntry() {
    QFETCH(QString, tag);
    QFETCH(QString, description);
    QFETCH(QString, entry);
    const auto got = CardGroups::CardListEntry(tag, description);
    QCOMPARE(got.value_or(QString()), entry);
    // Does not depend on the row: the leading blank is skipped and the first two letters of ABC
    // are kept.
    QCOMPARE(CardGroups::EntryCardId(QStringLiteral(" ABC x")), QStringLiteral("AB"));
}

// The current column counts from 0 in the eight-line deck, so 0 and 7 are its two ends. At 7 the
// new card goes before L7 and not after it.
void TestInsert::groupGoesBeforeCurrentLine_data() {
    QTest::addColumn<QString>("optionName");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("inserted");
    QTest::newRow("combine at line 5")
        << "CombineHydrographs" << 5 << QStringList{"KK", "KM", "HC"};
    QTest::newRow("reach routing")
        << "ReachRoute" << 2 << QStringList{"*", "KK", "KM", "RS", "RC", "RX", "RY"};
    QTest::newRow("top of the deck") << "ProjectID" << 0 << QStringList{"ID", "ID", "ID"};
    QTest::newRow("comment card") << "ControlCards5" << 3 << QStringList{"*"};
    QTest::newRow("fix card") << "ControlCards4" << 3 << QStringList{"*FIX"};
    QTest::newRow("end") << "ZZ" << 7 << QStringList{"ZZ"};
}

void TestInsert::groupGoesBeforeCurrentLine() {
    QFETCH(QString, optionName);
    QFETCH(int, current);
    QFETCH(QStringList, inserted);
    loadLines(current);
    const QStringList before = w->deck().lines();
    // With this option chosen, the click raised after the insertion opens the reformat editor,
    // which is read at the end. fieldEditorOpensOnFirstNewCard leaves the option alone and gets
    // the field editor.
    control<QRadioButton>("ClickOption2")->setChecked(true);
    w->findChild<QAction*>(QStringLiteral("mInsert"))->trigger();
    InsertCards* dlg = w->insertCards();
    QVERIFY(dlg->isVisible());
    // Created after the deck is loaded and the menu is used, so the count covers the OK press
    // alone.
    QSignalSpy clicks(control<CardListView>("DataFileList1"), &CardListView::lineClicked);
    option(optionName.toLatin1().constData())->setChecked(true);
    QTest::mouseClick(dlg->OK, Qt::LeftButton);

    QStringList expected = before;
    for (int k = 0; k < inserted.size(); ++k) expected.insert(current + k, inserted[k]);
    QCOMPARE(w->deck().lines(), expected);
    QCOMPARE(w->deck().line(current + int(inserted.size())), before[current]);
    // The index stays the same but now points at the first new card.
    QCOMPARE(w->ListIndex(), current);
    QCOMPARE(clicks.count(), 1);  // the new line made current raises the click handling
    QVERIFY(!dlg->isVisible());
    // The reformat editor holds the first new card, and no field editor store follows: the
    // insertion itself marks the deck changed, or Exit would lose it.
    QCOMPARE(w->reformat()->IDcode1->text(), inserted[0].left(2).toUpper());
    QVERIFY(w->reformat()->isVisible());
    QVERIFY(w->fileChanged());
}

void TestInsert::fieldEditorOpensOnFirstNewCard() {
    loadLines(5);
    // Cleared after loading, so that the check at the end proves that OK set it.
    w->setFileChanged(false);
    w->insertCards()->show();
    option("CombineHydrographs")->setChecked(true);
    QTest::mouseClick(w->insertCards()->OK, Qt::LeftButton);
    QCOMPARE(w->deck().line(5), QStringLiteral("KK"));
    QCOMPARE(w->deck().line(8), QStringLiteral("L5"));
    Hec1Edit* editor = w->hec1Edit();
    QVERIFY(editor->isVisible());
    // The editor shows the line index as it is, counted from 0.
    QCOMPARE(editor->IndexNumber->text(), QStringLiteral("5"));
    QCOMPARE(editor->CardID->text(), QStringLiteral("KK"));
    QVERIFY(w->fileChanged());  // the second click stored the card through the editor's OK
}

// Uses its own two-line deck and no signal blocker, because here the click handling must open the
// field editor. Choosing the menu item has to store the typed value before the dialog appears.
void TestInsert::insertMenuStoresOpenEdit() {
    w->deck().setLines({"BA   1.5", "ZZ"});
    w->showList();
    w->SetListIndex(0);  // opens the field editor on the BA card
    Hec1Edit* editor = w->hec1Edit();
    QVERIFY(editor->isVisible());
    editor->Field[1]->setText(QStringLiteral("2.5"));
    w->findChild<QAction*>(QStringLiteral("mInsert"))->trigger();
    QVERIFY(!editor->isVisible());
    QCOMPARE(w->deck().line(0).trimmed(), QStringLiteral("BA   2.5"));
    QVERIFY(w->insertCards()->isVisible());
}

// An option is chosen but there is no place to insert, so OK hides the dialog and the deck keeps
// its eight lines.
void TestInsert::noCurrentLineInsertsNothing() {
    loadLines(-1);
    option("DamData")->setChecked(true);
    w->insertCards()->show();
    QTest::mouseClick(w->insertCards()->OK, Qt::LeftButton);
    QCOMPARE(w->deck().count(), 8);
    QVERIFY(!w->insertCards()->isVisible());
}

// The opposite case to noCurrentLineInsertsNothing: there is a current line, but no option is
// checked.
void TestInsert::noOptionOnlyHides() {
    loadLines(2);
    w->insertCards()->show();
    QTest::mouseClick(w->insertCards()->OK, Qt::LeftButton);
    QCOMPARE(w->deck().count(), 8);
    QVERIFY(!w->insertCards()->isVisible());
}

// Covers both ways to the alphabetical list: the click on Other, and OK while Other is still
// checked.
void TestInsert::otherLeadsToAlphabeticalList() {
    loadLines(2);
    w->insertCards()->show();
    // A real click, because setChecked() would emit toggled but not clicked.
    QTest::mouseClick(option("Other"), Qt::LeftButton);
    QVERIFY(!w->insertCards()->isVisible());
    QVERIFY(w->hec1Cards()->isVisible());
    // Hidden again so that the second visibility check cannot pass on the first opening.
    w->hec1Cards()->hide();
    w->insertCards()->show();
    QTest::mouseClick(w->insertCards()->OK, Qt::LeftButton);  // OK with Other chosen
    QVERIFY(w->hec1Cards()->isVisible());
    QCOMPARE(w->deck().count(), 8);
}

// No deck is loaded, so the card list starts out hidden and the last check can show that OK brings
// it up.
void TestInsert::insertMenuShowsDialog() {
    QVERIFY(!w->listShown());
    w->findChild<QAction*>(QStringLiteral("mInsert"))->trigger();
    QVERIFY(w->insertCards()->isVisible());
    QCOMPARE(w->insertCards()->windowTitle(), QStringLiteral("Insert HEC1 Card group"));
    const auto options = w->insertCards()->findChildren<QRadioButton*>();
    QCOMPARE(options.size(), 18);
    for (QRadioButton* b : options) QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
    QTest::mouseClick(w->insertCards()->OK, Qt::LeftButton);
    QVERIFY(w->listShown());  // OK shows the card list even when nothing is inserted
}

// The rows are added out of order and before the entries are first asked for, since rows added
// later wait for a rebuild. The line break inside a description stays in entries(), while the
// visible row ends at it.
void TestInsert::alphabeticalListIsSortedAndTrimmed() {
    w->catalogue().append({QStringLiteral("KM.00"), {}, QStringLiteral("Station comment"), {}});
    w->catalogue().append({QStringLiteral("KM.01"), {}, QStringLiteral("a field"), {}});
    w->catalogue().append(
        {QStringLiteral(" KK.00 "), {}, QStringLiteral("  Station\r\nmore  "), {}});
    w->catalogue().append({QStringLiteral("EOF"), {}, {}, {}});
    QCOMPARE(w->hec1Cards()->entries(), (QStringList{"KK Station\r\nmore", "KM Station comment"}));
    QCOMPARE(w->hec1Cards()->CardFieldNum->item(0)->text(), QStringLiteral("KK Station"));
    QCOMPARE(w->hec1Cards()->windowTitle(), QStringLiteral("HEC1 commands"));
}

// "KKK long id" sorts before "UD SCS unit graph", so it is row 0 although it was added second. Its
// ID is cut to KK for the inserted line, and L4 moves to 5.
void TestInsert::alphabeticalOkInsertsOneCard() {
    w->catalogue().append({QStringLiteral("UD.00"), {}, QStringLiteral("SCS unit graph"), {}});
    w->catalogue().append({QStringLiteral("KKK.00"), {}, QStringLiteral("long id"), {}});
    loadLines(4);
    HEC1cards* list = w->hec1Cards();
    list->show();
    list->CardFieldNum->setCurrentRow(0);  // "KKK long id"
    QTest::mouseClick(list->OK, Qt::LeftButton);
    QCOMPARE(w->deck().line(4), QStringLiteral("KK"));
    QCOMPARE(w->deck().line(5), QStringLiteral("L4"));
    QCOMPARE(w->ListIndex(), 4);
    QVERIFY(!list->isVisible());
    QVERIFY(!w->insertCards()->isVisible());
}

// Unlike the group dialog, the list stays open when OK has nothing to insert.
void TestInsert::alphabeticalOkWithoutSelectionDoesNothing() {
    w->catalogue().append({QStringLiteral("UD.00"), {}, QStringLiteral("SCS unit graph"), {}});
    loadLines(4);
    w->hec1Cards()->show();
    QTest::mouseClick(w->hec1Cards()->OK, Qt::LeftButton);
    QCOMPARE(w->deck().count(), 8);
    QVERIFY(w->hec1Cards()->isVisible());
}

// The group dialog keeps its choice across the detour, so Other is still checked on return.
void TestInsert::alphabeticalCancelReturnsToGroups() {
    w->insertCards()->show();
    QTest::mouseClick(option("Other"), Qt::LeftButton);
    QTest::mouseClick(w->hec1Cards()->Cancel, Qt::LeftButton);
    QVERIFY(!w->hec1Cards()->isVisible());
    QVERIFY(w->insertCards()->isVisible());
    QVERIFY(option("Other")->isChecked());
}

void TestInsert::alphabeticalResizeNeverNegative() {
    HEC1cards* list = w->hec1Cards();
    list->show();
    list->resize(Twips(8364), Twips(5544));
    QCOMPARE(list->CardFieldNum->width(), list->width() - Twips(500));
    QCOMPARE(list->OK->y(), list->height() - Twips(800));
    // At this size the margins are larger than the window and the plain subtraction would go below
    // zero, so the expected sizes stop at 0.
    list->resize(5, 5);
    QCOMPARE(list->CardFieldNum->width(), 0);
    QCOMPARE(list->CardFieldNum->height(), 0);
    QVERIFY(list->OK->y() >= 0);
}

// The second row is added while the list is on the screen. It must stay out of the entries after
// hide() and appear after close().
void TestInsert::alphabeticalCloseBoxRebuilds() {
    w->catalogue().append({QStringLiteral("UD.00"), {}, QStringLiteral("SCS unit graph"), {}});
    w->hec1Cards()->show();
    QCOMPARE(w->hec1Cards()->entries().size(), 1);
    w->catalogue().append({QStringLiteral("UC.00"), {}, QStringLiteral("Clark"), {}});
    w->hec1Cards()->hide();
    QCOMPARE(w->hec1Cards()->entries().size(), 1);  // hidden, not rebuilt
    // close() sends a close event even to a window that is already hidden, which hide() does not
    // do.
    w->hec1Cards()->close();
    QCOMPARE(w->hec1Cards()->entries().size(), 2);
}

QTEST_MAIN(TestInsert)
#include "tst_insert.moc"
