#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <memory>

#include "MainWindowFixture.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/kit/Twips.h"
#include "ui/reformat/Reformat.h"

// QObject has to stay the first base, as moc requires. The fixture supplies the main window w, the
// test platform tp and the helpers for the main window's controls.
class TestReformatDialog : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void initialCaptions_data();
    void initialCaptions();
    void initialState();
    void layout();
    void rulerLinesUpWithColumns();
    void inputFormatOptions_data();
    void inputFormatOptions();
    void choicesOverwrittenAfterOption();
    void idTypingLimit();
    void reformatButton();
    void clearAndCancel();
    void closeBoxDiscards();
    void okInserts_data();
    void okInserts();
    void okWithEmptyOutputChangesNothing();
    void clickedCardIsOneSeries();
    void pastedTableIsChecked_data();
    void pastedTableIsChecked();

  private:
    Reformat* shown();
    template <class W>
    W* child(const char* name) {
        // Looks below w->reformat(), which yields the window even if no test has shown it yet;
        // initialCaptions relies on that. A wrong name ends the whole run with a message instead
        // of handing back a null pointer.
        W* found = w->reformat()->findChild<W*>(QLatin1String(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }
    // Sends mouse events instead of calling a slot, so a disabled control does not react and the
    // test fails as a user would.
    void click(const char* name) {
        QWidget* control = child<QWidget>(name);
        QTest::mouseClick(control, Qt::LeftButton, {},
                          QPoint(control->width() / 2, control->height() / 2));
    }
    // The output ends in a line end, so splitting "A\nB\n" gives three pieces, the last of them
    // empty and dropped here. Empty output splits into one empty piece and comes back as an empty
    // list.
    QStringList outputLines() {
        QStringList lines = w->reformat()->Reformatted->toPlainText().split(u'\n');
        if (lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
};

// Qt Test calls this before every test function and again for every data row, so no row sees the
// deck or the window of the one before.
void TestReformatDialog::init() {
    begin();
    openWindow();
}

void TestReformatDialog::cleanup() {
    end();
}

// Opens the window by the main window's button. Calling it again after Cancel brings back the same
// object; after the close box it gives a new one. A window that is not exposed in time is a
// warning, and the test goes on.
Reformat* TestReformatDialog::shown() {
    QTest::mouseClick(control<QPushButton>("InsertText"), Qt::LeftButton);
    Reformat* r = w->reformat();
    if (!QTest::qWaitForWindowExposed(r)) qWarning("reformat window not exposed");
    return r;
}

void TestReformatDialog::initialCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("PasteInstructions")
        << "PasteInstructions"
        << "Paste or type the text to be reformatted here (separate values with one or more "
           "spaces, tabs, or carriage returns):";
    QTest::newRow("ReformattedLabel") << "ReformattedLabel"
                                      << "Reformatted text:";
    // The two string pieces join into one text of 81 characters. The marks stand at columns 9, 17
    // and so on to 81, the first columns of the eight-wide fields, the last one just past an
    // 80-column card.
    QTest::newRow("Ruler") << "Ruler"
                           << "ID      |       |       |       |       |       |       |       |   "
                              "    |       |";
    QTest::newRow("InputFormat") << "InputFormat"
                                 << "Input Data Format";
    QTest::newRow("Single") << "Single"
                            << "1-Single Variable";
    QTest::newRow("ElevDisch") << "ElevDisch"
                               << "2-Elev, Discharge (SE, SQ cards)";
    QTest::newRow("ElevVol") << "ElevVol"
                             << "2-Elev, Vol/Area (SE, SV/SA cards)";
    QTest::newRow("ElevDischVol") << "ElevDischVol"
                                  << "3-Elev, Discharge, Storage (SE, SQ, SV cards)";
    QTest::newRow("OutputFormat") << "OutputFormat"
                                  << "HEC-1 Output Format";
    QTest::newRow("IDcodeLabel") << "IDcodeLabel"
                                 << "Enter the 2 letter HEC-1 Card IDs:";
    QTest::newRow("IDcode1") << "IDcode1"
                             << "UI";
    QTest::newRow("IDcode2") << "IDcode2"
                             << "";
    QTest::newRow("IDcode3") << "IDcode3"
                             << "";
    QTest::newRow("ReverseOrder") << "ReverseOrder"
                                  << "Reverse Order";
    QTest::newRow("MaxValuesLabel") << "MaxValuesLabel"
                                    << "Max. number of values";
    QTest::newRow("MaxValues") << "MaxValues"
                               << "150";
    QTest::newRow("Free") << "Free"
                          << "*FREE format";
    QTest::newRow("Fixed") << "Fixed"
                           << "*FIX format";
    QTest::newRow("InsertFormatCommand") << "InsertFormatCommand"
                                         << "Insert *Free or *Fix command";
    QTest::newRow("ClearTextBox") << "ClearTextBox"
                                  << "Clear all text (from both boxes)";
    QTest::newRow("ReformatButton") << "ReformatButton"
                                    << "Reformat";
    QTest::newRow("CancelButton") << "CancelButton"
                                  << "Cancel";
    QTest::newRow("OK") << "OK"
                        << "Insert reformatted text into file";
    QTest::newRow("PasteText") << "PasteText"
                               << "";
    QTest::newRow("Reformatted") << "Reformatted"
                                 << "";
}

void TestReformatDialog::initialCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // The byte array is a temporary that lives to the end of this statement, long enough for the
    // lookup, so its pointer must not be kept.
    QWidget* control = child<QWidget>(name.toLatin1().constData());
    QString text;
    // The caption sits in a different property for each kind of control; push buttons, radio
    // buttons and check boxes all go through QAbstractButton. An unknown kind has to fail
    // outright, since an empty text would match the rows that expect one.
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(control))
        text = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        text = e->text();
    else if (auto* g = qobject_cast<QGroupBox*>(control))
        text = g->title();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        text = p->toPlainText();
    else
        QFAIL("unexpected control kind");
    // For the line edits and text boxes this compares the contents at the start, not a label.
    QCOMPARE(text, caption);
}

