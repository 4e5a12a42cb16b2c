// The output reader on small output files written for these tests (fixtures/), and on bytes
// that are no output at all.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/results/OutputReader.h"
#include "core/run/OutputText.h"
#include "core/util/MappedFile.h"

namespace {

// The folder is a string literal set by the build and joined to "/" at compile time. A missing
// fixture ends the whole program through qFatal, so no test can mistake it for an empty output.
QByteArray Fixture(const QString& name) {
    QFile f(QStringLiteral(BRIMWELL_RESULTS_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Twelve significant digits print 2.35 as "2.35" and 812.0 as "812", so the expected rows can be
// written as short text without rounding noise.
QString V(const std::optional<double>& v) {
    return v ? QString::number(*v, 'g', 12) : QStringLiteral("-");
}

// A summary row as one line: "OPERATION STATION peak time avg6 avg24 avg72 area [stage time]",
// "-" for what was not read.
QString Row(const SummaryRow& r) {
    QStringList s{OperationLabel(r.operation),
                  r.station,
                  V(r.peakFlow),
                  V(r.peakTime),
                  V(r.average6),
                  V(r.average24),
                  V(r.average72),
                  V(r.area)};
    // Both stage values are added as soon as one of them is there, so a missing partner shows as
    // "-" instead of shortening the row.
    if (r.maxStage || r.maxStageTime) s << V(r.maxStage) << V(r.maxStageTime);
    return s.join(u' ');
}

// One ordinate as "NUMBER date time flow", followed by storage and stage, in that order, when the
// table gave at least one of them.
QString Ordinate(const FlowOrdinate& o) {
    QString s = QStringLiteral("%1 %2 %3")
                    .arg(o.ordinate)
                    .arg(o.time.toString(QStringLiteral("yyyy-MM-dd hh:mm")))
                    .arg(V(o.flow));
    if (o.storage || o.stage) s += QStringLiteral(" %1 %2").arg(V(o.storage), V(o.stage));
    return s;
}

// Each note becomes "line:text". No notes give an empty string, which is how the tests check that
// a reading was without complaint.
QString AllNotes(const std::vector<ReadNote>& notes) {
    QStringList s;
    for (const ReadNote& n : notes) s << QString::number(n.line) + u':' + n.text;
    return s.join(u'\n');
}

// What must hold for any bytes at all.
void CheckInvariants(const RunOutput& out) {
    // Starting at 1 lets a listing of no cards or one card pass. A failed QVERIFY marks the test
    // as failed but leaves only this helper; the calling test goes on.
    for (size_t i = 1; i < out.listing.size(); ++i) {
        QVERIFY(out.listing[i - 1].line < out.listing[i].line);
        QVERIFY(out.listing[i - 1].number < out.listing[i].number);
    }
    for (const ListingCard& c : out.listing) QVERIFY(c.line >= 0 && c.line < out.lineCount);
    // endLine is negative exactly when no normal end was found, so either field can be used to
    // ask.
    QVERIFY(out.endedNormally == (out.endLine >= 0));
    QVERIFY(out.endLine < out.lineCount);
    QVERIFY(out.lastLines.size() <= 12);
    if (out.summary)
        for (const SummaryRow& r : out.summary->rows) {
            QVERIFY(!r.station.isEmpty());
            QVERIFY(r.line >= 0 && r.line < out.lineCount);
        }
    // Flows and times are paired by index, so a flow that was not read must keep its place as an
    // empty value.
    if (out.ratios)
        for (const RatioRow& r : out.ratios->rows) QCOMPARE(r.peakFlow.size(), r.peakTime.size());
    // A table is listed only when it has a flow column; one without it must end as a note, since
    // decoding relies on flowColumn being a valid index into columns.
    for (const HydrographTable& t : out.hydrographs) {
        QVERIFY(t.flowColumn >= 0 && t.flowColumn < t.columns.size());
        // A span is a half-open range of byte offsets into out.bytes and is never empty. Decoding
        // therefore needs the RunOutput the table came from, not the table alone.
        for (const auto& [from, to] : t.spans)
            QVERIFY(from >= 0 && from < to && to <= out.bytes.size());
        const Hydrograph h = DecodeHydrograph(out, t);
        // Each printed row carries up to halves ordinates, so 6 rows of 2 halves give at most 12.
        // Rows that cannot be read make it fewer.
        QVERIFY(qsizetype(h.ordinates.size()) <= t.rows * t.halves);
        // Strictly rising numbers mean that the halves were put in order and that a number printed
        // twice was kept once.
        for (size_t i = 1; i < h.ordinates.size(); ++i)
            QVERIFY(h.ordinates[i - 1].ordinate < h.ordinates[i].ordinate);
    }
}

// Everything the reader found, as text, to compare two readings.
QString Digest(const RunOutput& out) {
    // A missing start year prints as -1, so "no year" and a real year never compare equal.
    QStringList s{QStringLiteral("lines %1 end %2 at %3 units %4 year %5")
                      .arg(out.lineCount)
                      .arg(out.endedNormally)
                      .arg(out.endLine)
                      .arg(int(out.units))
                      .arg(out.startYear.value_or(-1))};
    // The card's text is the last argument put in: a % sign inside it cannot be taken for a place
    // marker by a later arg().
    for (const ListingCard& c : out.listing)
        s << QStringLiteral("card %1 %2 %3").arg(c.number).arg(c.line).arg(c.text);
    if (out.summary) {
        s << QStringLiteral("summary %1").arg(out.summary->complete);
        for (const SummaryRow& r : out.summary->rows) s << Row(r) + u' ' + QString::number(r.line);
    }
    // Ratio rows enter by station, plan and line only; their flows and times are not part of the
    // digest.
    if (out.ratios)
        for (const RatioRow& r : out.ratios->rows)
            s << QStringLiteral("ratio %1 %2 %3").arg(r.station).arg(r.plan).arg(r.line);
    for (const HydrographTable& t : out.hydrographs) {
        s << QStringLiteral("table %1 %2 %3 %4 %5")
                 .arg(t.station, t.columns.join(u','))
                 .arg(t.line)
                 .arg(t.rows)
                 .arg(t.halves);
        // The offsets themselves are compared, so two readings agree only if their tables point at
        // the same bytes.
        for (const auto& [from, to] : t.spans) s << QStringLiteral("span %1 %2").arg(from).arg(to);
    }
    s << QStringLiteral("last from %1").arg(out.firstLastLine) << out.lastLines;
    s << AllNotes(out.notes);
    return s.join(u'\n');
}

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the rows for the slot of the same name, which then runs once per row, so the two names must be
// kept in step.
class TestOutputReader : public QObject {
    Q_OBJECT
  private slots:
    void summary_data();
    void summary();
    void tables_data();
    void tables();
    void ordinates_data();
    void ordinates();
    void ratios();
    void stationNameWithABlank();
    void listing_data();
    void listing();
    void deckLines_data();
    void deckLines();
    void stationLines();
    void linesAsInViewer();
    void oddBytes_data();
    void oddBytes();
    void fileAsBytes_data();
    void fileAsBytes();
    void fileThatCannotBeRead();
    void fileChangedAfterRead_data();
    void fileChangedAfterRead();
};

void TestOutputReader::summary_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("complete");  // -1: no summary
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("note");  // a note that must be there, or empty for none at all

    // The units go through the data table as int, which summary() compares after the same cast.
    const int en = int(UnitSystem::English), si = int(UnitSystem::Metric);
    // In the order of Row(): peak 812 at hour 1.5, averages 400, 120 and 40 over 6, 24 and 72
    // hours, area 2.35. Several fixtures hold this same station.
    const QString sub1 = QStringLiteral("HYDROGRAPH AT SUB1 812 1.5 400 120 40 2.35");
    QTest::newRow("one station") << "one-station.out" << true << en << 1 << QStringList{sub1} << "";
    QTest::newRow("routing") << "routing.out" << true << en << 1
                             << QStringList{sub1, "ROUTED TO RCH1 660 1.75 380 118 40 2.35"} << "";
    // The averages and areas add up (400 + 330 = 730, 2.35 + 1.8 = 4.15), but the peak of 1480 is
    // below 812 + 702 because the two peaks come at different times.
    QTest::newRow("combining") << "combining.out" << true << en << 1
                               << QStringList{sub1, "HYDROGRAPH AT SUB2 702 1.25 330 98 33 1.8",
                                              "COMBINED AT CP1 1480 1.5 730 218 73 4.15"}
                               << "";
    // The last two values are the highest stage, 525, and its time, 2.25. They appear only for
    // rows that print a stage.
    QTest::newRow("reservoir with stage")
        << "reservoir.out" << true << en << 1
        << QStringList{sub1, "ROUTED TO RES1 300 2.25 210 95 38 2.35 525 2.25"} << "";
    // The diverted and the remaining flow split SUB1: 612 + 200 = 812 and, for the 6-hour average,
    // 220 + 180 = 400. Each is a row of its own.
    QTest::newRow("diversion") << "diversion.out" << true << en << 1
                               << QStringList{sub1, "DIVERTED TO CANAL 200 1.25 180 80 27 2.35",
                                              "HYDROGRAPH AT DIV1 612 1.5 220 40 13 2.35"}
                               << "";
    // These are the figures of SUB1 in metric units: 812 cubic feet per second is about 23 cubic
    // metres, 2.35 square miles about 6.09 square kilometres. The reader gives them as printed.
    QTest::newRow("metric") << "metric.out" << true << si << 1
                            << QStringList{"HYDROGRAPH AT SUB1 23 1.5 11.3 3.4 1.1 6.09"} << "";
    // The units are known here even without a runoff summary, unlike in the two files below that
    // have no summary of either kind.
    QTest::newRow("several ratios: no runoff summary")
        << "ratios.out" << true << en << -1 << QStringList{} << "";
    // The row read before the cut is kept. The broken one becomes a note and no row, as a row must
    // have a station.
    QTest::newRow("cut off in the middle of the summary")
        << "cut-summary.out" << false << en << 0 << QStringList{sub1}
        << "The ROUTED TO row has no station";
    QTest::newRow("no summary") << "no-summary.out" << true << int(UnitSystem::Unknown) << -1
                                << QStringList{} << "";
    QTest::newRow("no end line") << "no-end.out" << false << int(UnitSystem::Unknown) << -1
                                 << QStringList{} << "";
    // The operation comes out in its usual label, while the station keeps the case it was printed
    // in.
    QTest::newRow("odd spacing and lower case")
        << "odd-spacing.out" << true << en << 1
        << QStringList{"HYDROGRAPH AT sub1 812 1.5 400 120 40 2.35",
                       "ROUTED TO rch1 660 1.75 380 118 40 2.35"}
        << "";
}

void TestOutputReader::summary() {
    QFETCH(QString, file);
    QFETCH(bool, ended);
    QFETCH(int, units);
    QFETCH(int, complete);
    QFETCH(QStringList, rows);
    QFETCH(QString, note);
    const RunOutput out = ReadRunOutput(Fixture(file));
    CheckInvariants(out);
    QCOMPARE(out.endedNormally, ended);
    QCOMPARE(int(out.units), units);
    // complete carries three states: -1 for no summary at all, 0 for one that is cut off, 1 for a
    // whole one.
    QCOMPARE(out.summary.has_value(), complete >= 0);
    if (out.summary) {
        QCOMPARE(out.summary->complete, complete == 1);
        QCOMPARE(int(out.summary->units), units);
        QStringList got;
        for (const SummaryRow& r : out.summary->rows) got << Row(r);
        QCOMPARE(got, rows);
    }
    const QString notes = AllNotes(out.notes);
    // An empty note is a claim too: the reader must have found nothing to remark on. A row that
    // expects a note only needs it to be among those given.
    if (note.isEmpty())
        QVERIFY2(notes.isEmpty(), qPrintable(notes));
    else
        QVERIFY2(notes.contains(note), qPrintable(notes));
    if (complete == 0) QVERIFY2(notes.contains("runoff summary is cut off"), qPrintable(notes));
    // When a run did not end normally, its last lines are what is left to show the reason, so they
    // must not be empty.
    if (!ended) QVERIFY(!out.lastLines.isEmpty());
}

void TestOutputReader::tables_data() {
    QTest::addColumn<QString>("file");
    // "STATION|PLAN|RATIO|flow column|storage|stage|rows" per table
    QTest::addColumn<QStringList>("tables");
    QTest::newRow("one station") << "one-station.out" << QStringList{"SUB1|||COMP Q|-|-|6"};
    QTest::newRow("routing") << "routing.out"
                             << QStringList{"SUB1|||COMP Q|-|-|6", "RCH1|||OUTFLOW|-|-|6"};
    // This run printed no tables although its summary has three rows: a summary row does not
    // promise a table.
    QTest::newRow("low print level") << "combining.out" << QStringList{};
    QTest::newRow("reservoir") << "reservoir.out" << QStringList{"RES1|||OUTFLOW|STORAGE|STAGE|6"};
    // A run with several ratios prints one table per plan and ratio. The ratio is kept as the
    // printed text, so it is ".50" here and not 0.5.
    QTest::newRow("ratios") << "ratios.out"
                            << QStringList{"SUB1|1|.50|COMP Q|-|-|6", "SUB1|1|1.00|COMP Q|-|-|6",
                                           "SUB1|1|1.50|COMP Q|-|-|6"};
    QTest::newRow("no summary") << "no-summary.out" << QStringList{"SUB1|||COMP Q|-|-|6"};
}

void TestOutputReader::tables() {
    QFETCH(QString, file);
    QFETCH(QStringList, tables);
    const RunOutput out = ReadRunOutput(Fixture(file));
    QStringList got;
    for (const HydrographTable& t : out.hydrographs) {
        // A negative column index means that the table has no such column; it must be tested
        // before columns is indexed.
        const auto col = [&t](int i) { return i < 0 ? QStringLiteral("-") : t.columns[i]; };
        got << QStringList{t.station,
                           t.plan,
                           t.ratio,
                           col(t.flowColumn),
                           col(t.storageColumn),
                           col(t.stageColumn),
                           QString::number(t.rows)}
                   .join(u'|');
        // These tables print two ordinates side by side, so the 6 rows counted above hold 12
        // ordinates.
        QCOMPARE(t.halves, 2);
    }
    QCOMPARE(got, tables);
}

void TestOutputReader::ordinates_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("table");
    QTest::addColumn<QStringList>("expected");  // some ordinates, by index: "i=ORDINATE"
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("note");

    // With 6 rows, ordinate 6 ends the left half and ordinate 7 starts the right one, so indexes 5
    // and 6 check the seam. Ordinate 7 is the summary's peak: 812 at 1.5 hours after 12:00.
    QTest::newRow("two halves in ordinate order")
        << Fixture("one-station.out") << 0
        << QStringList{"0=1 1999-01-01 12:00 0", "5=6 1999-01-01 13:15 760",
                       "6=7 1999-01-01 13:30 812", "11=12 1999-01-01 14:45 90"}
        << 12 << "";
    // Flow 300, storage 35, stage 525 at 14:15, which is the 2.25 hours that the summary gives for
    // this peak.
    QTest::newRow("a reservoir's storage and stage")
        << Fixture("reservoir.out") << 0 << QStringList{"9=10 1999-01-01 14:15 300 35 525"} << 12
        << "";
    QTest::newRow("metric decimals")
        << Fixture("metric.out") << 0 << QStringList{"6=7 1999-01-01 13:30 23"} << 12 << "";

    // A head, rows and nothing else; the year comes from an IT card when the listing has one.
    const QByteArray head = "   HYDROGRAPH AT STATION X1\n DA MON HRMN ORD  OUTFLOW\n";
    // A listing page whose IT card starts the run on 31 December 1999. The line with a lone 1
    // begins a new page and so parts the listing from the table that is added after it.
    const QByteArray it = " LINE      ID.......1\n    1      IT    60 31DEC99    2200\n1\n";
    // 31 DEC 2400 is midnight and becomes 2000-01-01 00:00 although the row still says December.
    // The next row goes from DEC to JAN, so its year is 1999 + 1.
    QTest::newRow("2400 ends a day; the year turns in January")
        << it + head + " 31 DEC 2300 1  5.\n 31 DEC 2400 2  6.\n  1 JAN 0100 3  7.\n"
        << 0
        << QStringList{"0=1 1999-12-31 23:00 5", "1=2 2000-01-01 00:00 6", "2=3 2000-01-01 01:00 7"}
        << 3 << "";
    // With no start year the rows are dated in 2000, a leap year, so that 29 FEB is a valid day.
    QTest::newRow("no IT card: a year with a leap day")
        << head + " 29 FEB 0100 1  5.\n"
        << 0 << QStringList{"0=1 2000-02-29 01:00 5"} << 1 << "";
    // The IT card gives 1999, which has no 29 February. That row is left out with a note, and the
    // one before it stays.
    QTest::newRow("a day that does not exist")
        << " LINE      ID.......1\n    1      IT    60 28FEB99    2200\n1\n" + head +
               " 28 FEB 2300 1  5.\n 29 FEB 0000 2  6.\n"
        << 0 << QStringList{"0=1 1999-02-28 23:00 5"} << 1 << "a day that does not exist";
    // Rows 2 to 5 fail on a flow of asterisks, an unknown month, minute 60 and two values for one
    // column. One note counts all four, and ordinates 1 and 6 keep their own numbers.
    QTest::newRow("rows that cannot be read are counted, not guessed")
        << head +
               "  1 JAN 0100 1  5.\n  1 JAN 0200 2  ****\n  1 XYZ 0300 3  7.\n"
               "  1 JAN 0460 4  8.\n  1 JAN 0500 5  9. 10.\n  1 JAN 0600 6  11.\n"
        << 0 << QStringList{"0=1 2000-01-01 01:00 5", "1=6 2000-01-01 06:00 11"} << 2
        << "4 ordinates not read";
    // The time is always four digits, so 01301001 is 01:30 with ordinate 1001, and 014510002 is
    // 01:45 with ordinate 10002.
    QTest::newRow("ordinate numbers touching the time")
        << head + "  1 JAN 0100 999  5.\n  1 JAN 01301001  6.\n  1 JAN 014510002  7.\n"
        << 0
        << QStringList{"0=999 2000-01-01 01:00 5", "1=1001 2000-01-01 01:30 6",
                       "2=10002 2000-01-01 01:45 7"}
        << 3 << "";
    // The first of the two is kept and the second only noted, which keeps the ordinate numbers
    // strictly rising.
    QTest::newRow("an ordinate number printed twice")
        << head + "  1 JAN 0100 1  5.\n  1 JAN 0200 1  6.\n"
        << 0 << QStringList{"0=1 2000-01-01 01:00 5"} << 1 << "printed twice";
    // The repeated head with the same station carries the table on: table 0 must hold both
    // ordinates, with no note about the break.
    QTest::newRow("a table continued on the next page")
        << head + "  1 JAN 0100 1  5.\n1\n" + head + "  1 JAN 0200 2  6.\n"
        << 0 << QStringList{"0=1 2000-01-01 01:00 5", "1=2 2000-01-01 02:00 6"} << 2 << "";
}

void TestOutputReader::ordinates() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, table);
    QFETCH(QStringList, expected);
    QFETCH(int, count);
    QFETCH(QString, note);
    const RunOutput out = ReadRunOutput(bytes);
    // Checked before the index is used; on failure the reader's notes are printed, as they may
    // tell why the table is missing.
    QVERIFY2(qsizetype(out.hydrographs.size()) > table, qPrintable(AllNotes(out.notes)));
    const Hydrograph h = DecodeHydrograph(out, out.hydrographs[size_t(table)]);
    // This check also guards the loop below: QCOMPARE returns on a mismatch, so the indexes in
    // expected only need to be below count.
    QCOMPARE(int(h.ordinates.size()), count);
    for (const QString& e : expected) {
        const int i = e.section(u'=', 0, 0).toInt();
        QCOMPARE(Ordinate(h.ordinates[size_t(i)]), e.section(u'=', 1));
    }
    // These are the notes of decoding the table, not those of reading the file, which are kept
    // apart in out.notes.
    const QString notes = AllNotes(h.notes);
    if (note.isEmpty())
        QVERIFY2(notes.isEmpty(), qPrintable(notes));
    else
        QVERIFY2(notes.contains(note), qPrintable(notes));
}

