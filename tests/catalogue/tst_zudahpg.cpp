// The catalogue at start-up and its viewer: read from the program's folder, the viewer kept
// on screen only for /test, its lists and Text1 following lookups and clicks.

#include <QListView>
#include <QPlainTextEdit>
#include <QtTest>

#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/catalogue/CatalogueModel.h"
#include "core/util/CardUtil.h"
#include "ui/catalogue/ZUDA_hpg.h"

namespace {

// The file that start-up reads. The name is appended directly, so AppFolder has to end with a
// separator.
QString HelpFile() {
    return CardUtil::AppFolder() + QStringLiteral("COEDHEC1.HPG");
}

QByteArray Block(const QByteArray& tag, const QByteArray& name, const QByteArray& body) {
    return "#TAG " + tag + "\r\n" + tag.left(2) + "--" + name + "\r\n\r\n" + body + "\r\n-----\r\n";
}

// 0 KK.00, 1 KK.01, 2 BA.00 (1500 characters over two lines), 3 EOF
QByteArray Fixture() {
    // The last body is 900 + 2 + 598 = 1500 characters, the 2 being the CR LF. It is split as 1000
    // + 500, so this entry is the one with text in the second description list.
    return Block("KK.00", "Station", "Begins a station.\r\n  Each one is named.") +
           Block("KK.01", "ISTAQ", "Station name") +
           Block("BA.00", "Basin", QByteArray(900, 'a') + "\r\n" + QByteArray(598, 'b'));
}

// What Text1 should hold for an entry: its name, a line break and the first part of the
// description. The line breaks become LF because toPlainText returns them that way.
QString Shown(const QString& name, const QString& firstPart) {
    return QString(name + "\r\n" + firstPart).replace("\r\n", "\n");
}

}  // namespace

// The tests build a Brimwell of their own and call startUp, so no catalogue or current entry
// carries over from one to the next. What they do share is the help file on disk.
class TestZudaHpg : public QObject {
    Q_OBJECT
  private slots:
    // Written afresh before every test and every data row, because some tests remove the file or
    // replace it with a cut-off one.
    void init() { WriteBytes(HelpFile(), Fixture()); }
    void cleanupTestCase() { QFile::remove(HelpFile()); }

    void startUpKeepsViewerOnlyForTest_data();
    void startUpKeepsViewerOnlyForTest();
    void listsShowTheCatalogue();
    void lookupsMoveTheViewer();
    void hiddenViewerCatchesUpWhenShown();
    void clickInViewerMakesEntryCurrent();
    void missingFileGivesEmptyCatalogue();
    void cutOffFileAtStartUp();
};

// The argument must match as a whole and in lower case, but may stand anywhere in the list.
void TestZudaHpg::startUpKeepsViewerOnlyForTest_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("visible");
    QTest::newRow("/test") << QStringList{"/test"} << true;
    QTest::newRow("among other arguments") << QStringList{"/x", "/test", "/y"} << true;
    QTest::newRow("no argument") << QStringList{} << false;
    QTest::newRow("/TEST") << QStringList{"/TEST"} << false;
    QTest::newRow("/Test") << QStringList{"/Test"} << false;
    QTest::newRow("/testing") << QStringList{"/testing"} << false;
}

void TestZudaHpg::startUpKeepsViewerOnlyForTest() {
    QFETCH(QStringList, args);
    QFETCH(bool, visible);
    TestPlatform tp;
    Brimwell w(tp.platform, args);
    w.startUp();
    // Made at start-up only to stay on screen; otherwise at its first use, hidden then too.
    ZUDA_hpg* viewer = w.findChild<ZUDA_hpg*>("ZUDA_hpg");
    QCOMPARE(viewer != nullptr, visible);
    if (!viewer) viewer = w.zudaHpg();
    QCOMPARE(viewer->isVisible(), visible);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("ZUDA HPG file reader"));
    // The catalogue is read either way.
    QCOMPARE(w.catalogue().count(), 4);
    QCOMPARE(w.GetVar("KK.01"), QStringLiteral("ISTAQ"));
    // Start-up and the lookup must not have put a message in front of the user.
    QCOMPARE(tp.prompt.shown.size(), 0);
}

