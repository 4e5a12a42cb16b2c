// describeLine: a card line as the field editor opens it, without a window.

#include <QTest>

#include "core/catalogue/Catalogue.h"
#include "core/editor/LineDescription.h"

using CardLine::Layout;

// Runs describeLine over literal card lines and a catalogue built in memory, and compares the
// description it returns field by field. Two tests are table-driven: one for how the first
// characters of a line pick its layout, one for how the format is settled. The others trace the
// catalogue texts, a line with more values than fields, and the catalogue's current entry. The
// declaration here lets a Layout travel through the QVariant-based columns of the first table.
Q_DECLARE_METATYPE(CardLine::Layout)

namespace {

// A small catalogue; its last entry, as in the shipped file, is the end entry "EOF".
Catalogue Small() {
    Catalogue c;
    // The order of entries matters: lookups take the first match and a miss falls back to the last
    // entry, so add new ones above "EOF".
    c.append({"BA.00", "BA", "Basin card", ""});
    c.append({"BA.01", "TAREA", "Subbasin area", " in square miles"});
    c.append({"BA.02", "SNAP", "Snowfall area", ""});
    c.append({"KK.00", "KK", "Station identification", ""});
    c.append({"ID.00", "ID", "Title", ""});
    c.append({"BA.01", "LATER", "never found: the first entry wins", ""});
    c.append({"EOF", "", "end of the help pages", ""});
    return c;
}

QString Blanks(int n) {
    return QString(n, u' ');
}

}  // namespace

class TestLineDescription : public QObject {
    Q_OBJECT
  private slots:
    // QtTest pairs a slot with the one named like it plus _data and runs it once per row, so
    // rename both together.
    void layouts_data();
    void layouts();
    void fieldsCarryTheCatalogueTexts();
    void formatGivenByTheCaller_data();
    void formatGivenByTheCaller();
    void longFreeLineKeepsEveryValue();
    void catalogueIsNotMoved();
};

void TestLineDescription::layouts_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("cardId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typingLimit");
    QTest::addColumn<QString>("cardDescription");

    // With an empty ID the tag looked up is ".00", which misses, hence the end entry's
    // description.
    QTest::newRow("comment: the whole line, no ID")
        << "* a note, with commas" << Layout::WholeLine << ""
        << "* a note, with commas" << 0 << "end of the help pages";
    QTest::newRow("control line") << "*FREE" << Layout::WholeLine << ""
                                  << "*FREE" << 0 << "end of the help pages";
    // Only the two ID characters are cut off, so both blanks stay in the text. This is the only
    // row with a typing limit other than 0.
    QTest::newRow("title card may be typed long")
        << "ID  PROJECT, TEST" << Layout::WholeLine << "ID"
        << "  PROJECT, TEST" << 800 << "Title";
    QTest::newRow("station card") << "KK  SUB1, upper" << Layout::WholeLine << "KK"
                                  << "  SUB1, upper" << 0 << "Station identification";
    QTest::newRow("station comment") << "KM RUNOFF" << Layout::WholeLine << "KM"
                                     << " RUNOFF" << 0 << "end of the help pages";
    QTest::newRow("end card") << "ZZ anything" << Layout::End << "ZZ"
                              << "" << 0 << "end of the help pages";
    QTest::newRow("field card") << "BA   1.5" << Layout::Fields << "BA"
                                << "" << 0 << "Basin card";
    // IDs are matched by case: "kk" is neither a station card nor a match for KK.00.
    QTest::newRow("lower-case ID is a field card, found nowhere")
        << "kk  SUB1" << Layout::Fields << "kk"
        << "" << 0 << "end of the help pages";
    QTest::newRow("two characters") << "BA" << Layout::Fields << "BA"
                                    << "" << 0 << "Basin card";
    // Below two characters there is no ID to look up, so even the end entry's description is
    // absent.
    QTest::newRow("one character opens nothing") << "B" << Layout::None << ""
                                                 << "" << 0 << "";
    QTest::newRow("empty line opens nothing") << "" << Layout::None << ""
                                              << "" << 0 << "";
}

void TestLineDescription::layouts() {
    QFETCH(QString, line);
    QFETCH(Layout, layout);
    QFETCH(QString, cardId);
    QFETCH(QString, text);
    QFETCH(int, typingLimit);
    QFETCH(QString, cardDescription);
    const CardLine::LineDescription d = CardLine::describeLine(line, Small());
    QCOMPARE(d.layout, layout);
    QCOMPARE(d.cardId, cardId);
    QCOMPARE(d.text, text);
    QCOMPARE(d.typingLimit, typingLimit);
    QCOMPARE(d.cardDescription, cardDescription);
    if (layout != Layout::None) QCOMPARE(d.cardTag, cardId + ".00");
}