void TestOutputReader::ratios() {
    const RunOutput out = ReadRunOutput(Fixture("ratios.out"));
    QVERIFY(out.ratios);
    const RatioSummary& r = *out.ratios;
    QCOMPARE(r.appliedTo, QStringLiteral("PRECIPITATION"));
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE(r.ratios, (std::vector<std::optional<double>>{0.5, 1.0, 1.5}));
    QStringList got;
    for (const RatioRow& row : r.rows) {
        // One row per station and plan: operation, station, area and plan, then the flows in the
        // order of the ratios, "@", and their times. In the first row below, ratio 0.5 gives 324
        // at 1.75.
        QStringList s{OperationLabel(row.operation), row.station, V(row.area),
                      QString::number(row.plan)};
        for (const auto& f : row.peakFlow) s << V(f);
        s << QStringLiteral("@");
        for (const auto& t : row.peakTime) s << V(t);
        got << s.join(u' ');
    }
    // The stages of the reservoir and their times are not taken for flows.
    QCOMPARE(got, (QStringList{"HYDROGRAPH AT SUB1 2.35 1 324 812 1380 @ 1.75 1.5 1.5",
                               "HYDROGRAPH AT SUB1 2.35 2 290 760 1300 @ 1.75 1.5 1.25",
                               "ROUTED TO RES1 2.35 1 120 300 700 @ 3 2.25 2",
                               "ROUTED TO RES1 2.35 2 110 280 650 @ 3 2.5 2"}));
    QVERIFY2(out.notes.empty(), qPrintable(AllNotes(out.notes)));

    // Values that do not match the ratio heads are not read; a cut-off line is said so.
    QByteArray bad = Fixture("ratios.out");
    // This leaves two flows for three ratios. Nothing tells which ratio lost its value, so none of
    // the flows may be assigned.
    bad.replace("2   FLOW       290.         760.        1300.", "2   FLOW       290.   760.");
    // replace() does nothing when the text is not found, so without this check a changed fixture
    // would make the rest test the wrong input.
    QVERIFY(bad != Fixture("ratios.out"));
    const RunOutput b = ReadRunOutput(bad);
    QVERIFY(b.ratios);
    QCOMPARE(b.ratios->rows.size(), size_t(4));
    // Row 1 is SUB1 in plan 2. It stays in the list with three empty flows, so each index still
    // stands for the same ratio.
    QCOMPARE(b.ratios->rows[1].peakFlow,
             (std::vector<std::optional<double>>{std::nullopt, std::nullopt, std::nullopt}));
    QVERIFY(AllNotes(b.notes).contains("do not match the ratios"));
}

