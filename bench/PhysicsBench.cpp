// Cost of one unit sweep (a sphere cast of radius 0.5 over 0.5 units, as a
// marching unit does every fixed step) on a board of N unit-sized boxes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace {

// Scatters boxes over a flat square and times one sphere cast per iteration against them.
// SweepBoard does the work for both benchmarks, which differ only in whether automatic syncing is
// on. The sweeps are prepared beforehand and reused in a ring, so the timed loop holds little
// beside the query itself.
constexpr float BoardHalfWidth = 50.0f;

void FillBoard(int count, std::mt19937& random) {
    std::uniform_real_distribution<float> place(-BoardHalfWidth, BoardHalfWidth);
    for (int i = 0; i < count; ++i) {
        GameObject* object = GameObject::Create("unit");
        object->SetLayer(8);
        object->transform()->SetPosition({place(random), 0.5f, place(random)});
        object->AddComponent<BoxCollider>();
    }
}

// autoSync: whether each query first checks every collider for a move.
void SweepBoard(benchmark::State& state, bool autoSync) {
    World world;
    // The fixed seed gives both variants the same board and the same sweeps for a given box count.
    std::mt19937 random(7);
    FillBoard(static_cast<int>(state.range(0)), random);
    Physics::autoSyncTransforms = autoSync;
    // With automatic syncing off, the queries don't look for moved colliders themselves, so the
    // boxes' positions are brought in here, before the first one.
    Physics::SyncTransforms();

    std::uniform_real_distribution<float> place(-BoardHalfWidth, BoardHalfWidth);
    std::uniform_real_distribution<float> turn(-1.0f, 1.0f);
    std::vector<glm::vec3> origins;
    std::vector<glm::vec3> directions;
    for (int i = 0; i < 256; ++i) {
        origins.push_back({place(random), 1.0f, place(random)});
        // The small x offset turns a draw of (0, 0, 0) into (0.01, 0, 0); normalising a zero
        // vector would give NaN.
        directions.push_back(glm::normalize(glm::vec3(turn(random), 0.0f, turn(random)) + glm::vec3(0.01f, 0, 0)));
    }

    std::vector<RaycastHit> hits;
    size_t next = 0;
    int64_t found = 0;
    for (auto _ : state) {
        found += Physics::SphereCastNonAlloc(origins[next], 0.5f, directions[next], hits, 0.5f, -65);
        next = (next + 1) % origins.size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["hitsPerQuery"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    // The flag is static and outlives this run, so it is switched back on for whatever runs next
    // in the process.
    Physics::autoSyncTransforms = true;
}

void BM_SphereCastAll(benchmark::State& state) { SweepBoard(state, true); }
void BM_SphereCastAllWithoutSync(benchmark::State& state) { SweepBoard(state, false); }

} // namespace

BENCHMARK(BM_SphereCastAll)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_SphereCastAllWithoutSync)->Arg(100)->Arg(1000)->Arg(5000);
