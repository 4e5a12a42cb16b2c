// The series editor in the main window: opened from the Edit menu, the context menu and the
// field editor's button; the table, the plot and the marks; OK as one undo step that keeps the
// bytes of unchanged cards; and the reformat editor replacing the series it was opened from.

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "MainWindowFixture.h"
#include "core/document/Deck.h"
#include "core/document/DeckText.h"
#include "core/undo/DeckUndo.h"
#include "ui/cardlist/CardListView.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/reformat/Reformat.h"
#include "ui/series/SeriesEdit.h"
#include "ui/series/SeriesPlot.h"
#include "ui/series/SeriesTable.h"

namespace {

const QStringList kDeck{
    "ID  SERIES",                                                                        // 0
    "IT    60 01JAN99    1200      48",                                                  // 1
    "KK  SUB2",                                                                          // 2
    "BA  1.25",                                                                          // 3
    "IN    15",                                                                          // 4
    "PC 0.000   0.011   0.022   0.035   0.048   0.064   0.080   0.098   0.120   0.147",  // 5
    "PC 0.181   0.235   0.663   0.772   0.820   0.850   0.880   0.898   0.916   0.934",  // 6
    "PC 0.950   0.970   0.985   1.000",                                                  // 7
    "LS     0      75",                                                                  // 8
    "UD  1.10",                                                                          // 9
    "KK   DAM",                                                                          // 10
    "RS     1    ELEV     520",                                                          // 11
    "SE   520     524     528",                                                          // 12
    "SQ     0      50     180",                                                          // 13
    "SV     0      35      80",                                                          // 14
    "KK  GAGE",                                                                          // 15
    "QI    10      40     120      90      45      20",                                  // 16
    "ZZ",                                                                                // 17
};

}  // namespace

class TestSeriesEdit : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void opensFromTheEditMenu_data();
    void opensFromTheEditMenu();
    void menuEntryFollowsTheLine();
    void unchangedOkKeepsEveryByte();
    void editIsOneUndoStep();
    void pasteInsertAndDeleteRows();
    void findingsAreMarked();
    void badValuesAreRefused();
    void staleSeriesIsNotWritten();
    void fieldEditorButton();
    void reformatReplacesTheSeries_data();
    void reformatReplacesTheSeries();
    void reformatShowsTheWholeSeries_data();
    void reformatShowsTheWholeSeries();
    void heldOutDecksComeBackWhole_data();
    void heldOutDecksComeBackWhole();

  private:
    SeriesEdit* openOn(int line);
    // findChild() returns null when no child has that name and type, so a test that expects no
    // editor has to allow for null as well as for a hidden one.
    SeriesTable* table() { return w->findChild<SeriesTable*>(QStringLiteral("SeriesTable")); }
    SeriesEdit* editor() { return w->findChild<SeriesEdit*>(QStringLiteral("SeriesEdit")); }
    // Column 0 holds the time or row labels, so the first series is column 1. The cell's item must
    // exist already: a row past the end has to be pasted or inserted first.
    void setCell(int row, int column, const QString& text) {
        table()->item(row, column)->setText(text);
    }
};

// Qt Test calls init() before each test function and each of its data rows, so no row sees the
// edits of another. The flag is cleared after setLines() so that a later changed flag comes from
// the test itself.
void TestSeriesEdit::init() {
    begin();
    openWindow({}, StartUp | Shown);
    w->deck().setLines(kDeck);
    w->deck().setChanged(false);
    w->showList();
}

void TestSeriesEdit::cleanup() {
    end();
}

// The selected line decides which series opens, so it is set before the entry is triggered. The
// editor is looked up again by name each time, and callers check isVisible() because being found
// does not mean it was opened.
SeriesEdit* TestSeriesEdit::openOn(int line) {
    w->selectLine(line);
    trigger("mEditSeries");
    return editor();
}

