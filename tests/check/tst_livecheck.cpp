// The findings kept current with the deck: every kind of change the deck announces leaves the
// findings a full check would give, the per-line answers the marks use, and the table the
// DeckCheck window shows.

#include <QSignalSpy>
#include <QtTest>

#include "CheckSupport.h"
#include "core/check/FindingsModel.h"
#include "core/check/LiveCheck.h"
#include "core/document/Deck.h"

using Check::Finding;
using Check::LiveCheck;
using Check::Severity;

// Edits a Deck and asks the LiveCheck attached to it for its findings, with a full check of the
// same deck as the yardstick. A deck change reaches LiveCheck without a call from the test;
// findingsChanged and the model's reset then tell listeners. Rules come through setRules(), before
// or after the deck is loaded, and without them there are no findings. Line numbers passed to the
// deck and held in findings count from 0, while the strings from Short() and the table's first
// column count from 1.
class TestLiveCheck : public QObject {
    Q_OBJECT
  private slots:
    void followsEveryChange();
    void perLineAnswers();
    void nothingBeforeADeck();
    void withoutRules();
    void quietWhileCleanStaysClean();
    void tableOfFindings();
};

namespace {

// Line 4: a letter O for a zero and a number with two points; 7: lower case; 9: HC 5.
const QByteArray kDeck =
    "ID  LIVE\n"
    "IT    15 01JAN99    1200     300\n"
    "KK  SUB1\n"
    "BA   12O   1.2.3\n"
    "LS     0      75       5\n"
    "UD  1.10\n"
    "ba  1.80\n"
    "KK   CP1\n"
    "HC     5\n"
    "ZZ\n";

// A deck without findings. Its BA card is at index 3, as in kDeck, so the tests can replace the
// same line in either.
const QByteArray kClean =
    "ID  LIVE\nIT    15 01JAN99    1200     300\nKK  SUB1\nBA  2.35\nLS     0      75       "
    "5\nUD  1.10\nZZ\n";

// The text goes in before the name: naming a deck that has no lines yet would produce the
// empty-deck finding first.
void LoadNamed(Deck& deck, const QByteArray& text) {
    deck.load(Lines(text));
    deck.setFileName(QStringLiteral("/decks/LIVE.DAT"));
}

}  // namespace

void TestLiveCheck::followsEveryChange() {
    Deck deck;
    LiveCheck live(deck);
    live.setRules(ShippedRules());
    LoadNamed(deck, kDeck);
    // Compares with a check made from scratch on the deck's current bytes. A failure inside the
    // lambda leaves only the lambda, so "what" names the step that went wrong.
    const auto same = [&](const char* what) {
        const QList<Finding> full = CheckDeck(deck.fileBytes());
        QVERIFY2(live.findings() == full,
                 qPrintable(QString::fromLatin1(what) + "\nfollowed:" + Listed(live.findings()) +
                            "\nfull:" + Listed(full)));
        int errors = 0;
        for (const Finding& f : full) errors += f.severity == Severity::Error;
        QCOMPARE(live.errorCount(), errors);
        // Whatever is not an error counts as a warning.
        QCOMPARE(live.warningCount(), int(full.size()) - errors);
    };
    same("load");
    // Keeps the comparison from passing merely because both lists are empty.
    QVERIFY(!live.findings().isEmpty());
    QVERIFY(deck.replaceLine(3, QStringLiteral("BA  2.35")));
    same("replace");
    // Inserting moves the findings further down, so they must take new line numbers although their
    // own cards did not change.
    QVERIFY(deck.insertLines(2, {QStringLiteral("KK  SUB0"), QStringLiteral("BA   12O")}));
    same("insert");
    // Two lines are moved down and then two up, as the lines passed over shift the opposite way in
    // each case.
    QVERIFY(deck.moveLines(2, 2, 8));
    same("move down");
    QVERIFY(deck.moveLines(8, 2, 1));
    same("move up");
    QVERIFY(deck.replaceLines(5, {QStringLiteral("BA  1.00"), QStringLiteral("KK     A")}));
    same("replace two");
    // Takes the ID card away too, and every remaining line gets a new number.
    QVERIFY(deck.removeLines(0, 4));
    same("remove");
    QVERIFY(deck.load(Lines(kClean)));
    same("load again");
    QVERIFY(live.findings().isEmpty());
    QCOMPARE(live.firstError(), nullptr);
}

void TestLiveCheck::perLineAnswers() {
    Deck deck;
    LiveCheck live(deck);
    live.setRules(ShippedRules());
    LoadNamed(deck, kDeck);
    QCOMPARE(Short(live.findings()), QStringList({"4:6:E:not-a-number", "4:12:E:not-a-number",
                                                  "7:1:W:lowercase-card", "9:3:E:hc-too-many"}));
    // onLine() gives a half-open range of positions in findings(): 0 and 2 stand for the findings
    // 0 and 1.
    QCOMPARE(live.onLine(3), std::make_pair(0, 2));
    QCOMPARE(live.onLine(6), std::make_pair(2, 3));
    QCOMPARE(live.onLine(8), std::make_pair(3, 4));
    // Only the emptiness of the range is checked, not where in the list it lies.
    const auto [from, to] = live.onLine(0);
    QCOMPARE(from, to);
    QCOMPARE(live.worstOn(3), std::optional<Severity>(Severity::Error));
    QCOMPARE(live.worstOn(6), std::optional<Severity>(Severity::Warning));
    QCOMPARE(live.worstOn(0), std::nullopt);
    // A line past the end of the deck gets the same answer as one without findings.
    QCOMPARE(live.worstOn(99), std::nullopt);
    QCOMPARE(live.messagesOn(3), live.findings()[0].message + u'\n' + live.findings()[1].message);
    QCOMPARE(live.messagesOn(5), QString());
    // The address is compared, so firstError() must point into the list itself rather than to a
    // copy.
    QCOMPARE(live.firstError(), &live.findings()[0]);

    // A warning and an error on one line: the line is an error's.
    QVERIFY(deck.replaceLine(6, QStringLiteral("ba   12O")));
    // The lower-case warning at column 1 comes before the error at column 6, so looking at the
    // line's first finding alone would give the wrong answer.
    QCOMPARE(live.worstOn(6), std::optional<Severity>(Severity::Error));
    QVERIFY(deck.replaceLine(3, QStringLiteral("BA  2.35")));
    QCOMPARE(live.firstError()->line, 6);
}

