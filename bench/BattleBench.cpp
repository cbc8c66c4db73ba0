// Cost of one fixed step of the battle with N units marching and meeting: two
// armies of soldiers and tanks in facing columns walk into each other, every
// unit sweeping ahead each step (the game's own code). Reported per unit, next
// to two references on the same formation: a brute-force one that tests every
// pair of units for a meeting, and a plain uniform grid. The fixed step also
// runs the grid reference itself right after its own steps and reports both
// figures and their ratio (x_grid) side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "engine/anim/Animator.h"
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

// The plain grid reference: the same march and the same meeting rule, with the
// units sorted into square cells of the sweep's reach every step, so each unit
// looks only at the enemies of its own and the neighbouring cells.
class GridReference {
public:
    explicit GridReference(int count) : units(Formation(count)), blood(units.size()), cellUnits(units.size()),
                                        unitCell(units.size()) {
        for (size_t i = 0; i < units.size(); ++i) {
            blood[i] = units[i].kind == 1 ? 2 : 1;
        }
    }

    void Step() {
        // Counting sort of the units into the cells over the formation's bounds.
        float minX = 1e30f;
        float minZ = 1e30f;
        float maxX = -1e30f;
        float maxZ = -1e30f;
        for (const Placement& unit : units) {
            minX = std::min(minX, unit.position.x);
            maxX = std::max(maxX, unit.position.x);
            minZ = std::min(minZ, unit.position.z);
            maxZ = std::max(maxZ, unit.position.z);
        }
        const int columns = static_cast<int>((maxX - minX) / cell) + 3;
        const int rows = static_cast<int>((maxZ - minZ + 2.0f * step) / cell) + 3;
        const auto cellOf = [&](const glm::vec3& at) {
            const int x = std::clamp(static_cast<int>((at.x - minX) / cell) + 1, 0, columns - 1);
            const int z = std::clamp(static_cast<int>((at.z - minZ + step) / cell) + 1, 0, rows - 1);
            return z * columns + x;
        };
        cellStart.assign(static_cast<size_t>(columns * rows + 1), 0);
        for (size_t i = 0; i < units.size(); ++i) {
            unitCell[i] = cellOf(units[i].position);
            ++cellStart[static_cast<size_t>(unitCell[i]) + 1];
        }
        for (size_t c = 1; c < cellStart.size(); ++c) {
            cellStart[c] += cellStart[c - 1];
        }
        std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
        for (size_t i = 0; i < units.size(); ++i) {
            cellUnits[static_cast<size_t>(fill[static_cast<size_t>(unitCell[i])]++)] = static_cast<int>(i);
        }
        for (size_t i = 0; i < units.size(); ++i) {
            if (blood[i] <= 0) {
                continue;
            }
            units[i].position += units[i].direction * step;
            const int home = unitCell[i];
            const int hx = home % columns;
            const int hz = home / columns;
            bool met = false;
            for (int dz = -1; dz <= 1 && !met; ++dz) {
                for (int dx = -1; dx <= 1 && !met; ++dx) {
                    const int x = hx + dx;
                    const int z = hz + dz;
                    if (x < 0 || z < 0 || x >= columns || z >= rows) {
                        continue;
                    }
                    const int c = z * columns + x;
                    for (int k = cellStart[static_cast<size_t>(c)]; k < cellStart[static_cast<size_t>(c) + 1]; ++k) {
                        const auto j = static_cast<size_t>(cellUnits[static_cast<size_t>(k)]);
                        if (j == i || blood[j] <= 0 || units[j].color == units[i].color) {
                            continue;
                        }
                        const glm::vec3 offset = units[j].position - units[i].position;
                        const float ahead = glm::dot(offset, units[i].direction);
                        if (ahead > 0.0f && ahead < reach && std::abs(offset.x) < 1.0f) {
                            --blood[i];
                            --blood[j];
                            ++meetings;
                            met = true;
                            break;
                        }
                    }
                }
            }
        }
    }

    int Meetings() const { return meetings; }
    int Fallen() const {
        int fallen = 0;
        for (const int left : blood) {
            fallen += left <= 0 ? 1 : 0;
        }
        return fallen;
    }

private:
    static constexpr float step = 0.02f * 15.0f;
    static constexpr float reach = 2.0f + 0.5f;
    static constexpr float cell = reach;
    std::vector<Placement> units;
    std::vector<int> blood;
    std::vector<int> cellStart;
    std::vector<int> cellUnits;
    std::vector<int> unitCell;
    int meetings = 0;
};

void BM_BattleFixedStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    StaticReset::ResetAll();
    Paths::SetContentPath(GAME_CONTENT_DIR);
    Screen::SetSize(720, 1560);
    RegisterGameComponents();
    // As in the game, headless or in the window: bones are posed for drawing
    // only, never in the fixed step.
    Animator::SetPoseOnDraw(true);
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

    const auto gameStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        world.Step(0.02f); // one frame of 20 ms: exactly one fixed step
    }
    const double gameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gameStart).count();
    // The grid reference on the same formation for as many steps, in the same
    // run, so the ratio holds on a busy machine too.
    GridReference grid(count);
    const auto gridStart = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        grid.Step();
    }
    const double gridSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - gridStart).count();
    benchmark::DoNotOptimize(grid.Meetings());
    const double steps = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["grid_ns_per_unit"] = gridSeconds * 1e9 / steps / count;
    state.counters["ns_per_unit"] = gameSeconds * 1e9 / steps / count;
    state.counters["x_grid"] = gridSeconds > 0.0 ? gameSeconds / gridSeconds : 0.0;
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

void BM_GridReference(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    GridReference grid(count);
    for (auto _ : state) {
        grid.Step();
    }
    benchmark::DoNotOptimize(grid.Meetings());
    state.counters["units"] = count;
    state.counters["fallen"] = grid.Fallen();
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_BattleFixedStep)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPairsReference)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridReference)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(50)->Unit(benchmark::kMillisecond);