void TestReformatDialog::initialState() {
    Reformat* r = shown();
    QCOMPARE(r->windowTitle(), "Brimwell Reformat Editor - Enter Text Data");
    QVERIFY(r->isVisible());
    // The main window has to stay usable beside this one, because clicking a card there fills this
    // window.
    QVERIFY(!r->isModal());
    QVERIFY(r->Single->isChecked());
    QVERIFY(r->Fixed->isChecked());
    QVERIFY(!r->Free->isChecked());
    QVERIFY(!r->ReverseOrder->isChecked());
    QVERIFY(!r->InsertFormatCommand->isChecked());
    QCOMPARE(r->Ruler->text().size(), 81);
    // Plain text keeps Qt from guessing rich text and swallowing anything that looks like a tag.
    for (QLabel* l : r->findChildren<QLabel*>()) QCOMPARE(l->textFormat(), Qt::PlainText);
}

void TestReformatDialog::layout() {
    Reformat* r = shown();
    // The sizes are given in twips and converted, so the expected pixels follow the same
    // conversion as the window.
    QCOMPARE(r->PasteText->size(), QSize(Twips(8000), Twips(2892)));
    QCOMPARE(r->Reformatted->size(), QSize(Twips(8000), Twips(2652)));
    QVERIFY(r->PasteText->geometry().bottom() < r->Ruler->y());
    QVERIFY(r->Ruler->geometry().bottom() < r->Reformatted->y());
    // The ruler has to sit right on top of the output box, at most four pixels away, or its marks
    // could not be read against the cards.
    QVERIFY(r->Reformatted->y() - r->Ruler->geometry().bottom() <= 4);
    QVERIFY(r->InputFormat->x() > r->PasteText->geometry().right());
    QVERIFY(r->InputFormat->geometry().bottom() < r->OutputFormat->y());
    QCOMPARE(r->IDcode1->parentWidget(), r->OutputFormat);
    QCOMPARE(r->InsertFormatCommand->parentWidget(), r->OutputFormat);
    QPushButton* order[] = {r->ClearTextBox, r->ReformatButton, r->CancelButton, r->OK};
    // The four buttons form one row below the output, left to right in the order of the array,
    // inside the window, wide enough for their captions and without overlap.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(order[i]->y() > r->Reformatted->geometry().bottom());
        QVERIFY(order[i]->geometry().right() <= r->width());
        QVERIFY(order[i]->width() >= order[i]->sizeHint().width());
        if (i > 0) QVERIFY(order[i]->x() > order[i - 1]->geometry().right());
    }
    // The ruler and the text boxes need the same fixed-pitch font in the same size, otherwise
    // equal columns would not have equal widths.
    for (QWidget* box : {static_cast<QWidget*>(r->PasteText), static_cast<QWidget*>(r->Ruler),
                         static_cast<QWidget*>(r->Reformatted)}) {
        QCOMPARE(box->font().pointSizeF(), 7.8);
        QVERIFY(QFontInfo(box->font()).fixedPitch());
        // Compares the family actually found on this machine, which can differ from the one asked
        // for.
        QCOMPARE(QFontInfo(box->font()).family(), QFontInfo(r->Reformatted->font()).family());
    }
}

