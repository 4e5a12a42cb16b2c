#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <memory>

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "TestPlatform.h"
#include "WindowControls.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/reformat/Reformat.h"

namespace {

// Typed as a keyboard layout that has the characters would type them (QTest knows ASCII only).
void TypeText(QWidget* w, const QString& text) {
    for (const uint code : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

QString Blanks(int n) {
    return QString(n, u' ');
}

// The main window with a deck in its card list, shown so that its lines can be clicked.
struct Session : MainWindowFixture {
    explicit Session(const QStringList& lines = {}) {
        begin();
        openWindow();
        Catalogue& c = w->catalogue();
        c.append({"BA.00", "BA", "Basin card\r\nsubbasin area", ""});
        c.append({"BA.01", "TAREA", "Subbasin area", ""});
        c.append({"BA.02", "SNAP", "Snowfall <b>area</b> &amp;", ""});
        c.append({"KK.00", "KK", "Station identification", ""});
        c.append({"EOF", "", "", ""});
        w->deck().setLines(lines);
        w->showList();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void click(int row) { clickLine(row); }
    Hec1Edit* dlg() const { return w->hec1EditIfLoaded(); }
    template <class T>
    T* find(const char* name) const {
        return dlg() ? dlg()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    FieldBox* field(int i) const {
        return dlg()->findChild<FieldBox*>(QStringLiteral("Field%1").arg(i));
    }
    QString var(int i) const {
        return dlg()->findChild<QLineEdit*>(QStringLiteral("Var%1").arg(i))->text();
    }
    QString des(int i) const {
        return dlg()->findChild<QPlainTextEdit*>(QStringLiteral("Des%1").arg(i))->toPlainText();
    }
    bool shown() const { return dlg() && dlg()->isVisible(); }
    // Replaces a box's value as a user would: select all, type.
    void retype(int i, const QString& text) {
        FieldBox* f = field(i);
        f->setFocus();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(f, Qt::Key_Delete);
        else
            QTest::keyClicks(f, text);
    }
    void ok() { QTest::mouseClick(find<QPushButton>("OK"), Qt::LeftButton); }
    QString line(int i) const { return w->deck().line(i); }
};

// Counts the dialog's showing and hiding.
struct ShowHideCounter : QObject {
    Hec1Edit* dlg;
    int shows = 0, hides = 0;
    explicit ShowHideCounter(Hec1Edit* d) : dlg(d) { d->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            ++shows;
        } else if (e->type() == QEvent::Hide) {
            ++hides;
        }
        return false;
    }
};

QStringList Values(const Session& s) {
    QStringList v;
    for (int i = 1; i <= 10; ++i) v.append(s.field(i)->text());
    return v;
}

}  // namespace

class TestFieldEditor : public QObject {
    Q_OBJECT
  private slots:
    void unstorableCharacterRefused_data();
    void unstorableCharacterRefused();
    void fileDroppedOnABox();
    void controls();
    void fieldLayout_data();
    void fieldLayout();
    void wholeLineLayout_data();
    void wholeLineLayout();
    void idLine();
    void nothingOpens_data();
    void nothingOpens();
    void untouchedLineKeepsItsBytes_data();
    void untouchedLineKeepsItsBytes();
    void changedLineComposed_data();
    void changedLineComposed();
    void valuesPastTheTenthKept();
    void typedAndComposed();
    void typingLimits_data();
    void typingLimits();
    void longValueKeptWhole();
    void pasteKeepsWhatFits_data();
    void pasteKeepsWhatFits();
    void endCard();
    void storeHappensOnce();
    void storedLineShownAsClicked();
    void clickToClick();
    void cancelAndClose();
    void enterMovesFocus();
    void listReplacedWhileEditing();
    void editFollowsItsLine_data();
    void editFollowsItsLine();
    void reformatBranch_data();
    void reformatBranch();
    void deckEditedAndSaved();
    void cardFieldsWithColumns_data();
    void cardFieldsWithColumns();
    void longDescriptionsFit();
    void wholeLineCaption();
};

void TestFieldEditor::controls() {
    Session s({"BA   1.5"});
    s.click(0);
    QVERIFY(s.shown());
    Hec1Edit* d = s.dlg();
    QCOMPARE(d->objectName(), QString("Hec1Edit"));
    QCOMPARE(d->windowTitle(), QString("Brimwell Field Editor"));
    QCOMPARE(s.find<QRadioButton>("Fixed")->text(), QString("Fixed"));
    QCOMPARE(s.find<QRadioButton>("Free")->text(), QString("Free 1,2,3..."));
    QCOMPARE(s.find<QPushButton>("CancelEdit")->text(), QString("Cancel"));
    QCOMPARE(s.find<QPushButton>("OK")->text(), QString("OK"));
    QVERIFY(s.find<QLineEdit>("IndexNumber")->isReadOnly());
    QVERIFY(s.find<QPlainTextEdit>("CardDescription")->isReadOnly());
    for (int i = 1; i <= 10; ++i) {
        QVERIFY(d->findChild<QLineEdit*>(QStringLiteral("Var%1").arg(i))->isReadOnly());
        QVERIFY(d->findChild<QPlainTextEdit*>(QStringLiteral("Des%1").arg(i))->isReadOnly());
        // Rows 480 twips apart (32 pixels), from 2160 twips (144 pixels).
        QCOMPARE(s.field(i)->y(), 144 + 32 * (i - 1));
    }
    QCOMPARE(d->size(), QSize(430, 498));
    QCOMPARE(s.find<QPlainTextEdit>("Des1")->palette().color(QPalette::Base),
             QColor(255, 255, 192));
    QCOMPARE(s.find<QPlainTextEdit>("CardDescription")->palette().color(QPalette::Base),
             QColor(224, 224, 224));
    // A description is data: its CR LF is a line break, and markup stays text, in the box and
    // in its tooltip.
    QCOMPARE(s.find<QPlainTextEdit>("CardDescription")->toPlainText(),
             QString("Basin card\nsubbasin area"));
    QCOMPARE(s.des(2), QString("Snowfall <b>area</b> &amp;"));
    for (const char* box : {"Des2", "CardDescription"}) {
        QTextDocument shown;
        shown.setHtml(s.find<QPlainTextEdit>(box)->toolTip());
        QCOMPARE(shown.toPlainText(), s.find<QPlainTextEdit>(box)->toPlainText());
    }
    QCOMPARE(s.find<QPlainTextEdit>("Des3")->toolTip(), QString());
}

void TestFieldEditor::fieldLayout_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QStringList>("values");

    const QStringList empty(10, QString());
    QStringList v = empty;
    v[0] = "1.5";
    QTest::newRow("fixed") << "BA   1.5" << true << v;
    v[2] = "3";
    QTest::newRow("free") << "BA,1.5,,3" << false << v;
    QStringList twelve;
    for (int i = 1; i <= 12; ++i) twelve.append(QString::number(i));
    QTest::newRow("free, twelve values") << "BA," + twelve.join(u',') << false << twelve.mid(0, 10);
    QStringList many;
    for (int i = 1; i <= 25; ++i) many.append(QString::number(i));
    QTest::newRow("free, more values than the field array holds")
        << "BA," + many.join(u',') << false << many.mid(0, 10);
    v = empty;
    v[0] = "0.1";
    v[1] = "1";
    QTest::newRow("lower-case card id") << "ba   0.1       1" << true << v;
}

void TestFieldEditor::fieldLayout() {
    QFETCH(QString, line);
    QFETCH(bool, fixed);
    QFETCH(QStringList, values);
    Session s({"* first", line});
    // The main window's choice follows the line, whatever it was.
    (fixed ? s.control<QRadioButton>("Free") : s.control<QRadioButton>("Fixed"))->setChecked(true);
    s.click(1);
    QVERIFY(s.shown());
    QCOMPARE(s.find<QLabel>("CardID")->text(), line.left(2));
    QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString("1"));
    QCOMPARE(s.control<QRadioButton>("Fixed")->isChecked(), fixed);
    QCOMPARE(s.find<QRadioButton>("Fixed")->isChecked(), fixed);
    QCOMPARE(s.find<QRadioButton>("Free")->isChecked(), !fixed);
    QVERIFY(s.field(0)->isHidden());
    QCOMPARE(Values(s), values);
    if (line.startsWith("BA")) {
        QCOMPARE(s.var(1), QString("TAREA"));
        QCOMPARE(s.des(1), QString("Subbasin area"));
        QCOMPARE(s.var(2), QString("SNAP"));
        QCOMPARE(s.var(3), QString("BA.03"));  // unknown tags show as names
        QCOMPARE(s.des(3), QString());
        QCOMPARE(s.var(10), QString("BA.10"));
        QCOMPARE(s.find<QPlainTextEdit>("CardDescription")->toPlainText(),
                 QString("Basin card\nsubbasin area"));
    } else {
        QCOMPARE(s.var(1), QString("ba.01"));
        QCOMPARE(s.find<QPlainTextEdit>("CardDescription")->toPlainText(), QString());
    }
}

void TestFieldEditor::wholeLineLayout_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("cardId");
    QTest::addColumn<QString>("value");
    QTest::newRow("KK") << "KK  SUB1, upper"
                        << "KK"
                        << "  SUB1, upper";
    QTest::newRow("KM") << "KM RUNOFF FROM SUBBASIN"
                        << "KM"
                        << " RUNOFF FROM SUBBASIN";
    QTest::newRow("control line") << "*FREE"
                                  << ""
                                  << "*FREE";
    QTest::newRow("asterisk alone") << "*"
                                    << ""
                                    << "*";
    QTest::newRow("ID") << "ID  PROJECT, TEST"
                        << "ID"
                        << "  PROJECT, TEST";
}

