#pragma once

// Runs a program's benchmarks with the usual console report and then prints, for each pair it
// names, the ratio of the two benchmarks' real times per iteration, repetition by repetition:
// min / median / max over the N pairs. Repetitions are interleaved at random by default, so
// both sides of a ratio meet the same load of a shared machine; --benchmark_repetitions and
// the other flags given on the command line still hold. Where the two sides are timed within
// one benchmark, iteration by iteration, the ratio is that benchmark's counter instead.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct SideBySide {
    std::string label;
    std::string numerator;   // a run name as the console shows it, "BM_Open/100000"
    std::string denominator; // the same for the reference
    std::string goal;        // printed beside the figures, may be empty
    // When set: the ratio is this counter of the numerator's runs, the denominator unused.
    std::string counter = {};
};

namespace side_by_side_detail {

class Recorder final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.run_name.str()].push_back(run.GetAdjustedRealTime());
                for (const auto& [name, counter] : run.counters)
                    counters[run.run_name.str() + "/" + name].push_back(counter.value);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> counters; // by "run name/counter name"
};

} // namespace side_by_side_detail

inline int RunSideBySide(int argc, char** argv, const std::vector<SideBySide>& pairs) {
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions.data());
    args.push_back(interleave.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    side_by_side_detail::Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    std::printf("\n%-44s %10s %10s %10s %4s  %s\n", "ratio", "min", "median", "max", "N", "goal");
    for (const SideBySide& pair : pairs) {
        std::vector<double> ratios;
        if (!pair.counter.empty()) {
            ratios = recorder.counters[pair.numerator + "/" + pair.counter];
        } else {
            const auto& a = recorder.times[pair.numerator];
            const auto& b = recorder.times[pair.denominator];
            for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                if (b[i] > 0)
                    ratios.push_back(a[i] / b[i]);
        }
        if (ratios.empty()) {
            std::printf("%-44s (not run)\n", pair.label.c_str());
            continue;
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%-44s %10.4g %10.4g %10.4g %4zu  %s\n", pair.label.c_str(), ratios.front(),
                    ratios[ratios.size() / 2], ratios.back(), ratios.size(), pair.goal.c_str());
    }
    std::fflush(stdout);
    return 0;
}