// HEC-1 keeps a blank inside a station name ("KK  CP 1"); the summaries and the tables give the
// whole name, so that the table of a summary row is found.
void TestOutputReader::stationNameWithABlank() {
    QByteArray routing = Fixture("routing.out");
    // Makes sure that the replacement reaches each place where the name is printed. Both names
    // have four characters, so no column shifts.
    QCOMPARE(routing.count("RCH1"), 4);  // the listing, the box, the table and the summary
    routing.replace("RCH1", "CP 1");
    RunOutput out = ReadRunOutput(routing);
    QVERIFY2(out.notes.empty(), qPrintable(AllNotes(out.notes)));
    QVERIFY(out.summary && out.summary->rows.size() == 2);
    // Split at blanks, the 1 of the name would pass for the peak flow. The row must still give 660
    // as the peak and 2.35 as the area.
    QCOMPARE(Row(out.summary->rows[1]), QStringLiteral("ROUTED TO CP 1 660 1.75 380 118 40 2.35"));
    QCOMPARE(out.hydrographs.size(), size_t(2));
    QCOMPARE(out.hydrographs[1].station, QStringLiteral("CP 1"));

    // A reservoir's row, with its stage: eight values after the name.
    QByteArray reservoir = Fixture("reservoir.out");
    reservoir.replace("RES1", "RS 1");
    out = ReadRunOutput(reservoir);
    QVERIFY2(out.notes.empty(), qPrintable(AllNotes(out.notes)));
    QCOMPARE(Row(out.summary->rows.back()),
             QStringLiteral("ROUTED TO RS 1 300 2.25 210 95 38 2.35 525 2.25"));
    QCOMPARE(out.hydrographs.back().station, QStringLiteral("RS 1"));

    QByteArray ratios = Fixture("ratios.out");
    ratios.replace("RES1", "RS 1");
    out = ReadRunOutput(ratios);
    QVERIFY2(out.notes.empty(), qPrintable(AllNotes(out.notes)));
    QVERIFY(out.ratios && out.ratios->rows.size() == 4);
    // Here the name is followed by an area and a plan number, so each field is compared on its
    // own: a 1 taken from the name would spoil the area or the plan.
    QCOMPARE(out.ratios->rows[2].station, QStringLiteral("RS 1"));
    QCOMPARE(V(out.ratios->rows[2].area), QStringLiteral("2.35"));
    QCOMPARE(out.ratios->rows[3].station, QStringLiteral("RS 1"));
    QCOMPARE(out.ratios->rows[3].plan, 2);
}