void TestFieldEditor::wholeLineLayout() {
    QFETCH(QString, line);
    QFETCH(QString, cardId);
    QFETCH(QString, value);
    Session s({line});
    s.control<QRadioButton>("Free")->setChecked(true);
    s.click(0);
    QVERIFY(s.shown());
    QCOMPARE(s.find<QLabel>("CardID")->text(), cardId);
    QVERIFY(!s.field(0)->isHidden());
    QCOMPARE(s.field(0)->text(), value);
    QCOMPARE(s.field(0)->y(), s.field(1)->y());
    for (int i = 1; i <= 10; ++i) QVERIFY(s.field(i)->isHidden());
    // The comma test is for field cards only.
    QVERIFY(s.control<QRadioButton>("Free")->isChecked());
    s.ok();
    QCOMPARE(s.line(0), line);
    QVERIFY(!s.w->fileChanged());  // OK on an untouched line changes no byte
}

void TestFieldEditor::idLine() {
    const QString longTitle = "  " + QString("RIVER BASIN, ").repeated(7);  // 93 characters
    Session s({"KK A", "ID" + longTitle, "KM B"});
    s.click(0);
    QCOMPARE(s.field(0)->typingLimit(), 78);
    const int normalWidth = s.field(0)->width();
    s.click(1);
    const int wide = QFontMetrics(s.w->font()).horizontalAdvance(QString(78, u'W'));
    QCOMPARE(s.field(0)->width(), wide);
    QCOMPARE(s.field(0)->typingLimit(), 800);
    QVERIFY(s.field(0)->geometry().right() < s.dlg()->width());  // the whole box is in view
    QCOMPARE(s.field(0)->text(), longTitle);
    QTest::keyClicks(s.field(0), "X");
    s.ok();
    QCOMPARE(s.line(1), "ID" + longTitle + "X");
    // The ID row's limit and width stay for later whole-line lines.
    s.click(2);
    QCOMPARE(s.field(0)->typingLimit(), 800);
    QCOMPARE(s.field(0)->width(), wide);
    QVERIFY(wide != normalWidth);
}

