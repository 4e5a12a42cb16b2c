// The output reader on a 50 MB output file (listing, 860 station tables of 1,000 ordinates,
// the runoff summary), against reading and decoding the same file; and the plot of 100,000
// ordinates against the plot of 10,000 (four stations each, drawn into a picture).
//   PlainRead            read() the whole file into memory: the baseline of the window's load
//   MappedScan           map the file and find its line ends: the least a mapped read does
//   ReadOutput           read the file and find everything in it (tables located, not decoded)
//   ReadOutputAndTables  the same, then decode every table's ordinates as well
//   Plot/N               plot N ordinates and draw the chart
//   ResultsWindow        what the user waits for: the hidden window asked to show the file,
//                        then read, filled, shown, laid out and drawn
// The repetitions of all of them are shuffled together and their medians compared.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "ShuffledRepetitions.h"
#include "core/results/OutputReader.h"
#include "ui/kit/Platform.h"
#include "ui/results/HydrographChart.h"
#include "ui/results/RunResults.h"

namespace {

// Set once in main, before the deck of benchmarks runs; each benchmark that reads the output opens
// this path afresh in its iterations.
QString g_file;
// Seconds per iteration, keyed by function name plus any argument, such as "ReadOutput" or
// "Plot/100000". RatioReporter fills it while the benchmarks run and main reads it afterwards, so
// the keys must match the strings used there.
std::map<std::string, std::vector<double>> g_seconds;  // each repetition's mean real time

// kOrdinates has to be even: a table row carries one ordinate from each half, and an odd count
// would lose the last one and fail the count in ReadOutputAndTables.
constexpr int kStations = 860, kOrdinates = 1000;

// Zero padding keeps the name five characters wide, so the columns after it stay aligned: 7 gives
// "S0007".
QByteArray Station(int k) {
    return "S" + QByteArray::number(k).rightJustified(4, '0');
}

void MakeOutputFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    QByteArray b =
        "1\n                HEC-1 INPUT                PAGE  1\n\n LINE      "
        "ID.......1.......2.......3.......4.......5.......6.......7.......8\n\n";
    // Two listing lines per station, numbered on from each other: station 0 gets 1 and 2, station
    // 859 gets 1719 and 1720.
    for (int k = 0; k < kStations; ++k)
        b += QByteArray::number(2 * k + 1).rightJustified(5) + "      KK  " + Station(k) + "\n" +
             QByteArray::number(2 * k + 2).rightJustified(5) + "      BA  1.25\n";
    f.write(b);
    const char* const months[] = {"JAN", "FEB"};
    for (int k = 0; k < kStations; ++k) {
        QByteArray t = "1\n                      HYDROGRAPH AT STATION  " + Station(k) + "\n\n";
        const QByteArray head = "   DA MON HRMN ORD      RAIN      LOSS    EXCESS    COMP Q";
        t += head + "   *" + head + "\n\n";
        // One half of a table row, for the ordinate with zero-based index i at 15-minute steps.
        // For i = 100, minutes is 1500, so the day is 2 and the clock 0100; for i = 999 it is day
        // 11 at 0945. Months are taken as 28 days long, which keeps the day number valid without a
        // calendar.
        const auto cell = [&](int i) {
            const int minutes = i * 15, day = minutes / 1440;
            // A bell curve with its peak of 800 at index 300 to 349, depending on the station, so
            // neighbouring tables differ. At station 0, i = 360 gives 800/e, written as "294.";
            // the point is added by hand because zero decimals print none.
            const double q = 800.0 * std::exp(-std::pow((i - 300 - k % 50) / 60.0, 2));
            return QByteArray::number(day % 28 + 1).rightJustified(5) + ' ' + months[day / 28 % 2] +
                   ' ' +
                   QByteArray::number(minutes % 1440 / 60 * 100 + minutes % 60)
                       .rightJustified(4, '0') +
                   QByteArray::number(i + 1).rightJustified(5) + "      0.10      0.02      0.08" +
                   QByteArray::number(q, 'f', 0).rightJustified(9) + '.';
        };
        // Time runs down the left half and then down the right: the first row holds ordinates 1
        // and 501, the last 500 and 1000.
        for (int i = 0; i < kOrdinates / 2; ++i)
            t += cell(i) + "   *" + cell(i + kOrdinates / 2) + '\n';
        f.write(t);
    }
    QByteArray s = "1\n                  RUNOFF SUMMARY\n        FLOW IN CUBIC FEET PER SECOND\n\n";
    for (int k = 0; k < kStations; ++k)
        s += "           HYDROGRAPH AT\n+                    " + Station(k) +
             "     812.     13.50      400.      120.       40.      1.25\n";
    s += "\n *** NORMAL END OF HEC-1 ***\n";
    f.write(s);
}