void TestOutputReader::listing_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("numbers");  // the listing number on each viewer line, 0 none
    QTest::addColumn<int>("firstLine");

    // one-station.out: lines 5-13 hold the cards; "*" lines (6 and 9) have no number.
    QTest::newRow("comments unnumbered")
        << "one-station.out" << QList<int>{0, 1, 0, 2, 3, 0, 4, 5, 6, 7, 0} << 4;
    QTest::newRow("odd spacing") << "odd-spacing.out" << QList<int>{0, 1, 0, 2, 3, 0} << 4;
}

void TestOutputReader::listing() {
    QFETCH(QString, file);
    QFETCH(QList<int>, numbers);
    QFETCH(int, firstLine);
    const RunOutput out = ReadRunOutput(Fixture(file));
    QList<int> got;
    for (int i = 0; i < numbers.size(); ++i) got << ListingNumberAt(out, firstLine + i);
    QCOMPARE(got, numbers);
    // A card's text starts at its first column: the printed line number and the blanks before it
    // are not part of it.
    QCOMPARE(out.listing.front().text.left(2), QStringLiteral("ID"));
}

void TestOutputReader::deckLines_data() {
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("index");
    // Lines that begin with * are skipped in the count, and the result is a zero-based deck index.
    // The cards 1 to 5 are thus at 0, 2, 4, 5 and 6.
    const QStringList deck{"ID  A", "*DIAGRAM", "IT    15", "*", "KK  SUB1", "", "ZZ"};
    QTest::newRow("first card") << deck << 1 << 0;
    QTest::newRow("after a control card") << deck << 2 << 2;
    QTest::newRow("after a comment") << deck << 3 << 4;
    QTest::newRow("a blank line is a card") << deck << 4 << 5;
    QTest::newRow("last") << deck << 5 << 6;
    QTest::newRow("beyond the deck") << deck << 6 << -1;
    // 0 is what ListingNumberAt() gives for a line without a card, so it must find nothing and not
    // the first line.
    QTest::newRow("zero") << deck << 0 << -1;
}

