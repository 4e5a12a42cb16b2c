// View > Network from the main window: the held-out decks' links in the picture, clicks on
// stations, the current line, edits, undo and reload followed, the checker's marks, a run's
// peaks, zoom and fit, the exports, and no item on another.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>

#include "HeldOutDecks.h"
#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "core/document/Deck.h"
#include "core/network/LiveNetwork.h"
#include "core/network/NetworkExport.h"
#include "ui/network/Network.h"
#include "ui/network/NetworkScene.h"
#include "ui/results/RunResults.h"

namespace {

// Gives the tips in the notation of the shared deck table, where a diversion is written with =>.
// The tips themselves use -> for it too, so the arrow is changed in the copy, and one table serves
// both the command's and the window's tests.
QStringList LinkTips(const NetworkScene* s) {
    QStringList out;
    for (const LinkItem* l : s->links()) {
        QString tip = l->toolTip();
        if (l->kind() == Net::LinkKind::Diversion) tip.replace(" -> ", " => ");
        out << tip;
    }
    return out;
}

QStringList NodeHeads(const NetworkScene* s) {
    QStringList out;
    for (const NodeItem* n : s->nodes()) out << n->toolTip().section(u'\n', 0, 0);
    return out;
}

// Returns the first station of that name, or null when there is none; followsEdits uses the null
// to show that a renamed station's old name is gone. The scene keeps the item.
NodeItem* NodeNamed(const NetworkScene* s, const QString& name) {
    for (NodeItem* n : s->nodes())
        if (n->name() == name) return n;
    return nullptr;
}

// Every station's place in the picture: its symbol and the texts under it.
QRectF Footprint(const NodeItem* n) {
    // The symbol is measured by its shape, not by the item's bounding rectangle, and everything is
    // brought into scene coordinates so that footprints of different stations can be compared.
    // Peak text counts only once a run has filled it.
    QRectF r = n->mapRectToScene(n->shape().boundingRect());
    r |= n->nameItem()->sceneBoundingRect();
    if (!n->peakItem()->text().isEmpty()) r |= n->peakItem()->sceneBoundingRect();
    return r;
}

void WriteDeck(const QString& path, const QByteArrayList& lines) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QByteArray& l : lines) f.write(l + "\r\n");
}

}  // namespace

// QObject has to be the first base for moc. The fixture is a private base and supplies the window,
// the test platform and the scratch paths that the tests use.
class TestNetworkWindow : public QObject, MainWindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void noDeck();
    void heldOut_data() { HeldOutRows(); }
    void heldOut();
    void clickMakesKKCurrent();
    void currentLineHighlighted();
    void followsEdits();
    void valueEditKeepsItems();
    void checkerMarks();
    void peaksAfterRun();
    void zoomAndFit();
    void exports();
    void nothingOverlaps_data();
    void nothingOverlaps();

  private:
    Network* openNetwork();
    void openCreek();
    void clickNode(Network* n, const NodeItem* node);
};

// Runs before each test function and each data row, so every one starts with a new window. The
// switches of the fake engine are cleared first, because a value left in the environment would
// change what a run gives.
void TestNetworkWindow::init() {
    begin();
    for (const char* v : {"BRIMWELL_FAKE_LOG", "BRIMWELL_FAKE_NO_OUTPUT", "BRIMWELL_FAKE_NO_END",
                          "BRIMWELL_FAKE_NO_TABLES", "BRIMWELL_FAKE_SLEEP_MS"})
        qunsetenv(v);
    qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/hec1"));
    openWindow({}, StartUp | Shown);
}

void TestNetworkWindow::cleanup() {
    end();
}

// Returns null when the window is absent, hidden or not exposed in time, so callers check the
// pointer first. Waiting for exposure matters because the later clicks and the fit depend on the
// viewport's real size.
Network* TestNetworkWindow::openNetwork() {
    trigger("mViewNetwork");
    auto* n = w->findChild<Network*>(QStringLiteral("Network"));
    if (!n || !n->isVisible() || !QTest::qWaitForWindowExposed(n)) return nullptr;
    return n;
}

