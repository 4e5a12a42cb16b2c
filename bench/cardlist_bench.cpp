// The card list on a deck of 200,000 lines: opening it (the deck loaded, the list laid out) and
// drawing the first, a middle and the last screen, with the ruler, the line-number gutter and
// the field shading, against the same list drawn plain. A stock QListView with Qt's own
// delegate on the same lines, as the list was drawn before, is measured once for comparison.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArrayList>
#include <QListView>
#include <QScrollBar>
#include <cstdio>

#include "ShuffledRepetitions.h"
#include "core/document/Deck.h"
#include "ui/cardlist/CardListView.h"

namespace {

QByteArrayList g_lines;

QByteArrayList MakeDeck(int count) {
    QByteArrayList out;
    out.reserve(count);
    out << "ID  BENCHMARK DECK"
        << "IT    15 01JAN99    1200     300"
        << "IO     5";
    int station = 0;
    while (out.size() < count - 1) {
        const QByteArray n = QByteArray::number(++station);
        out << "KK  S" + n << "KM  RUNOFF FROM SUBBASIN " + n
            << "BA  " + QByteArray::number(station % 97) + ".25";
        out << "PC 0.000   0.011   0.022   0.035   0.048   0.064   0.080   0.098   0.120   0.147";
        out << "LS     0      75       5"
            << "UD  1.10";
        out << "QI,10,20,\t30,40,50,60";  // free format, with a tab
        out << "* a comment line between the stations";
    }
    while (out.size() > count - 1) out.removeLast();
    out << "ZZ";
    return out;
}

QFont ListFont() {
    QFont mono(QStringLiteral("Courier New"), 9);
    mono.setStyleHint(QFont::TypeWriter);
    return mono;
}

// The whole list each time: lines, ruler, gutter, frame and scroll bars.
void Draw(QAbstractItemView& view) {
    view.repaint();
    QScrollBar* v = view.verticalScrollBar();
    v->setValue(v->maximum() / 2);
    view.repaint();
    v->setValue(v->maximum());
    view.repaint();
}

void OpenAndDraw(benchmark::State& state, bool decorated) {
    Deck deck;
    CardListView view;
    view.setFont(ListFont());
    view.setDeck(&deck);
    view.setDecorated(decorated);
    view.resize(633, 438);  // the list's size in the main window
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        deck.load(g_lines);
        QApplication::processEvents();  // the layout Qt posts after a reset
        Draw(view);
        deck.clear();
        QApplication::processEvents();
    }
    state.counters["lines"] = double(g_lines.size());
}

void PlainList(benchmark::State& state) {
    OpenAndDraw(state, false);
}

void DecoratedList(benchmark::State& state) {
    OpenAndDraw(state, true);
}

void StockListView(benchmark::State& state) {
    Deck deck;
    QListView view;
    view.setUniformItemSizes(true);
    view.setFont(ListFont());
    view.setModel(deck.model());
    view.resize(633, 438);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        deck.load(g_lines);
        QApplication::processEvents();
        Draw(view);
        deck.clear();
        QApplication::processEvents();
    }
}

}  // namespace

// Repeated with the repetitions of all three shuffled together, so that a busy moment of the
// machine falls on each of them alike; the medians are compared.
BENCHMARK(PlainList)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(DecoratedList)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(StockListView)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_lines = MakeDeck(200000);
    InitializeShuffled(argc, argv);
    // CPU times beside the real ones: steadier on a busy machine.
    RepetitionTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double base = times.median("PlainList"), baseCpu = times.medianCpu("PlainList");
    if (base > 0 && baseCpu > 0) {
        std::printf(
            "\nRatios of the medians to the plain card list's (%.1f ms real, %.1f ms CPU to open"
            " and draw); target for DecoratedList: <= 1.2\n",
            base * 1e3, baseCpu * 1e3);
        for (const char* name : {"DecoratedList", "StockListView"})
            if (times.ran(name)) {
                const double real = times.median(name), cpu = times.medianCpu(name);
                std::printf("  %-14s real %5.2f x (%.1f ms)   CPU %5.2f x (%.1f ms)\n", name,
                            real / base, real * 1e3, cpu / baseCpu, cpu * 1e3);
            }
    }
    benchmark::Shutdown();
    return 0;
}
