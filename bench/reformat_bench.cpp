// Reformat speed: time per value must stay flat as the paste grows, and the clean-up of a text
// of commas only (each one growing the text) must stay within a small factor of copying it.
// Figures are ratios between runs of this program, printed after the table.

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/reformat/FixCRLF.h"
#include "core/reformat/ReformatEngine.h"

using namespace ReformatEngine;

namespace {

// Elevation and discharge columns as pasted from a spreadsheet.
QString TwoColumns(int values) {
    QString t;
    t.reserve(values * 9);
    for (int i = 0; i < values; i += 2) {
        t += QString::number(100 + i / 2000.0, 'f', 3);
        t += u'\t';
        t += QString::number(i * 7 % 50000);
        t += QStringLiteral("\r\n");
    }
    return t;
}

const QString& Commas() {
    static const QString t(1 << 20, u',');
    return t;
}

void BM_Reformat(benchmark::State& state) {
    const int values = int(state.range(0));
    const QString text = TwoColumns(values);
    ReformatOptions o;
    o.series = 2;
    o.ids = {"SE", "SQ"};
    o.reverseOrder = true;
    for (auto _ : state) {
        QStringList cards = ReformatLines(text, o);
        benchmark::DoNotOptimize(cards);
    }
    state.counters["ns_per_value"] =
        benchmark::Counter(double(values), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_Reformat)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Repetitions(10);

void BM_CopyCommas(benchmark::State& state) {
    for (auto _ : state) {
        QString copy(Commas().constData(), Commas().size());
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyCommas)->Unit(benchmark::kMicrosecond)->Repetitions(10);

void BM_FixCRLFCommas(benchmark::State& state) {
    for (auto _ : state) {
        QString t(Commas().constData(), Commas().size());
        FixCRLF(t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_FixCRLFCommas)->Unit(benchmark::kMicrosecond)->Repetitions(10);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Real time per iteration, the best of the repetitions: the machine is shared, and the
    // fastest run is the one least disturbed by others.
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            const double t = r.real_accumulated_time / double(r.iterations);
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            auto [it, fresh] = seconds.emplace(name, t);
            if (!fresh && t < it->second) it->second = t;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Interleaved repetitions: a burst of load from elsewhere then hits both sides of a ratio.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& s = reporter.seconds;
    const auto has = [&](const char* n) { return s.count(n) > 0; };
    if (has("BM_Reformat/100000") && has("BM_Reformat/200000")) {
        const double small = s["BM_Reformat/100000"], large = s["BM_Reformat/200000"];
        std::printf("reformat: %.1f ns/value at 100000 values, %.1f ns/value at 200000\n",
                    small / 100000 * 1e9, large / 200000 * 1e9);
        std::printf("reformat 200000 / 100000 values: %.2f (target <= 2.2)\n", large / small);
    }
    if (has("BM_FixCRLFCommas") && has("BM_CopyCommas"))
        std::printf("FixCRLF / copy, 1 MiB of commas: %.2f (target <= 10)\n",
                    s["BM_FixCRLFCommas"] / s["BM_CopyCommas"]);
    benchmark::Shutdown();
    return 0;
}
