// Whether the deck's costs follow the change rather than the deck, each as a ratio in one run
// (medians of shuffled repetitions):
// - a one-line field edit in the main window, its undo and its redo, on 1,000,000 lines against
//   the same on 1,000 (the card list, the outline, the line lengths, the live check, the undo
//   history and the journal all follow it);
// - a find that wraps round the end of 1,000,000 lines, case-blind, against memmem over the
//   same bytes;
// - loading 1,000,000 lines into a deck against reading the file and indexing its line starts
//   with memchr; opening them in a deck session (read, the journal started on them, the live
//   check begun) against the same floor;
// - saving them from the window against a plain write of the same bytes;
// - `brimwell --check` as a whole process against a process doing that floor, with the peak
//   memory of each, and the main window's peak memory with the deck against without it.
// The program runs itself as those processes: `--floor FILE` and `--window FILE`. Set
// BRIMWELL_EXE to time another build's --check.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "ShuffledRepetitions.h"
#include "app/Brimwell.h"
#include "core/cardlist/LineSearch.h"
#include "core/document/Deck.h"
#include "core/document/DeckFile.h"
#include "core/session/DeckSession.h"
#include "core/undo/DeckUndo.h"
#include "core/undo/RecoveryJournal.h"
#include "core/util/Prompt.h"
#include "ui/kit/Platform.h"

extern char** environ;

namespace {

QTemporaryDir* g_dir;
QString g_small, g_big;  // decks of 1,000 and 1,000,000 lines
Brimwell* g_smallWindow;
Brimwell* g_bigWindow;
std::map<std::string, std::vector<double>> g_seconds;
std::map<std::string, long> g_peakKiB;

QByteArray MakeDeck(int lines) {
    QByteArray out;
    out.reserve(qsizetype(lines) * 30);
    out += "ID  SCALE\r\nIT    15 01JAN99    1200     300\r\n";
    int n = 2, station = 0;
    while (n < lines - 1) {
        // Names unique and within columns 3-8, so that the deck is one the checker passes.
        const QByteArray s = QByteArray::number(++station, 36).rightJustified(4, '0');
        const QByteArray group[] = {"KK  " + s,         "KM  RUNOFF FROM " + s,
                                    "BA  1.25",         "PC 0.000   0.011   0.022",
                                    "LS     0      75", "UD  1.10",
                                    "* comment"};
        for (const QByteArray& l : group)
            if (n < lines - 1) {
                out += l + "\r\n";
                ++n;
            }
    }
    out += "ZZ\r\n";
    return out;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
}

// The floor: read the file and index its line starts. Told how many lines there are, so that
// the index is made at its size at once: the floor a loader cannot beat.
std::vector<qint64> ReadAndIndex(const QString& path, int lines = 1000000) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read");
    const QByteArray bytes = f.readAll();
    std::vector<qint64> starts;
    starts.reserve(size_t(lines) + 1);
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    for (const char* at = p; at < end;) {
        starts.push_back(at - p);
        const void* lf = std::memchr(at, '\n', size_t(end - at));
        if (!lf) break;
        at = static_cast<const char*>(lf) + 1;
    }
    return starts;
}

// One field edit in the window as the field editor makes it: a step of the history.
void EditOnce(Brimwell& w, int& k) {
    Deck& deck = w.deck();
    const int line = deck.count() / 2;
    Deck::Edit scope(deck, QStringLiteral("field edit"));
    deck.replaceLine(line, QStringLiteral("BA  %1").arg(1 + (k++ % 500)));
}

void Edit(benchmark::State& state, Brimwell* w) {
    int k = 0;
    for (auto _ : state) {
        EditOnce(*w, k);
        QCoreApplication::processEvents();  // what the views were posted
    }
}