// The denominator of most ratios printed by main. Decoding Latin-1 turns each byte into one 16-bit
// character, so the text takes twice the memory of the file.
void ReadAndDecode(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(g_file);
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        const QString text = QString::fromLatin1(f.readAll());
        benchmark::DoNotOptimize(text.constData());
    }
}

void PlainRead(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(g_file);
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
}

// The least any reader of a mapped file does: map it and find its line ends.
void MappedScan(benchmark::State& state) {
    // The file is opened and mapped again in each iteration, so the cost of mapping is part of the
    // time; the mapping goes when f is destroyed.
    for (auto _ : state) {
        QFile f(g_file);
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        const qint64 size = f.size();
        const uchar* p = f.map(0, size);
        if (!p) std::abort();
        qsizetype lines = 0;
        const char* at = reinterpret_cast<const char*>(p);
        const char* end = at + size;
        // Each search starts just past the last newline found. If that newline was the final byte
        // the break ends the loop without a zero-length search; otherwise memchr returns null once
        // no newline is left.
        while ((at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at))))) {
            ++lines;
            if (++at == end) break;
        }
        benchmark::DoNotOptimize(lines);
    }
}

void ReadOutput(benchmark::State& state) {
    qsizetype rows = 0;
    for (auto _ : state) {
        RunOutput out;
        if (!ReadRunOutputFile(g_file, &out)) std::abort();
        rows = qsizetype(out.summary ? out.summary->rows.size() : 0);
        benchmark::DoNotOptimize(out.hydrographs.data());
        // A reader that missed stations or the normal end would post a meaningless time, so the
        // run stops instead.
        if (out.hydrographs.size() != kStations || !out.endedNormally) std::abort();
    }
    state.counters["summary rows"] = double(rows);
}

void ReadOutputAndTables(benchmark::State& state) {
    for (auto _ : state) {
        RunOutput out;
        if (!ReadRunOutputFile(g_file, &out)) std::abort();
        size_t n = 0;
        // Notes from decoding are gathered only so that a wrong count can be explained on stderr,
        // cut to 2000 characters.
        QString notes;
        for (const HydrographTable& t : out.hydrographs) {
            const Hydrograph h = DecodeHydrograph(out, t);
            n += h.ordinates.size();
            for (const ReadNote& note : h.notes) notes += note.text + u'\n';
        }
        // 860 tables of 1,000 ordinates must give 860,000.
        if (n != size_t(kStations) * kOrdinates) {
            std::fprintf(stderr, "%zu ordinates decoded:\n%s", n, qPrintable(notes.left(2000)));
            std::abort();
        }
    }
}

// Counts the paint events of the widgets watched, to know the window was drawn.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    // Returning false lets the event go on to the widget; true would swallow the paint and nothing
    // would be drawn.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The window is built once, outside the timing, so an iteration measures loading into an existing
// window. The filters sit on the viewports because a Qt scroll area paints there, not on its
// frame.
void ResultsWindow(benchmark::State& state) {
    DefaultPlatform platform;
    RunResults window(*platform.platform.prompt);
    window.resize(1000, 700);
    PaintCounter counter;
    window.SummaryTable->viewport()->installEventFilter(&counter);
    window.Plot->viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        // Hiding the window and draining its events is left out of the time. The count is reset
        // only after that, so paints left from the round before cannot pass for this one's.
        state.PauseTiming();
        window.hide();
        QApplication::processEvents();
        counter.paints = 0;
        state.ResumeTiming();
        // As the main window does: load, then show.
        if (!window.loadFile(g_file)) std::abort();
        window.show();
        QApplication::processEvents();  // laid out and drawn
        if (counter.paints < 2) std::abort();
    }
}

// Splits the total evenly over four stations, so it must be a multiple of four: 10,000 gives 2,500
// each. The peak position and width scale with the total (index 833 and width 250 in that case),
// which keeps the curve's shape the same at both sizes; the peaks rise from 500 to 2,000.
std::vector<Hydrograph> Hydrographs(int ordinates) {
    std::vector<Hydrograph> hs(4);
    const QDateTime start(QDate(1999, 1, 1), QTime(12, 0), Qt::UTC);
    for (int k = 0; k < 4; ++k) {
        hs[size_t(k)].station = QStringLiteral("S%1").arg(k);
        for (int i = 0; i < ordinates / 4; ++i)
            hs[size_t(k)].ordinates.push_back(
                {i + 1,
                 start.addSecs(qint64(i) * 900),
                 500.0 * (k + 1) *
                     std::exp(-std::pow((i - ordinates / 12.0) / (ordinates / 40.0), 2)),
                 {},
                 {}});
    }
    return hs;
}

