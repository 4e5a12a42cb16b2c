// A long working day: thousands of click, type, OK cycles in the field editor and a thousand
// Save and Run cycles against the stand-in HEC-1. Memory must stay flat and the deck must end
// exactly as the edits say.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "MainWindowFixture.h"
#include "RunTestSupport.h"
#include "TestPlatform.h"
#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"
#include "ui/catalogue/ZUDA_hpg.h"
#include "ui/editor/FieldBox.h"
#include "ui/editor/Hec1Edit.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

namespace {

#ifdef BRIMWELL_SANITIZED
// The sanitizers make each cycle several times slower and hold freed memory in quarantine,
// so resident memory says nothing there; their leak check runs at exit instead.
constexpr int kDefaultEdits = 2000, kDefaultRuns = 150;
constexpr bool kCheckMemory = false;
#else
constexpr int kDefaultEdits = 10000, kDefaultRuns = 1000;
constexpr bool kCheckMemory = true;
#endif
// BRIMWELL_LONG_DAY="edits runs" sets other counts, for looking into a failure.
int Count(int which, int fallback) {
    const QList<QByteArray> v = qgetenv("BRIMWELL_LONG_DAY").split(' ');
    return v.size() == 2 && v[which].toInt() > 0 ? v[which].toInt() : fallback;
}
const int kEdits = Count(0, kDefaultEdits), kRuns = Count(1, kDefaultRuns);
constexpr qint64 kMaxGrowthKiB = 8 * 1024;

// A card as the test expects it: its ID and ten values (fixed and free cards) or its text
// after the ID (station cards).
struct Card {
    explicit Card(QString cardId, bool isFree = false) : id(std::move(cardId)), free(isFree) {}

    QString id;
    bool free = false;
    bool whole = false;
    QStringList values = QStringList(10, QString());
    QString text;

    // The line the field editor composes: fixed fields right-aligned in columns 3-8 and eight
    // columns each after, up to column 80; free values joined by commas, trailing ones dropped.
    QString line() const {
        if (whole) return id + text;
        if (free) {
            QString l = id + u',' + values.join(u',');
            while (l.endsWith(u',')) l.chop(1);
            return l;
        }
        QString l = id + values[0].rightJustified(6);
        for (int i = 1; i < 10; ++i) l += values[i].rightJustified(8);
        return l;
    }
};

}  // namespace

class TestLongDay : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fieldEditorAllDay();
    void saveAndRunAllDay();

  private:
    void loadDeck(const QList<Card>& cards);
    void click(int row) { clickLine(row); }
    void retype(int box, const QString& text) {
        FieldBox* f =
            w->hec1EditIfLoaded()->findChild<FieldBox*>(QStringLiteral("Field%1").arg(box));
        f->setFocus();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, text);
    }
    void ok() { QTest::mouseClick(w->hec1EditIfLoaded()->OK, Qt::LeftButton); }
    // Edits card i of cards through the field editor, the n-th edit of the day.
    void edit(QList<Card>& cards, int i, int n);
};

// The offscreen platform warns at every raise(); a long day would drown the test's own figures.
QtMessageHandler gPreviousHandler = nullptr;
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (type == QtWarningMsg && msg.startsWith("This plugin does not support")) return;
    gPreviousHandler(type, context, msg);
}

void TestLongDay::initTestCase() {
    gPreviousHandler = qInstallMessageHandler(DropPlatformNoise);
}

void TestLongDay::init() {
    begin();
    openWindow();
    w->catalogue() = Catalogue::ReadFile(BRIMWELL_SHIPPED_HPG);
    w->zudaHpg()->catalogueReset();
    QVERIFY(w->catalogue().count() > 100);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    UseFakeHec1(path("fake.log"));
}

void TestLongDay::cleanup() {
    end();
}

namespace {

QList<Card> DayDeck() {
    QList<Card> cards;
    Card kk{"KK"};
    kk.whole = true;
    for (int s = 0; s < 8; ++s) {
        kk.text = QStringLiteral(" SUB%1").arg(s);
        cards << kk;
        Card ba{"BA"};
        ba.values[0] = QString::number(s + 1) + ".5";
        cards << ba;
        Card ls{"LS", true};
        ls.values[1] = "75";
        cards << ls;
        Card qi{"QI", true};
        for (int v = 0; v < 10; ++v) qi.values[v] = QString::number(v * s);
        cards << qi;
        Card uc{"UC"};
        uc.values[0] = "1.2";
        uc.values[1] = "0.3";
        cards << uc;
    }
    return cards;
}

}  // namespace

void TestLongDay::loadDeck(const QList<Card>& cards) {
    QByteArray bytes = "ID  A LONG DAY\r\n";
    for (const Card& c : cards) bytes += c.line().toLatin1() + "\r\n";
    bytes += "ZZ\r\n";
    const QString path = tmp->filePath("Runs/day.dat");
    QVERIFY(QDir().mkpath(tmp->filePath("Runs")));
    WriteBytes(path, bytes);
    tp->prompt.files.push_back(path);
    control<QAction>("mFileOpen")->trigger();
    QCOMPARE(w->deck().count(), int(cards.size()) + 2);
}

