// The help-page file we ship describes every card of HEC-1's input and reads completely.

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "core/catalogue/Catalogue.h"

class TestShippedHelpFile : public QObject {
    Q_OBJECT
  private slots:
    void readsCompletely();
    void everyCardHasItsEntry_data();
    void everyCardHasItsEntry();
    void fieldEntriesBelongToDescribedCards();

  private:
    // Read once when the test object is made and shared by its slots. The macro has to expand to a
    // string literal, as QStringLiteral takes nothing else.
    Catalogue cat = Catalogue::ReadFile(QStringLiteral(BRIMWELL_SHIPPED_HPG));
};

void TestShippedHelpFile::readsCompletely() {
    // Also guards the next line: a file that was not found gives a count of 0, and at would be
    // asked for entry -1.
    QVERIFY(cat.count() > 300);
    QCOMPARE(cat.at(cat.count() - 1).tag, QStringLiteral("EOF"));
    // Two capitals, a dot and 00 to 10: 00 stands for the card itself, the others for its fields.
    const QRegularExpression tag(QStringLiteral("^[A-Z]{2}\\.(0[0-9]|10)$"));
    QSet<QString> seen;
    for (int i = 0; i + 1 < cat.count(); ++i) {
        const CatalogueEntry& e = cat.at(i);
        QVERIFY2(tag.match(e.tag).hasMatch(), qPrintable(e.tag));
        // A repeated tag would be out of reach, since a lookup stops at the first match.
        QVERIFY2(!seen.contains(e.tag), qPrintable(e.tag));
        seen.insert(e.tag);
        // A block that swallowed the next one would carry its "#TAG" line.
        QVERIFY2(!e.description1.contains(QStringLiteral("#TAG")), qPrintable(e.tag));
        QVERIFY2(!e.name.isEmpty() && !e.description1.isEmpty(), qPrintable(e.tag));
        if (!e.tag.endsWith(QStringLiteral(".00")))
            QVERIFY2(e.name.size() <= 6, qPrintable(e.tag + u' ' + e.name));
    }
}

void TestShippedHelpFile::everyCardHasItsEntry_data() {
    QTest::addColumn<QString>("card");
    // The pieces are joined into one string, so each but the last must end in a blank, or two
    // cards would run together.
    const char* cards =
        "ID IT IO IN IM JD JP JR KK KM KO KP BA BF BI QI QO PB PC PG PH PI PM PR PW LE LG LH LM LS "
        "LU UA UC UD UI UK US RC RD RK RL RM RN RS RX RY SA SB SE SL SQ SS ST SV HC DT DI DQ DR WP "
        "WR "
        "MA MC MT VS VV ZR ZW ZZ";
    for (const QString& c : QString::fromLatin1(cards).split(u' '))
        QTest::newRow(qPrintable(c)) << c;
}

void TestShippedHelpFile::everyCardHasItsEntry() {
    QFETCH(QString, card);
    const QString tag = card + QStringLiteral(".00");
    // GetVar returns the tag itself on a miss. On a hit it also makes the entry current, which
    // GetDes on the next line depends on.
    QVERIFY2(cat.GetVar(tag) != tag, qPrintable(tag));
    QVERIFY(!cat.GetDes(0).isEmpty());
}

void TestShippedHelpFile::fieldEntriesBelongToDescribedCards() {
    for (const CatalogueEntry& e : cat.entries()) {
        if (e.tag == QStringLiteral("EOF") || e.tag.endsWith(QStringLiteral(".00"))) continue;
        // For a field such as BA.03 the entry looked for is BA.00.
        const QString card = e.tag.left(2) + QStringLiteral(".00");
        QVERIFY2(cat.GetVar(card) != card, qPrintable(e.tag));
    }
}

QTEST_GUILESS_MAIN(TestShippedHelpFile)
#include "tst_shippedhelpfile.moc"