void TestZudaHpg::listsShowTheCatalogue() {
    TestPlatform tp;
    Brimwell w(tp.platform, {"/test"});
    w.startUp();
    ZUDA_hpg* v = w.zudaHpg();
    const QStringList tags{"KK.00", "KK.01", "BA.00", "EOF"};
    for (QListView* list : {v->CardFieldNum, v->VarName, v->VarDescription, v->VarDescription2})
        QCOMPARE(list->model()->rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const CatalogueEntry& e = w.catalogue().at(i);
        QCOMPARE(e.tag, tags[i]);
        // Reads the text as the catalogue holds it, from the column that the given list shows. The
        // display text will not do here, since its line breaks are replaced by a mark.
        auto raw = [i](QListView* list) {
            return list->model()
                ->index(i, list->modelColumn())
                .data(CatalogueModel::RawTextRole)
                .toString();
        };
        QCOMPARE(raw(v->CardFieldNum), e.tag);
        QCOMPARE(raw(v->VarName), e.name);
        QCOMPARE(raw(v->VarDescription), e.description1);
        QCOMPARE(raw(v->VarDescription2), e.description2);
    }
    // 1500 characters less the 1000 of the first part.
    QCOMPARE(w.catalogue().at(2).description2.size(), 500);
    // A list row is one line: the line break is shown as a mark.
    const QString row0 =
        v->VarDescription->model()->index(0, CatalogueModel::Description1Column).data().toString();
    QVERIFY(!row0.contains(u'\n'));
    QVERIFY(row0.startsWith("Begins a station."));

    // Nothing is current after reading, even once the list has the focus.
    v->activateWindow();
    // Keyboard focus takes effect in an active window, so the check that focus selects nothing
    // would prove little without this wait.
    QVERIFY(QTest::qWaitForWindowActive(v));
    v->CardFieldNum->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.catalogue().current(), -1);
    QVERIFY(!v->CardFieldNum->selectionModel()->hasSelection());
    // With no entry current, Text1 still shows the text it started with.
    QCOMPARE(v->Text1->toPlainText(), QStringLiteral("Text1\n"));
    QCOMPARE(v->Text1->palette().color(QPalette::Base), QColor(255, 255, 128));
}

void TestZudaHpg::lookupsMoveTheViewer() {
    TestPlatform tp;
    Brimwell w(tp.platform, {"/test"});
    w.startUp();
    ZUDA_hpg* v = w.zudaHpg();
    // Gives -1 unless exactly one row is selected, so a row left over from an earlier lookup fails
    // the test just as a missing selection does.
    auto selectedRow = [](QListView* list) {
        const QModelIndexList s = list->selectionModel()->selectedIndexes();
        return s.size() == 1 ? s.first().row() : -1;
    };

    QCOMPARE(w.GetVar("BA.00"), QStringLiteral("Basin"));
    QCOMPARE(selectedRow(v->CardFieldNum), 2);
    // The selection is set in the other lists too, not just in the one that shows the tags.
    QCOMPARE(selectedRow(v->VarDescription2), 2);
    // Text1 shows the first 1000 characters of the description, while GetDes below joins both
    // parts to all 1500.
    QCOMPARE(v->Text1->toPlainText(), Shown("Basin", w.catalogue().at(2).description1));
    QCOMPARE(w.GetDes(0).size(), 1500);

    QCOMPARE(w.GetVar("KK.00"), QStringLiteral("Station"));
    QCOMPARE(selectedRow(v->CardFieldNum), 0);
    QCOMPARE(v->Text1->toPlainText(),
             Shown("Station", "Begins a station.\r\n  Each one is named."));

    // A miss selects the end entry, whose name and description are empty.
    QCOMPARE(w.GetVar("kk.00"), QStringLiteral("kk.00"));
    QCOMPARE(selectedRow(v->CardFieldNum), 3);
    QCOMPARE(v->Text1->toPlainText(), QStringLiteral("\n"));
    QCOMPARE(w.GetDes(0), QString());
}

// Lookups made while the viewer is hidden must count in full for GetDes. Once shown, the viewer
// has to present the latest of them, KK.01, and not the first or none.
void TestZudaHpg::hiddenViewerCatchesUpWhenShown() {
    TestPlatform tp;
    Brimwell w(tp.platform, {});
    w.startUp();
    ZUDA_hpg* v = w.zudaHpg();
    QVERIFY(!v->isVisible());
    w.GetVar("KK.00");
    w.GetVar("KK.01");
    QCOMPARE(w.GetDes(0), QStringLiteral("Station name"));
    v->show();
    // With nothing selected, value(0) is an invalid index whose row is -1, so the comparison fails
    // cleanly instead of reading past an empty list.
    QCOMPARE(v->CardFieldNum->selectionModel()->selectedIndexes().value(0).row(), 1);
    QCOMPARE(v->Text1->toPlainText(), Shown("ISTAQ", "Station name"));
}

