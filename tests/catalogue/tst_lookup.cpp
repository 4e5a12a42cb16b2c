// GetVar and GetDes on the catalogue: first match, exact tags, the end entry on a miss,
// and the empty and cut-off catalogues.

#include <QtTest>

#include "core/catalogue/Catalogue.h"

namespace {

// The name line starts right at "--", as the reader does not need the card letters before it. The
// line end after the body is added here, so bodies are passed without one.
QByteArray Block(const QByteArray& tag, const QByteArray& name, const QByteArray& body) {
    return "#TAG " + tag + "\r\n--" + name + "\r\n\r\n" + body + "\r\n-----\r\n";
}

// Index: 0 ID.00, 1 KK.00, 2 BA.01, 3 BA.02, 4 KK.00 (again), 5 LONG.00, 6 "TR.00 ", 7 EOF
QByteArray Deck() {
    // The rows of lookups_data rely on these positions, so a new block belongs at the end, and
    // even there the end entry moves on from 7. KK.00 is repeated to show which one wins, and
    // LONG.00 is long enough to be split as 1000 + 1500.
    return Block("ID.00", "Title", "Title card") + Block("KK.00", "Station", "first KK") +
           Block("BA.01", "TAREA", "area\r\n  in square miles") + Block("BA.02", "SNAP", "snap") +
           Block("KK.00", "Again", "second KK") + Block("LONG.00", "Long", QByteArray(2500, 'L')) +
           Block("TR.00 ", "Blank", "trailing blank");
}

}  // namespace

class TestLookup : public QObject {
    Q_OBJECT
  private slots:
    void lookups_data();
    void lookups();
    // Shares the rows of lookups, so that the const calls are held to the very answers expected
    // from GetVar and GetDes.
    void constLookupsAgree_data() { lookups_data(); }
    void constLookupsAgree();
    void emptyCatalogueFindsNothing();
    void cutOffCatalogueSelectsItsLastEntry();
    void setCurrentKeepsToTheEntries();
};

void TestLookup::lookups_data() {
    QTest::addColumn<QStringList>("tags");  // GetVar in this order, then one GetDes
    QTest::addColumn<QString>("name");      // what the last GetVar returned
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("description");

    QTest::newRow("first match wins") << QStringList{"KK.00"} << "Station" << 1 << "first KK";
    // A miss hands back the tag that was asked for, unchanged, which is how a caller of GetVar can
    // tell it from a hit.
    QTest::newRow("letter case counts") << QStringList{"kk.00"} << "kk.00" << 7 << "";
    QTest::newRow("miss selects the end entry") << QStringList{"ZZ.00"} << "ZZ.00" << 7 << "";
    QTest::newRow("blank in the stored tag counts") << QStringList{"TR.00"} << "TR.00" << 7 << "";
    QTest::newRow("blank matched exactly")
        << QStringList{"TR.00 "} << "Blank" << 6 << "trailing blank";
    QTest::newRow("description joined with CR LF")
        << QStringList{"BA.01"} << "TAREA" << 2 << "area\r\n  in square miles";
    QTest::newRow("split description comes back whole")
        << QStringList{"LONG.00"} << "Long" << 5 << QString(2500, u'L');
    QTest::newRow("GetDes describes the last GetVar")
        << QStringList{"BA.01", "BA.02"} << "SNAP" << 3 << "snap";
    // The miss has to move the current entry away from BA.01; otherwise GetDes would go on giving
    // the description of the earlier hit.
    QTest::newRow("a miss after a hit leaves nothing described")
        << QStringList{"BA.01", "XX.03"} << "XX.03" << 7 << "";
    // This is a hit: the name that comes back is the end entry's empty one, not the tag.
    QTest::newRow("the end entry is found by its tag") << QStringList{"EOF"} << "" << 7 << "";
    // No entry has an empty tag, so this is a miss, and the empty string that comes back is the
    // tag itself.
    QTest::newRow("empty tag") << QStringList{""} << "" << 7 << "";
}

void TestLookup::lookups() {
    QFETCH(QStringList, tags);
    QFETCH(QString, name);
    QFETCH(int, current);
    QFETCH(QString, description);
    Catalogue c = Catalogue::ReadBytes(Deck());
    QCOMPARE(c.count(), 8);
    QString got;
    // Just the last answer is kept. The earlier calls matter for the current entry they leave
    // behind, which the next one must replace.
    for (const QString& t : tags) got = c.GetVar(t);
    QCOMPARE(got, name);
    QCOMPARE(c.current(), current);
    QCOMPARE(c.GetDes(0), description);
}