void TestFieldEditor::nothingOpens_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << "";
    QTest::newRow("one character") << "B";
}

void TestFieldEditor::nothingOpens() {
    QFETCH(QString, line);
    Session s({"BA,1", line});
    s.click(1);
    QVERIFY(!s.shown());
    s.click(0);
    s.retype(1, "2");
    s.click(1);
    // The open edit was stored and the dialog closed; nothing else opened.
    QVERIFY(!s.shown());
    QCOMPARE(s.line(0), QString("BA,2"));
    QCOMPARE(s.line(1), line);
}

// A line the user did not change is never written back: composing it would realign fixed
// columns, split a value that runs over a column edge and drop what lies past column 80.
void TestFieldEditor::untouchedLineKeepsItsBytes_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("fixed, not in its columns") << "BA1.5   2" + Blanks(71) + "XYZ";
    QTest::newRow("value over a column edge") << "ZW  A=CREEK B=OUTLET C=FLOW F=OBS";
    QTest::newRow("free, blanks and trailing comma") << "BA, 1.5 ,2,";
    QTest::newRow("free, twelve values") << "QI,1,2,3,4,5,6,7,8,9,10,11,12";
    QTest::newRow("comment") << "* a comment,  with commas ";
}

void TestFieldEditor::untouchedLineKeepsItsBytes() {
    QFETCH(QString, line);
    const QStringList deck{line, line, line, "ZZ"};
    Session s(deck);
    QSignalSpy changes(s.w->cards(), &QAbstractItemModel::dataChanged);
    s.click(0);  // the first line of the deck is handled like any other
    s.ok();
    QVERIFY(!s.shown());
    // From line to line with the editor open: by clicks, then by the arrow keys.
    s.click(1);
    s.click(0);
    s.control<CardListView>("DataFileList1")->setFocus();
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(s.control<CardListView>("DataFileList1"), Qt::Key_Down);
    QCOMPARE(s.w->ListIndex(), 3);
    // Typing a value and typing it back is no change either.
    s.click(1);
    FieldBox* box = s.field(0)->isHidden() ? s.field(1) : s.field(0);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, "7");
    QTest::keyClick(box, Qt::Key_Backspace);
    s.ok();
    QCOMPARE(s.w->deck().lines(), deck);
    QCOMPARE(changes.count(), 0);
}

// A changed line is composed whole, as the editor shows it.
void TestFieldEditor::changedLineComposed_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("fixed, realigned and cut at column 80")
        << "BA1.5   2       9" + Blanks(63) + "XYZ" << 3 << "7"
        << "BA   1.5       2       7" + Blanks(56);
    QTest::newRow("free, blanks and trailing comma dropped") << "BA, 1.5 ,2,9," << 3 << "3"
                                                             << "BA,1.5,2,3";
    QTest::newRow("free, leading comma") << "LS,,75" << 2 << "80"
                                         << "LS,,80";
    QTest::newRow("comment") << "* a comment,  with commas " << 0 << "X"
                             << "* a comment,  with commas X";
}

void TestFieldEditor::changedLineComposed() {
    QFETCH(QString, line);
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Session s({line, "ZZ"});
    s.click(0);
    if (box == 0) {
        s.field(0)->setFocus();
        QTest::keyClick(s.field(0), Qt::Key_End);
        QTest::keyClicks(s.field(0), typed);
    } else {
        s.retype(box, typed);
    }
    s.ok();
    QVERIFY(!s.shown());
    QCOMPARE(s.line(0), stored);
    QCOMPARE(s.line(1), QString("ZZ"));
    QVERIFY(s.w->fileChanged());
}

// The editor shows ten values; a free line's eleventh and later values are kept after them.
void TestFieldEditor::valuesPastTheTenthKept() {
    Session s({"QI,1,2,3,4,5,6,7,8,9,10,11,12", "QI,1,2,3,4,5,6,7,8,9,10,,12,"});
    s.click(0);
    QCOMPARE(s.field(10)->text(), QString("10"));
    s.retype(1, "9");
    s.ok();
    QCOMPARE(s.line(0), QString("QI,9,2,3,4,5,6,7,8,9,10,11,12"));
    // Emptied tenth value: its comma stays, since values follow it.
    s.click(1);
    s.retype(10, "");
    s.ok();
    QCOMPARE(s.line(1), QString("QI,1,2,3,4,5,6,7,8,9,,,12"));
    // Stored in fixed columns, they follow column 80.
    s.click(0);
    QTest::mouseClick(s.find<QRadioButton>("Fixed"), Qt::LeftButton);
    s.ok();
    QCOMPARE(s.line(0), "QI     9" + QString("       %1").arg(2) +
                            "       3       4       5"
                            "       6       7       8       9      10      11      12");
}

