// How fast a whole battle runs headless: simulated game seconds per wall-clock
// second, for every campaign level and PVP match played by the automatic
// player. Making the world and loading the scene and tables are not timed.

#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "game/BattleRunner.h"
#include "game/GameWorld.h"

namespace {

void HeadlessBattle(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    // The player's data in memory where the system offers it: the battle runner
    // saves the campaign level before and after the battle, and a busy disk's
    // syncs would swamp the battle's own time.
    std::error_code memoryMissing;
    const std::filesystem::path memory("/dev/shm");
    const auto folder = (std::filesystem::is_directory(memory, memoryMissing) ? memory
                                                                            : std::filesystem::temp_directory_path()) /
                        ("towerconquest-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    BattleRequest request;
    request.level = static_cast<int>(state.range(0));
    request.pvpOpponents = static_cast<int>(state.range(1));
    request.seeded = true;
    request.seed = 1;
    double simulated = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            const GameWorld world(folder.string());
            if (!BattleRunner::PrepareGame()) {
                state.SkipWithError("the game's scene or tables are missing");
                break;
            }
            state.ResumeTiming();
            const BattleReport report = BattleRunner::Run(request);
            state.PauseTiming();
            simulated += report.time;
            benchmark::DoNotOptimize(report.frames);
        }
        state.ResumeTiming();
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.SetLabel(request.pvpOpponents > 0 ? "pvp " + std::to_string(request.pvpOpponents)
                                            : "level " + std::to_string(request.level));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

} // namespace

// Every campaign level (1 to 10) and every PVP match (1 to 3 opponents).
BENCHMARK(HeadlessBattle)
    ->Apply([](benchmark::internal::Benchmark* battle) {
        for (int level = 1; level <= 10; ++level) {
            battle->Args({level, 0});
        }
        for (int opponents = 1; opponents <= 3; ++opponents) {
            battle->Args({1, opponents});
        }
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