void TestOutputReader::deckLines() {
    QFETCH(QStringList, deck);
    QFETCH(int, number);
    QFETCH(int, index);
    QCOMPARE(DeckLineOfListing(deck, number), qsizetype(index));
}

// A station's KK line, fixed (columns 3-8) or free, exact case first.
void TestOutputReader::stationLines() {
    const QStringList kk{"KM  X1", "KK  sub1", "KK  SUB1  extra", "KK,CP 1,comment", "KKX2"};
    // The exact match at index 2 wins over "sub1" at index 1, although that one comes first. The
    // word "extra" lies beyond column 8 and is not part of the name.
    QCOMPARE(DeckLineOfStation(kk, "SUB1"), qsizetype(2));
    QCOMPARE(DeckLineOfStation(kk, "sub1"), qsizetype(1));
    // No line has this exact case, so the first one that matches without regard to case is taken.
    QCOMPARE(DeckLineOfStation(kk, "Sub1"), qsizetype(1));
    // In the free form the commas part the fields, so the blank stays in the name and the comment
    // is left out.
    QCOMPARE(DeckLineOfStation(kk, "CP 1"), qsizetype(3));
    QCOMPARE(DeckLineOfStation(kk, "X2"), qsizetype(4));
    // X1 stands on a KM card, and only KK cards name a station.
    QCOMPARE(DeckLineOfStation(kk, "X1"), qsizetype(-1));
    QCOMPARE(DeckLineOfStation(kk, " "), qsizetype(-1));
}