void TestFieldEditor::typedAndComposed() {
    Session s({"BA   1.5", "SE,1,2"});
    s.click(0);
    s.retype(1, " 2.25");
    s.retype(3, "12345678");
    s.ok();
    QCOMPARE(s.line(0), "BA  2.25" + Blanks(8) + "12345678" + Blanks(56));
    // The user may change the format before OK.
    s.click(1);
    QVERIFY(s.find<QRadioButton>("Free")->isChecked());
    QTest::mouseClick(s.find<QRadioButton>("Fixed"), Qt::LeftButton);
    s.ok();
    QCOMPARE(s.line(1), "SE     1       2" + Blanks(64));
    s.click(0);
    QTest::mouseClick(s.find<QRadioButton>("Free"), Qt::LeftButton);
    s.retype(1, "");
    s.ok();
    QCOMPARE(s.line(0), QString("BA,,,12345678"));
}

void TestFieldEditor::typingLimits_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("limit");
    QTest::newRow("field 1") << 1 << "BA" << 6;
    QTest::newRow("field 2") << 2 << "BA" << 8;
    QTest::newRow("field 10") << 10 << "BA" << 8;
    QTest::newRow("whole line") << 0 << "KK" << 78;
}

void TestFieldEditor::typingLimits() {
    QFETCH(int, box);
    QFETCH(QString, line);
    QFETCH(int, limit);
    Session s({line});
    s.click(0);
    const QString typed = QString("1234567890").repeated(9);
    QTest::keyClicks(s.field(box), typed);
    QCOMPARE(s.field(box)->text(), typed.left(limit));
    // Editing inside a full box still works.
    QTest::keyClick(s.field(box), Qt::Key_Backspace);
    QTest::keyClicks(s.field(box), "AB");
    QCOMPARE(s.field(box)->text(), typed.left(limit - 1) + "A");
}

void TestFieldEditor::pasteKeepsWhatFits_data() {
    QTest::addColumn<QString>("before");  // put in by the program
    QTest::addColumn<int>("from");        // selection (or cursor, when from == to)
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("how");  // Ctrl+V, the box's own menu, or an insert as a drop does
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");

    QTest::newRow("empty box") << "" << 0 << 0 << "1234567890"
                               << "key"
                               << "12345678" << 8;
    QTest::newRow("after a value") << "12" << 2 << 2 << "3456789012"
                                   << "key"
                                   << "12345678" << 8;
    QTest::newRow("in the middle") << "1234" << 2 << 2 << "ABCDEF"
                                   << "key"
                                   << "12ABCD34" << 6;
    QTest::newRow("over a selection") << "12345678" << 3 << 5 << "ABCDEF"
                                      << "key"
                                      << "123AB678" << 5;
    QTest::newRow("over all, menu") << "12345678" << 0 << 8 << "ABCDEFGHIJ"
                                    << "menu"
                                    << "ABCDEFGH" << 8;
    QTest::newRow("short paste unchanged") << "12" << 2 << 2 << "34"
                                           << "menu"
                                           << "1234" << 4;
    QTest::newRow("full box: nothing fits") << "12345678" << 8 << 8 << "9"
                                            << "key"
                                            << "12345678" << 8;
    // A longer value the program put in may be edited at its own length, not beyond.
    QTest::newRow("over-long value") << "123456789" << 8 << 9 << "ABC"
                                     << "key"
                                     << "12345678A" << 9;
    QTest::newRow("dropped text") << "12" << 1 << 1 << "ABCDEFGHIJ"
                                  << "insert"
                                  << "1ABCDEF2" << 7;
}

// A paste into a value box (field 2: eight columns) keeps as much as fits, as typing does,
// where QLineEdit with a validator would refuse it whole.
void TestFieldEditor::pasteKeepsWhatFits() {
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pasted);
    QFETCH(QString, how);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    Session s({"BA"});
    s.click(0);
    FieldBox* box = s.field(2);
    QCOMPARE(box->typingLimit(), 8);
    box->setText(before);
    box->setFocus();
    box->setSelection(from, to - from);
    if (from == to) box->setCursorPosition(from);
    QGuiApplication::clipboard()->setText(pasted);
    if (how == "key") {
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else if (how == "menu") {
        // The menu opens on a right click; its Paste is triggered as a click on it would.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, box->rect().center(),
                                    box->mapToGlobal(box->rect().center()));
        QApplication::sendEvent(box, &menuEvent);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("&Paste"))) paste = a;
        QVERIFY(paste);
        paste->trigger();
        menu->close();
    } else {
        box->insert(pasted);
    }
    QCOMPARE(box->text(), after);
    QCOMPARE(box->cursorPosition(), cursor);
    // A paste is one step of the box's undo, as any paste is.
    if (how != "insert" && after != before) {
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), before);
    }
}

