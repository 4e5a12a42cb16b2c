// `brimwell --network DECK` as a report script runs it: no display, DOT or a text tree on
// standard output, gaps on standard error, and the exit status.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "HeldOutDecks.h"

namespace {

// The defaults stand for a run that did not end normally. No test expects a status of -1, so a
// crash or a timeout fails the status comparison instead of passing as empty output.
struct Ran {
    int status = -1;
    QString out, err;
};

// The program with no display of any kind in its environment.
Ran Run(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a platform plugin chosen for the test run would otherwise reach
    // the child and hide a need for a display.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BRIMWELL_EXE), args);
    // A program that fails to start, runs past 30 seconds or crashes ends here with the default
    // Ran. The exit code means something only after a normal exit, so that is checked before it is
    // read.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The edges of a DOT text: "A -> B", "A => B" for a dashed one.
QStringList DotEdges(const QString& dot) {
    // The anchors and the closing semicolon make the pattern take a whole line, so a node line,
    // which has a label in brackets after its name, does not match. The third group is empty for a
    // plain edge.
    static const QRegularExpression edge(
        QStringLiteral("^\\s*\"([^\"]*)\" -> \"([^\"]*)\"( \\[style=dashed\\])?;$"),
        QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = edge.globalMatch(dot); it.hasNext();) {
        const auto m = it.next();
        // For example, "A" -> "B" [style=dashed]; becomes A => B, and the same line without the
        // style becomes A -> B.
        out << m.captured(1) +
                   (m.captured(3).isEmpty() ? QStringLiteral(" -> ") : QStringLiteral(" => ")) +
                   m.captured(2);
    }
    return out;
}

// "NAME:kind" of every node, in the order printed.
QStringList DotKinds(const QString& dot) {
    // Matches only when kind and line follow the label in this order, so a change in the
    // attributes' order empties the list and fails the comparison in heldOut.
    static const QRegularExpression node(
        QStringLiteral("^\\s*\"([^\"]*)\" \\[label=\"[^\"]*\", kind=(\\w+), line=(\\d+)"),
        QRegularExpression::MultilineOption);
    QStringList out;
    for (auto it = node.globalMatch(dot); it.hasNext();) {
        const auto m = it.next();
        out << m.captured(1) + u':' + m.captured(2);
    }
    return out;
}

}  // namespace

class TestNetworkCommand : public QObject {
    Q_OBJECT
  private slots:
    void heldOut_data() { HeldOutRows(); }
    void heldOut();
    void textTree();
    void encoding_data();
    void encoding();
    void refused_data();
    void refused();
};

void TestNetworkCommand::heldOut() {
    QFETCH(int, row);
    const HeldOutDeck& deck = HeldOutDecks()[row];
    const Ran r = Run({QStringLiteral("--network"), HeldOutPath(deck.file)});
    // Gaps change the exit status to 1 but do not hold back the graph: the checks below still
    // expect the full DOT text on standard output.
    QCOMPARE(r.status, deck.gaps ? 1 : 0);
    QVERIFY2(r.out.startsWith("digraph network {\n") && r.out.endsWith("}\n"), qPrintable(r.out));
    // List comparison takes order into account, so the order in which edges and nodes are printed
    // is tested as well as their content.
    QCOMPARE(DotEdges(r.out), deck.links);
    QCOMPARE(DotKinds(r.out), deck.kinds);
    // Each gap once on standard error, as a compiler names a line.
    QCOMPARE(r.err.count(QStringLiteral(": error: ")), deck.gaps);
    if (deck.gaps)
        QVERIFY2(r.err.startsWith(HeldOutPath(deck.file) + QStringLiteral(":15: error: HC at")),
                 qPrintable(r.err));
}

void TestNetworkCommand::textTree() {
    const Ran r = Run({QStringLiteral("--network"), HeldOutPath("reservoir.dat"),
                       QStringLiteral("--network-format"), QStringLiteral("text")});
    QCOMPARE(r.status, 0);
    // The tree starts at the outlet and goes upstream, two more spaces for each step, so J1 stands
    // under the reservoir it drains into.
    QCOMPARE(r.out, QStringLiteral("DAM (reservoir, line 16)\n"
                                   "  J1 (combining, line 14)\n"
                                   "    S1 (runoff, line 4)\n"
                                   "    S2 (runoff, line 9)\n"));
    QCOMPARE(r.err, QString());
}

// Two stations named 東京 and 大阪 in Shift_JIS, the first routed into the second.
const QByteArray kShiftJisDeck =
    "ID  TWO CITIES\nIT    15 01JAN99    1200     300\n"
    "KK\x93\x8c\x8b\x9e\nBA  1.0\nPB  2.0\nIN    60\n"
    "PC 0.0  0.5  1.0\nLS     0    75\nUD  1.0\n"
    "KK\x91\xe5\x8d\xe3\nRM     1    0.75    0.20\nZZ\n";

// Both rows read the same bytes. The bytes of 東京 are 93 8C 8B 9E, all control characters in
// Latin-1, hence four question marks; in 大阪, 91 E5 8D E3, the second and fourth are printable
// letters.
void TestNetworkCommand::encoding_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("tree");
    QTest::newRow("Shift_JIS") << QStringList{"--encoding", "Shift_JIS"}
                               << u"大阪 (routing, line 10)\n  東京 (runoff, line 3)\n"_qs;
    // Latin-1 takes the lead bytes for control characters, shown as '?'.
    QTest::newRow("Latin-1 by default")
        << QStringList{} << u"?\u00e5?\u00e3 (routing, line 10)\n  ???? (runoff, line 3)\n"_qs;
}

void TestNetworkCommand::encoding() {
    QFETCH(QStringList, options);
    QFETCH(QString, tree);
    QTemporaryDir dir;
    const QString deck = dir.filePath(QStringLiteral("CITIES.DAT"));
    QFile f(deck);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kShiftJisDeck) == kShiftJisDeck.size());
    // Closing flushes the buffered bytes, so the child process reads the complete deck.
    f.close();
    const Ran r = Run(QStringList{"--network", deck, "--network-format", "text"} + options);
    // Standard error is compared before the status, so a failure shows the program's own message
    // and not just a number.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, tree);
}

void TestNetworkCommand::refused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    const QString deck = HeldOutPath("chain.dat");
    QTest::newRow("no such deck") << QStringList{"--network", deck + ".gone"} << "cannot read";
    QTest::newRow("a folder") << QStringList{"--network", QStringLiteral(BRIMWELL_NETWORK_DECKS)}
                              << "cannot read";
    QTest::newRow("two decks") << QStringList{"--network", deck, deck} << "one deck";
    QTest::newRow("no deck") << QStringList{"--network"} << "one deck";
    QTest::newRow("bad format") << QStringList{"--network", deck, "--network-format", "svg"}
                                << "dot or text";
    QTest::newRow("format alone") << QStringList{"--network-format", "text", deck}
                                  << "goes with --network";
    QTest::newRow("unknown code page") << QStringList{"--network", deck, "--encoding", "nope"}
                                       << "no code page is called \"nope\"";
}

void TestNetworkCommand::refused() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const Ran r = Run(args);
    // Status 2 sets a refused command line or unreadable deck apart from status 1, which a deck
    // with gaps gives along with its graph.
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
}

// The test itself needs no display either: this main creates a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestNetworkCommand)
#include "tst_networkcommand.moc"