void TestSeriesEdit::opensFromTheEditMenu_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("labels");  // of the first two rows
    QTest::addColumn<QStringList>("curves");
    // Each curve reads as a name and its number of points: the three PC cards hold 10 + 10 + 4 =
    // 24. The labels step by the station's IN of 15 minutes, not by the 60 of IT.
    QTest::newRow("rainfall pattern, from its last card")
        << 7 << QStringList{"Time", "PC"} << 24 << QStringList{"0:00", "0:15"}
        << QStringList{"PC:24"};
    // Several runs side by side are labelled by row number instead of time, and the first, SE, is
    // plotted against each of the others, which gives two curves for three columns.
    QTest::newRow("reservoir, side by side")
        << 13 << QStringList{"Row", "SE", "SQ", "SV"} << 3 << QStringList{"1", "2"}
        << QStringList{"SE - SQ:3", "SE - SV:3"};
    QTest::newRow("hydrograph, timed by IT") << 16 << QStringList{"Time", "QI"} << 6
                                             << QStringList{"0:00", "1:00"} << QStringList{"QI:6"};
}

void TestSeriesEdit::opensFromTheEditMenu() {
    QFETCH(int, line);
    QFETCH(QStringList, headers);
    QFETCH(int, rows);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, curves);
    SeriesEdit* s = openOn(line);
    QVERIFY(s && s->isVisible());
    QCOMPARE(s->windowTitle(), QString("Series"));
    SeriesTable* t = table();
    QStringList shown;
    for (int c = 0; c < t->columnCount(); ++c)
        shown << t->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, headers);
    QCOMPARE(t->rowCount(), rows);
    QCOMPARE(t->item(0, 0)->text(), labels[0]);
    QCOMPARE(t->item(1, 0)->text(), labels[1]);
    QCOMPARE(s->findChild<SeriesPlot*>(QStringLiteral("SeriesPlot"))->curves(), curves);
    QCOMPARE(s->SeriesFindings->toPlainText(), QString("No problems found."));
}

void TestSeriesEdit::menuEntryFollowsTheLine() {
    QAction* entry = w->findChild<QAction*>(QStringLiteral("mEditSeries"));
    QVERIFY(entry);
    QMenu* edit = w->findChild<QMenu*>(QStringLiteral("mEdit"));
    QVERIFY(edit->actions().contains(entry));
    QCOMPARE(control<CardListView>("DataFileList1")->contextMenuPolicy(), Qt::CustomContextMenu);
    // The lines are a BA card, the second PC card, the SE card and the closing ZZ, so both answers
    // are seen on more than one kind of card.
    for (const auto& [line, on] : {std::pair{3, false}, {6, true}, {12, true}, {17, false}}) {
        w->selectLine(line);
        // The menu is never popped up here, so the test sends the signal that Qt emits just before
        // showing a menu.
        emit edit->aboutToShow();
        QVERIFY2(entry->isEnabled() == on, qPrintable(QString::number(line)));
    }
    // On a card that is no series nothing opens.
    w->selectLine(3);
    entry->trigger();
    QVERIFY(!editor() || !editor()->isVisible());
}

void TestSeriesEdit::unchangedOkKeepsEveryByte() {
    // If OK composed this card again, the three blanks would vanish and the byte compare below
    // would fail.
    w->deck().replaceLine(5, kDeck[5] + "   ");  // trailing blanks a composed card would lose
    w->deck().setChanged(false);
    const QByteArray before = w->deck().fileBytes();
    // Taken after replaceLine(), since that edit may itself be undoable; the test asks only that
    // OK adds nothing to the history.
    const bool couldUndo = w->undoHistory().canUndo();
    SeriesEdit* s = openOn(6);
    QTest::mouseClick(s->SeriesOK, Qt::LeftButton);
    QVERIFY(!s->isVisible());
    QCOMPARE(w->deck().fileBytes(), before);
    QVERIFY(!w->fileChanged());
    QCOMPARE(w->undoHistory().canUndo(), couldUndo);
}

