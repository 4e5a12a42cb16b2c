// What the first window does not need waits until it is up: the card catalogue and the card
// rules are read once the main window has been painted, or at their first use before that;
// either way the check marks, the lookups and the deck check then are what they always were.

#include <QTreeView>
#include <QtTest>

#include "MainWindowFixture.h"
#include "core/check/LiveCheck.h"
#include "ui/catalogue/ZUDA_hpg.h"
#include "ui/check/CheckMarks.h"
#include "ui/check/DeckCheck.h"

namespace {

// Line 4 holds a value HEC-1 cannot read: an error.
const QByteArray kOneError =
    "ID  STARTUP\n"
    "IT    15 01JAN99    1200     300\n"
    "KK  SUB1\n"
    "BA  2.3.5\n"
    "LS     0      75       5\n"
    "UD  1.10\n"
    "ZZ\n";

const QColor kRed = Check::CheckMarks::colour(Check::Severity::Error);

}  // namespace

class TestReadAfterStart : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup() { end(); }

    void readOnceTheWindowIsUp();
    void firstUseBeforeThat_data();
    void firstUseBeforeThat();

  private:
    // The colour drawn at the card list's left edge on a line.
    QColor edgeAt(int line) const;
};

void TestReadAfterStart::init() {
    begin();
    WriteBytes(path("DECK.DAT"), kOneError);
    openWindow({path("DECK.DAT")}, StartUp);
    QVERIFY(w->listShown());
}

QColor TestReadAfterStart::edgeAt(int line) const {
    auto* list = control<CardListView>("DataFileList1");
    const QRect r = list->visualRect(w->cards()->index(line));
    return list->viewport()->grab().toImage().pixelColor(1, r.center().y());
}

void TestReadAfterStart::readOnceTheWindowIsUp() {
    // Started up, not yet on screen: nothing is read, no viewer made.
    QVERIFY(!w->checkMarks().colourAt(3).isValid());
    QVERIFY(!w->findChild<ZUDA_hpg*>());

    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(w->checkMarks().colourAt(3), kRed);
    QTRY_COMPARE(edgeAt(3), kRed);
    QVERIFY(!w->checkMarks().colourAt(0).isValid());
    QCOMPARE(w->GetVar("BA.00"), QStringLiteral("Basin area"));
    // The viewer is still made only when asked for, and hidden.
    QVERIFY(!w->findChild<ZUDA_hpg*>());
    QVERIFY(!w->zudaHpg()->isVisible());
}

void TestReadAfterStart::firstUseBeforeThat_data() {
    QTest::addColumn<int>("use");
    QTest::newRow("a field lookup") << 0;
    QTest::newRow("the findings") << 1;
    QTest::newRow("Tools > Check Deck") << 2;
    QTest::newRow("a click on a line") << 3;
    QTest::newRow("the catalogue viewer") << 4;
}

void TestReadAfterStart::firstUseBeforeThat() {
    QFETCH(int, use);
    switch (use) {
        case 0:
            QCOMPARE(w->GetVar("KK.00"), QStringLiteral("Station"));
            break;
        case 1:
            QCOMPARE(w->liveCheck().errorCount(), 1);
            break;
        case 2: {
            trigger("mCheckDeck");
            auto* window = w->findChild<DeckCheck*>(QStringLiteral("DeckCheck"));
            QVERIFY(window);
            QCOMPARE(window->Problems->model()->rowCount(), 1);
            window->hide();
            break;
        }
        case 3:
            // The field editor names the fields from the catalogue.
            w->SetListIndex(3);
            QVERIFY(w->catalogue().current() >= 0);
            QCOMPARE(w->catalogue().at(w->catalogue().current()).tag.left(3),
                     QStringLiteral("BA."));
            break;
        case 4:
            QCOMPARE(w->zudaHpg()->CardFieldNum->model()->rowCount(), w->catalogue().count());
            QVERIFY(w->catalogue().count() > 100);
            break;
    }
    // Whichever came first, the card rules came with the catalogue and the marks are there
    // before the window is ever painted.
    QCOMPARE(w->checkMarks().colourAt(3), kRed);
    QCOMPARE(w->GetVar("BA.00"), QStringLiteral("Basin area"));
    QCOMPARE(tp->prompt.unexpected, 0);
}

QTEST_MAIN(TestReadAfterStart)
#include "tst_readafterstart.moc"