void TestNetworkWindow::openCreek() {
    QVERIFY(QFile::copy(QStringLiteral(BRIMWELL_SAMPLES "/CREEK.DAT"), path("CREEK.DAT")));
    // QFile::copy carries the permissions over, so a read-only sample would give a read-only copy,
    // and followsEdits could not write to it.
    QFile::setPermissions(path("CREEK.DAT"), QFile::ReadOwner | QFile::WriteOwner);
    w->openDeck(path("CREEK.DAT"));
    QVERIFY(w->listShown());
}

// The view is centred first and the point mapped afterwards: scrolling changes the mapping, and a
// station outside the viewport could not be clicked. The click lands on the item's origin, which
// has to lie within its symbol.
void TestNetworkWindow::clickNode(Network* n, const NodeItem* node) {
    n->View->centerOn(node);
    const QPoint at = n->View->mapFromScene(node->scenePos());
    QTest::mouseClick(n->View->viewport(), Qt::LeftButton, {}, at);
}

void TestNetworkWindow::noDeck() {
    Network* n = openNetwork();
    QVERIFY(n);
    QCOMPARE(n->Status->text(), QStringLiteral("No deck is open."));
    QVERIFY(n->scene()->nodes().empty());
    // The network window is already open here, so this shows that it picks up a deck opened later.
    // heldOut covers the other order.
    w->openDeck(HeldOutPath("chain.dat"));
    QCOMPARE(n->scene()->nodes().size(), std::size_t(4));
}

void TestNetworkWindow::heldOut() {
    QFETCH(int, row);
    const HeldOutDeck& deck = HeldOutDecks()[row];
    w->openDeck(HeldOutPath(deck.file));
    Network* n = openNetwork();
    QVERIFY(n);
    QCOMPARE(LinkTips(n->scene()), deck.links);
    QStringList heads;
    // The table writes J1:combining where a tip starts with J1: combining, so the colon is widened
    // in a copy of the entry.
    for (const QString& k : deck.kinds) heads << QString(k).replace(u':', QStringLiteral(": "));
    QCOMPARE(NodeHeads(n->scene()), heads);
    for (const NodeItem* node : n->scene()->nodes())
        QCOMPARE(node->nameItem()->text(), node->name());
    // The gap is said in the window and on the station's tip.
    QCOMPARE(n->Status->text().contains("missing"), deck.gaps > 0);
    if (deck.gaps) {
        // Ties the table to its decks: one with gaps must have a station J1 with a single missing
        // inflow.
        const NodeItem* j1 = NodeNamed(n->scene(), "J1");
        QVERIFY(j1 && j1->toolTip().contains("1 missing"));
    }
}

void TestNetworkWindow::clickMakesKKCurrent() {
    openCreek();
    Network* n = openNetwork();
    QVERIFY(n);
    const QStringList names{"SUB1", "RCH1", "SUB2", "CP1", "RES1"};
    // With the count equal and each of the five different names found below, no station goes
    // unclicked.
    QCOMPARE(int(n->scene()->nodes().size()), names.size());
    for (const QString& name : names) {
        const NodeItem* node = NodeNamed(n->scene(), name);
        QVERIFY(node);
        clickNode(n, node);
        QCOMPARE(w->ListIndex(), node->line());
        // Names may be padded, as in "KK   CP1", so the card code is cut off and the rest trimmed
        // before comparing.
        QCOMPARE(w->deck().line(node->line()).mid(2).trimmed(), name);
        QVERIFY(node->highlighted());
    }
    // As in the card list, the click opens the station's card in the field editor.
    QWidget* editor = w->findChild<QWidget*>(QStringLiteral("Hec1Edit"));
    QVERIFY(editor && editor->isVisible());
}

void TestNetworkWindow::currentLineHighlighted() {
    openCreek();
    Network* n = openNetwork();
    QVERIFY(n);
    QCOMPARE(n->Status->text(), QStringLiteral("5 stations, 4 links."));
    // Reads the scene anew at each call, so the same lambda can be used after every change of
    // line.
    const auto highlighted = [&] {
        QStringList on;
        for (const NodeItem* node : n->scene()->nodes())
            if (node->highlighted()) on << node->name();
        return on;
    };
    QCOMPARE(highlighted(), QStringList());
    // A line inside SUB2's group, then its KK, then a job card: no station.
    const int sub2 = int(w->deck().lines().indexOf("KK  SUB2"));
    // Rows count from 0. Two rows above SUB2's KK still lies in RCH1's group, so a station owns
    // the lines from its KK down towards the next one, and row 0 comes before the first KK.
    for (const auto& [row, expected] :
         {std::pair{sub2 + 4, QStringList{"SUB2"}}, std::pair{sub2, QStringList{"SUB2"}},
          std::pair{sub2 - 2, QStringList{"RCH1"}}, std::pair{0, QStringList{}}}) {
        w->selectLine(row);
        QCOMPARE(highlighted(), expected);
    }
}

