// Loading a 200,000-line deck into the card list and saving it, each against a baseline:
// loading against reading the file and splitting it into decoded lines, saving against
// writing the same bytes. Prints both ratios and the peak memory.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "app/Brimwell.h"
#include "core/document/Deck.h"
#include "core/document/DeckText.h"
#include "core/util/Prompt.h"
#include "ui/kit/Platform.h"

namespace {

// main writes a deck file and loads it into one offscreen window, and the benchmarks reach both
// through these globals, which must be set before the run starts. LoadIntoCardList reads the file
// back through that window, while the save benchmarks write whatever deck the window holds.
// RatioReporter keeps one time per benchmark name as results come in, and main divides those times
// once the run is over.
QTemporaryDir* g_dir;
QString g_deck;
Brimwell* g_window;

void MakeDeck(int lines) {
    QByteArray bytes;
    // A line takes 82 bytes: QI, one field of 6, nine of 8, and CR LF.
    bytes.reserve(qsizetype(lines) * 82);
    for (int i = 0; i < lines; ++i) {
        QByteArray line = "QI";
        // Values run from 100.0 to 1096.0, at most six characters, so they fit even the narrower
        // first field.
        for (int f = 0; f < 10; ++f)
            line += QByteArray::number(100.0 + (i * 7 + f) % 997, 'f', 1).rightJustified(f ? 8 : 6);
        bytes += line + "\r\n";
    }
    QFile f(g_deck);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write deck");
}

void BaselineReadSplit(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(g_deck);
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("open");
        const QByteArray bytes = f.readAll();
        QStringList lines;
        qsizetype start = 0;
        // For "AB\r\nCD\r\n", i is 2 then 6 and start is 4 then 8. Text after the last CR LF would
        // be dropped, but MakeDeck leaves none.
        for (qsizetype i; (i = bytes.indexOf("\r\n", start)) >= 0; start = i + 2)
            lines.append(QString::fromLatin1(bytes.constData() + start, i - start));
        benchmark::DoNotOptimize(lines.size());
    }
}

void LoadIntoCardList(benchmark::State& state) {
    for (auto _ : state) {
        // The window already holds a deck, so replacing it is part of the time.
        g_window->LoadFile(g_deck);
        QCoreApplication::processEvents();  // let the list lay itself out
        benchmark::DoNotOptimize(g_window->deck().count());
    }
}

void BaselineWrite(benchmark::State& state) {
    // Encoded before the loop, so that only the file work is timed.
    const QByteArray bytes = g_window->deck().fileBytes();
    const QString out = g_dir->filePath(QStringLiteral("plain.dat"));
    for (auto _ : state) {
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            state.SkipWithError("write");
        f.close();
    }
}

void EncodeOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(g_window->deck().fileBytes().size());
}

void SaveWithBackup(benchmark::State& state) {
    const QString out = g_dir->filePath(QStringLiteral("saved.dat"));
    for (auto _ : state) {
        // A fresh copy each round, so that a name changed by the call cannot carry over.
        QString name = out;
        if (!g_window->FileSave(name)) state.SkipWithError("save");
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

long PeakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    g_deck = dir.filePath(QStringLiteral("big.dat"));
    MakeDeck(200000);
    DefaultPlatform platform;
    Brimwell window(platform.platform, {});
    window.showList();
    window.show();
    g_window = &window;
    window.LoadFile(g_deck);  // the save benchmarks write this deck whatever the filter

    benchmark::RegisterBenchmark("load/baseline_read_split", BaselineReadSplit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/LoadFile", LoadIntoCardList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/baseline_write", BaselineWrite)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/encode_only", EncodeOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/FileSave", SaveWithBackup)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark left out by the filter is added here as 0, so a ratio with both sides missing is
    // 0/0.
    auto& s = reporter.seconds;
    printf("\nloading 200,000 lines: %.2f x baseline (target <= 1.5)\n",
           s["load/LoadFile"] / s["load/baseline_read_split"]);
    printf("saving 200,000 lines:  %.2f x baseline (target <= 1.5)\n",
           s["save/FileSave"] / s["save/baseline_write"]);
    // The peak covers the whole process, MakeDeck included. A failed reading of -1 prints as 0, by
    // integer division.
    printf("peak memory: %ld MiB\n", PeakKiB() / 1024);
    return 0;
}
