// The undo history and the recovery journal on a 200,000-line deck, each against a baseline
// of the same run:
// - memory: what the undo history keeps for 1,000 one-line edits (the heap after the edits
//   with the history, less the heap after the same edits without it), against the bytes of
//   the lines those edits replaced (which the steps must keep), and against those lines plus
//   1,000 empty commands on a QUndoStack (what Qt itself costs a step);
// - time: an edit with the journal written, against the same edit without a journal. The
//   edit is what the program does: the deck changes, the card list follows, a step is pushed.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ShuffledRepetitions.h"
#include "core/document/Deck.h"
#include "core/undo/DeckUndo.h"
#include "core/undo/RecoveryJournal.h"

namespace {

constexpr int kLines = 200000;

QByteArrayList MakeLines() {
    QByteArrayList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        QByteArray line = "QI";
        for (int f = 0; f < 10; ++f)
            line += QByteArray::number(100.0 + (i * 7 + f) % 997, 'f', 1).rightJustified(f ? 8 : 6);
        lines << line;
    }
    return lines;
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

QString EditedLine(int i) {
    return QStringLiteral("QI%1").arg(i, 78, 10, QChar(u'0'));
}

// Bytes the heap holds for 1,000 lines of the deck's length: what the replaced lines cost.
void BaselineLinesChanged(benchmark::State& state) {
    const QByteArrayList lines = MakeLines();
    for (auto _ : state) {
        const size_t before = HeapInUse();
        QByteArrayList kept;
        for (int i = 0; i < 1000; ++i) kept << QByteArray(lines.at(i * 150).constData(), 78);
        state.counters["bytes"] = double(HeapInUse() - before);
        state.counters["bytes_per_line"] = double(HeapInUse() - before) / 1000;
    }
}

// Bytes the heap holds for 1,000 empty commands pushed onto a stack: Qt's own cost a step.
void BaselineQtCommands(benchmark::State& state) {
    for (auto _ : state) {
        QUndoStack stack;
        const size_t before = HeapInUse();
        for (int i = 0; i < 1000; ++i) stack.push(new QUndoCommand);
        state.counters["bytes"] = double(HeapInUse() - before);
        state.counters["bytes_per_step"] = double(HeapInUse() - before) / 1000;
    }
}

// What 1,000 one-line edits add to the heap, with the undo history or without it: the
// difference is what the history keeps. (The edits alone change the heap too: a new line's block
// need not be the size of the one it replaces.)
void EditMemory(benchmark::State& state, bool history) {
    for (auto _ : state) {
        Deck deck;
        deck.load(MakeLines());
        std::optional<DeckUndo> undo;
        if (history) undo.emplace(deck);
        const size_t before = HeapInUse();
        for (int i = 0; i < 1000; ++i) {
            Deck::Edit scope(deck, QString());
            deck.replaceLine(i * 150, EditedLine(i));
        }
        const double added = double(HeapInUse()) - double(before);
        if (undo && undo->stack().count() != 1000) state.SkipWithError("not one step per edit");
        state.counters["bytes"] = added;
        state.counters["bytes_per_step"] = added / 1000;
    }
}

void UndoMemory(benchmark::State& state) {
    EditMemory(state, true);
}

void EditsWithoutHistory(benchmark::State& state) {
    EditMemory(state, false);
}

struct EditFixture {
    Deck deck;
    DeckUndo undo{deck};
    QListView view;
    int i = 0;
    EditFixture() {
        deck.load(MakeLines());
        view.setModel(deck.model());
        view.setUniformItemSizes(true);
        view.show();
        QCoreApplication::processEvents();
        // A long session in steady state: the oldest steps go as new ones come, so both
        // benchmarks carry the same history whatever their iteration counts.
        undo.stack().setUndoLimit(1000);
    }
    void edit() {
        Deck::Edit scope(deck, QStringLiteral("field edit"));
        const int line = (i * 7919) % kLines;
        deck.replaceLine(line, EditedLine(i++));
    }
};

void EditWithoutJournal(benchmark::State& state) {
    EditFixture f;
    for (auto _ : state) f.edit();
}

void EditWithJournal(benchmark::State& state) {
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", dir.path().toLocal8Bit());
    EditFixture f;
    RecoveryJournal journal(f.deck);
    journal.begin(dir.filePath(QStringLiteral("BIG.DAT")), FileIdentity::OfBytes("x", 0));
    for (auto _ : state) f.edit();
    if (!journal.error().isEmpty()) state.SkipWithError("journal write failed");
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    std::map<std::string, double> bytes;
    std::set<std::string> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark; without, its one run.
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration && medians.count(name)) continue;
            if (median) medians.insert(name);
            seconds[name] = r.GetAdjustedRealTime();
            auto b = r.counters.find("bytes");
            if (b != r.counters.end()) bytes[name] = b->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("memory/baseline_lines_changed", BaselineLinesChanged)
        ->Iterations(1);
    benchmark::RegisterBenchmark("memory/baseline_qt_commands", BaselineQtCommands)->Iterations(1);
    benchmark::RegisterBenchmark("memory/edits_without_history", EditsWithoutHistory)
        ->Iterations(1);
    benchmark::RegisterBenchmark("memory/undo_1000_edits", UndoMemory)->Iterations(1);
    // Each edit takes microseconds: runs repeated, the repetitions of both shuffled together so
    // that a busy moment of the machine falls on each alike, and their medians compared.
    benchmark::RegisterBenchmark("edit/baseline_without_journal", EditWithoutJournal)
        ->MinTime(0.5)
        ->Repetitions(9);
    benchmark::RegisterBenchmark("edit/with_journal", EditWithJournal)
        ->MinTime(0.5)
        ->Repetitions(9);
    InitializeShuffled(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& b = reporter.bytes;
    auto& s = reporter.seconds;
    const double lines = b["memory/baseline_lines_changed"] / 1000;
    const double qt = b["memory/baseline_qt_commands"] / 1000;
    const double kept = (b["memory/undo_1000_edits"] - b["memory/edits_without_history"]) / 1000;
    if (lines > 0 && qt > 0 && kept > 0) {
        printf(
            "\nmemory the history keeps for each of 1,000 one-line edits: %.0f bytes, %.2f x the "
            "%.0f bytes of the line it replaced\n",
            kept, kept / lines, lines);
        printf(
            "beyond the line and Qt's own %.0f bytes a command (an empty QUndoCommand on a "
            "QUndoStack): %.0f bytes a step\n",
            qt, kept - lines - qt);
    }
    if (s["edit/baseline_without_journal"] > 0 && s["edit/with_journal"] > 0)
        printf("an edit with the journal: %.2f x the same edit without it (target <= 1.3)\n",
               s["edit/with_journal"] / s["edit/baseline_without_journal"]);
    return 0;
}
