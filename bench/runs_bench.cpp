// Keeping a run in the run history, on a Save and Run whose HEC-1 leaves a 50 MB output: the
// whole job with the history (the output the run replaces found there already, this run's
// output, deck and console compressed into it) against the same job without one, where the
// output is only moved beside the deck (as a job folder's results are). The job's own time is
// measured: the output's compression, on a thread of its own, is waited for between runs.
//   SaveAndRun/MoveOnly    the job, HEC-1 standing in by moving a ready 50 MB output into place
//   SaveAndRun/KeepRun     the same, and the run kept in the history

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>

#include "ShuffledRepetitions.h"
#include "core/document/Deck.h"
#include "core/run/SaveAndRun.h"
#include "core/runs/RunStore.h"

namespace {

QString g_ready;  // the output HEC-1 "writes", copied fresh before each run
QString g_folder;
std::map<std::string, double> g_seconds;

// An output in HEC-1's layout: station tables of 1,000 ordinates and the runoff summary.
void MakeOutputFile(const QString& path, qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write("1\n                HEC-1 INPUT                PAGE  1\n\n");
    int k = 0;
    while (f.size() < bytes) {
        const QByteArray name = "S" + QByteArray::number(k).rightJustified(4, '0');
        QByteArray t = "1\n                      HYDROGRAPH AT STATION  " + name + "\n\n";
        const QByteArray head = "   DA MON HRMN ORD      RAIN      LOSS    EXCESS    COMP Q";
        t += head + "   *" + head + "\n\n";
        const auto cell = [&](int i) {
            const int minutes = i * 15, day = minutes / 1440;
            const double q = 800.0 * std::exp(-std::pow((i - 300 - k % 50) / 60.0, 2));
            return QByteArray::number(day % 28 + 1).rightJustified(5) + " JAN " +
                   QByteArray::number(minutes % 1440 / 60 * 100 + minutes % 60)
                       .rightJustified(4, '0') +
                   QByteArray::number(i + 1).rightJustified(5) + "      0.10      0.02      0.08" +
                   QByteArray::number(q, 'f', 0).rightJustified(9) + '.';
        };
        for (int i = 0; i < 500; ++i) t += cell(i) + "   *" + cell(i + 500) + '\n';
        f.write(t);
        ++k;
    }
    QByteArray s = "1\n                  RUNOFF SUMMARY\n        FLOW IN CUBIC FEET PER SECOND\n\n";
    for (int i = 0; i < k; ++i)
        s += "           HYDROGRAPH AT\n+                    S" +
             QByteArray::number(i).rightJustified(4, '0') +
             "     812.     13.50      400.      120.       40.      1.25\n";
    s += "\n *** NORMAL END OF HEC-1 ***\n";
    f.write(s);
}

// HEC-1 standing in: the ready output is moved into the deck's folder.
struct MovingHec1 : ProcessRunner {
    Outcome runAndWait(const QString&, const QStringList&, const QString&) override { return {}; }
    Outcome startDetached(const QString&, const QStringList&, const QString&) override {
        return {};
    }
    Outcome runInJobFolder(const Hec1Program&, const QString&) override { return {}; }
    Outcome runHec1InFolder(const Hec1Program&, const QStringList&, const QString& dir) override {
        Outcome o;
        o.started = QFile::rename(g_ready + ".copy", dir + "Dam.out");
        o.exitCode = 0;
        o.console = "NORMAL END OF HEC-1\n";
        return o;
    }
};

void SaveAndRun(benchmark::State& state) {
    const bool keep = state.range(0) != 0;
    QTemporaryDir root;
    RunStore history(root.path());
    Deck deck;
    deck.setLines({"ID  BENCH", "KK  S0000", "BA  1.2", "PB  3.80", "ZZ"});
    deck.setFileName(g_folder + "/Dam.dat");
    MovingHec1 hec1;
    int n = 0;
    const auto prepareRun = [&] {
        QFile::remove(g_ready + ".copy");
        if (!QFile::copy(g_ready, g_ready + ".copy")) std::abort();
        deck.replaceLine(3, QStringLiteral("PB  %1").arg(3.0 + (++n % 50) / 10.0));
    };
    // A run first, untimed: each timed run then replaces the output of the one before, as in
    // the edit-and-run loop, and with the history that output is kept already.
    QFile::remove(g_folder + "/Dam.out");
    prepareRun();
    {
        SaveAndRunJob first(deck, hec1, [] {
            Hec1Program p;
            p.program = QStringLiteral("/bin/true");
            return p;
        });
        first.setHistory(keep ? &history : nullptr);
        if (first.run() != SaveAndRunJob::Outcome::Ran) std::abort();
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The run before finished going into the history: its compression, on a thread of its
        // own, is not left to overlap this run.
        RunStore::WaitForPending();
        prepareRun();
        state.ResumeTiming();
        SaveAndRunJob job(deck, hec1, [] {
            Hec1Program p;
            p.program = QStringLiteral("/bin/true");
            return p;
        });
        job.setHistory(keep ? &history : nullptr);
        if (job.run() != SaveAndRunJob::Outcome::Ran) std::abort();
        if (keep && !job.keptRun()) std::abort();
    }
    RunStore::WaitForPending();
    // Every run kept, and none of the outputs they replaced kept twice.
    if (keep) {
        const std::vector<KeptRun> runs = history.runs(g_folder + "/Dam.dat");
        if (runs.size() != size_t(state.iterations()) + 1) std::abort();
        for (const KeptRun& r : runs)
            if (r.status != RunStatus::Normal || !r.hasOutput) std::abort();
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                g_seconds[r.run_name.function_name + "/" + r.run_name.args] =
                    r.real_accumulated_time;
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(SaveAndRun)
    ->ArgName("keep")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_folder = dir.path();
    g_ready = dir.filePath("ready.out");
    MakeOutputFile(g_ready, 50LL << 20);
    std::printf("output file: %.1f MB\n", double(QFile(g_ready).size()) / (1 << 20));
    InitializeShuffled(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = g_seconds["SaveAndRun/keep:0"], kept = g_seconds["SaveAndRun/keep:1"];
    if (base > 0)
        std::printf(
            "\nSave and Run keeping the run, to moving the output alone (medians): "
            "%.2f x  (target <= 1.10)\n",
            kept / base);
    benchmark::Shutdown();
    return 0;
}