// The data is made and the chart first shown before the loop, so only plotting, settling and
// drawing are timed. The painter ends with each iteration, as a pixmap takes one active painter at
// a time.
void Plot(benchmark::State& state) {
    const std::vector<Hydrograph> hs = Hydrographs(int(state.range(0)));
    HydrographChart chart;
    chart.resize(1200, 800);
    chart.show();
    QApplication::processEvents();
    QPixmap picture(chart.size());
    for (auto _ : state) {
        chart.plot(hs, UnitSystem::English);
        chart.settle();
        QPainter p(&picture);
        chart.render(&p);
    }
    if (chart.pointCount() != state.range(0)) std::abort();
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Aggregate rows such as the mean are skipped, or they would count as extra repetitions. The
    // accumulated time is in seconds whatever unit the table shows: 0.6 s over 12 iterations is
    // stored as 0.05.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                g_seconds[r.run_name.function_name +
                          (r.run_name.args.empty() ? "" : "/" + r.run_name.args)]
                    .push_back(r.real_accumulated_time / double(r.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
};

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 1, 2, 3, 4 gives 3. Nothing recorded gives 0, which callers treat as no
// baseline.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

// Nine repetitions, an odd number, so the median is the time of an actual repetition, the fifth
// fastest.
BENCHMARK(ReadAndDecode)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(ReadOutput)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(ReadOutputAndTables)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(MappedScan)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(ResultsWindow)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
// The arguments become part of the names main looks up, "Plot/10000" and "Plot/100000"; change
// both places together.
BENCHMARK(Plot)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9);

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. With
    // offscreen no display is needed; a value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Deletes the directory and the big file when main returns, so it has to outlive the runs.
    QTemporaryDir dir;
    g_file = dir.filePath("big.out");
    MakeOutputFile(g_file);
    std::printf("output file: %.1f MB\n", double(QFile(g_file).size()) / (1 << 20));
    InitializeShuffled(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> median;
    for (const auto& [name, runs] : g_seconds) median[name] = Median(runs);
    // Prints nothing when either side did not run, as with a benchmark filter: a missing base is
    // inserted as 0 and fails the test. Medians of 75 ms and 50 ms print as 1.50 x.
    const auto ratio = [&](const char* what, const char* base, const char* target) {
        if (median.count(what) && median[base] > 0)
            std::printf("  %-36s %6.2f x  (%s)\n", what, median[what] / median[base], target);
    };
    std::printf("\nRatios of the medians to reading and decoding the same file (%.1f ms):\n",
                median["ReadAndDecode"] * 1e3);
    ratio("ReadOutput", "ReadAndDecode", "target <= 1.5");
    ratio("ReadOutputAndTables", "ReadAndDecode", "every ordinate decoded; no target");
    ratio("ResultsWindow", "ReadAndDecode", "the window shown with the file");
    // Measured against the plain read instead, and guarded in the same way as ratio does it.
    if (median.count("ResultsWindow") && median["PlainRead"] > 0)
        std::printf("  %-36s %6.2f x  (a plain read of the bytes, %.1f ms; target <= 1.5)\n",
                    "ResultsWindow", median["ResultsWindow"] / median["PlainRead"],
                    median["PlainRead"] * 1e3);
    if (median.count("ReadOutput") && median["PlainRead"] > 0)
        std::printf("  %-36s %6.2f x  (a plain read of the bytes; the reader alone)\n",
                    "ReadOutput", median["ReadOutput"] / median["PlainRead"]);
    if (median.count("MappedScan") && median["PlainRead"] > 0)
        std::printf(
            "  %-36s %6.2f x  (a plain read of the bytes; mapping them and finding "
            "the line ends, %.1f ms)\n",
            "MappedScan", median["MappedScan"] / median["PlainRead"], median["MappedScan"] * 1e3);
    std::printf("Ratio of the medians of plotting 100,000 ordinates to plotting 10,000:\n");
    // Ten times the points may take at most twelve times as long, a fifth more than linear growth.
    ratio("Plot/100000", "Plot/10000", "target <= 12");
    benchmark::Shutdown();
    return 0;
}
