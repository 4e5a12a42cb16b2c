// The stream network of a deck of 5,000 stations, against reading that deck from disk and
// splitting it into lines: building the network from the lines, and the whole picture (the
// network built, laid out, its items made and the scene drawn whole into a 1280 x 1024 image,
// as Fit shows it); and an edit of one value, which reads one line again and touches no item
// (with the picture, and the network alone).
// Printed at the end:
//   network / read, picture / read, edit / read, update / read; the picture's target is 0.5 s.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "ShuffledRepetitions.h"
#include "core/check/CardRules.h"
#include "core/document/DeckFile.h"
#include "core/network/NetworkBuilder.h"
#include "ui/network/NetworkScene.h"

namespace {

constexpr int kGroups = 1250;  // four stations each
QString g_deck;
QByteArrayList g_lines;
const Check::CardRules* g_rules;
std::map<std::string, std::vector<double>> g_seconds;

// In each group two subbasins and the main stem so far meet at a junction, and a reach routes
// the sum on down: branches all the way, the main stem as long as the deck.
void MakeDeck() {
    QByteArrayList d{"ID  A LARGE NETWORK", "IT    15 01JAN99    1200     300", "IO     5"};
    for (int g = 0; g < kGroups; ++g) {
        const QByteArray n = QByteArray::number(g);
        for (const char* side : {"A", "B"})
            d << QByteArray("KK  ") + side + n << "KM  RUNOFF FROM A SUBBASIN"
              << "BA  1.25"
              << "PB  4.20"
              << "PC 0.000   0.011   0.022   0.035   0.048   0.064   0.080   0.098   0.120   "
                 "0.147"
              << "PC 0.181   0.235   0.663   0.772   0.820   0.850   0.880   0.898   0.916   "
                 "0.934"
              << "LS     0      75       5"
              << "UD  1.10";
        d << "KK  J" + n << (g == 0 ? "HC     2" : "HC     3");
        d << "KK  R" + n << "RM     3    0.75    0.20";
    }
    d << "ZZ";
    QByteArray bytes;
    for (const QByteArray& l : d) bytes += l + "\r\n";
    QFile f(g_deck);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the deck");
    g_lines = d;
}

void ReadDeck(benchmark::State& state) {
    for (auto _ : state) {
        DeckFile::ReadResult r = DeckFile::ReadDeck(g_deck);
        if (r.lines.size() != g_lines.size()) state.SkipWithError("the deck was not read");
        benchmark::DoNotOptimize(r);
    }
}

void BuildNetwork(benchmark::State& state) {
    for (auto _ : state) {
        Net::NetworkBuilder b(*g_rules);
        if (b.build(g_lines).stations.size() != std::size_t(4 * kGroups))
            state.SkipWithError("wrong network");
    }
}

void Picture(benchmark::State& state) {
    QImage image(1280, 1024, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        Net::NetworkBuilder b(*g_rules);
        NetworkScene scene;
        scene.setNetwork(b.build(g_lines));
        image.fill(Qt::white);
        QPainter p(&image);
        scene.render(&p, QRectF(image.rect()), scene.sceneRect(), Qt::KeepAspectRatio);
        p.end();
        if (scene.nodes().size() != std::size_t(4 * kGroups)) state.SkipWithError("no picture");
    }
}

void EditOneValue(benchmark::State& state) {
    Net::NetworkBuilder b(*g_rules);
    NetworkScene scene;
    scene.setNetwork(b.build(g_lines));
    QByteArrayList lines = g_lines;
    const int ba = int(lines.indexOf("BA  1.25", int(lines.size()) / 2));
    bool other = false;
    for (auto _ : state) {
        other = !other;
        lines[ba] = other ? "BA  1.50" : "BA  1.25";
        if (scene.setNetwork(b.update(lines, ba, 1, 1)) || b.lastRead() != 1)
            state.SkipWithError("drawn anew");
    }
}

// The network alone after the same edit: the line read again and the pass over what is kept.
void UpdateNetwork(benchmark::State& state) {
    Net::NetworkBuilder b(*g_rules);
    b.build(g_lines);
    QByteArrayList lines = g_lines;
    const int ba = int(lines.indexOf("BA  1.25", int(lines.size()) / 2));
    bool other = false;
    for (auto _ : state) {
        other = !other;
        lines[ba] = other ? "BA  1.50" : "BA  1.25";
        b.update(lines, ba, 1, 1);
        if (b.lastRead() != 1) state.SkipWithError("read more than the line");
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                g_seconds[r.run_name.function_name].push_back(r.real_accumulated_time /
                                                              double(r.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

BENCHMARK(ReadDeck)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(7);
BENCHMARK(BuildNetwork)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(7);
BENCHMARK(Picture)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(7);
BENCHMARK(EditOneValue)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(7);
BENCHMARK(UpdateNetwork)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(7);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_deck = dir.filePath(QStringLiteral("NETWORK.DAT"));
    MakeDeck();
    const std::optional<Check::CardRules> rules =
        Check::CardRules::Load(QStringLiteral(BRIMWELL_DATA_DIR));
    if (!rules) qFatal("cannot read the card files");
    g_rules = &*rules;
    InitializeShuffled(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = Median(g_seconds["ReadDeck"]);
    if (base > 0) {
        std::printf(
            "\n%d stations, %lld lines. Ratios of the medians to reading the deck "
            "(%.2f ms):\n",
            4 * kGroups, static_cast<long long>(g_lines.size()), base * 1e3);
        for (const char* name : {"BuildNetwork", "Picture", "EditOneValue", "UpdateNetwork"})
            if (g_seconds.count(name)) {
                const double t = Median(g_seconds[name]);
                std::printf("  %-13s %8.3f x  (%.2f ms)\n", name, t / base, t * 1e3);
            }
        std::printf("Target: Picture within 0.5 s, that is <= %.0f x reading the deck here.\n",
                    0.5 / base);
    }
    benchmark::Shutdown();
    return 0;
}