void TestLongDay::edit(QList<Card>& cards, int i, int n) {
    Card& c = cards[i];
    click(i + 1);  // after the ID line
    QVERIFY(w->hec1EditIfLoaded()->isVisible());
    if (c.whole) {
        c.text = QStringLiteral(" SUB%1 EDIT %2").arg(i).arg(n);
        retype(0, c.text);
    } else {
        int field = n % 10;
        // Only the card's own fields are shown: the next one of them.
        for (int k = 0; k < 10 && w->hec1EditIfLoaded()->Field[field + 1]->isHidden(); ++k)
            field = (field + 1) % 10;
        // Field 1 holds six columns in fixed format, the others eight.
        c.values[field] = QString::number((n * 37) % (field == 0 ? 100000 : 10000000));
        retype(field + 1, c.values[field]);
    }
    ok();
    QVERIFY(!w->hec1EditIfLoaded()->isVisible());
    // Between a user's clicks the windows paint; without it their pending updates pile up.
    QCoreApplication::processEvents();
}

void TestLongDay::fieldEditorAllDay() {
    QList<Card> cards = DayDeck();
    loadDeck(cards);
    const int warmUp = kEdits / 10;
    qint64 startKiB = 0;
    for (int n = 0; n < kEdits; ++n) {
        if (n == warmUp) startKiB = RssKiB();
        const int i = int((qint64(n) * 7919) % cards.size());
        edit(cards, i, n);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("edit %1 of card %2").arg(n).arg(i)));
        if (w->deck().line(i + 1) != cards[i].line())
            QFAIL(qPrintable(QString("edit %1: line %2 is \"%3\", expected \"%4\"")
                                 .arg(n)
                                 .arg(i + 1)
                                 .arg(w->deck().line(i + 1), cards[i].line())));
    }
    const qint64 endKiB = RssKiB();
    QVERIFY(w->fileChanged());
    QVERIFY(w->mFileSave_Click());
    QByteArray expected = "ID  A LONG DAY\r\n";
    for (const Card& c : cards) expected += c.line().toLatin1() + "\r\n";
    expected += "ZZ\r\n";
    QCOMPARE(ReadBytes(tmp->filePath("Runs/day.dat")), expected);
    qInfo(
        "field editor: %d click-type-OK cycles on %d cards; resident memory %lld KiB after %d "
        "cycles, %lld KiB at the end (%+lld KiB)",
        kEdits, int(cards.size()), startKiB, warmUp, endKiB, endKiB - startKiB);
    if (kCheckMemory)
        QVERIFY2(endKiB - startKiB < kMaxGrowthKiB,
                 qPrintable(QString("grew by %1 KiB").arg(endKiB - startKiB)));
}

void TestLongDay::saveAndRunAllDay() {
    QList<Card> cards = DayDeck();
    loadDeck(cards);
    const QString dir = tmp->filePath("Runs");
    const int warmUp = kRuns / 10;
    qint64 startKiB = 0;
    QByteArray previous = ReadBytes(dir + "/day.dat");
    for (int n = 0; n < kRuns; ++n) {
        if (n == warmUp) startKiB = RssKiB();
        edit(cards, n % int(cards.size()), n);
        QTest::mouseClick(control<QPushButton>("RunHEC1"), Qt::LeftButton);
        if (!tp->prompt.shown.isEmpty()) QFAIL(qPrintable(tp->prompt.shown[0].text));
        QByteArray now = "ID  A LONG DAY\r\n";
        for (const Card& c : cards) now += c.line().toLatin1() + "\r\n";
        now += "ZZ\r\n";
        if (ReadBytes(dir + "/day.dat") != now)
            QFAIL(qPrintable(QString("run %1: deck differs").arg(n)));
        if (ReadBytes(dir + "/day.bak") != previous)
            QFAIL(qPrintable(QString("run %1: backup differs").arg(n)));
        previous = now;
        const QString shown = w->lister()->RichTextBox1->toPlainText();
        const QString changed = cards[n % cards.size()].line().trimmed();
        if (!w->lister()->isVisible() || !shown.contains(changed))
            QFAIL(
                qPrintable(QString("run %1: the output does not show \"%2\"").arg(n).arg(changed)));
        QVERIFY(!w->fileChanged());
    }
    const qint64 endKiB = RssKiB();
    const QList<FakeRun> runs = ReadFakeLog(tmp->filePath("fake.log"));
    QCOMPARE(runs.size(), kRuns);
    for (const FakeRun& r : runs)
        QCOMPARE(r.args, QStringList({"INPUT=day.dat", "OUTPUT=day.out", "DSS=day.dss"}));
    QVERIFY(control<QPushButton>("RunHEC1")->isEnabled() &&
            control<QPushButton>("Edit")->isEnabled() &&
            control<QPushButton>("EditNotePad")->isEnabled());
    qInfo(
        "Save and Run: %d cycles against the stand-in HEC-1; resident memory %lld KiB after %d "
        "runs, %lld KiB at the end (%+lld KiB)",
        kRuns, startKiB, warmUp, endKiB, endKiB - startKiB);
    if (kCheckMemory)
        QVERIFY2(endKiB - startKiB < kMaxGrowthKiB,
                 qPrintable(QString("grew by %1 KiB").arg(endKiB - startKiB)));
}

QTEST_MAIN(TestLongDay)
#include "tst_longday.moc"