// Each mark must stand over its card column, however the box's frame and margins fall.
void TestReformatDialog::rulerLinesUpWithColumns() {
    Reformat* r = shown();
    QString card = QStringLiteral("UI");
    // Two letters and 78 digits make a full card of 80 columns.
    for (int k = 0; k < 78; ++k) card += QChar(u'0' + k % 10);
    r->Reformatted->setPlainText(card);
    const QFontMetrics fm(r->Ruler->font());
    // Column 81 is the place behind the last character: cursor position 80, which a text of 80
    // characters still has.
    for (int column : {1, 3, 9, 17, 73, 81}) {
        QTextCursor c(r->Reformatted->document());
        // Columns count from 1 and cursor positions from 0.
        c.setPosition(column - 1);
        // Both places are mapped into the window's coordinates, so the frames and margins of the
        // two boxes are part of what is measured.
        const int boxX =
            r->Reformatted->viewport()->mapTo(r, r->Reformatted->cursorRect(c).topLeft()).x();
        const int rulerX = r->Ruler->mapTo(r, r->Ruler->contentsRect().topLeft()).x() +
                           fm.horizontalAdvance(r->Ruler->text().left(column - 1));
        // One pixel is allowed for rounding, as the ruler is measured in one string and the box
        // lays out its text itself.
        QVERIFY2(
            qAbs(boxX - rulerX) <= 1,
            qPrintable(
                QStringLiteral("column %1: box %2, ruler %3").arg(column).arg(boxX).arg(rulerX)));
    }
    // A whole card fits without scrolling sideways.
    QCOMPARE(r->Reformatted->horizontalScrollBar()->maximum(), 0);
}

// The last column gives the IDs in the order the cards come out. With Reverse Order set the last
// series comes first, so ElevDischVol gives SV, SQ, SE.
void TestReformatDialog::inputFormatOptions_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("maxValues");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("cardOrder");
    QTest::newRow("Single") << "Single" << QStringList{"UI", "", ""} << "150" << false
                            << QStringList{"UI"};
    QTest::newRow("ElevDisch") << "ElevDisch" << QStringList{"SE", "SQ", ""} << "20" << true
                               << QStringList{"SQ", "SE"};
    QTest::newRow("ElevVol") << "ElevVol" << QStringList{"SE", "SV", ""} << "20" << true
                             << QStringList{"SV", "SE"};
    QTest::newRow("ElevDischVol") << "ElevDischVol" << QStringList{"SE", "SQ", "SV"} << "20" << true
                                  << QStringList{"SV", "SQ", "SE"};
}

