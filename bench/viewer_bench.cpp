// The output viewer on a 50 MB output file, against reading and decoding the same file.
//   first screen: load the file, draw the first screen, then scroll to the middle and draw
//   whole file:   load the file and draw its last screen (every line is in the viewer)
// A stock QPlainTextEdit holding the same text is measured once for comparison.
// Run with --benchmark_filter=-Stock to leave that one out.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "ui/run/OutputView.h"

namespace {

// Benchmark functions take only a State, so the input path reaches them through this global. main
// sets it before any benchmark runs, and the file behind it lives as long as the QTemporaryDir in
// main.
QString g_file;
// Keyed by the bare function name. RatioReporter fills it during the run and main reads it
// afterwards to print the ratios.
std::map<std::string, double> g_seconds;  // mean real time of each benchmark

// Builds one block of just over 1 MiB in memory and writes it repeatedly until at least the
// requested size is reached, so the file may overshoot by part of a block. For 50 MiB that is 50
// writes, with the page numbers starting again at 1 in each copy.
void MakeOutputFile(const QString& path, qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    QByteArray page;
    int line = 0;
    while (page.size() < (1 << 20)) {
        ++line;
        if (line % 60 == 1) {
            page += "1\n                                  HEC-1 RUNOFF SUMMARY        PAGE " +
                    QByteArray::number(line / 60 + 1) + "\r\n";
            continue;
        }
        page += "+           HYDROGRAPH AT    SUB" +
                QByteArray::number(line % 97).rightJustified(3, '0') + "     " +
                QByteArray::number(1000 + line % 8000) + ".    13.50      " +
                QByteArray::number(300 + line % 700) + ".      " +
                QByteArray::number(120 + line % 300) + ".       48.      2.31\r\n";
    }
    qint64 written = 0;
    while (written < bytes) written += f.write(page);
}

// The baseline for the ratios. Opening the file is inside the timed loop, as loadFile is in the
// viewer benchmarks.
void ReadAndDecode(benchmark::State& state) {
    for (auto _ : state) {
        QFile f(g_file);
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        const QString text = QString::fromLatin1(f.readAll());
        // Gives the decoded text a visible use, so the optimiser cannot drop the work being timed.
        benchmark::DoNotOptimize(text.constData());
    }
}

// Built before the timing loop, so creating and showing the window is not measured. The window is
// the view's parent and deletes it, and it must stay declared first because the view's initialiser
// takes its address.
struct ShownView {
    QWidget window;
    OutputView* view = new OutputView(&window);
    ShownView() {
        window.resize(1200, 800);
        view->setGeometry(0, 0, 1200, 800);
        QFont mono(QStringLiteral("Courier New"));
        mono.setStyleHint(QFont::TypeWriter);
        mono.setPointSizeF(8.4);
        view->setFont(mono);
        window.show();
        // Delivers the pending show and resize events now, so they do not fall into the first
        // timed iteration.
        QApplication::processEvents();
    }
};

void ViewerFirstScreen(benchmark::State& state) {
    ShownView w;
    for (auto _ : state) {
        w.view->loadFile(g_file);
        // repaint() draws at once, whereas update() would only queue a paint event that this loop
        // never processes.
        w.view->viewport()->repaint();
        QScrollBar* v = w.view->verticalScrollBar();
        v->setValue(v->maximum() / 2);
        w.view->viewport()->repaint();
    }
    // Set after the loop, so counting the lines adds nothing to the measured time.
    state.counters["lines"] = double(w.view->content().lineCount());
}

void ViewerWholeFile(benchmark::State& state) {
    ShownView w;
    for (auto _ : state) {
        w.view->loadFile(g_file);
        QScrollBar* v = w.view->verticalScrollBar();
        v->setValue(v->maximum());
        w.view->viewport()->repaint();
    }
}

void StockPlainTextEdit(benchmark::State& state) {
    for (auto _ : state) {
        // The widget is created, shown and destroyed inside the loop, so unlike ShownView its
        // setup and teardown are part of the time.
        QPlainTextEdit edit;
        edit.setReadOnly(true);
        edit.resize(1200, 800);
        edit.show();
        QFile f(g_file);
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        edit.setPlainText(QString::fromLatin1(f.readAll()));
        edit.viewport()->repaint();
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Keeps the mean seconds of plain iteration runs, skipping aggregates, then passes the runs on
    // for the usual console table. 2.0 s over 40 iterations is stored as 0.05. With repetitions,
    // the last run of a name stands.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                g_seconds[r.run_name.function_name] =
                    r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(ReadAndDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ViewerFirstScreen)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ViewerWholeFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(StockPlainTextEdit)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so this has to come first. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_file = dir.filePath("big.out");
    MakeOutputFile(g_file, 50ll * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] inserts 0 if a filter left the baseline out, and the test below then skips the
    // ratios instead of dividing by zero.
    const double base = g_seconds["ReadAndDecode"];
    if (base > 0) {
        std::printf("\nRatios to reading and decoding the same file (%.1f ms):\n", base * 1e3);
        for (const char* name : {"ViewerFirstScreen", "ViewerWholeFile", "StockPlainTextEdit"})
            if (g_seconds.count(name))
                std::printf("  %-20s %6.2f x  (%.1f ms)\n", name, g_seconds[name] / base,
                            g_seconds[name] * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
