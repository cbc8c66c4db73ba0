#pragma once
// The min / median of the drawing benchmarks' frames beside the benchmark's
// mean (they draw into Window::OpenHidden's window).

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

// Each measured frame's time; a busy machine spoils the mean, the minimum and
// the median hold.
class BenchFrameTimes {
public:
    void Add(std::chrono::steady_clock::duration took) {
        milliseconds.push_back(std::chrono::duration<double, std::milli>(took).count());
    }
    void Report(benchmark::State& state) {
        if (milliseconds.empty()) {
            return;
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        state.counters["min_ms"] = milliseconds.front();
        state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    }

private:
    std::vector<double> milliseconds;
};