void TestLiveCheck::nothingBeforeADeck() {
    Deck deck;
    LiveCheck live(deck);
    live.setRules(ShippedRules());
    QVERIFY(live.findings().isEmpty());  // nothing is open yet

    // An empty file is a deck HEC-1 has nothing to read in.
    QSignalSpy changed(&live, &LiveCheck::findingsChanged);
    deck.setFileName(QStringLiteral("/decks/EMPTY.DAT"));
    QCOMPARE(Short(live.findings()), QStringList("1:1:E:empty-deck"));
    QCOMPARE(changed.count(), 1);
    // The text ends in a newline; without SkipEmptyParts the empty last part would become a blank
    // line and bring a warning.
    QVERIFY(deck.insertLines(0, QString::fromLatin1(kClean).split(u'\n', Qt::SkipEmptyParts)));
    QVERIFY(live.findings().isEmpty());
    // A name given to a deck with lines checks nothing anew.
    changed.clear();
    deck.setFileName(QStringLiteral("/decks/OTHER.DAT"));
    QCOMPARE(changed.count(), 0);
}

void TestLiveCheck::withoutRules() {
    Deck deck;
    LiveCheck live(deck);
    LoadNamed(deck, kDeck);
    QVERIFY(!live.available());
    QVERIFY(live.findings().isEmpty());

    live.setRules(ShippedRules());
    QVERIFY(live.available());
    // The deck was loaded before the rules, so setRules() has to check what is already there.
    QCOMPARE(live.findings(), CheckDeck(kDeck));

    QSignalSpy changed(&live, &LiveCheck::findingsChanged);
    // Taking the rules away empties the findings, which is itself announced once.
    live.setRules(std::nullopt, QStringLiteral("cannot read CARDFIELDS.TXT"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!live.available());
    QCOMPARE(live.unavailableReason(), QStringLiteral("cannot read CARDFIELDS.TXT"));
    QVERIFY(live.findings().isEmpty());
    QCOMPARE(live.errorCount(), 0);
    // With rules this line would be an error for its letter O.
    QVERIFY(deck.replaceLine(3, QStringLiteral("BA   12O")));
    QVERIFY(live.findings().isEmpty());
}

void TestLiveCheck::quietWhileCleanStaysClean() {
    Deck deck;
    LiveCheck live(deck);
    live.setRules(ShippedRules());
    LoadNamed(deck, kClean);
    QSignalSpy changed(&live, &LiveCheck::findingsChanged);
    QVERIFY(deck.replaceLine(3, QStringLiteral("BA  2.50")));
    // The list was empty before and after the edit, so there is nothing to announce.
    QCOMPARE(changed.count(), 0);
    QVERIFY(deck.replaceLine(3, QStringLiteral("BA  2.5O")));
    QCOMPARE(changed.count(), 1);
    QVERIFY(deck.replaceLine(3, QStringLiteral("BA  2.50")));
    // The count runs on from the earlier edit: one signal for the error appearing, one for it
    // going.
    QCOMPARE(changed.count(), 2);
    QVERIFY(live.findings().isEmpty());
}

void TestLiveCheck::tableOfFindings() {
    using Check::FindingsModel;
    Deck deck;
    LiveCheck live(deck);
    live.setRules(ShippedRules());
    FindingsModel model(live);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Line");
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Severity");
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Message");

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    LoadNamed(deck, kDeck);
    // Loading and naming together give a single reset, because naming a deck that has lines checks
    // nothing anew.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 4);
    const QList<Finding>& all = live.findings();
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(model.index(row, 0).data().toInt(), all[row].line + 1);
        QCOMPARE(model.index(row, 1).data().toString(), Check::SeverityName(all[row].severity));
        QCOMPARE(model.index(row, 2).data().toString(), all[row].message);
        for (int column = 0; column < 3; ++column) {
            // The roles answer in every column, so a cell in any of them leads to the deck line,
            // here counted from 0 unlike the text shown.
            QCOMPARE(model.index(row, column).data(FindingsModel::LineRole).toInt(), all[row].line);
            QCOMPARE(model.index(row, column).data(FindingsModel::SeverityRole).toInt(),
                     int(all[row].severity));
        }
    }
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("warning"));
    // Four findings fill rows 0 to 3, so row 4 is the first one past the end.
    QVERIFY(!model.index(4, 0).isValid());

    // Replaces the HC card by one whose values end in columns 8, 16 and 24, each inside its field,
    // which leaves three findings.
    QVERIFY(deck.replaceLine(8, QStringLiteral("RM     3    0.75    0.20")));
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.rowCount(), 3);
}

// The model is tested without a view, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestLiveCheck)
#include "tst_livecheck.moc"