// The reader's line numbers are the viewer's, whatever the line ends.
void TestOutputReader::linesAsInViewer() {
    QByteArray bytes = Fixture("one-station.out");
    // The three changes give one file with LF, CR LF and lone CR line ends and an added blank
    // line. Each must count the same way in the reader and in OutputText.
    bytes.replace("\n    2      IT", "\r\n    2      IT");
    bytes.replace("\n    4      KK", "\r    4      KK");
    bytes.replace("\n    6      PB", "\n\r\n    6      PB");  // a blank line between
    OutputText text;
    text.setBytes(bytes);
    const RunOutput out = ReadRunOutput(bytes);
    QCOMPARE(out.lineCount, text.lineCount());
    // The changed line ends must neither lose a card nor split one; the blank line only shifts the
    // line numbers after it.
    QCOMPARE(out.listing.size(), size_t(7));
    for (const ListingCard& c : out.listing)
        QVERIFY2(text.line(c.line).endsWith(c.text), qPrintable(text.line(c.line)));
    QCOMPARE(text.line(out.endLine), QStringLiteral(" *** NORMAL END OF HEC-1 ***"));
}

void TestOutputReader::oddBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("note");
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("NUL bytes") << QByteArray(300, '\0') << "";
    // The lambda is called on the spot and gives the 256 byte values once each, among them NUL, CR
    // and LF.
    QTest::newRow("every byte") << [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i) b += char(i);
        return b;
    }() << "";
    QTest::newRow("continuation with nothing before") << QByteArray("+\n+ 1 2 3\n+") << "";
    QTest::newRow("a table with no station")
        << QByteArray(" DA MON HRMN ORD  OUTFLOW\n  1 JAN 0100 1  5.\n") << "names no station";
    // The words of the head are only part of longer words here. With no note expected, the row
    // asks that the reader gets through and that CheckInvariants() holds.
    QTest::newRow("a table head run into other words")
        << QByteArray(" STATION A\n XDA MON HRMN ORDX\n  1 JAN 0100 1  5.\n") << "";
    QTest::newRow("a table without a flow")
        << QByteArray(" STATION A\n DA MON HRMN ORD RAIN LOSS\n  1 JAN 0100 1  .5 .1\n")
        << "without COMP Q, OUTFLOW or FLOW";
    // 1e999 is too large for a double and nan is not a finite number; both must be noted and
    // neither passed on as a value.
    QTest::newRow("summary values that are no numbers")
        << QByteArray(" RUNOFF SUMMARY\n HYDROGRAPH AT A 1e999 nan 1 2 3 4\n")
        << "no number is not read";
    // A plain summary row has six values: peak, its time, three averages and the area. With three
    // it cannot be known which ones are missing.
    QTest::newRow("summary with too few values")
        << QByteArray(" RUNOFF SUMMARY\n HYDROGRAPH AT A 1 2 3\n") << "3 values where 6";
    QTest::newRow("listing numbers out of order")
        << QByteArray(" LINE      ID.......1\n    2      KK  A\n    1      ZZ\n")
        << "does not follow";
    QTest::newRow("a huge line") << QByteArray(2'000'000, 'x') << "";
    QTest::newRow("the end line in a card is no end")
        << QByteArray(" HEC-1 INPUT\n    1      ID  *** NORMAL END OF HEC-1 ***\n") << "";
    QTest::newRow("ratio lines without heads")
        << QByteArray(" RATIOS APPLIED TO FLOWS\n HYDROGRAPH AT\n  A 1.0 1 FLOW 5. 6.\n TIME 1 2\n")
        << "No ratio heads";
}

