// View > Text Encoding: the deck's lines shown in its code page, the choice remembered per
// deck, and the field editor working in byte columns with two-byte characters.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "MainWindowFixture.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/reformat/Reformat.h"
#include "ui/results/RunResults.h"

namespace {

// Typed as a keyboard layout that has the characters would type them (QTest knows ASCII only).
void TypeText(QWidget* w, const QString& text) {
    for (const char32_t code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

// 東京 (Tokyo) is 93 8C 8B 9E in Shift_JIS; 大阪 (Osaka) 91 E5 8D E3.
const QByteArray kTokyo = "\x93\x8c\x8b\x9e";

// A fixed card as the field editor composes it: blanks up to column 80.
QByteArray Card(const QByteArray& bytes) {
    return bytes.leftJustified(80, ' ');
}

}  // namespace

class TestTextEncoding : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup() { end(); }
    void choiceShownAndRemembered();
    void fieldsAreByteColumns();
    void typingCountsBytes();
    void characterTheCodePageLacksRefused();
    void halfCharacterAtAFieldEdgeKept();
    void valueTooWideForItsColumnsRefused();
    void refusedStoreOnClick_data();
    void refusedStoreOnClick();
    void reformatReadsByteColumnsAndRefusesTwoByteValues();
    void resultsStationShownInDeck();

  private:
    QString writeDeck(const QString& name, const QByteArray& bytes);
    void openDeck(const QString& path);
    void useShiftJis();
    QByteArray bytesOf(int line) const { return w->deck().lineBytes(line); }
    FieldBox* field(int i) const {
        return w->hec1EditIfLoaded()->findChild<FieldBox*>(QStringLiteral("Field%1").arg(i));
    }
    QAction* choice(const char* name) const { return w->findChild<QAction*>(QLatin1String(name)); }
    void ok() {
        QTest::mouseClick(w->hec1EditIfLoaded()->findChild<QPushButton*>(QStringLiteral("OK")),
                          Qt::LeftButton);
    }
};

void TestTextEncoding::init() {
    begin();
    tp->platform.settingsFile = path(QStringLiteral("brimwell.ini"));
    openWindow({}, StartUp | Shown);
}

QString TestTextEncoding::writeDeck(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
    return f.fileName();
}

void TestTextEncoding::openDeck(const QString& deck) {
    tp->prompt.files.push_back(deck);
    trigger("mFileOpen");
    QCOMPARE(w->deck().fileName(), deck);
}

void TestTextEncoding::useShiftJis() {
    const QString deck = writeDeck(QStringLiteral("TOKYO.DAT"), "ID  x\r\nZZ\r\n");
    openDeck(deck);
    trigger("mViewEncodingShift_JIS");
    QCOMPARE(w->deck().codec().name(), QStringLiteral("Shift_JIS"));
}

void TestTextEncoding::choiceShownAndRemembered() {
    const QByteArray file = "ID  " + kTokyo + "\r\nKK" + kTokyo + "\r\nZZ\r\n";
    const QString tokyo = writeDeck(QStringLiteral("TOKYO.DAT"), file);
    const QString other = writeDeck(QStringLiteral("OTHER.DAT"), file);
    openDeck(tokyo);
    // Latin-1 by default, and checked so.
    QVERIFY(choice("mViewEncodingISO88591")->isChecked());
    QCOMPARE(w->cards()->index(1).data().toString(), QString::fromLatin1("KK" + kTokyo));
    trigger("mViewEncodingShift_JIS");
    QVERIFY(choice("mViewEncodingShift_JIS")->isChecked());
    QVERIFY(!choice("mViewEncodingISO88591")->isChecked());
    QCOMPARE(w->cards()->index(1).data().toString(), u"KK東京"_qs);
    // Shown anew, not changed: nothing to save, and the bytes as they were.
    QVERIFY(!w->deck().isChanged());
    QCOMPARE(w->deck().fileBytes(), file);
    // Another deck opens in Latin-1; the first one again in its own code page.
    openDeck(other);
    QVERIFY(choice("mViewEncodingISO88591")->isChecked());
    QCOMPARE(w->deck().line(1), QString::fromLatin1("KK" + kTokyo));
    openDeck(tokyo);
    QVERIFY(choice("mViewEncodingShift_JIS")->isChecked());
    QCOMPARE(w->deck().line(1), u"KK東京"_qs);
    // And in the next session too.
    w.reset();
    openWindow({tokyo}, StartUp | Shown);
    QCOMPARE(w->deck().codec().name(), QStringLiteral("Shift_JIS"));
    QVERIFY(choice("mViewEncodingShift_JIS")->isChecked());
}

void TestTextEncoding::fieldsAreByteColumns() {
    useShiftJis();
    // Field 1 is columns 3-8: two blanks and 東京, four bytes; field 2 columns 9-16.
    w->deck().setLines({QStringLiteral("BA  東京     1.5"), QStringLiteral("KK東京")});
    QCOMPARE(bytesOf(0), "BA  " + kTokyo + "     1.5");
    w->showList();
    clickLine(0);
    QCOMPARE(field(1)->text(), u"東京"_qs);
    QCOMPARE(field(2)->text(), QStringLiteral("1.5"));
    field(2)->selectAll();
    QTest::keyClicks(field(2), QStringLiteral("2.5"));
    ok();
    QCOMPARE(bytesOf(0), Card("BA  " + kTokyo + "     2.5"));
    // A new value is encoded and right-aligned by its bytes.
    clickLine(0);
    field(1)->selectAll();
    TypeText(field(1), u"大阪"_qs);
    ok();
    QCOMPARE(bytesOf(0), Card("BA  \x91\xe5\x8d\xe3     2.5"));
    QCOMPARE(w->deck().line(0).trimmed(), u"BA  大阪     2.5"_qs);
    // The station line: the text after the ID, decoded whole.
    clickLine(1);
    QCOMPARE(field(0)->text(), u"東京"_qs);
}

void TestTextEncoding::typingCountsBytes() {
    useShiftJis();
    w->deck().setLines({QStringLiteral("BA           1.5")});
    w->showList();
    clickLine(0);
    FieldBox* box = field(1);
    box->selectAll();
    box->del();
    // Six columns: three two-byte characters fill them; a fourth, or one more byte, is refused.
    TypeText(box, u"東京都"_qs);
    QCOMPARE(box->text(), u"東京都"_qs);
    TypeText(box, u"x府"_qs);
    QCOMPARE(box->text(), u"東京都"_qs);
    box->selectAll();
    box->del();
    TypeText(box, u"ｶﾅ東京"_qs);  // half-width kana: one byte each
    QCOMPARE(box->text(), u"ｶﾅ東京"_qs);
    ok();
    QCOMPARE(bytesOf(0), Card("BA\xb6\xc5" + kTokyo + "     1.5"));
}

void TestTextEncoding::characterTheCodePageLacksRefused() {
    useShiftJis();
    w->deck().setLines({QStringLiteral("KM  note")});
    w->showList();
    clickLine(0);
    FieldBox* box = field(0);
    QSignalSpy refused(box, &FieldBox::refused);
    box->end(false);
    TypeText(box, u" 한€"_qs);
    QCOMPARE(box->text(), QStringLiteral("  note "));
    QCOMPARE(refused.count(), 2);
    QCOMPARE(
        refused.at(0).at(0).toString(),
        u"The deck cannot hold 한 (U+D55C): its lines are Shift_JIS text. Nothing was changed."_qs);
    QVERIFY(refused.at(1).at(0).toString().contains(QStringLiteral("(U+20AC)")));
}

void TestTextEncoding::halfCharacterAtAFieldEdgeKept() {
    useShiftJis();
    // 東's two bytes across the edge of fields 1 and 2 (columns 8 and 9), as a deck written in
    // another code page may hold them.
    const QByteArray line = "BA   ab\x93\x8c    1.5     7.0";
    w->deck().replaceAll({line});
    w->showList();
    clickLine(0);
    QCOMPARE(field(1)->text(), u"ab\uFFFD"_qs);
    QVERIFY2(field(1)->toolTip().contains(QStringLiteral("93")), qPrintable(field(1)->toolTip()));
    // Another field changed: the two halves stay in their columns, byte for byte.
    field(3)->selectAll();
    QTest::keyClicks(field(3), QStringLiteral("8.0"));
    ok();
    QCOMPARE(bytesOf(0), Card("BA   ab\x93\x8c    1.5     8.0"));
    // The half changed along with its box is no character: the store is refused, whole.
    clickLine(0);
    field(1)->setFocus();
    field(1)->home(false);
    QTest::keyClick(field(1), Qt::Key_Delete);
    QCOMPARE(field(1)->text(), u"b\uFFFD"_qs);
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    ok();
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY2(tp->prompt.shown.at(0).text.contains(QStringLiteral("U+FFFD")),
             qPrintable(tp->prompt.shown.at(0).text));
    QVERIFY(w->hec1EditIfLoaded()->isVisible());
    QCOMPARE(bytesOf(0), Card("BA   ab\x93\x8c    1.5     8.0"));
}

void TestTextEncoding::valueTooWideForItsColumnsRefused() {
    useShiftJis();
    // Free format holds 東京都庁 (eight bytes) in field 1; fixed columns hold six.
    w->deck().setLines({QStringLiteral("BA,東京都庁,1.5")});
    w->showList();
    clickLine(0);
    QCOMPARE(field(1)->text(), u"東京都庁"_qs);
    w->hec1EditIfLoaded()->findChild<QRadioButton*>(QStringLiteral("Fixed"))->click();
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    ok();
    QCOMPARE(tp->prompt.shown.size(), 1);
    QCOMPARE(tp->prompt.shown.at(0).text,
             QStringLiteral("Field 1 takes 8 bytes in Shift_JIS; its columns hold 6. Nothing was "
                            "changed."));
    QCOMPARE(w->deck().line(0), u"BA,東京都庁,1.5"_qs);
    // Made to fit, it is stored in fixed columns.
    field(1)->selectAll();
    TypeText(field(1), u"都庁"_qs);
    ok();
    QCOMPARE(bytesOf(0), Card(w->deck().codec().encode(u"BA  都庁     1.5"_qs)));
}

void TestTextEncoding::refusedStoreOnClick_data() {
    QTest::addColumn<bool>("shiftJis");
    QTest::addColumn<QString>("unstorable");  // put in field 1 of the line being edited
    QTest::addColumn<QString>("refusal");     // what the message holds
    QTest::newRow("latin-1, a character it lacks") << false << u"5€"_qs << "(U+20AC)";
    QTest::newRow("shift_jis, a character it lacks") << true << u"5€"_qs << "(U+20AC)";
    QTest::newRow("shift_jis, too wide for the columns")
        << true << u"東京都庁"_qs << "its columns hold 6";
}

// A store refused on the way to another line keeps the editor on its line, the deck as it was,
// whatever the code page; each move on asks again until the value is put right.
void TestTextEncoding::refusedStoreOnClick() {
    QFETCH(bool, shiftJis);
    QFETCH(QString, unstorable);
    QFETCH(QString, refusal);
    if (shiftJis) useShiftJis();
    w->deck().setLines({QStringLiteral("BA  ab       1.5"), QStringLiteral("KM  one"),
                        QStringLiteral("KM  two"), QStringLiteral("ZZ")});
    const QByteArray before = bytesOf(0);
    w->showList();
    clickLine(0);
    Hec1Edit* dlg = w->hec1EditIfLoaded();
    QVERIFY(dlg && dlg->isVisible());
    field(1)->setText(unstorable);
    for (const int other : {1, 2}) {
        tp->prompt.answers.push_back(Prompt::Answer::Ok);
        clickLine(other);
        QCOMPARE(tp->prompt.shown.size(), other);
        QVERIFY2(tp->prompt.shown.last().text.contains(refusal),
                 qPrintable(tp->prompt.shown.last().text));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->editIndex(), 0);
        QCOMPARE(field(1)->text(), unstorable);
        QCOMPARE(bytesOf(0), before);
    }
    // Put right, the move stores it and goes on.
    field(1)->setText(QStringLiteral("cd"));
    clickLine(2);
    QCOMPARE(tp->prompt.shown.size(), 2);
    QCOMPARE(bytesOf(0), Card("BA    cd     1.5"));
    QCOMPARE(dlg->editIndex(), 2);
}