void TestReformatDialog::inputFormatOptions() {
    QFETCH(QString, option);
    QFETCH(QStringList, ids);
    QFETCH(QString, maxValues);
    QFETCH(bool, reverse);
    QFETCH(QStringList, cardOrder);
    Reformat* r = shown();
    // Start from another layout with changed boxes, so that every value must be set anew.
    click(option == "ElevDischVol" ? "Single" : "ElevDischVol");
    r->IDcode1->setText("XX");
    // The opposite of what the option under test should leave behind: ticked before Single, which
    // clears it, and unticked before the others, which tick it.
    r->ReverseOrder->setChecked(option == "Single");
    click(option.toLatin1().constData());
    QCOMPARE(QStringList({r->IDcode1->text(), r->IDcode2->text(), r->IDcode3->text()}), ids);
    QCOMPARE(r->MaxValues->text(), maxValues);
    QCOMPARE(r->ReverseOrder->isChecked(), reverse);

    // Six values divide evenly by one, two and three series, so every layout gives one card for
    // each of its IDs.
    r->PasteText->setPlainText("1 2 3 4 5 6");
    click("ReformatButton");
    QStringList order;
    for (const QString& l : outputLines()) order << l.left(2);
    QCOMPARE(order, cardOrder);
}

// Choosing an option sets defaults that the user may change afterwards, and Reformat must use the
// changed ones.
void TestReformatDialog::choicesOverwrittenAfterOption() {
    Reformat* r = shown();
    click("ElevVol");
    r->IDcode2->clear();
    // Typed in small letters; the card still comes out as SA.
    QTest::keyClicks(r->IDcode2, "sa");
    // ElevVol has ticked this box, so the click clears it and the SE card comes first.
    click("ReverseOrder");
    click("Free");
    r->PasteText->setPlainText("100\t0\r\n101\t25\r\n102\t60\r\n");
    click("ReformatButton");
    QCOMPARE(outputLines(), QStringList({"SE,100,101,102", "SA,0,25,60"}));
    QVERIFY(r->Reformatted->toPlainText().endsWith(u'\n'));
}

// The limit of two letters holds for typing alone. A maxLength on the line edit would not do, as
// it also cuts text set from code.
void TestReformatDialog::idTypingLimit() {
    Reformat* r = shown();
    r->IDcode1->clear();
    QTest::keyClicks(r->IDcode1, "abcd");
    QCOMPARE(r->IDcode1->text(), "ab");
    r->IDcode3->setText("ABC");  // from code: kept whole
    QCOMPARE(r->IDcode3->text(), "ABC");
}

void TestReformatDialog::reformatButton() {
    Reformat* r = shown();
    click("InsertFormatCommand");
    click("Free");
    // Two commas in a row enclose an empty value, which comes out as 0 in free format.
    r->PasteText->setPlainText("1,,2");
    // Old output must be replaced, not added to.
    r->Reformatted->setPlainText("left from before");
    click("ReformatButton");
    QCOMPARE(r->Reformatted->toPlainText(), "*FREE\nUI,1,0,2\n");
    click("Fixed");
    r->PasteText->clear();
    click("ReformatButton");
    // Without values there are no cards, but the format command still comes out while its box is
    // ticked; once it is unticked the output is empty.
    QCOMPARE(r->Reformatted->toPlainText(), "*FIX\n");
    click("InsertFormatCommand");
    click("ReformatButton");
    QCOMPARE(r->Reformatted->toPlainText(), "");
    // Reformatting fills the output box and nothing else: the deck stays empty and unchanged.
    QCOMPARE(w->deck().count(), 0);
    QVERIFY(!w->fileChanged());
}

void TestReformatDialog::clearAndCancel() {
    Reformat* r = shown();
    r->PasteText->setPlainText("1 2");
    click("ReformatButton");
    QVERIFY(!r->Reformatted->toPlainText().isEmpty());
    click("ClearTextBox");
    QCOMPARE(r->PasteText->toPlainText(), "");
    QCOMPARE(r->Reformatted->toPlainText(), "");

    r->PasteText->setPlainText("7 8");
    click("ElevDisch");
    // Cancel merely hides the window, so the text, the chosen option and the IDs are all there
    // when it is shown again.
    click("CancelButton");
    QVERIFY(!r->isVisible());
    QCOMPARE(shown(), r);
    QVERIFY(r->isVisible());
    QCOMPARE(r->PasteText->toPlainText(), "7 8");
    QVERIFY(r->ElevDisch->isChecked());
    QCOMPARE(r->IDcode2->text(), "SQ");
}

