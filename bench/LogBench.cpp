// The cost of one log line once the history of recent lines is full, as in a
// long run or a fuzzer that logs on every input.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/Log.h"

namespace {

void BM_LogLineWithFullHistory(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const std::string text = "malformed row 17 of a table: the third field is not a number";
    for (size_t i = 0; i < Log::RecentCapacity() * 2; ++i) {
        Log::Info(text);
    }
    for (auto _ : state) {
        Log::Info(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineWithFullHistory);

} // namespace