// lookup and find answer what GetVar and GetDes would, and leave the current entry alone.
void TestLookup::constLookupsAgree() {
    QFETCH(QStringList, tags);
    QFETCH(QString, name);
    QFETCH(int, current);
    QFETCH(QString, description);
    Catalogue c = Catalogue::ReadBytes(Deck());
    // The last tag is held back for the const calls. In the row BA.01, BA.02 the current entry is
    // 2 at this point and must stay 2, while lookup answers 3.
    for (const QString& t : tags.mid(0, tags.size() - 1)) c.GetVar(t);
    const int before = c.current();
    const Catalogue::Lookup l = std::as_const(c).lookup(tags.last());
    QCOMPARE(c.current(), before);
    QCOMPARE(l.name, name);
    QCOMPARE(l.index, current);
    QCOMPARE(l.description, description);
    const CatalogueEntry* e = std::as_const(c).find(tags.last());
    QCOMPARE(c.current(), before);
    // A miss gives the tag back as the name, and no entry in the deck is named like its own tag,
    // so a differing name means a hit. The empty tag comes back as itself and rightly counts as a
    // miss.
    QCOMPARE(e != nullptr, l.name != tags.last() || tags.last() == "EOF");
    if (e) {
        // Compares addresses: find must point at the entry inside the catalogue, not at a copy.
        QCOMPARE(e, &c.at(l.index));
        QCOMPARE(c.indexOf(tags.last()), l.index);
    } else {
        // On a miss find and indexOf say so plainly, with null and -1, whereas lookup falls back
        // on the end entry, 7.
        QCOMPARE(c.indexOf(tags.last()), -1);
    }
}

// With no entries there is nothing to fall back on, so a miss leaves the index at -1. With the end
// entry alone it selects 0. The caller sees the same name and empty description either way.
void TestLookup::emptyCatalogueFindsNothing() {
    Catalogue empty;  // the help-page file was missing
    QCOMPARE(empty.find("KK.00"), nullptr);
    QCOMPARE(empty.lookup("KK.00").index, -1);
    QCOMPARE(empty.lookup("KK.00").description, QString());
    QCOMPARE(empty.GetVar("KK.00"), QStringLiteral("KK.00"));
    QCOMPARE(empty.current(), -1);
    QCOMPARE(empty.GetDes(0), QString());

    Catalogue onlyEnd = Catalogue::ReadBytes("notes without blocks\r\n");
    QCOMPARE(onlyEnd.count(), 1);
    QCOMPARE(onlyEnd.GetVar("KK.00"), QStringLiteral("KK.00"));
    QCOMPARE(onlyEnd.current(), 0);
    QCOMPARE(onlyEnd.GetDes(0), QString());
}

// There is no end entry here, so a miss selects the cut-off BA.00 at index 1. It still describes
// nothing, because "half" was dropped when the file ended inside the block.
void TestLookup::cutOffCatalogueSelectsItsLastEntry() {
    Catalogue c = Catalogue::ReadBytes(Block("KK.00", "Station", "text") +
                                       "#TAG BA.00\r\n--Basin\r\n\r\nhalf");
    QCOMPARE(c.count(), 2);
    QCOMPARE(c.GetVar("KK.00"), QStringLiteral("Station"));
    QCOMPARE(c.GetDes(0), QStringLiteral("text"));
    QCOMPARE(c.GetVar("ZZ.00"), QStringLiteral("ZZ.00"));
    QCOMPARE(c.current(), 1);
    QCOMPARE(c.GetDes(0), QString());
    // The cut-off entry itself is found, with its name and no description.
    QCOMPARE(c.GetVar("BA.00"), QStringLiteral("Basin"));
    QCOMPARE(c.GetDes(0), QString());
}

void TestLookup::setCurrentKeepsToTheEntries() {
    Catalogue c = Catalogue::ReadBytes(Deck());
    c.setCurrent(3);
    QCOMPARE(c.GetDes(0), QStringLiteral("snap"));
    // The deck has entries 0 to 7, so 8 is the first index past them. Out of range means no
    // current entry; the index is not moved to the nearest valid one.
    c.setCurrent(8);
    QCOMPARE(c.current(), -1);
    QCOMPARE(c.GetDes(0), QString());
    c.setCurrent(-5);
    QCOMPARE(c.current(), -1);
}

QTEST_GUILESS_MAIN(TestLookup)
#include "tst_lookup.moc"