void TestReformatDialog::closeBoxDiscards() {
    // A QPointer turns null when its object is destroyed, which is how the deletion is seen below.
    QPointer<Reformat> r = shown();
    r->PasteText->setPlainText("7 8");
    click("ElevDischVol");
    click("Free");
    QVERIFY(r->close());
    // The main window must forget the closed window at once, even though the object itself is
    // deleted a little later.
    QCOMPARE(w->reformatIfLoaded(), nullptr);
    // A deferred delete normally waits for the event loop, so it is carried out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(r.isNull());

    Reformat* fresh = shown();
    QCOMPARE(fresh->PasteText->toPlainText(), "");
    QVERIFY(fresh->Single->isChecked());
    QVERIFY(fresh->Fixed->isChecked());
    QCOMPARE(fresh->IDcode1->text(), "UI");
    QCOMPARE(fresh->IDcode3->text(), "");
}

void TestReformatDialog::okInserts_data() {
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("expected");
    const QStringList deck{"KK DAM", "RS    1  STOR     0", "ZZ"};
    QTest::newRow("before the current line")
        << deck << 1 << QStringList{"KK DAM", "SE,1,3", "SQ,2,4", "RS    1  STOR     0", "ZZ"};
    QTest::newRow("before the first line")
        << deck << 0 << QStringList{"SE,1,3", "SQ,2,4", "KK DAM", "RS    1  STOR     0", "ZZ"};
    QTest::newRow("no current line: before the last ZZ")
        << deck << -1 << QStringList{"KK DAM", "RS    1  STOR     0", "SE,1,3", "SQ,2,4", "ZZ"};
    QTest::newRow("no current line, no ZZ: at the end")
        << QStringList{"KK DAM", "RS    1  STOR     0"} << -1
        << QStringList{"KK DAM", "RS    1  STOR     0", "SE,1,3", "SQ,2,4"};
    QTest::newRow("empty document") << QStringList{} << -1 << QStringList{"SE,1,3", "SQ,2,4"};
}

void TestReformatDialog::okInserts() {
    QFETCH(QStringList, deck);
    QFETCH(int, current);
    QFETCH(QStringList, expected);
    w->deck().setLines(deck);
    {
        // Only the position matters here, not the click handling a new current line raises.
        QSignalBlocker quiet(control<CardListView>("DataFileList1")->selectionModel());
        // For -1 the model gives an invalid index, which leaves the list without a current line,
        // as those rows need.
        control<CardListView>("DataFileList1")
            ->selectionModel()
            ->setCurrentIndex(w->cards()->index(current), QItemSelectionModel::NoUpdate);
    }
    // Checks the setup: the rows mean nothing unless the window sees the line just set.
    QCOMPARE(w->ListIndex(), current);
    Reformat* r = shown();
    click("ElevDisch");
    // ElevDisch ticks Reverse Order; clearing it puts SE before SQ, as the expected lists have it.
    click("ReverseOrder");
    click("Free");
    // The values are read in pairs, so SE receives 1 and 3 and SQ receives 2 and 4.
    r->PasteText->setPlainText("1 2\n3 4\n");
    click("ReformatButton");
    click("OK");
    QCOMPARE(w->deck().lines(), expected);
    QVERIFY(w->fileChanged());
    QVERIFY(w->listShown());
    QVERIFY(!r->isVisible());
    // The first new card is current and in sight; no editor opened on it.
    const int first = int(expected.indexOf("SE,1,3"));
    QCOMPARE(w->ListIndex(), first);
    QVERIFY(control<CardListView>("DataFileList1")
                ->viewport()
                ->rect()
                .intersects(
                    control<CardListView>("DataFileList1")->visualRect(w->cards()->index(first))));
    // Making the new card current also raises the handling of a clicked line, which must not open
    // the card editor here.
    QVERIFY(!w->hec1EditIfLoaded() || !w->hec1EditIfLoaded()->isVisible());
}

