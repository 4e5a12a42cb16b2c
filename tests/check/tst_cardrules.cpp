// The card field table: the shipped one covers the shipped catalogue, and a table with a
// mistake is refused with the line that holds it.

#include <QTemporaryDir>
#include <QtTest>

#include "CheckSupport.h"
#include "core/catalogue/Catalogue.h"

using Check::CardRules;
using Check::FieldKind;

// Exercises CardRules through its two ways in: Build, given a catalogue and the table's bytes in
// memory, and Load, given a folder that holds both files. Each returns an optional and, when that
// is empty, leaves the reason in the error string, so the refusal tests read both. The tests on
// made-up input keep the table to a few lines, which makes the expected line numbers easy to
// count. The slots share no state and can run in any order; a _data slot supplies the rows for the
// slot of the same name.
class TestCardRules : public QObject {
    Q_OBJECT
  private slots:
    void shippedTableCoversTheCatalogue();
    void tableWords();
    void fieldNames_data();
    void fieldNames();
    void malformedTable_data();
    void malformedTable();
    void missingFiles();
};

namespace {

// There is no QQ card here, so the tests below can use QQ for a table line whose card the
// catalogue lacks.
Catalogue SmallCatalogue() {
    Catalogue c;
    c.append({"RS.00", "RS--Storage routing", "", ""});
    c.append({"RS.02", "ITYP", "", ""});
    c.append({"PR.00", "PR--Gages", "", ""});
    c.append({"HC.00", "HC--Combine", "", ""});
    return c;
}

}  // namespace

void TestCardRules::shippedTableCoversTheCatalogue() {
    const CardRules& rules = ShippedRules();
    // A floor and not the exact number, so that cards can be added to the shipped files without
    // touching the test.
    QVERIFY(rules.count() > 60);
    QVERIFY2(rules.unknownInTable().isEmpty(), qPrintable(rules.unknownInTable().join(u' ')));
    // Together with the check above, this ties the files both ways: no table line without a
    // catalogue card, and no catalogue card without a table line.
    for (int i = 0; i < rules.count(); ++i) QVERIFY2(rules.card(i).listed, rules.card(i).id);
    const int rs = rules.find('R', 'S');
    QVERIFY(rs >= 0);
    // Fields count from 1 on a card but from 0 in the arrays, so index 1 is field 2, ITYP.
    QCOMPARE(rules.card(rs).kinds[1], FieldKind::Words);
    QCOMPARE(rules.card(rs).words[1], (QStringList{"STOR", "FLOW", "ELEV"}));
    QCOMPARE(rules.card(rs).fieldNames[1], QStringLiteral("ITYP"));
    QVERIFY(rules.card(rs).roles & Check::RoleRoutes);
    // The lookup is case-sensitive and answers -1 for an ID it does not hold; callers must test
    // for that before calling card().
    QCOMPARE(rules.find('r', 's'), -1);
    QCOMPARE(rules.find('X', 'X'), -1);
}

void TestCardRules::tableWords() {
    QString error;
    // One table mixes a comment, a blank line, a CR LF ending and a doubled space, so a parser
    // that trips on any of them fails here.
    const std::optional<CardRules> rules =
        CardRules::Build(SmallCatalogue(),
                         "# a comment\n\nRS station routes 2:STOR/FLOW\r\nPR  station 1-10:text\n"
                         "HC station combines\nQQ job\n",
                         &error);
    QVERIFY2(rules, qPrintable(error));
    const Check::CardInfo& rs = rules->card(rules->find('R', 'S'));
    // Compared whole, not bit by bit, so a stray extra role fails too.
    QCOMPARE(rs.roles, std::uint8_t(Check::RoleStation | Check::RoleRoutes));
    // The RS line says nothing of field 1: a field the table leaves out is a Number.
    QCOMPARE(rs.kinds[0], FieldKind::Number);
    QCOMPARE(rs.kinds[1], FieldKind::Words);
    QCOMPARE(rs.words[1], (QStringList{"STOR", "FLOW"}));
    const Check::CardInfo& pr = rules->card(rules->find('P', 'R'));
    // The range 1-10 includes both ends, which are indices 0 to 9.
    for (int f = 0; f < 10; ++f) QCOMPARE(pr.kinds[std::size_t(f)], FieldKind::Text);
    QVERIFY(rules->card(rules->find('H', 'C')).listed);
    // A card missing from the catalogue does not make Build fail; its ID is kept for the caller to
    // report.
    QCOMPARE(rules->unknownInTable(), QStringList{"QQ"});
}