void TestOutputReader::oddBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, note);
    const RunOutput out = ReadRunOutput(bytes);
    CheckInvariants(out);
    // The data rows have no column for the end state, so the one case that needs it is known by
    // its bytes.
    if (bytes.contains("ID  *** NORMAL")) QVERIFY(!out.endedNormally);
    // Here an empty note makes no claim, unlike in summary(): the reader may remark on such input
    // or not.
    if (!note.isEmpty())
        QVERIFY2(AllNotes(out.notes).contains(note), qPrintable(AllNotes(out.notes)));
}

// A file is read in pieces; where the pieces part must not matter.
void TestOutputReader::fileAsBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Many copies of a run with tables, so that pieces part lines anywhere in them.
    QByteArray many;
    while (many.size() < 3 * kOutputPiece) many += Fixture("routing.out");
    // The byte at the end of the first piece.
    const auto atPieceEnd = [](QByteArray b, const QByteArray& ending) {
        // Overwrites without changing the size: the first byte of ending becomes the last of the
        // first piece and its second byte opens the next piece.
        b.replace(kOutputPiece - 1, ending.size(), ending);
        return b;
    };
    QByteArray lines;
    while (lines.size() < 2 * kOutputPiece) lines += "  12 JAN 0100    1      5.\n";
    QTest::newRow("smaller than a piece") << Fixture("reservoir.out");
    QTest::newRow("several pieces") << many;
    QTest::newRow("CR LF parted by a piece's end") << atPieceEnd(many, "\r\n");
    // At the end of a piece a CR may still be half of a CR LF. Only the first byte of the next
    // piece decides, and here it is an x, so the CR alone ends the line.
    QTest::newRow("a lone CR at a piece's end") << atPieceEnd(lines, "\rx");
    QTest::newRow("CR line ends only") << QByteArray(many).replace('\n', '\r');
    // The run of x is two pieces long, so wherever it starts, at least one whole piece has no line
    // end. The run after it must still be read with the right line numbers.
    QTest::newRow("a line longer than a piece") << Fixture("one-station.out") +
                                                       QByteArray(2 * kOutputPiece, 'x') + '\n' +
                                                       Fixture("one-station.out");
    QTest::newRow("no line end at the end") << many.left(many.size() - 1);
    QTest::newRow("empty") << QByteArray();
}