void TestNetworkWindow::followsEdits() {
    openCreek();
    Network* n = openNetwork();
    QVERIFY(n);
    const QStringList before{"SUB1 -> RCH1", "RCH1 -> CP1", "SUB2 -> CP1", "CP1 -> RES1"};
    QCOMPARE(LinkTips(n->scene()), before);
    Deck& d = w->deck();
    // A station renamed.
    const int res = int(d.lines().indexOf("KK  RES1"));
    // The row is looked up before the edit, since afterwards the old text is no longer in the
    // deck.
    QVERIFY(d.replaceLine(res, "KK  DAM1"));
    QCOMPARE(LinkTips(n->scene()).last(), QStringLiteral("CP1 -> DAM1"));
    QVERIFY(NodeNamed(n->scene(), "DAM1") && !NodeNamed(n->scene(), "RES1"));
    // A card group inserted before the junction, which now combines three.
    const int cp = int(d.lines().indexOf("KK   CP1"));
    {
        // Joins the insertion and the HC change into one undo step, which ends with the block.
        // Without it the first undo below would take back only the HC change and leave SUB3 in the
        // network.
        Deck::Edit step(d, QStringLiteral("a subbasin"));
        QVERIFY(d.insertLines(
            cp, {"KK  SUB3", "BA  0.60", "PB  4.20", "LS     0      70", "UD  0.50"}));
        // The five inserted lines push CP1's KK from cp to cp + 5, and its HC card, two lines
        // below, to cp + 7.
        QVERIFY(d.replaceLine(cp + 7, "HC     3"));
    }
    const QStringList three{"SUB1 -> RCH1", "RCH1 -> CP1", "SUB2 -> CP1", "SUB3 -> CP1",
                            "CP1 -> DAM1"};
    QCOMPARE(LinkTips(n->scene()), three);
    QCOMPARE(n->Status->text(), QStringLiteral("6 stations, 5 links."));
    // Undo takes both steps back.
    trigger("mUndo");
    // One undo removed SUB3 and restored the HC card, taking the links from five to four; the
    // rename is still in place until the second.
    QCOMPARE(LinkTips(n->scene()).size(), 4);
    trigger("mUndo");
    QCOMPARE(LinkTips(n->scene()), before);
    // The file changed outside and read again.
    QByteArray bytes = ReadBytes(path("CREEK.DAT"));
    // The edits above were never saved, so the file still holds the original names and only RCH1
    // differs after the reload.
    bytes.replace("KK  RCH1", "KK  RCH9");
    QFile f(path("CREEK.DAT"));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    QCOMPARE(int(w->reloadDeck(path("CREEK.DAT"))), int(Brimwell::LoadStatus::Loaded));
    QCOMPARE(LinkTips(n->scene()).first(), QStringLiteral("SUB1 -> RCH9"));
    // Closed, it catches up with the edits made meanwhile when it is opened again.
    n->close();
    // The reference d is used across the reload, so the window must load into the same Deck object
    // and not replace it.
    QVERIFY(d.replaceLine(int(d.lines().indexOf("KK  SUB1")), "KK  TOP1"));
    // The same pointer comes back: closing only hides the window, and the menu shows it again.
    QCOMPARE(openNetwork(), n);
    QCOMPARE(LinkTips(n->scene()).first(), QStringLiteral("TOP1 -> RCH9"));
}