// Follows the opposite direction from a lookup: the viewer sets the catalogue's current entry, so
// GetDes describes what was clicked without a GetVar before it.
void TestZudaHpg::clickInViewerMakesEntryCurrent() {
    TestPlatform tp;
    Brimwell w(tp.platform, {"/test"});
    w.startUp();
    ZUDA_hpg* v = w.zudaHpg();
    // The click below is aimed by the rectangle of a row, so the window must be on screen and laid
    // out first.
    QVERIFY(QTest::qWaitForWindowExposed(v));

    const QModelIndex row1 = v->CardFieldNum->model()->index(1, 0);
    QTest::mouseClick(v->CardFieldNum->viewport(), Qt::LeftButton, {},
                      v->CardFieldNum->visualRect(row1).center());
    QCOMPARE(w.catalogue().current(), 1);
    QCOMPARE(w.GetDes(0), QStringLiteral("Station name"));
    QCOMPARE(v->Text1->toPlainText(), Shown("ISTAQ", "Station name"));
    // The other lists select the same entry.
    QCOMPARE(v->VarName->selectionModel()->selectedIndexes().value(0).row(), 1);

    // The keyboard moves the current entry as well.
    QTest::keyClick(v->CardFieldNum, Qt::Key_Down);
    QCOMPARE(w.catalogue().current(), 2);
    QCOMPARE(v->Text1->toPlainText(), Shown("Basin", w.catalogue().at(2).description1));

    // A click in another list picks the entry of its row.
    const QModelIndex name0 = v->VarName->model()->index(0, CatalogueModel::NameColumn);
    // Clicks in VarName, whose rows stand for the same entries, so row 0 must become the selected
    // row of the tag list as well.
    QTest::mouseClick(v->VarName->viewport(), Qt::LeftButton, {},
                      v->VarName->visualRect(name0).center());
    QCOMPARE(w.catalogue().current(), 0);
    QCOMPARE(v->CardFieldNum->selectionModel()->selectedIndexes().value(0).row(), 0);

    // A lookup after a click still moves the viewer.
    w.GetVar("KK.01");
    QCOMPARE(v->CardFieldNum->selectionModel()->selectedIndexes().value(0).row(), 1);
}

void TestZudaHpg::missingFileGivesEmptyCatalogue() {
    // Undoes the work of init, and must come before startUp, which reads the file.
    QFile::remove(HelpFile());
    TestPlatform tp;
    Brimwell w(tp.platform, {"/test"});
    w.startUp();
    ZUDA_hpg* v = w.zudaHpg();
    QCOMPARE(w.catalogue().count(), 0);
    QCOMPARE(v->CardFieldNum->model()->rowCount(), 0);
    QCOMPARE(w.GetVar("KK.00"), QStringLiteral("KK.00"));
    // Stays at -1 after the miss, as there is no end entry to select. Text1 therefore keeps its
    // starting text instead of going blank as it does on other misses.
    QCOMPARE(w.catalogue().current(), -1);
    QCOMPARE(w.GetDes(0), QString());
    QCOMPARE(v->Text1->toPlainText(), QStringLiteral("Text1\n"));
    QCOMPARE(tp.prompt.shown.size(), 0);
}

void TestZudaHpg::cutOffFileAtStartUp() {
    // The added block has no end marker, so it takes the place of the end entry at index 3 and the
    // count is again 4. "Area of the" is dropped.
    WriteBytes(HelpFile(), Fixture() + "#TAG BA.01\r\nBA--TAREA\r\n\r\nArea of the");
    TestPlatform tp;
    Brimwell w(tp.platform, {"/test"});
    w.startUp();
    QCOMPARE(w.catalogue().count(), 4);
    QCOMPARE(w.catalogue().at(3).tag, QStringLiteral("BA.01"));
    QCOMPARE(w.GetVar("BA.01"), QStringLiteral("TAREA"));
    QCOMPARE(w.GetDes(0), QString());
    // The miss selects the last entry, here BA.01 itself. Its empty description keeps the miss
    // from describing a card that was not asked for.
    QCOMPARE(w.GetVar("ZZ.00"), QStringLiteral("ZZ.00"));
    QCOMPARE(w.catalogue().current(), 3);
    QCOMPARE(w.GetDes(0), QString());
    // The blocks before the cut are still found as usual.
    QCOMPARE(w.GetVar("KK.00"), QStringLiteral("Station"));
}

// The viewer is made of widgets, so this test needs the full application that QTEST_MAIN sets up.
QTEST_MAIN(TestZudaHpg)
#include "tst_zudahpg.moc"