void TestTextEncoding::reformatReadsByteColumnsAndRefusesTwoByteValues() {
    useShiftJis();
    // 東京 takes columns 5-8, 12345678 fills field 2.
    w->deck().setLines({u"BA  東京12345678"_qs, QStringLiteral("ZZ")});
    const QByteArray before = bytesOf(0);
    w->showList();
    QTest::mouseClick(control<QRadioButton>("ClickOption2"), Qt::LeftButton);
    clickLine(0);
    Reformat* r = w->reformatIfLoaded();
    QVERIFY(r && r->isVisible());
    QCOMPARE(r->findChild<QPlainTextEdit*>(QStringLiteral("PasteText"))->toPlainText(),
             u"東京 12345678"_qs);
    QTest::mouseClick(r->findChild<QPushButton*>(QStringLiteral("ReformatButton")), Qt::LeftButton);
    QVERIFY(r->findChild<QPlainTextEdit*>(QStringLiteral("Reformatted"))
                ->toPlainText()
                .startsWith(u"BA   東京.12345678"_qs));
    tp->prompt.answers.push_back(Prompt::Answer::Ok);
    QTest::mouseClick(r->findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    QCOMPARE(tp->prompt.shown.size(), 1);
    QVERIFY2(tp->prompt.shown.at(0).text.startsWith(u"東 takes two bytes in Shift_JIS"_qs),
             qPrintable(tp->prompt.shown.at(0).text));
    QCOMPARE(w->deck().count(), 2);
    QCOMPARE(bytesOf(0), before);
}

// The output of a Shift_JIS deck names its station 千代 (SUB1's place, four bytes): the Results
// window reads it so, and Show in deck finds its KK card.
void TestTextEncoding::resultsStationShownInDeck() {
    QFile fixture(QStringLiteral(BRIMWELL_RESULTS_FIXTURES "/one-station.out"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray chiyo = "\x90\xe7\x91\xe3";
    const QString out =
        writeDeck(QStringLiteral("TOKYO.OUT"), fixture.readAll().replace("SUB1", chiyo));
    useShiftJis();
    w->deck().setLines(
        {QStringLiteral("ID  x"), u"KK千代"_qs, QStringLiteral("BA  1.5"), QStringLiteral("ZZ")});
    RunResults* results = w->runResults();
    QVERIFY(results->loadFile(out, std::nullopt));
    QVERIFY(results->output().summary);
    QCOMPARE(results->output().summary->rows.front().station, u"千代"_qs);
    emit results->showInDeck(u"千代"_qs);
    QCOMPARE(w->ListIndex(), 1);
}

QTEST_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