void TestNetworkWindow::valueEditKeepsItems() {
    openCreek();
    Network* n = openNetwork();
    QVERIFY(n);
    // Copies of the pointer lists, not references to them, so that the comparisons below can tell
    // kept items from newly made ones.
    const std::vector<NodeItem*> nodes = n->scene()->nodes();
    const std::vector<LinkItem*> links = n->scene()->links();
    const int ba = int(w->deck().lines().indexOf("BA  2.35"));
    QVERIFY(w->deck().replaceLine(ba, "BA  2.50"));
    // The same items: nothing was drawn anew, and the builder read the one line.
    QVERIFY(n->scene()->nodes() == nodes);
    QVERIFY(n->scene()->links() == links);
    // One changed line must cost one line read, however long the deck is.
    QCOMPARE(n->live().lastRead(), 1);
    // A line inserted above every station moves their KK lines, still with the same items.
    QVERIFY(w->deck().insertLine(1, "* A NOTE"));
    QVERIFY(n->scene()->nodes() == nodes);
    const NodeItem* sub1 = NodeNamed(n->scene(), "SUB1");
    QCOMPARE(w->deck().line(sub1->line()), QStringLiteral("KK  SUB1"));
    QVERIFY2(sub1->toolTip().contains("KK on line 9"), qPrintable(sub1->toolTip()));
    // A new name that fits its column is written in place.
    QVERIFY(w->deck().replaceLine(sub1->line(), "KK  TOP"));
    QVERIFY(n->scene()->nodes() == nodes);
    QCOMPARE(sub1->nameItem()->text(), QStringLiteral("TOP"));
    QCOMPARE(LinkTips(n->scene()).first(), QStringLiteral("TOP -> RCH1"));
    QVERIFY(sub1->toolTip().startsWith("TOP: runoff\n"));
    // The shorter name has to be centred again under its symbol; text changed without moving the
    // item would sit off to the left.
    QCOMPARE(sub1->nameItem()->sceneBoundingRect().center().x(), sub1->scenePos().x());
}

void TestNetworkWindow::checkerMarks() {
    openCreek();
    Network* n = openNetwork();
    QVERIFY(n);
    for (const NodeItem* node : n->scene()->nodes()) QVERIFY(!node->mark());
    // A letter O for a zero in the reach's X.
    const int rm = int(w->deck().lines().indexOf("RM     3    0.75    0.20"));
    QVERIFY(w->deck().replaceLine(rm, "RM     3    0.75    0.2O"));
    const NodeItem* rch1 = NodeNamed(n->scene(), "RCH1");
    QCOMPARE(rch1->mark(), std::optional(Check::Severity::Error));
    // The fields on the RM card are 3, 0.75 and 0.2O, so the bad one is the third.
    QVERIFY2(rch1->toolTip().contains("'0.2O' in field 3"), qPrintable(rch1->toolTip()));
    // The mark belongs to the station whose group holds the faulty card and does not spread to its
    // upstream neighbour.
    QCOMPARE(NodeNamed(n->scene(), "SUB1")->mark(), std::nullopt);
    QVERIFY(w->deck().replaceLine(rm, "RM     3    0.75    0.20"));
    // rch1 is still usable after two edits because a change of value keeps the items, as
    // valueEditKeepsItems checks.
    QCOMPARE(rch1->mark(), std::nullopt);
}

