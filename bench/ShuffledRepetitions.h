#pragma once

// Starts a benchmark program whose repetitions are shuffled together, so that a busy moment of
// the machine falls on each benchmark alike, and keeps each repetition's times for the medians
// the program prints. Flags given on the command line come after the default and win.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

inline void InitializeShuffled(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
}

// Each repetition's mean real and CPU time per iteration, by benchmark function.
class RepetitionTimes : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const std::string& name = r.run_name.function_name;
                m_real[name].push_back(r.real_accumulated_time / double(r.iterations));
                m_cpu[name].push_back(r.cpu_accumulated_time / double(r.iterations));
            }
        ConsoleReporter::ReportRuns(runs);
    }

    bool ran(const std::string& name) const { return m_real.count(name) > 0; }
    // The medians in seconds; 0 for a benchmark that did not run.
    double median(const std::string& name) const { return MedianOf(m_real, name); }
    double medianCpu(const std::string& name) const { return MedianOf(m_cpu, name); }

  private:
    using Times = std::map<std::string, std::vector<double>>;
    static double MedianOf(const Times& times, const std::string& name) {
        const auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    Times m_real, m_cpu;
};
