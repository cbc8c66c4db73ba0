// Cost of one fixed step of the battle with N units marching and meeting: two
// armies of soldiers and tanks in facing columns walk into each other, every
// unit sweeping ahead each step (the game's own code). Reported per unit, next
// to a brute-force reference that tests every pair of units for a meeting on
// the same formation in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/ItemPlayer.h"
#include "core/Common.h"
#include "game/GameComponents.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"

namespace {

constexpr float LaneSpacing = 2.0f;
constexpr float RowSpacing = 3.0f;
constexpr int Lanes = 50;

struct Placement {
    glm::vec3 position;
    glm::vec3 direction;
    int color;
    int kind;
};

// Half the units blue marching north, half green marching south; the fronts
// start 4 units apart and meet within the first steps, the rows behind follow.
std::vector<Placement> Formation(int count) {
    std::vector<Placement> units;
    units.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool blue = i % 2 == 0;
        const int index = i / 2;
        const float x = (static_cast<float>(index % Lanes) - Lanes * 0.5f) * LaneSpacing;
        const float row = static_cast<float>(index / Lanes) * RowSpacing;
        units.push_back({blue ? glm::vec3(x, 0, -2.0f - row) : glm::vec3(x, 0, 2.0f + row),
                         blue ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -1), blue ? 0 : 1, index % 5 == 0 ? 1 : 0});
    }
    return units;
}

void BM_BattleFixedStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    StaticReset::ResetAll();
    Paths::SetContentPath(GAME_CONTENT_DIR);
    Screen::SetSize(720, 1560);
    RegisterGameComponents();
    World world;
    SceneLoader::LoadScene(Paths::ContentPath() + "/Scenes/Game.scene");
    world.Step(0.02f);
    GameObject* soldier = Resources::LoadPrefab("Prefabs/Soldier_001");
    GameObject* tank = Resources::LoadPrefab("Prefabs/Tank_001");
    if (soldier == nullptr || tank == nullptr || Common::LevelPlayerTrans() == nullptr) {
        state.SkipWithError("the shipped scene or unit prefabs are missing");
        return;
    }

    std::vector<ItemPlayer*> units;
    for (const Placement& p : Formation(count)) {
        GameObject* obj = world.Instantiate(p.kind == 1 ? tank : soldier, Common::LevelPlayerTrans());
        auto* unit = obj->GetComponent<ItemPlayer>();
        unit->InitPlayer(p.kind, p.color, p.position, p.direction);
        units.push_back(unit);
    }
    world.Step(0.02f);

    for (auto _ : state) {
        world.Step(0.02f); // one frame of 20 ms: exactly one fixed step
    }
    int fallen = 0;
    for (const ItemPlayer* unit : units) {
        fallen += unit->BloodValue() <= 0 || !unit->IsAlive ? 1 : 0;
    }
    state.counters["units"] = count;
    state.counters["fallen"] = fallen;
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

// The reference: the same march and the same meeting rule (an enemy within the
// sweep's reach ahead), found by testing every pair.
void BM_AllPairsReference(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Placement> units = Formation(count);
    std::vector<int> blood(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        blood[i] = units[i].kind == 1 ? 2 : 1;
    }
    const float step = 0.02f * 15.0f;
    const float reach = 2.0f + 0.5f; // sweep start one unit ahead, 0.5 long, radius 0.5, plus the box
    int meetings = 0;
    int fallen = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < units.size(); ++i) {
            if (blood[i] <= 0) {
                continue;
            }
            units[i].position += units[i].direction * step;
            for (size_t j = 0; j < units.size(); ++j) {
                if (j == i || blood[j] <= 0 || units[j].color == units[i].color) {
                    continue;
                }
                const glm::vec3 offset = units[j].position - units[i].position;
                const float ahead = glm::dot(offset, units[i].direction);
                if (ahead > 0.0f && ahead < reach && std::abs(offset.x) < 1.0f) {
                    --blood[i];
                    --blood[j];
                    ++meetings;
                    break;
                }
            }
        }
    }
    benchmark::DoNotOptimize(meetings);
    for (const int left : blood) {
        fallen += left <= 0 ? 1 : 0;
    }
    state.counters["units"] = count;
    state.counters["fallen"] = fallen;
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_BattleFixedStep)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPairsReference)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(50)->Unit(benchmark::kMillisecond);