void TestCardRules::fieldNames_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("field");  // 1-10 on RS
    QTest::addColumn<QString>("name");
    QTest::newRow("trimmed") << "RS.02" << 2 << "ITYP";
    QTest::newRow("before its card's entry") << "RS.01" << 1 << "NSTPS";
    QTest::newRow("the first of a tag") << "RS.03" << 3 << "RSVRIC";
    QTest::newRow("field 10") << "RS.10" << 10 << "LAST";
    // Field 0 means that there is no array slot to look at; the row then rests on the search for
    // WRONG alone.
    QTest::newRow("field 11 is none") << "RS.11" << 0 << "";
    QTest::newRow("one digit is none") << "RS.4" << 4 << "";
    QTest::newRow("no point is none") << "RS:05" << 5 << "";
    QTest::newRow("lower case is another card") << "rs.06" << 6 << "";
    QTest::newRow("a longer tag is none") << "RS.07X" << 7 << "";
}

// Each row's tag is in the catalogue below; field names a field of RS it must (or, with an
// empty name, must not) name.
void TestCardRules::fieldNames() {
    QFETCH(QString, tag);
    QFETCH(int, field);
    QFETCH(QString, name);
    Catalogue c;
    c.append({"RS.01", "NSTPS", "", ""});
    c.append({"RS.00", "RS--Storage routing", "", ""});
    c.append({"RS.02", "  ITYP ", "", ""});
    c.append({"RS.03", "RSVRIC", "", ""});
    c.append({"RS.03", "SECOND", "", ""});
    c.append({"RS.10", "LAST", "", ""});
    // These near misses share one name, so a single search shows whether a tag was wrongly taken
    // for an RS field.
    for (const char* other : {"RS.11", "RS.4", "RS:05", "rs.06", "RS.07X"})
        c.append({QString::fromLatin1(other), QStringLiteral("WRONG"), "", ""});
    QString error;
    const std::optional<CardRules> rules = CardRules::Build(c, "RS station routes\n", &error);
    QVERIFY2(rules, qPrintable(error));
    // Tags such as rs.06 must not create cards of their own either.
    QCOMPARE(rules->count(), 1);
    const Check::CardInfo& rs = rules->card(rules->find('R', 'S'));
    if (field > 0) QCOMPARE(rs.fieldNames[std::size_t(field - 1)], name);
    // All the fields are searched, not just the row's, to catch a name that landed in the wrong
    // slot.
    for (const QString& n : rs.fieldNames) QVERIFY2(n != QLatin1String("WRONG"), qPrintable(tag));
}

void TestCardRules::malformedTable_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown word") << QByteArray("RS station\nHC merges\n")
                                  << "line 2: unknown word";
    QTest::newRow("field 11") << QByteArray("RS 11:text") << "line 1: bad field number";
    QTest::newRow("range backwards") << QByteArray("RS 5-4:text") << "line 1: bad field number";
    QTest::newRow("field 0") << QByteArray("RS 0:text") << "line 1: bad field number";
    QTest::newRow("no kind") << QByteArray("RS 2:") << "line 1: no kind";
    QTest::newRow("empty word") << QByteArray("RS 2:STOR//ELEV") << "line 1: empty word";
    QTest::newRow("long card ID") << QByteArray("\n\nRSX station") << "line 3:";
    // The words of a line are checked even when its card is unknown; "QQ job" above is accepted,
    // "QQ stations" is not.
    QTest::newRow("mistake on a card not in the catalogue")
        << QByteArray("QQ stations") << "line 1: unknown word";
}

void TestCardRules::malformedTable() {
    QFETCH(QByteArray, table);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!CardRules::Build(SmallCatalogue(), table, &error));
    // Just the start is compared, leaving the rest of the message free to change.
    QVERIFY2(error.startsWith(reason), qPrintable(error));
}

// Fills an empty folder one file at a time. With both files absent the error must name the
// catalogue, then the field table once the catalogue is there, and with both in place Load must
// succeed.
void TestCardRules::missingFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    QVERIFY(!CardRules::Load(dir.path(), &error));
    QVERIFY2(error.contains(QStringLiteral("COEDHEC1.HPG")), qPrintable(error));

    QVERIFY(QFile::copy(QStringLiteral(BRIMWELL_DATA_DIR "/COEDHEC1.HPG"),
                        dir.filePath(QStringLiteral("COEDHEC1.HPG"))));
    QVERIFY(!CardRules::Load(dir.path(), &error));
    QVERIFY2(error.contains(QStringLiteral("CARDFIELDS.TXT")), qPrintable(error));

    QVERIFY(QFile::copy(QStringLiteral(BRIMWELL_DATA_DIR "/CARDFIELDS.TXT"),
                        dir.filePath(QStringLiteral("CARDFIELDS.TXT"))));
    QVERIFY2(CardRules::Load(dir.path(), &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestCardRules)
#include "tst_cardrules.moc"
