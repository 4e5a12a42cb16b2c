// The series editor opened on a long series and its plot drawn: 10,000 values against 1,000 of
// the same kind, measured in one run with the repetitions shuffled together. Opening reads the
// cards, fills the table, checks the values and draws the plot and the table once.
// Printed at the end, for a cumulative pattern (a line) and an incremental one (bars):
//   10,000 values / 1,000 values   (target <= 12: linear)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <set>

#include "ShuffledRepetitions.h"
#include "core/document/Deck.h"
#include "core/util/Prompt.h"
#include "ui/kit/MainServices.h"
#include "ui/series/SeriesEdit.h"
#include "ui/series/SeriesPlot.h"
#include "ui/series/SeriesTable.h"

namespace {

class NoMain : public MainServices {
  public:
    int ListIndex() const override { return -1; }
    void SetListIndex(int) override {}
    void DataFileList1_Click() override {}
    void showList() override {}
    void selectLine(int) override {}
    void lineStored(int) override {}
};

class NoPrompt : public Prompt {
  public:
    Answer message(QWidget*, const QString&, const QString&, Buttons, Icon) override {
        return Answer::Ok;
    }
    std::optional<QString> chooseFile(QWidget*, const FileDialog&) override { return {}; }
};

// A station with one series of n values of the card id, ten to a card, rising.
QStringList DeckWith(const char* id, int n) {
    QStringList lines{"ID  SERIES", "IT    15 01JAN99    1200    3000", "KK  SUB1", "BA  1.25",
                      "IN    15"};
    for (int v = 0; v < n; v += 10) {
        QStringList values;
        for (int k = v; k < std::min(n, v + 10); ++k)
            values << QString::number(double(k) / n, 'f', 4);
        lines << QString::fromLatin1(id) + u' ' + values.join(QStringLiteral("  "));
    }
    lines << "LS     0      75"
          << "UD  1.10"
          << "ZZ";
    return lines;
}

void OpenAndPlot(benchmark::State& state, const char* id) {
    Deck deck;
    deck.setLines(DeckWith(id, int(state.range(0))));
    NoMain main;
    NoPrompt prompt;
    SeriesEdit edit(deck, main, prompt, nullptr);
    for (auto _ : state) {
        if (!edit.openAt(5)) state.SkipWithError("no series");
        edit.Plot->viewport()->repaint();
        edit.Table->viewport()->repaint();
        edit.SeriesCancel_Click();
    }
    state.counters["values"] = double(edit.Table->rowCount());
}

void Cumulative(benchmark::State& state) {
    OpenAndPlot(state, "PC");
}
void Incremental(benchmark::State& state) {
    OpenAndPlot(state, "PI");
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    std::set<std::string> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            if (r.run_type == Run::RT_Iteration && medians.count(name)) continue;
            if (median) medians.insert(name);
            seconds[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const auto& [name, fn] :
         {std::pair{"Cumulative", &Cumulative}, {"Incremental", &Incremental}})
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3)
            ->Repetitions(7);
    InitializeShuffled(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"Cumulative", "Incremental"}) {
        const double small = reporter.seconds[std::string(name) + "/1000"];
        const double large = reporter.seconds[std::string(name) + "/10000"];
        if (small > 0 && large > 0)
            std::printf(
                "%s: opening and plotting 10,000 values: %.2f x 1,000 values (target <= "
                "12)\n",
                name, large / small);
    }
    benchmark::Shutdown();
    return 0;
}