void TestNetworkWindow::peaksAfterRun() {
    openCreek();
    Network* n = openNetwork();
    QVERIFY(n);
    for (const NodeItem* node : n->scene()->nodes()) QVERIFY(node->peakItem()->text().isEmpty());
    // The results are read right after the click with no waiting, so the run has to be complete
    // when the click returns.
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("RunHEC1")), Qt::LeftButton);
    RunResults* r = w->runResultsIfLoaded();
    QVERIFY(r && r->output().summary);
    // Looks a station up by name in the current summary. The pointer goes into the summary's own
    // rows, so it must not be kept over another run.
    const auto peakOf = [&](const QString& station) -> const SummaryRow* {
        for (const SummaryRow& row : r->output().summary->rows)
            if (row.station == station) return &row;
        return nullptr;
    };
    for (const NodeItem* node : n->scene()->nodes()) {
        const SummaryRow* row = peakOf(node->name());
        // Peak flow and time are both optional, so they are checked here before being dereferenced
        // below.
        QVERIFY2(row && row->peakFlow && row->peakTime, qPrintable(node->name()));
        const QString text = node->peakItem()->text();
        // The whole text is compared, so a first run must show no line about a change.
        QCOMPARE(text, QStringLiteral("%1 cfs at %2 h")
                           .arg(QString::number(*row->peakFlow), QString::number(*row->peakTime)));
        QVERIFY(node->toolTip().contains("Last run:\nOperation: "));
    }
    // More rain on the lower subbasin, run again: the change since the first run.
    const int pb = int(w->deck().lines().indexOf("KK  SUB2")) + 3;
    // Guards the offset of three lines from SUB2's KK: if the sample changes, the test stops here
    // instead of overwriting another card.
    QCOMPARE(w->deck().line(pb), QStringLiteral("PB  4.20"));
    QVERIFY(w->deck().replaceLine(pb, "PB  5.60"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("RunHEC1")), Qt::LeftButton);
    const QStringList sub2 = NodeNamed(n->scene(), "SUB2")->peakItem()->text().split(u'\n');
    QCOMPARE(sub2.size(), 2);
    QVERIFY2(sub2[1].startsWith("change +") && sub2[1].contains(" cfs"), qPrintable(sub2[1]));
    // Only SUB2 got more rain, so SUB1 shows a change of zero, not a missing line. value(1) gives
    // an empty string if there is no second line, which fails the comparison without reading out
    // of range.
    QCOMPARE(NodeNamed(n->scene(), "SUB1")->peakItem()->text().split(u'\n').value(1),
             QStringLiteral("change 0 cfs, 0 h"));
    QVERIFY(NodeNamed(n->scene(), "SUB2")->toolTip().contains("Change in peak flow (cfs): +"));
}