// A value longer than its box's typing limit reaches the box whole and is written back whole;
// typing may change it but not make it longer.
void TestFieldEditor::longValueKeptWhole() {
    Session s({"BA,123456789,2", "KK" + QString("STATION ").repeated(12)});
    s.click(0);
    QCOMPARE(s.field(1)->text(), QString("123456789"));
    QTest::keyClicks(s.field(1), "0");
    QCOMPARE(s.field(1)->text(), QString("123456789"));
    QTest::keyClick(s.field(1), Qt::Key_Backspace);
    QTest::keyClicks(s.field(1), "X");
    s.ok();
    QCOMPARE(s.line(0), QString("BA,12345678X,2"));
    s.click(1);
    QCOMPARE(s.field(0)->text().size(), 96);
    s.ok();
    QCOMPARE(s.line(1), "KK" + QString("STATION ").repeated(12));
}

void TestFieldEditor::endCard() {
    Session s({"BA,1", "ZZ", "ZZ extra"});
    s.click(1);
    QVERIFY(s.shown());
    QVERIFY(!s.field(0)->isHidden());
    QCOMPARE(s.field(0)->text(), QString());
    QCOMPARE(s.find<QLabel>("CardID")->text(), QString("ZZ"));
    QTest::keyClicks(s.field(0), "typed");
    QSignalSpy changes(s.w->cards(), &QAbstractItemModel::dataChanged);
    s.ok();
    QCOMPARE(changes.count(), 0);
    QVERIFY(!s.w->fileChanged());  // the end card is never written back: nothing changed
    QVERIFY(!s.shown());
    s.click(2);
    QCOMPARE(s.field(0)->text(), QString());  // whatever follows ZZ is not shown either
    s.ok();
    QCOMPARE(s.line(2), QString("ZZ extra"));
    // A later edit of another card is stored normally.
    s.click(0);
    s.retype(1, "5");
    s.ok();
    QCOMPARE(s.line(0), QString("BA,5"));
    QVERIFY(!s.dlg()->editOpen());
}

// Storing makes the line current without running the click handling again: the dialog is
// hidden once and never reopened on the way.
void TestFieldEditor::storeHappensOnce() {
    Session s({"* head", "BA   1.5", "ZZ"});
    s.click(1);
    s.retype(2, "7");
    QSignalSpy changes(s.w->cards(), &QAbstractItemModel::dataChanged);
    ShowHideCounter seen(s.dlg());
    s.ok();
    QCOMPARE(seen.hides, 1);
    QCOMPARE(seen.shows, 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(s.line(1), "BA   1.5       7" + Blanks(64));
    QVERIFY(!s.shown());
    QVERIFY(!s.dlg()->editOpen());
    QCOMPARE(s.w->ListIndex(), 1);
    // The boxes still hold the stored line.
    QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString("1"));
    QCOMPARE(s.field(2)->text(), QString("7"));
    // The Insert menu's SaveData after OK changes nothing.
    s.dlg()->SaveData();
    QCOMPARE(changes.count(), 1);
}

// The window shows the stored line as a click on it would: the main window's format follows
// the line as stored, the click handling itself is not run again.
void TestFieldEditor::storedLineShownAsClicked() {
    Session s({"SE,1,2", "ZZ"});
    auto* format = s.w->findChild<QGroupBox*>("Format");
    QVERIFY(format);
    s.click(0);
    QVERIFY(format->findChild<QRadioButton*>("Free")->isChecked());
    QTest::mouseClick(s.find<QRadioButton>("Fixed"), Qt::LeftButton);
    ShowHideCounter seen(s.dlg());
    s.ok();
    QCOMPARE(s.line(0), "SE     1       2" + Blanks(64));
    QVERIFY(format->findChild<QRadioButton*>("Fixed")->isChecked());
    QCOMPARE(seen.shows, 0);
    QCOMPARE(s.w->ListIndex(), 0);
}

void TestFieldEditor::clickToClick() {
    Session s({"BA, 1 ,2,", "KK SUB", "BA,4", "ZZ"});
    s.click(0);
    s.click(1);
    // The line the dialog left unchanged keeps its bytes, and the deck its flag.
    QCOMPARE(s.line(0), QString("BA, 1 ,2,"));
    QVERIFY(!s.w->fileChanged());
    QVERIFY(s.shown());
    QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString("1"));
    QCOMPARE(s.w->ListIndex(), 1);  // the clicked line stays current
    QTest::keyClicks(s.field(0), "2");
    s.w->setFileChanged(false);
    s.click(2);
    QCOMPARE(s.line(1), QString("KK SUB2"));
    QVERIFY(s.w->fileChanged());
    QCOMPARE(s.field(1)->text(), QString("4"));
    QCOMPARE(s.w->ListIndex(), 2);
    // The arrow keys go on from the clicked line.
    s.retype(1, "5");
    s.control<CardListView>("DataFileList1")->setFocus();
    QTest::keyClick(s.control<CardListView>("DataFileList1"), Qt::Key_Down);
    QCOMPARE(s.line(2), QString("BA,5"));
    QCOMPARE(s.w->ListIndex(), 3);
    QCOMPARE(s.find<QLabel>("CardID")->text(), QString("ZZ"));
    QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString("3"));
}

