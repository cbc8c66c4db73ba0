#pragma once
// The hidden window, without vsync, that the drawing benchmarks draw into, and
// the min / median of their frames beside the benchmark's mean.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/platform/Window.h"

inline std::unique_ptr<Window> OpenBenchWindow(int width, int height, std::string& message) {
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.vsync = false;
    Window::Failure failure = Window::Failure::None;
    return Window::Open(settings, failure, message);
}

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