void TestSeriesEdit::editIsOneUndoStep() {
    SeriesEdit* s = openOn(5);
    setCell(12, 1, "0.500");
    QTest::mouseClick(s->SeriesOK, Qt::LeftButton);
    QCOMPARE(w->deck().line(6),
             QString("PC 0.181   0.235   0.500   0.772   0.820   0.850   0.880   0.898   0.916   "
                     "0.934"));
    QVERIFY(w->fileChanged());
    QAction* undo = w->findChild<QAction*>(QStringLiteral("mUndo"));
    QCOMPARE(undo->text(), QString("&Undo series edit of PC at SUB2 (3 cards)"));
    // One undo must bring back the whole deck, which shows that the edit was stored as a single
    // step.
    undo->trigger();
    QCOMPARE(w->deck().lines(), kDeck);
    // Cancel writes nothing.
    s = openOn(5);
    setCell(0, 1, "9");
    QTest::mouseClick(s->SeriesCancel, Qt::LeftButton);
    QVERIFY(!s->isVisible());
    QCOMPARE(w->deck().lines(), kDeck);
}

void TestSeriesEdit::pasteInsertAndDeleteRows() {
    SeriesEdit* s = openOn(16);
    SeriesTable* t = table();
    // A column of a spreadsheet over rows 5 and 6 and three rows more.
    t->setCurrentCell(4, 1);
    // The paste starts at row 4 and carries five values, so it overwrites rows 4 and 5 and adds
    // rows 6 to 8. The line end after the 3 must not add a tenth row.
    t->pasteText("45\r\n25\r\n12\r\n6\r\n3\r\n");
    QCOMPARE(t->values(1), QStringList({"10", "40", "120", "90", "45", "25", "12", "6", "3"}));
    QCOMPARE(t->item(8, 0)->text(), QString("8:00"));
    t->setCurrentCell(0, 1);
    QTest::mouseClick(s->InsertRow, Qt::LeftButton);
    setCell(0, 1, "0");
    // Clearing first drops anything the insert left selected, so the current cell alone names the
    // row to delete. After the insert row 8 holds the 6, which is why 12 is followed by 3 in the
    // expected list.
    t->clearSelection();
    t->setCurrentCell(8, 1);
    QTest::mouseClick(s->DeleteRows, Qt::LeftButton);
    const QStringList expected{"0", "10", "40", "120", "90", "45", "25", "12", "3"};
    QCOMPARE(t->values(1), expected);
    QCOMPARE(s->Plot->curves(), QStringList{"QI:9"});
    QTest::mouseClick(s->SeriesOK, Qt::LeftButton);
    QCOMPARE(w->deck().line(16),
             QString("QI     0      10      40     120      90      45      25      12       3"));
    QCOMPARE(w->deck().line(17), QString("ZZ"));
}

void TestSeriesEdit::findingsAreMarked() {
    SeriesEdit* s = openOn(12);
    // SV becomes 0, 90, 80, so the fault is at the third row, where the value drops, and not at
    // the cell that was edited.
    setCell(1, 3, "90");  // SV falls after its second row
    setCell(2, 2, "");    // SQ one short
    QVERIFY(!table()->item(2, 3)->toolTip().isEmpty());
    const QString findings = s->SeriesFindings->toPlainText();
    QVERIFY2(findings.contains("SV row 3: SV must rise"), qPrintable(findings));
    QVERIFY2(findings.contains("SQ row 3: SQ has 2 values but SE"), qPrintable(findings));
    // There are two findings but one marked point: the missing SQ value has no place on the plot.
    QVERIFY(s->Plot->curves().contains("at fault:1"));
    // Fixed again, the marks go.
    setCell(1, 3, "35");
    setCell(2, 2, "180");
    QCOMPARE(s->SeriesFindings->toPlainText(), QString("No problems found."));
    QVERIFY(table()->item(2, 3)->toolTip().isEmpty());
}

void TestSeriesEdit::badValuesAreRefused() {
    SeriesEdit* s = openOn(12);
    // The last character is the letter O. The other value has nine digits, one more than the eight
    // columns of a second field.
    setCell(0, 1, "52O");
    setCell(1, 2, "123456789");
    // The answer is queued before the click, because the prompt is raised while the click is being
    // handled.
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    QTest::mouseClick(s->SeriesOK, Qt::LeftButton);
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains("SE row 1: '52O' is not a number"));
    QVERIFY(tp->prompt.shown[0].text.contains("SQ row 2: '123456789' does not fit"));
    // The editor stays open so that the typed values can be corrected, and neither run is written
    // though each has just one bad value.
    QVERIFY(s->isVisible());
    QCOMPARE(w->deck().lines(), kDeck);
}