void TestFieldEditor::cancelAndClose() {
    const QStringList deck{"BA,1", "SE   1"};
    Session s(deck);
    s.click(0);
    s.retype(1, "9");
    QTest::mouseClick(s.find<QPushButton>("CancelEdit"), Qt::LeftButton);
    QVERIFY(!s.shown());
    QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString());
    QCOMPARE(s.w->deck().lines(), deck);
    QVERIFY(!s.w->fileChanged());
    s.dlg()->SaveData();  // the Insert menu's call after Cancel
    QCOMPARE(s.w->deck().lines(), deck);

    // The title bar's close box acts as Cancel and leaves no edit open.
    s.click(1);
    s.retype(1, "9");
    QVERIFY(s.dlg()->close());
    QVERIFY(!s.shown());
    QVERIFY(!s.dlg()->editOpen());
    QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString());
    s.dlg()->SaveData();
    s.click(0);  // a later click opens normally, with nothing to store first
    QVERIFY(s.shown());
    QCOMPARE(s.w->deck().lines(), deck);
    QVERIFY(!s.w->fileChanged());
}

void TestFieldEditor::enterMovesFocus() {
    // A card the catalogue does not know shows all ten fields.
    Session s({"RM   1.5", "KK A"});
    s.click(0);
    s.field(1)->setFocus();
    QTest::keyClick(s.field(1), Qt::Key_Return);
    QVERIFY(s.shown());
    QCOMPARE(s.dlg()->focusWidget(), s.field(2));
    QTest::keyClick(s.field(2), Qt::Key_Enter);
    QCOMPARE(s.dlg()->focusWidget(), s.field(3));
    s.field(10)->setFocus();
    QTest::keyClick(s.field(10), Qt::Key_Return);
    QCOMPARE(s.dlg()->focusWidget(), s.find<QRadioButton>("Fixed"));
    QVERIFY(s.shown());
    QCOMPARE(s.line(0), QString("RM   1.5"));  // nothing stored
    s.click(1);
    // The click leaves the keys where they were; F2 in the list gives them to the editor.
    Control<CardListView>(*s.w, "DataFileList1")->setFocus();
    QTest::keyClick(Control<CardListView>(*s.w, "DataFileList1"), Qt::Key_F2);
    QCOMPARE(s.dlg()->focusWidget(), s.field(0));  // the first value box of the layout
    QTest::keyClick(s.field(0), Qt::Key_Return);
    QVERIFY(s.shown());
    QVERIFY(s.dlg()->focusWidget() != s.field(0));
}

// An open edit belongs to the deck it came from: lines inserted above it move it along, and a
// deck loaded in its place ends it rather than receive it.
void TestFieldEditor::listReplacedWhileEditing() {
    Session s({"BA,1", "BA,2"});
    s.click(1);
    s.retype(1, "3");
    s.w->deck().insertLine(0, "* new");
    QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString("2"));
    s.ok();
    QCOMPARE(s.w->deck().lines(), QStringList({"* new", "BA,1", "BA,3"}));
    s.click(1);
    s.w->deck().setLines({"KK OTHER", "ZZ"});
    QVERIFY(!s.shown());
    s.dlg()->OK_Click();
    QCOMPARE(s.w->deck().lines(), QStringList({"KK OTHER", "ZZ"}));
}

// Lines removed or moved while an edit is open: the edit stays with its line, so that OK never
// writes over another one. Its own line removed, the list makes the line above current and the
// click handling opens that one; what was typed goes with the removed line.
void TestFieldEditor::editFollowsItsLine_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<int>("index");          // the open edit's line afterwards; -1: the edit ended
    QTest::addColumn<QStringList>("lines");  // after OK

    QTest::newRow("lines removed above")
        << "remove" << QList<int>{0, 1} << 1 << QStringList{"* 1", "BA,9", "* 3", "* 4"};
    QTest::newRow("lines removed below")
        << "remove" << QList<int>{3, 2} << 2 << QStringList{"* 0", "* 1", "BA,9"};
    QTest::newRow("its own line removed")
        << "remove" << QList<int>{1, 2} << 0 << QStringList{"* 0", "* 3", "* 4"};
    QTest::newRow("moved with a block")
        << "move" << QList<int>{1, 2, 3} << 4 << QStringList{"* 0", "* 3", "* 4", "* 1", "BA,9"};
    QTest::newRow("a block moved down past it")
        << "move" << QList<int>{0, 2, 3} << 0 << QStringList{"BA,9", "* 3", "* 4", "* 0", "* 1"};
    QTest::newRow("a block moved up past it")
        << "move" << QList<int>{3, 2, 0} << 4 << QStringList{"* 3", "* 4", "* 0", "* 1", "BA,9"};
    QTest::newRow("lines below it swapped")
        << "move" << QList<int>{3, 1, 4} << 2 << QStringList{"* 0", "* 1", "BA,9", "* 4", "* 3"};
}

void TestFieldEditor::editFollowsItsLine() {
    QFETCH(QString, op);
    QFETCH(QList<int>, args);
    QFETCH(int, index);
    QFETCH(QStringList, lines);
    Session s({"* 0", "* 1", "BA,2", "* 3", "* 4"});
    s.click(2);
    s.retype(1, "9");
    if (op == "remove")
        QVERIFY(s.w->deck().removeLines(args[0], args[1]));
    else
        QVERIFY(s.w->deck().moveLines(args[0], args[1], args[2]));
    QCOMPARE(s.shown(), index >= 0);
    QCOMPARE(s.dlg()->editIndex(), index);
    if (index >= 0) QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString::number(index));
    s.dlg()->OK_Click();
    QCOMPARE(s.w->deck().lines(), lines);
}