void TestOutputReader::fileAsBytes() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.out"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    // Closing writes out what QFile still buffers; the reader opens the path on its own and would
    // otherwise find a short file.
    f.close();
    RunOutput read;
    QString error;
    QVERIFY2(ReadRunOutputFile(path, &read, &error), qPrintable(error));
    QCOMPARE(read.bytes, bytes);
    // Reading from memory is the yardstick: it gets all bytes at once, so a difference in the
    // digest points to the reading in pieces.
    const RunOutput expected = ReadRunOutput(bytes);
    QCOMPARE(Digest(read), Digest(expected));
}

void TestOutputReader::fileThatCannotBeRead() {
    QTemporaryDir dir;
    RunOutput out;
    QString error;
    QVERIFY(!ReadRunOutputFile(dir.filePath(QStringLiteral("missing.out")), &out, &error));
    QVERIFY(!error.isEmpty());
    // Cleared so that the second check cannot pass on the message of the first.
    error.clear();
    QVERIFY(!ReadRunOutputFile(dir.path(), &out, &error));  // a folder
    QVERIFY(!error.isEmpty());
}

// What the file on disk undergoes while the window still holds what was read from it.
enum class Change { Removed, CutShort, CutToNothing, Rewritten };

void TestOutputReader::fileChangedAfterRead_data() {
    QTest::addColumn<Change>("change");
    QTest::newRow("removed, as before a new run") << Change::Removed;
    QTest::newRow("cut short inside the tables") << Change::CutShort;
    QTest::newRow("cut to nothing") << Change::CutToNothing;
    QTest::newRow("rewritten in place, same size") << Change::Rewritten;
}

void TestOutputReader::fileChangedAfterRead() {
    QFETCH(Change, change);
    QByteArray bytes;
    while (bytes.size() < 3 * kOutputPiece) bytes += Fixture("routing.out");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.out"));
    QFile f(path);
    // The file stays open so that the changes below are made to this same file in place. The flush
    // puts the bytes on disk before the reader opens it.
    QVERIFY(f.open(QIODevice::ReadWrite) && f.write(bytes) == bytes.size() && f.flush());
    RunOutput read;
    QVERIFY(ReadRunOutputFile(path, &read));
    // Made from the bytes in memory, so nothing done to the file later can alter it.
    const RunOutput expected = ReadRunOutput(bytes);
    QVERIFY(read.hydrographs.size() > 10);
#ifdef Q_OS_UNIX
    QVERIFY(read.mapping);  // else this would not test the mapping at all
    QVERIFY(read.mapping->copy());
#endif
    // A later time of change, however coarse the file system's clock.
    QTest::qWait(20);
    constexpr qsizetype kCut = 5000;
    switch (change) {
        case Change::Removed:
            // Closed first, as Windows does not normally let an open file be removed.
            f.close();
            QVERIFY(QFile::remove(path));
            break;
        case Change::CutShort:
            QVERIFY(f.resize(kCut));
            break;
        case Change::CutToNothing:
            QVERIFY(f.resize(0));
            break;
        case Change::Rewritten:
            // The size stays the same, so a comparison of sizes alone would not notice this
            // change.
            QVERIFY(f.seek(0) && f.write(QByteArray(bytes.size(), 'x')) == bytes.size() &&
                    f.flush());
            break;
    }
    // Every byte can still be read: what the file no longer holds reads as zeros, no SIGBUS.
    const QByteArray now(read.bytes.constData(), read.bytes.size());
    // On Unix a removed file keeps its data for as long as it is open or mapped, so nothing may be
    // lost here.
    if (change == Change::Removed) {
        QCOMPARE(now, bytes);
    } else if (change == Change::CutShort || change == Change::CutToNothing) {
        const qsizetype kept = change == Change::CutShort ? kCut : 0;
        QCOMPARE(now.left(kept), bytes.left(kept));
        // Past the page that holds the new end (whatever the page size), nothing is left.
        const qsizetype gone = (kept / 65536 + 1) * 65536;
        QCOMPARE(now.sliced(gone), QByteArray(now.size() - gone, '\0'));
    }
    // Removing the file leaves its content as it was, so it does not count as a change; the other
    // three do. What now holds after Rewritten is not compared.
    if (read.mapping) QCOMPARE(read.mapping->changed(), change != Change::Removed);
    // The tables are still those of the file as it was read, whatever became of it.
    for (size_t k = 0; k < read.hydrographs.size(); ++k) {
        const Hydrograph h = DecodeHydrograph(read, read.hydrographs[k]);
        const Hydrograph e = DecodeHydrograph(expected, expected.hydrographs[k]);
        QCOMPARE(h.ordinates.size(), e.ordinates.size());
        // Needed before front() and back(), which must not be called on an empty list.
        QVERIFY(!h.ordinates.empty());
        QCOMPARE(Ordinate(h.ordinates.front()), Ordinate(e.ordinates.front()));
        QCOMPARE(Ordinate(h.ordinates.back()), Ordinate(e.ordinates.back()));
        QCOMPARE(AllNotes(h.notes), AllNotes(e.notes));
    }
}

QTEST_GUILESS_MAIN(TestOutputReader)
#include "tst_outputreader.moc"
