// Checking a 200,000-line deck, against reading the deck from disk and splitting it into the
// byte lines the card list keeps; and a re-check after one edit, against a full check.
//
// The deck is made of runoff, routing and combining stations with values in every field, so
// that every line is read as HEC-1 would. The checker's card files are the shipped ones.
// Printed at the end:
//   full check / read and split       (target <= 1.0)
//   one-pass check (--check's) / read and split
//   re-check after one edit / full check (target <= 0.01), for a changed value, an inserted
//   and a removed line
// each from the medians of shuffled repetitions (--benchmark_repetitions to change how many).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

#include "BenchDeck.h"
#include "ShuffledRepetitions.h"
#include "core/check/CardRules.h"
#include "core/check/DeckChecker.h"
#include "core/document/DeckFile.h"

namespace {

QString g_deck;
QByteArrayList g_lines;
const Check::CardRules* g_rules;

QByteArray Station(int n) {
    return "KK" + ("S" + QByteArray::number(n)).rightJustified(6);
}

void MakeDeck(int lines) {
    QByteArrayList deck{"ID  A LARGE DECK", "ID  RUNOFF, ROUTING AND COMBINING STATIONS",
                        "IT    15 01JAN99    1200     300", "IO     5"};
    int station = 0;
    while (deck.size() < lines - 16) {
        for (int i = 0; i < 2; ++i) deck << SubbasinCards(Station(++station));
        deck << Station(++station) << "RM     3    0.75    0.20";
        deck << Station(++station) << "HC     2";
    }
    deck << "ZZ";
    WriteDeck(g_deck, deck);
    g_lines = deck;
}

void BaselineReadSplit(benchmark::State& state) {
    for (auto _ : state) {
        const DeckFile::ReadResult r = DeckFile::ReadDeck(g_deck);
        if (r.status != DeckFile::ReadStatus::Ok) state.SkipWithError("read");
        benchmark::DoNotOptimize(r.lines.size());
    }
}

void FullCheck(benchmark::State& state) {
    Check::DeckChecker checker(*g_rules);
    for (auto _ : state) {
        const QList<Check::Finding> found = checker.checkAll(g_lines);
        if (!found.isEmpty()) state.SkipWithError("the deck should give no finding");
        benchmark::DoNotOptimize(found.size());
    }
}

// A BA line in the middle of the deck, changed back and forth.
int MiddleValueLine() {
    for (int i = int(g_lines.size()) / 2;; ++i)
        if (g_lines[i].startsWith("BA")) return i;
}

// The check --check makes: no record kept for an update.
void OnceCheck(benchmark::State& state) {
    Check::DeckChecker checker(*g_rules);
    for (auto _ : state) {
        const QList<Check::Finding> found = checker.checkOnce(g_lines);
        if (!found.isEmpty()) state.SkipWithError("the deck should give no finding");
        benchmark::DoNotOptimize(found.size());
    }
}

void RecheckValue(benchmark::State& state) {
    QByteArrayList lines = g_lines;
    Check::DeckChecker checker(*g_rules);
    checker.checkAll(lines);
    const int at = MiddleValueLine();
    bool other = false;
    for (auto _ : state) {
        lines[at] = (other = !other) ? "BA  2.50" : "BA  2.35";
        benchmark::DoNotOptimize(checker.update(lines, at, 1, 1).size());
    }
}

// A comment line put in and taken out again: two re-checks per round. Moving the deck's own
// list of lines is not timed: that is the card list's work, not the checker's.
void RecheckInsertRemove(benchmark::State& state) {
    QByteArrayList lines = g_lines;
    Check::DeckChecker checker(*g_rules);
    checker.checkAll(lines);
    const int at = MiddleValueLine();
    for (auto _ : state) {
        state.PauseTiming();
        lines.insert(at, "KM  A NOTE");
        state.ResumeTiming();
        benchmark::DoNotOptimize(checker.update(lines, at, 0, 1).size());
        state.PauseTiming();
        lines.remove(at);
        state.ResumeTiming();
        benchmark::DoNotOptimize(checker.update(lines, at, 1, 0).size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_deck = dir.filePath(QStringLiteral("big.dat"));
    QString why;
    const std::optional<Check::CardRules> rules =
        Check::CardRules::Load(QStringLiteral(BRIMWELL_DATA_DIR), &why);
    if (!rules) qFatal("%s", qPrintable(why));
    g_rules = &*rules;
    MakeDeck(200000);

    const auto reg = [](const char* name, auto fn) {
        return benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9);
    };
    reg("check/baseline_read_split", BaselineReadSplit);
    reg("check/full", FullCheck);
    reg("check/once", OnceCheck);
    reg("check/recheck_value", RecheckValue);
    reg("check/recheck_insert_remove", RecheckInsertRemove);
    InitializeShuffled(argc, argv);
    RepetitionTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto m = [&](const char* name) { return reporter.median(name); };
    const double full = m("check/full");
    std::printf("\nMedians of shuffled repetitions, each against its baseline in this run:\n");
    std::printf("checking %lld lines: %.2f x reading and splitting them (target <= 1.0)\n",
                static_cast<long long>(g_lines.size()), full / m("check/baseline_read_split"));
    std::printf("one-pass check: %.2f x reading and splitting them\n",
                m("check/once") / m("check/baseline_read_split"));
    std::printf("re-check after changing one value: %.5f x a full check (target <= 0.01)\n",
                m("check/recheck_value") / full);
    std::printf(
        "re-check after inserting or removing a line: %.5f x a full check (target <= 0.01)\n",
        m("check/recheck_insert_remove") / 2 / full);
    return 0;
}