void TestNetworkWindow::zoomAndFit() {
    WriteDeck(path("GROUPED.DAT"), GroupedDeck(10));
    w->openDeck(path("GROUPED.DAT"));
    Network* n = openNetwork();
    QVERIFY(n);
    NetworkView* v = n->View;
    // True when the whole scene rectangle falls within the viewport, with one pixel of slack on
    // each side for rounding to whole pixels.
    const auto whole = [&] {
        const QRect seen = v->mapFromScene(n->scene()->sceneRect()).boundingRect();
        return v->viewport()->rect().adjusted(-1, -1, 1, 1).contains(seen);
    };
    QVERIFY(whole());
    const qreal fitted = v->transform().m11();
    const QPoint middle = v->viewport()->rect().center();
    // An angle delta of 240 is two notches of an ordinary wheel, at 120 each. Together they must
    // enlarge the picture by more than 1.3 times.
    QWheelEvent up(middle, v->viewport()->mapToGlobal(middle), {}, QPoint(0, 240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the new scale can be read at once.
    QApplication::sendEvent(v->viewport(), &up);
    QVERIFY(fitted < 1);  // the picture is larger than the window
    QVERIFY(v->transform().m11() > fitted * 1.3);
    QVERIFY(!whole());
    QTest::mouseClick(n->Fit, Qt::LeftButton);
    // Fit must return to the scale the window opened with, whatever zoom came before.
    QCOMPARE(v->transform().m11(), fitted);
    QVERIFY(whole());
}

void TestNetworkWindow::exports() {
    openCreek();
    Network* n = openNetwork();
    QVERIFY(n);
    // The prompt's answers are used up in the order of the clicks below; the empty one stands for
    // a cancelled dialog.
    tp->prompt.files = {path("out.png"), path("out.svg"), path("out.dot"), std::nullopt};
    QTest::mouseClick(n->ExportPng, Qt::LeftButton);
    QTest::mouseClick(n->ExportSvg, Qt::LeftButton);
    QTest::mouseClick(n->ExportDot, Qt::LeftButton);
    QTest::mouseClick(n->ExportPng, Qt::LeftButton);  // cancelled: nothing written
    QCOMPARE(tp->prompt.dialogs.size(), 4);
    QCOMPARE(tp->prompt.dialogs[0].proposed, path("CREEK-network.png"));
    QCOMPARE(tp->prompt.dialogs[2].proposed, path("CREEK-network.dot"));
    const QImage png(path("out.png"));
    // The image has one pixel for each scene unit and is not limited to what the window shows.
    QCOMPARE(png.size(), n->scene()->sceneRect().size().toSize());
    // The picture is not blank: the reservoir's fill is in it.
    bool blue = false;
    // Both loops stop at the first match. The comparison is exact, so this needs at least one
    // pixel of pure fill, not blended with an outline or text.
    for (int y = 0; y < png.height() && !blue; ++y)
        for (int x = 0; x < png.width() && !blue; ++x)
            blue = png.pixelColor(x, y) == QColor(120, 170, 230);
    QVERIFY(blue);
    const QByteArray svg = ReadBytes(path("out.svg"));
    // Finding the name between tags shows that the SVG holds its labels as text and not as drawn
    // outlines.
    QVERIFY(svg.contains("<svg") && svg.contains(">RES1<"));
    // The exported file must match what NetworkDot gives for the live network, byte for byte in
    // UTF-8.
    QCOMPARE(ReadBytes(path("out.dot")), Net::NetworkDot(n->live().network()).toUtf8());
    QVERIFY(ReadBytes(path("out.dot")).contains("\"CP1\" -> \"RES1\";"));
}

void TestNetworkWindow::nothingOverlaps_data() {
    QTest::addColumn<QString>("deck");
    QTest::addColumn<bool>("run");
    QTest::newRow("CREEK") << "CREEK" << false;
    QTest::newRow("CREEK with peaks") << "CREEK" << true;
    QTest::newRow("40 stations") << "GROUPED" << false;
    QTest::newRow("40 stations with peaks") << "GROUPED" << true;
    QTest::newRow("diversion") << "diversion" << false;
}

void TestNetworkWindow::nothingOverlaps() {
    QFETCH(QString, deck);
    QFETCH(bool, run);
    if (deck == u"CREEK") {
        openCreek();
    } else if (deck == u"GROUPED") {
        // Ten groups make the 40 stations of the row's name, four in each.
        WriteDeck(path("GROUPED.DAT"), GroupedDeck(10));
        w->openDeck(path("GROUPED.DAT"));
    } else {
        QVERIFY(QFile::copy(HeldOutPath("diversion.dat"), path("DIV.DAT")));
        w->openDeck(path("DIV.DAT"));
    }
    Network* n = openNetwork();
    QVERIFY(n);
    if (run) {
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("RunHEC1")), Qt::LeftButton);
        // Makes sure the rows with peaks really have them; otherwise they would repeat the rows
        // without a run and still pass.
        QVERIFY(!n->scene()->nodes().front()->peakItem()->text().isEmpty());
    }
    const std::vector<NodeItem*>& nodes = n->scene()->nodes();
    // Keeps the loops below from passing on an empty or nearly empty scene.
    QVERIFY(nodes.size() >= 5);
    // Each pair is compared once: 10 pairs for five stations, 780 for forty. Rectangles that
    // merely share an edge do not count as intersecting.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t j = i + 1; j < nodes.size(); ++j)
            QVERIFY2(!Footprint(nodes[i]).intersects(Footprint(nodes[j])),
                     qPrintable(nodes[i]->name() + u' ' + nodes[j]->name()));
    // A link touches no station but its own two, nor any station's texts.
    const Net::Network& net = n->scene()->network();
    for (const LinkItem* l : n->scene()->links()) {
        // link() is an index into the network's links, whose from and to are in turn compared with
        // the stations' own numbers.
        const Net::Link& link = net.links[std::size_t(l->link())];
        for (const NodeItem* node : nodes) {
            // A link has to reach the symbols at its two ends, so those two are excused from the
            // collision check, but not from the check on texts.
            const bool own = node->station() == link.from || node->station() == link.to;
            QPainterPath texts;
            texts.addRect(node->nameItem()->sceneBoundingRect());
            if (!node->peakItem()->text().isEmpty())
                texts.addRect(node->peakItem()->sceneBoundingRect());
            // The link's shape is in its own coordinates and the texts are in the scene's, so the
            // shape is mapped before the two are compared.
            QVERIFY2(!l->mapToScene(l->shape()).intersects(texts),
                     qPrintable(l->toolTip() + u' ' + node->name()));
            // collidesWithItem goes by the items' shapes by default, so a link may pass through
            // the corner of a station's bounding rectangle without touching its symbol.
            if (!own)
                QVERIFY2(!l->collidesWithItem(node),
                         qPrintable(l->toolTip() + u' ' + node->name()));
        }
    }
}

// These tests show windows and click in them, so they need the full application object, unlike
// those of the command.
QTEST_MAIN(TestNetworkWindow)
#include "tst_networkwindow.moc"