// A card clicked in the reformat mode is one series of its own ID, whatever table came before,
// and brings the values of every card of that series, which the editor replaces.
void TestReformatDialog::clickedCardIsOneSeries() {
    w->deck().setLines({"KK DAM", "SV 0 10 25 45", "SV   0.0  1250.512345.6723456.78", "ZZ"});
    w->showList();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Reformat* r = shown();
    click("ElevDisch");
    QTest::mouseClick(control<QRadioButton>("ClickOption2"), Qt::LeftButton);
    clickLine(1);
    QVERIFY(r->Single->isChecked());
    QCOMPARE(r->IDcode1->text(), "SV");
    QCOMPARE(r->IDcode2->text(), "");
    QVERIFY(!r->ReverseOrder->isChecked());
    click("ReformatButton");
    const QStringList whole{"SV    0.     10.     25.     45.     0.0  1250.512345.6723456.78"};
    QCOMPARE(outputLines(), whole);
    clickLine(2);
    click("ReformatButton");
    QCOMPARE(outputLines(), whole);
}

// A table pasted from a spreadsheet: what looks wrong is listed, and OK asks before it inserts.
void TestReformatDialog::pastedTableIsChecked_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("No: nothing inserted") << int(Prompt::Answer::No) << false;
    QTest::newRow("Yes: inserted anyway") << int(Prompt::Answer::Yes) << true;
}

void TestReformatDialog::pastedTableIsChecked() {
    QFETCH(int, answer);
    QFETCH(bool, inserted);
    w->deck().setLines({"KK DAM", "ZZ"});
    Reformat* r = shown();
    click("ElevDisch");
    // Holds one fault of each kind and an empty cell: a header row, nothing after 101, a thousands
    // separator, and nine digits for a field of eight.
    r->PasteText->setPlainText("Elev\tFlow\n100\t0\n101\t\n102\t1,350\n103\t123456789\n");
    click("ReformatButton");
    // Reverse Order puts SQ first. The empty cell stays as eight blank columns, so the flows after
    // it keep their places over the elevations.
    QCOMPARE(outputLines(), (QStringList{"SQ Flow.      0.          1,350.12345678",
                                         "SE Elev.    100.    101.    102.    103."}));
    const QStringList problems = r->Problems->toPlainText().split(u'\n');
    QCOMPARE(problems, (QStringList{"Thousands separators, which a card cannot hold: \"1,350\"",
                                    "Not numbers: \"Elev\", \"Flow\"",
                                    "Cut to fit their fields: 123456789 to \"12345678\""}));
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    tp->prompt.answers.push_back(Prompt::Answer(answer));
    click("OK");
    QCOMPARE(tp->prompt.shown.size(), 1);
    QCOMPARE(tp->prompt.shown[0].text, "Insert anyway?");
    // Two cards join the two lines of the deck, or none do.
    QCOMPARE(w->deck().count(), inserted ? 4 : 2);
    QCOMPARE(w->fileChanged(), inserted);
    // After No the window stays open with its text, so that the table can be put right.
    QCOMPARE(r->isVisible(), !inserted);
    // A clean text asks nothing.
    if (!inserted) {
        r->PasteText->setPlainText("100\t0\n101\t5\n");
        click("ReformatButton");
        QCOMPARE(r->Problems->toPlainText(), "");
        click("OK");
        // Still the one question from before: a table without findings goes in directly.
        QCOMPARE(tp->prompt.shown.size(), 1);
        QCOMPARE(w->deck().count(), 4);
    }
}

// With nothing in the output there is nothing to insert, so OK leaves the deck and its flag alone
// and does not close the window.
void TestReformatDialog::okWithEmptyOutputChangesNothing() {
    w->deck().setLines({"KK DAM", "ZZ"});
    Reformat* r = shown();
    click("OK");
    QCOMPARE(w->deck().lines(), QStringList({"KK DAM", "ZZ"}));
    QVERIFY(!w->fileChanged());
    QVERIFY(r->isVisible());
}

// Real windows are shown and clicked, so this test needs the full QApplication that this macro
// creates.
QTEST_MAIN(TestReformatDialog)
#include "tst_reformat_dialog.moc"