void TestFieldEditor::reformatBranch_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("free") << "se,10,20"
                          << "SE"
                          << " 10 20" << false;
    QTest::newRow("control line") << "*FIX"
                                  << "*F"
                                  << "IX" << true;
    QTest::newRow("empty line") << ""
                                << ""
                                << "" << true;
    QTest::newRow("id only, comma") << "qi,"
                                    << "QI"
                                    << "" << false;
    QTest::newRow("fixed") << "PI   0.1  0.2"
                           << "PI"
                           << "0.1 0.2" << true;
}

void TestFieldEditor::reformatBranch() {
    QFETCH(QString, line);
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(bool, fixed);
    Session s({"BA,1", line});
    Reformat* r = s.w->reformat();
    r->Reformatted->setPlainText("old output");
    (fixed ? r->Free : r->Fixed)->setChecked(true);
    (fixed ? s.control<QRadioButton>("Free") : s.control<QRadioButton>("Fixed"))->setChecked(true);
    s.click(0);  // an edit open in the field editor is stored first
    s.retype(1, "2");
    QTest::mouseClick(s.control<QRadioButton>("ClickOption2"), Qt::LeftButton);
    s.click(1);
    QCOMPARE(s.line(0), QString("BA,2"));
    QVERIFY(!s.shown());
    QVERIFY(r->isVisible());
    QCOMPARE(r->IDcode1->text(), id);
    QCOMPARE(r->PasteText->toPlainText(), text);
    QCOMPARE(r->Reformatted->toPlainText(), QString());
    QCOMPARE(r->Fixed->isChecked(), fixed);
    QCOMPARE(r->Free->isChecked(), !fixed);
    QCOMPARE(s.control<QRadioButton>("Fixed")->isChecked(), fixed);
    QCOMPARE(s.line(1), line);
}

void TestFieldEditor::deckEditedAndSaved() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("deck.dat");
    WriteBytes(path,
               "ID  SMALL TEST DECK\r\n"
               "IT    15  01JAN90    1200     300\r\n"
               "KK SUB1\r\n"
               "BA   1.5\r\n"
               "LS,,75\r\n"
               "UD 0.5\r\n"
               "* caf\xe9 comment\r\n"
               "ZZ\r\n");
    Session s;
    s.tp->prompt.files.push_back(path);
    s.w->mFileOpen_Click();
    QCOMPARE(s.w->deck().count(), 8);

    s.click(2);  // KK: a new station name
    s.retype(0, " SUB1A");
    s.click(3);  // BA: area typed, the KK line stored on the way
    s.retype(1, "2.25");
    s.retype(2, "0.1");
    s.ok();
    s.click(4);  // LS: a value added in free format
    s.retype(3, "1.2");
    s.ok();
    QVERIFY(s.w->fileChanged());
    QVERIFY(s.w->mFileSave_Click());
    QCOMPARE(ReadBytes(path), QByteArray("ID  SMALL TEST DECK\r\n"
                                         "IT    15  01JAN90    1200     300\r\n"
                                         "KK SUB1A\r\n"
                                         "BA  2.25     0.1" +
                                         QByteArray(64, ' ') +
                                         "\r\n"
                                         "LS,,75,1.2\r\n"
                                         "UD 0.5\r\n"
                                         "* caf\xe9 comment\r\n"
                                         "ZZ\r\n"));
    QVERIFY(!s.w->fileChanged());
}

// A character the deck cannot hold (beyond Latin-1) never reaches the box, however it comes:
// the box says which one, and the line keeps its bytes.
void TestFieldEditor::unstorableCharacterRefused_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("paste");
    QTest::newRow("typed into a value") << 1 << false;
    QTest::newRow("pasted into a value") << 1 << true;
    QTest::newRow("typed into a comment line") << 0 << false;
}

void TestFieldEditor::unstorableCharacterRefused() {
    QFETCH(int, field);
    QFETCH(bool, paste);
    Session s({"BA   1.5", "KM  COST IN EUR"});
    s.click(field == 0 ? 1 : 0);
    QVERIFY(s.shown());
    FieldBox* box = s.field(field);
    const QString before = box->text();
    QSignalSpy refused(box, &FieldBox::refused);
    box->setFocus();
    box->end(false);
    const QString euro = QString::fromUtf8("5\u20ac");
    if (paste) {
        QApplication::clipboard()->setText(euro);
        QTest::keySequence(box, QKeySequence::Paste);
    } else {
        TypeText(box, euro);
    }
    // The 5 typed before the euro sign is kept; a paste is refused whole.
    QCOMPARE(box->text(), paste ? before : before + u'5');
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toString(),
             QString::fromUtf8("The deck cannot hold \u20ac (U+20AC): its lines are Latin-1 text. "
                               "Nothing was changed."));
    // Latin-1 beyond ASCII is a deck's own.
    TypeText(box, QString::fromUtf8("\u00bd"));
    QCOMPARE(refused.count(), 1);
    s.ok();
    QVERIFY2(!s.line(field == 0 ? 1 : 0).contains(u'?'), qPrintable(s.line(0)));
    QVERIFY(s.line(field == 0 ? 1 : 0).contains(QString::fromUtf8("\u00bd")));
}