void TestSeriesEdit::staleSeriesIsNotWritten() {
    SeriesEdit* s = openOn(13);
    setCell(0, 2, "5");
    // The edit was made in SQ and this change is in SV, but both belong to the group the editor
    // read, so the whole write is refused.
    w->deck().replaceLine(14, QStringLiteral("SV     0      40      80"));
    const QStringList now = w->deck().lines();
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    QTest::mouseClick(s->SeriesOK, Qt::LeftButton);
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY(tp->prompt.shown[0].text.contains("were changed in the deck"));
    QCOMPARE(w->deck().lines(), now);
}

void TestSeriesEdit::fieldEditorButton() {
    clickLine(3);  // BA: no series
    Hec1Edit* fields = w->hec1Edit();
    QVERIFY(fields->isVisible());
    auto* button = fields->findChild<QPushButton*>(QStringLiteral("EditSeries"));
    QVERIFY(button);
    // isHidden() tells whether the button itself was hidden, whatever the state of its parents, so
    // it answers for the button alone.
    QVERIFY(button->isHidden());
    clickLine(14);
    QVERIFY(!button->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!fields->isVisible());
    QVERIFY(editor() && editor()->isVisible());
    // The title names the group's first card, SE at index 12, counted from 1, and not the SV card
    // that was clicked.
    QCOMPARE(editor()->SeriesTitle->text(), QString("SE, SQ, SV at DAM: 3 cards from line 13"));
    QCOMPARE(w->deck().lines(), kDeck);  // the untouched field edit stored nothing
}

void TestSeriesEdit::reformatReplacesTheSeries_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("replace the series (the default)") << true;
    QTest::newRow("near: insert as new cards") << false;
}

void TestSeriesEdit::reformatReplacesTheSeries() {
    QFETCH(bool, replace);
    // With this option chosen, clicking a line opens the reformat editor; in fieldEditorButton(),
    // without it, the same click opens the field editor.
    QTest::mouseClick(control<QRadioButton>("ClickOption2"), Qt::LeftButton);
    clickLine(5);
    Reformat* r = w->reformat();
    QVERIFY(r->isVisible());
    QVERIFY(r->ReplaceSeries->isEnabled());
    QVERIFY(r->ReplaceSeries->isChecked());
    if (!replace) QTest::mouseClick(r->InsertNewCards, Qt::LeftButton);
    // These 13 values make two cards, ten and three, in place of the three old PC cards.
    r->PasteText->setPlainText(
        "0\n0.05\n0.1\n0.2\n0.3\n0.45\n0.6\n0.7\n0.8\n0.85\n0.9\n0.95\n1.0\n");
    QTest::mouseClick(r->ReformatButton, Qt::LeftButton);
    QTest::mouseClick(r->OK, Qt::LeftButton);
    QStringList pc;
    for (const QString& l : w->deck().lines())
        if (l.startsWith("PC")) pc << l;
    if (!replace) {
        QCOMPARE(pc.size(), 5);  // the old three stay beside the new two
        return;
    }
    QCOMPARE(pc,
             QStringList({"PC    0.    0.05     0.1     0.2     0.3    0.45     0.6     0.7     "
                          "0.8    0.85",
                          "PC   0.9    0.95     1.0"}));
    QCOMPARE(w->deck().line(5), pc[0]);
    QCOMPARE(w->deck().line(7), kDeck[8]);
    QCOMPARE(w->deck().count(), kDeck.size() - 1);
    // Opened on a card that is no series, there is nothing to replace.
    clickLine(3);
    QVERIFY(!r->ReplaceSeries->isEnabled());
    QVERIFY(r->InsertNewCards->isChecked());
}

void TestSeriesEdit::reformatShowsTheWholeSeries_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("cards");
    QTest::newRow("the first card of three") << 5 << 5 << 3;
    QTest::newRow("the last card of three") << 7 << 5 << 3;
    QTest::newRow("one card of a paired group") << 13 << 13 << 1;
}