void UndoOrRedo(benchmark::State& state, Brimwell* w, bool undo) {
    int k = 0;
    EditOnce(*w, k);
    QCoreApplication::processEvents();
    DeckUndo& history = w->undoHistory();
    for (auto _ : state) {
        if (!undo) {
            state.PauseTiming();
            history.undo();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        undo ? history.undo() : history.redo();
        QCoreApplication::processEvents();
        if (undo) {
            state.PauseTiming();
            history.redo();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
}

// Found only on the second line: from the middle the search goes round the end.
void FindWrapping(benchmark::State& state) {
    const Deck& deck = g_bigWindow->deck();
    const LineSearch::Match from{deck.count() / 2, 0, 0};
    for (auto _ : state) {
        const auto found =
            LineSearch::Find(deck, QStringLiteral("01jan99"), from, LineSearch::Direction::Forward);
        if (!found || !found->wrapped || found->match.line != 1) state.SkipWithError("not found");
    }
}

void MemmemBaseline(benchmark::State& state) {
    const QByteArray bytes = g_bigWindow->deck().fileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(bytes.constData(), size_t(bytes.size()), "01jan99", 7));
}

void LoadFloor(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadAndIndex(g_big).size());
}

void LoadDeck(benchmark::State& state) {
    for (auto _ : state) {
        Deck deck;
        DeckFile::ReadResult r = DeckFile::ReadDeckBytes(g_big);
        deck.loadBytes(std::move(r.bytes));
        benchmark::DoNotOptimize(deck.count());
    }
}

// Asks nothing: no journal is left for the deck, so opening it has no question.
struct SilentPrompt : Prompt {
    Answer message(QWidget*, const QString&, const QString&, Buttons, Icon) override {
        return Answer::Cancel;
    }
    std::optional<QString> chooseFile(QWidget*, const FileDialog&) override { return {}; }
};

void OpenInSession(benchmark::State& state) {
    SilentPrompt prompt;
    DeckSession session(prompt, nullptr);
    for (auto _ : state) {
        if (session.open(g_big) != DeckSession::LoadStatus::Loaded) state.SkipWithError("open");
        benchmark::DoNotOptimize(session.deck().count());
    }
    session.journal().stop();
}

// Runs a program to its end under /usr/bin/time, which reports the peak memory of that program
// alone (a child started straight from this process would count this one's as well). Its real
// time, and its peak memory in KiB into peak.
double RunProcess(const QStringList& args, long* peak) {
    const QString report = g_dir->filePath(QStringLiteral("peak.txt"));
    QStringList timed{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                      QStringLiteral("-o"), report};
    timed += args;
    std::vector<QByteArray> bytes;
    for (const QString& a : timed) bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start %s", argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    QFile f(report);
    *peak = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split('\n').last().toLong() : -1;
    return seconds;
}

QString BrimwellExe() {
    const QString set = qEnvironmentVariable("BRIMWELL_EXE");
    return set.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../brimwell")
                         : set;
}

void Process(benchmark::State& state, const QStringList& args, const char* name) {
    long peak = 0;
    for (auto _ : state) {
        const double s = RunProcess(args, &peak);
        state.SetIterationTime(s);
    }
    g_peakKiB[name] = peak;
}

void PlainWrite(benchmark::State& state) {
    const QByteArray bytes = g_bigWindow->deck().fileBytes();
    const QString out = g_dir->filePath(QStringLiteral("PLAIN.DAT"));
    for (auto _ : state) {
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            state.SkipWithError("write");
    }
}

// Save As in the window: the deck written beside a backup, the journal started afresh.
void SaveDeck(benchmark::State& state) {
    const QString out = g_dir->filePath(QStringLiteral("SAVED.DAT"));
    for (auto _ : state) {
        QString name = out;
        if (!g_bigWindow->FileSave(name)) state.SkipWithError("save");
    }
}

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                g_seconds[r.run_name.function_name].push_back(r.real_accumulated_time /
                                                              double(r.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
};

double Median(const std::string& name) {
    std::vector<double> v = g_seconds[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Ratio(const char* what, const std::string& a, const std::string& b, double target) {
    const double x = Median(a), y = Median(b);
    if (x > 0 && y > 0)
        std::printf("%-44s %6.2f x  (%.3f ms against %.3f ms; target <= %.1f)\n", what, x / y,
                    x * 1e3, y * 1e3, target);
}

int Child(const QString& mode, const QString& path) {
    if (mode == QLatin1String("--floor")) return int(ReadAndIndex(path).size() % 2);
    static int argc = 1;
    static char name[] = "deckscale";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    DefaultPlatform platform;
    ::Brimwell window(platform.platform, {});
    window.show();
    if (!path.isEmpty()) window.LoadFile(path);
    QCoreApplication::processEvents();
    return window.deck().count() % 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && (!strcmp(argv[1], "--floor") || !strcmp(argv[1], "--window")))
        return Child(QString::fromLocal8Bit(argv[1]),
                     argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString());
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // The journals of the decks opened here stay in the scratch folder.
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toLocal8Bit());
    g_small = dir.filePath(QStringLiteral("SMALL.DAT"));
    g_big = dir.filePath(QStringLiteral("BIG.DAT"));
    Write(g_small, MakeDeck(1000));
    const QByteArray big = MakeDeck(1000000);
    Write(g_big, big);
    DefaultPlatform platform;
    ::Brimwell small(platform.platform, {});
    ::Brimwell large(platform.platform, {});
    for (::Brimwell* w : {&small, &large}) {
        w->showList();
        w->show();
    }
    small.LoadFile(g_small);
    large.LoadFile(g_big);
    QCoreApplication::processEvents();
    g_smallWindow = &small;
    g_bigWindow = &large;

    const QString self = QCoreApplication::applicationFilePath();
    const auto reg = [](const char* name, auto fn) {
        return benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7);
    };
    reg("edit/1k", [](benchmark::State& s) { Edit(s, g_smallWindow); })->MinTime(0.2);
    reg("edit/1M", [](benchmark::State& s) { Edit(s, g_bigWindow); })->MinTime(0.2);
    reg("undo/1k", [](benchmark::State& s) { UndoOrRedo(s, g_smallWindow, true); })->MinTime(0.2);
    reg("undo/1M", [](benchmark::State& s) { UndoOrRedo(s, g_bigWindow, true); })->MinTime(0.2);
    reg("redo/1k", [](benchmark::State& s) { UndoOrRedo(s, g_smallWindow, false); })->MinTime(0.2);
    reg("redo/1M", [](benchmark::State& s) { UndoOrRedo(s, g_bigWindow, false); })->MinTime(0.2);
    reg("find/wrapping_1M", FindWrapping)->MinTime(0.2);
    reg("find/memmem_baseline", MemmemBaseline)->MinTime(0.2);
    reg("save/plain_write", PlainWrite)->MinTime(0.5);
    reg("save/FileSave", SaveDeck)->MinTime(0.5);
    reg("load/floor_read_index", LoadFloor)->MinTime(0.5);
    reg("load/deck", LoadDeck)->MinTime(0.5);
    reg("load/session_open", OpenInSession)->MinTime(0.5);
    const QStringList floor{self, QStringLiteral("--floor"), g_big};
    const QStringList check{BrimwellExe(), QStringLiteral("--check"), g_big};
    const QStringList window{self, QStringLiteral("--window"), g_big};
    const QStringList empty{self, QStringLiteral("--window")};
    reg("process/floor", [floor](benchmark::State& s) { Process(s, floor, "floor"); })
        ->UseManualTime()
        ->Iterations(3);
    reg("process/check", [check](benchmark::State& s) { Process(s, check, "check"); })
        ->UseManualTime()
        ->Iterations(3);
    reg("process/window_1M", [window](benchmark::State& s) { Process(s, window, "window"); })
        ->UseManualTime()
        ->Iterations(1);
    reg("process/window_empty", [empty](benchmark::State& s) { Process(s, empty, "empty"); })
        ->UseManualTime()
        ->Iterations(1);

    InitializeShuffled(argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians of shuffled repetitions, each against its baseline in this run:\n");
    Ratio("field edit, 1,000,000 against 1,000 lines", "edit/1M", "edit/1k", 2);
    Ratio("undo of it", "undo/1M", "undo/1k", 2);
    Ratio("redo of it", "redo/1M", "redo/1k", 2);
    Ratio("find that wraps, against memmem", "find/wrapping_1M", "find/memmem_baseline", 5);
    Ratio("load into a deck, against read and index", "load/deck", "load/floor_read_index", 2);
    Ratio("open in a session, against read and index", "load/session_open", "load/floor_read_index",
          2.5);
    Ratio("save, against a plain write", "save/FileSave", "save/plain_write", 1.5);
    Ratio("brimwell --check, against a read-and-index process", "process/check", "process/floor",
          2.5);
    const double mib = double(big.size()) / (1 << 20);
    const double bound = (2.0 * double(big.size()) + 16.0 * 1000000) / (1 << 20);
    if (g_peakKiB.count("check"))
        std::printf(
            "peak memory of --check: %.1f MiB, of the floor process %.1f MiB, for a file of "
            "%.1f MiB (bound 2x the file plus 16 bytes a line: %.1f MiB over the floor)\n",
            g_peakKiB["check"] / 1024.0, g_peakKiB["floor"] / 1024.0, mib, bound);
    if (g_peakKiB.count("window") && g_peakKiB.count("empty"))
        std::printf(
            "peak memory of the window with the deck: %.1f MiB, without it %.1f MiB "
            "(difference %.1f MiB; bound %.1f MiB)\n",
            g_peakKiB["window"] / 1024.0, g_peakKiB["empty"] / 1024.0,
            (g_peakKiB["window"] - g_peakKiB["empty"]) / 1024.0, bound);
    benchmark::Shutdown();
    return 0;
}