// A file dragged onto a value box opens as a deck dropped on the main window does; its URL is
// never typed into the box.
void TestFieldEditor::fileDroppedOnABox() {
    Session s({"BA   1.5", "KK A"});
    s.click(0);
    QVERIFY(s.shown());
    const QString dropped = s.path(QStringLiteral("DROPPED.DAT"));
    WriteBytes(dropped, "ID  DROPPED\r\nZZ\r\n");
    FieldBox* box = s.field(1);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dropped)});
    mime.setText(QUrl::fromLocalFile(dropped).toString());
    const QPoint at = box->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(box, &drop);
    QVERIFY(!box->text().contains(QStringLiteral("file:")));
    QCOMPARE(s.w->fileName(), dropped);
    QCOMPARE(s.line(0), QStringLiteral("ID  DROPPED"));
    // A URL that is no local file is refused where it is dragged.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/deck.dat"))});
    web.setText(QStringLiteral("https://example.org/deck.dat"));
    QDragEnterEvent refused(at, Qt::CopyAction, &web, Qt::LeftButton, {});
    QApplication::sendEvent(box, &refused);
    QVERIFY(!refused.isAccepted());
}

// Only the card's fields, each with the columns it fills (or its place in a free line), one
// under the other; the line in the card list's numbering.
void TestFieldEditor::cardFieldsWithColumns_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("fixed: the fields the catalogue knows")
        << "BA   1.5" << QList<int>{1, 2} << QStringList{"cols 3-8", "cols 9-16"};
    QTest::newRow("free: and any field holding a value")
        << "BA,1.5,,,,7" << QList<int>{1, 2, 5} << QStringList{"value 1", "value 2", "value 5"};
    QTest::newRow("a card the catalogue does not know: all ten")
        << "XX     1" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
        << QStringList{"cols 3-8",   "cols 9-16",  "cols 17-24", "cols 25-32", "cols 33-40",
                       "cols 41-48", "cols 49-56", "cols 57-64", "cols 65-72", "cols 73-80"};
}

void TestFieldEditor::cardFieldsWithColumns() {
    QFETCH(QString, line);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, columns);
    Session s({"* first", line});
    s.click(1);
    QVERIFY(s.shown());
    QCOMPARE(s.find<QLabel>("LineLabel")->text(), QString("Line 2"));
    QVERIFY(s.find<QLineEdit>("IndexNumber")->isHidden());
    QCOMPARE(s.find<QLineEdit>("IndexNumber")->text(), QString("1"));
    QList<int> shown;
    QStringList cols;
    int bottom = -1;
    for (int i = 1; i <= 10; ++i) {
        if (s.field(i)->isHidden()) {
            QVERIFY(s.find<QPlainTextEdit>(qPrintable(QString("Des%1").arg(i)))->isHidden());
            continue;
        }
        shown << i;
        cols << s.find<QLabel>(qPrintable(QString("Cols%1").arg(i)))->text();
        // Each row starts where the one above ends: no empty rows between.
        auto* des = s.find<QPlainTextEdit>(qPrintable(QString("Des%1").arg(i)));
        if (bottom >= 0) QCOMPARE(s.field(i)->y(), bottom);
        bottom = des->geometry().bottom() + 1;
    }
    QCOMPARE(shown, rows);
    QCOMPARE(cols, columns);
    // The columns follow the format chosen.
    QTest::mouseClick(s.find<QRadioButton>(line.contains(',') ? "Fixed" : "Free"), Qt::LeftButton);
    const QString now = s.find<QLabel>("Cols2")->text();
    QCOMPARE(now, line.contains(',') ? QString("cols 9-16") : QString("value 2"));
}

void TestFieldEditor::longDescriptionsFit() {
    Session s({"BA   1.5"});
    CardLine::LineDescription d;
    d.layout = CardLine::Layout::Fields;
    d.cardId = "BA";
    QString longText;
    for (int k = 0; k < 12; ++k) longText += "A description long enough to need many lines. ";
    for (int i = 0; i < 10; ++i) {
        d.fields[i].known = i < 3;
        d.fields[i].name = QString("V%1").arg(i + 1);
    }
    d.fields[1].description = longText;
    Hec1Edit* dlg = s.w->hec1Edit();
    dlg->showLine(0, d);
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    auto* des = s.find<QPlainTextEdit>("Des2");
    QCOMPARE(des->toPlainText(), longText);
    QCOMPARE(des->verticalScrollBar()->maximum(), 0);
    QVERIFY(des->height() > 3 * des->fontMetrics().height());
    // The rows below move down and the buttons stay inside the window.
    QCOMPARE(s.field(3)->y(), des->geometry().bottom() + 1);
    QVERIFY(s.find<QPushButton>("OK")->geometry().bottom() < dlg->height());
    QVERIFY(s.find<QPushButton>("OK")->y() > s.find<QPlainTextEdit>("Des3")->geometry().bottom());
}

void TestFieldEditor::wholeLineCaption() {
    Session s({"KK  SUB1", "BA   1.5"});
    s.click(0);
    auto* caption = s.find<QLabel>("WholeLineCaption");
    QVERIFY(caption && !caption->isHidden());
    QVERIFY2(caption->text().startsWith("Station name in columns 3-8"),
             qPrintable(caption->text()));
    QVERIFY(caption->y() > s.field(0)->geometry().bottom());
    s.click(1);
    QVERIFY(caption->isHidden());
}

QTEST_MAIN(TestFieldEditor)
#include "tst_fieldeditor.moc"
