#pragma once

// Starts a benchmark program whose repetitions are shuffled together, so that a busy moment of
// the machine falls on each benchmark alike. Flags given on the command line come after the
// default and win.

#include <benchmark/benchmark.h>

#include <vector>

inline void InitializeShuffled(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
}
