// The deck's text in a code page: every line of a 50,000-line deck decoded (Deck::lines(), as
// the results window and Show in deck take them) and written back as text (replaceLines, each
// line encoded and compared with its bytes), in Shift_JIS and windows-1252 against Latin-1.
// The Shift_JIS deck holds station names and remarks of two-byte characters.

#include <benchmark/benchmark.h>

#include <QByteArrayList>
#include <QCoreApplication>
#include <cstdio>

#include "ShuffledRepetitions.h"
#include "core/document/Deck.h"

namespace {

constexpr int kLines = 50000;

QByteArrayList MakeDeck() {
    QByteArrayList out;
    out << "ID  BENCHMARK DECK"
        << "IT    15 01JAN99    1200     300";
    int station = 0;
    while (out.size() < kLines - 1) {
        const QByteArray n = QByteArray::number(++station % 100);
        // 千代 and 流域 in Shift_JIS: plain bytes to Latin-1 and windows-1252.
        out << "KK\x90\xe7\x91\xe3" + n << "KM  \x90\xe7\x91\xe3\x97\xac\x88\xe6 " + n
            << "BA  " + QByteArray::number(station % 97) + ".25"
            << "PC 0.000   0.011   0.022   0.035   0.048   0.064   0.080   0.098   0.120   0.147"
            << "LS     0      75       5";
    }
    while (out.size() > kLines - 1) out.removeLast();
    out << "ZZ";
    return out;
}

const QByteArrayList& Lines() {
    static const QByteArrayList lines = MakeDeck();
    return lines;
}

void Decode(benchmark::State& state, const char* codec) {
    Deck deck;
    deck.setCodec(*DeckCodec::ForName(QString::fromLatin1(codec)));
    deck.load(Lines());
    for (auto _ : state) benchmark::DoNotOptimize(deck.lines());
}

void WriteBack(benchmark::State& state, const char* codec) {
    Deck deck;
    deck.setCodec(*DeckCodec::ForName(QString::fromLatin1(codec)));
    deck.load(Lines());
    const QStringList text = deck.lines();
    for (auto _ : state) benchmark::DoNotOptimize(deck.replaceLines(0, text));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const char* codec : {"ISO-8859-1", "windows-1252", "Shift_JIS"}) {
        benchmark::RegisterBenchmark((std::string("decode/") + codec).c_str(), Decode, codec)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3)
            ->Repetitions(9);
        benchmark::RegisterBenchmark((std::string("writeback/") + codec).c_str(), WriteBack, codec)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3)
            ->Repetitions(9);
    }
    InitializeShuffled(argc, argv);
    RepetitionTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians as ratios to Latin-1's, %d lines:\n", kLines);
    for (const char* what : {"decode", "writeback"}) {
        const double base = reporter.median(std::string(what) + "/ISO-8859-1");
        for (const char* codec : {"windows-1252", "Shift_JIS"}) {
            const double t = reporter.median(std::string(what) + '/' + codec);
            if (base > 0)
                std::printf("  %-9s %-12s %6.1f x  (%.2f ms; Latin-1 %.2f ms)\n", what, codec,
                            t / base, t * 1e3, base * 1e3);
        }
    }
    benchmark::Shutdown();
    return 0;
}
