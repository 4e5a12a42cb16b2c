// Save and Save As of a Deck, without a window: the file written, the backups, the deck's name
// and flag afterwards, and a failure that leaves the deck as it was.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"
#include "core/document/Deck.h"
#include "core/document/DeckSave.h"

class TestDeckSave : public QObject {
    Q_OBJECT
  private slots:
    void save_data();
    void save();
    void failureLeavesTheDeck_data();
    void failureLeavesTheDeck();
};

void TestDeckSave::save_data() {
    QTest::addColumn<bool>("as");          // Save As, else Save
    QTest::addColumn<QString>("name");     // the deck's name (Save) or the name given (Save As)
    QTest::addColumn<QStringList>("old");  // files there before, each holding "old NAME"
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("backups");  // NAME.bak files afterwards, from "old NAME"
    QTest::addColumn<QString>("deckName");     // the deck's name afterwards

    QTest::newRow("save") << false << "a.dat" << QStringList{"a.dat"} << "a.dat" << QStringList{"a"}
                          << "a.dat";
    QTest::newRow("save, blanks: both names backed up, the deck renamed")
        << false << "a b.dat" << QStringList{"a b.dat", "a_b.dat"} << "a_b.dat"
        << QStringList{"a b", "a_b"} << "a_b.dat";
    QTest::newRow("save of a new file makes no backup")
        << false << "new.dat" << QStringList{} << "new.dat" << QStringList{} << "new.dat";
    QTest::newRow("save as: both names backed up, the deck keeps its name")
        << true << "c d.dat" << QStringList{"c d.dat", "c_d.dat"} << "c_d.dat"
        << QStringList{"c d", "c_d"} << "deck.dat";
}

void TestDeckSave::save() {
    QFETCH(bool, as);
    QFETCH(QString, name);
    QFETCH(QStringList, old);
    QFETCH(QString, target);
    QFETCH(QStringList, backups);
    QFETCH(QString, deckName);
    QTemporaryDir tmp;
    const auto at = [&](const QString& n) { return tmp.filePath(n); };
    for (const QString& o : old) WriteBytes(at(o), "old " + o.toLatin1() + "\r\n");
    Deck d;
    d.setLines({"ID  NEW", "ZZ"});
    d.setFileName(as ? at("deck.dat") : at(name));
    d.setChanged(true);

    const DeckSave::Outcome o = as ? DeckSave::SaveAs(d, at(name)) : DeckSave::Save(d);
    QVERIFY(o.ok);
    QCOMPARE(o.target, at(target));
    QCOMPARE(ReadBytes(at(target)), QByteArray("ID  NEW\r\nZZ\r\n"));
    for (const QString& b : backups) {
        const QString from = old.filter(b + ".").value(0);
        QCOMPARE(ReadBytes(at(b + ".bak")), "old " + from.toLatin1() + "\r\n");
    }
    QCOMPARE(QDir(tmp.path()).entryList({"*.bak"}).size(), backups.size());
    QCOMPARE(d.fileName(), at(deckName));
    QVERIFY(!d.isChanged());
}

void TestDeckSave::failureLeavesTheDeck_data() {
    QTest::addColumn<bool>("as");
    QTest::newRow("save") << false;
    QTest::newRow("save as") << true;
}

void TestDeckSave::failureLeavesTheDeck() {
    QFETCH(bool, as);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("x.dat");  // a folder where the file would go
    QVERIFY(QDir().mkdir(folder));
    Deck d;
    d.setLines({"ID"});
    d.setFileName(as ? tmp.filePath("deck.dat") : folder);
    d.setChanged(true);
    const DeckSave::Outcome o = as ? DeckSave::SaveAs(d, folder) : DeckSave::Save(d);
    QVERIFY(!o.ok);
    QVERIFY2(o.message.startsWith("The file " + folder + " could not be saved:\n"),
             qPrintable(o.message));
    QVERIFY(d.isChanged());
    QCOMPARE(d.fileName(), as ? tmp.filePath("deck.dat") : folder);
    QVERIFY(QFileInfo(folder).isDir());
}

QTEST_GUILESS_MAIN(TestDeckSave)
#include "tst_decksave.moc"