// Opened from a card of a series, the reformat editor holds the whole series it would
// replace: reformatted as it stands, the series keeps every value of its other cards.
void TestSeriesEdit::reformatShowsTheWholeSeries() {
    QFETCH(int, line);
    QFETCH(int, first);
    QFETCH(int, cards);
    QTest::mouseClick(control<QRadioButton>("ClickOption2"), Qt::LeftButton);
    clickLine(line);
    Reformat* r = w->reformat();
    QVERIFY(r->isVisible() && r->ReplaceSeries->isChecked());
    QStringList values;
    for (int i = first; i < first + cards; ++i)
        values << kDeck[i].mid(2).split(u' ', Qt::SkipEmptyParts);
    QCOMPARE(r->PasteText->toPlainText().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts),
             values);
    QTest::mouseClick(r->ReformatButton, Qt::LeftButton);
    QTest::mouseClick(r->OK, Qt::LeftButton);
    // The values as numbers: the reformat may write them in a form of its own ("0" as "0.").
    auto numbers = [](const QStringList& texts) {
        QList<double> n;
        for (const QString& t : texts) n << t.toDouble();
        return n;
    };
    QStringList after;
    for (const QString& l : w->deck().lines())
        if (l.startsWith(kDeck[first].left(2))) after << l.mid(2).split(u' ', Qt::SkipEmptyParts);
    QCOMPARE(numbers(after), numbers(values));
    QCOMPARE(w->deck().count(), kDeck.size());
}

void TestSeriesEdit::heldOutDecksComeBackWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("curves");
    // Each deck comes in two forms. The one without the suffix carries a fault and the twin does
    // not, so the expected curves differ by the mark or by the number of points.
    for (const char* twin : {"", "-twin"}) {
        const QString t = QLatin1String(twin);
        QTest::newRow(qPrintable("pc-falls" + t))
            << "pc-falls" + t << 6 << QStringList{"PC:11", t.isEmpty() ? "at fault:1" : ""};
        // SQ's missing fifth row has no point to mark; the table marks it.
        QTest::newRow(qPrintable("sv-sq-counts" + t))
            << "sv-sq-counts" + t << 11 << QStringList{t.isEmpty() ? "SV - SQ:4" : "SV - SQ:5"};
        const QString fault = t.isEmpty() ? "at fault:1" : "";
        // SE is the shared axis of both curves, so its one falling value is marked once on each of
        // them, and the mark is listed right after its curve.
        QTest::newRow(qPrintable("se-falls" + t))
            << "se-falls" + t << 10 << QStringList{"SE - SQ:5", fault, "SE - SV:5", fault};
    }
}

// The four decks of the check and their twins: the editor shows each series, its fault marked,
// and OK without a change leaves the file's bytes as they are.
void TestSeriesEdit::heldOutDecksComeBackWhole() {
    QFETCH(QString, name);
    QFETCH(int, line);
    QFETCH(QStringList, curves);
    // The twin rows leave a blank entry where the fault would be; it is removed here because the
    // plot lists only curves that exist.
    curves.removeAll(QString());
    // The folder macro has to be defined by the build as a string literal, since it is joined with
    // the text beside it at compile time.
    QFile f(QStringLiteral(BRIMWELL_CHECK_DECKS "/series/") + name + ".dat");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    w->deck().load(DeckText::SplitLines(bytes));
    // Checked before the editor opens, so that a difference at the end comes from the editor and
    // not from loading the file.
    QCOMPARE(w->deck().fileBytes(), bytes);
    SeriesEdit* s = openOn(line);
    QVERIFY(s->isVisible());
    QCOMPARE(s->Plot->curves(), curves);
    QTest::mouseClick(s->SeriesOK, Qt::LeftButton);
    QCOMPARE(w->deck().fileBytes(), bytes);
}

// Widgets need a full application object, so this test uses QTEST_MAIN and not the guiless form.
QTEST_MAIN(TestSeriesEdit)
#include "tst_seriesedit.moc"
