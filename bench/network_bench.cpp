// The stream network of a deck of 5,000 stations, against reading that deck from disk and
// splitting it into lines: building the network from the lines, and the whole picture (the
// network built, laid out, its items made and the scene drawn whole into a 1280 x 1024 image,
// as Fit shows it); and an edit of one value, which reads one line again and touches no item
// (with the picture, and the network alone).
// Printed at the end:
//   network / read, picture / read, edit / read, update / read; the picture's target is 0.5 s.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchDeck.h"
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

// In each group two subbasins and the main stem so far meet at a junction, and a reach routes
// the sum on down: branches all the way, the main stem as long as the deck.
void MakeDeck() {
    QByteArrayList d{"ID  A LARGE NETWORK", "IT    15 01JAN99    1200     300", "IO     5"};
    for (int g = 0; g < kGroups; ++g) {
        const QByteArray n = QByteArray::number(g);
        for (const char* side : {"A", "B"}) d << SubbasinCards(QByteArray("KK  ") + side + n);
        d << "KK  J" + n << (g == 0 ? "HC     2" : "HC     3");
        d << "KK  R" + n << "RM     3    0.75    0.20";
    }
    d << "ZZ";
    WriteDeck(g_deck, d);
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

// The deck with the BA value of a station half way down changed back and forth.
struct ValueEdit {
    QByteArrayList lines = g_lines;
    const int line = int(lines.indexOf("BA  2.35", int(lines.size()) / 2));
    bool other = false;
    // Makes the next change; the line changed.
    int next() {
        other = !other;
        lines[line] = other ? "BA  2.50" : "BA  2.35";
        return line;
    }
};

void EditOneValue(benchmark::State& state) {
    Net::NetworkBuilder b(*g_rules);
    NetworkScene scene;
    scene.setNetwork(b.build(g_lines));
    ValueEdit edit;
    for (auto _ : state) {
        const int at = edit.next();
        if (scene.setNetwork(b.update(edit.lines, at, 1, 1)) || b.lastRead() != 1)
            state.SkipWithError("drawn anew");
    }
}

// The network alone after the same edit: the line read again and the pass over what is kept.
void UpdateNetwork(benchmark::State& state) {
    Net::NetworkBuilder b(*g_rules);
    b.build(g_lines);
    ValueEdit edit;
    for (auto _ : state) {
        const int at = edit.next();
        b.update(edit.lines, at, 1, 1);
        if (b.lastRead() != 1) state.SkipWithError("read more than the line");
    }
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
    RepetitionTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double base = times.median("ReadDeck");
    if (base > 0) {
        std::printf(
            "\n%d stations, %lld lines. Ratios of the medians to reading the deck "
            "(%.2f ms):\n",
            4 * kGroups, static_cast<long long>(g_lines.size()), base * 1e3);
        for (const char* name : {"BuildNetwork", "Picture", "EditOneValue", "UpdateNetwork"})
            if (times.ran(name)) {
                const double t = times.median(name);
                std::printf("  %-13s %8.3f x  (%.2f ms)\n", name, t / base, t * 1e3);
            }
        std::printf("Target: Picture within 0.5 s, that is <= %.0f x reading the deck here.\n",
                    0.5 / base);
    }
    benchmark::Shutdown();
    return 0;
}