// Each field gets its tag's name and description; a field the catalogue lacks is named by its
// tag and described as the end entry is (what GetVar and GetDes give on a miss).
void TestLineDescription::fieldsCarryTheCatalogueTexts() {
    const CardLine::LineDescription d =
        CardLine::describeLine("BA   1.5     2.5" + Blanks(16) + "   x", Small());
    QCOMPARE(d.layout, Layout::Fields);
    QVERIFY(d.fixed);
    QCOMPARE(d.values.mid(0, 5), (QStringList{"1.5", "2.5", "", "", "x"}));
    // Field n sits at index n-1, and its tag has two digits: index 0 is BA.01, index 9 is BA.10.
    QCOMPARE(d.fields[0].tag, QString("BA.01"));
    QCOMPARE(d.fields[0].value, QString("1.5"));
    QCOMPARE(d.fields[0].name, QString("TAREA"));
    QCOMPARE(d.fields[0].description, QString("Subbasin area in square miles"));
    QCOMPARE(d.fields[1].name, QString("SNAP"));
    QCOMPARE(d.fields[2].tag, QString("BA.03"));
    QCOMPARE(d.fields[2].name, QString("BA.03"));
    QCOMPARE(d.fields[2].description, QString("end of the help pages"));
    QCOMPARE(d.fields[4].value, QString("x"));
    QCOMPARE(d.fields[9].tag, QString("BA.10"));
    QCOMPARE(d.cardName, QString("BA"));

    // With no catalogue at all every name is the tag and nothing is described.
    const CardLine::LineDescription bare = CardLine::describeLine("BA,1", Catalogue());
    // An empty catalogue has no last entry to fall back on, so descriptions stay empty.
    QCOMPARE(bare.fields[0].name, QString("BA.01"));
    QCOMPARE(bare.fields[0].description, QString());
    QCOMPARE(bare.cardDescription, QString());
}

void TestLineDescription::formatGivenByTheCaller_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("format");  // -1: the line decides; 0 free; 1 fixed
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QStringList>("first");

    QTest::newRow("no comma: fixed") << "BA   1.5       2" << -1 << true << QStringList{"1.5", "2"};
    QTest::newRow("a comma: free") << "BA,1.5,2" << -1 << false << QStringList{"1.5", "2"};
    // Without a comma nothing splits the text, so all of it after the ID, blanks included, is
    // value 1.
    QTest::newRow("*FREE in force, no comma")
        << "BA   1.5       2" << 0 << false << QStringList{"   1.5       2", ""};
    // Columns 3-8 hold exactly the six characters ",1.5,2", which leaves field 2 empty.
    QTest::newRow("*FIX in force, commas are column text")
        << "BA,1.5,2" << 1 << true << QStringList{",1.5,2", ""};
}

void TestLineDescription::formatGivenByTheCaller() {
    QFETCH(QString, line);
    QFETCH(int, format);
    QFETCH(bool, fixed);
    QFETCH(QStringList, first);
    // The explicit optional is needed because nullopt and a plain bool have no common type in a
    // conditional expression.
    const std::optional<bool> given = format < 0 ? std::nullopt : std::optional<bool>(format == 1);
    const CardLine::LineDescription d = CardLine::describeLine(line, Small(), given);
    QCOMPARE(d.fixed, fixed);
    QCOMPARE(d.values.mid(0, 2), first);
}

void TestLineDescription::longFreeLineKeepsEveryValue() {
    QStringList twelve;
    for (int i = 1; i <= 12; ++i) twelve << QString::number(i);
    const CardLine::LineDescription d = CardLine::describeLine("QI," + twelve.join(u','), Small());
    // Values beyond the tenth have no field; they survive only in the values list, here 11 and 12.
    QCOMPARE(d.values, twelve);
    QCOMPARE(d.fields[9].value, QString("10"));
    QCOMPARE(int(d.fields.size()), 10);
}

// Describing is a question: the catalogue's current entry, which the viewer shows, stays.
void TestLineDescription::catalogueIsNotMoved() {
    Catalogue c = Small();
    c.setCurrent(3);
    // The BA card finds entries and the XX card misses on every tag, so both lookup outcomes run
    // before the check.
    CardLine::describeLine("BA   1.5", c);
    CardLine::describeLine("XX,1", c);
    QCOMPARE(c.current(), 3);
}

QTEST_GUILESS_MAIN(TestLineDescription)
#include "tst_linedescription.moc"
