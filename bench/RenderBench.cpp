// How long the window renderer takes for a busy board at the design resolution
// (720 x 1560): 300 units on 30 roads, drawn with one instanced draw per shape
// and, side by side, with one draw per mesh. Runs on SDL's offscreen driver
// (Mesa's software renderer where there is no GPU) unless SDL_VIDEODRIVER
// names another; without a GL 3.3 context it says so and skips.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "game/BattleRunner.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/ItemRoad.h"
#include "core/Common.h"
#include "game/GameComponents.h"
#include "core/GameTools.h"
#include "BenchWindow.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

// Builds one crowded board in a hidden window and times how long drawing it takes. RenderBoard
// sets up paths, screen size and seed, opens the window and its renderer, then has FillBoard load
// the game and add roads and units. The board is stepped once and then left alone, so the timed
// frames all draw the same state. The benchmark argument only switches instancing, which makes the
// two runs comparable.
constexpr int Width = 720;
constexpr int Height = 1560;
constexpr int Roads = 30;
constexpr int UnitsPerRoad = 10;

// Sets the colour index through a property block on the skinned renderers found below the object,
// leaving the material itself untouched.
void Colour(GameObject* object, int color) {
    MaterialPropertyBlock block;
    block.SetInt("_Index", color);
    for (SkinnedMeshRenderer* renderer : object->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
        renderer->SetPropertyBlock(block);
    }
}

// Level 1's board with roads between its towers and units marching on them.
bool FillBoard() {
    if (!BattleRunner::PrepareGame()) {
        return false;
    }
    GameCtrl::Instance()->GameReady(-1);
    const auto& towers = ItemConfigManager::Instance()->Items();
    // With a single tower the modulo by count - 1 below would divide by zero.
    if (towers.size() < 2) {
        return false;
    }
    for (int road = 0; road < Roads; ++road) {
        // Every tower sends roads to each of the others in turn.
        const int count = static_cast<int>(towers.size());
        const int fromIndex = road % count;
        // The step from the sender is 1 plus a value from 0 to count - 2, so a road never ends at
        // its own tower. With 4 towers, road 5 starts at 1 and, as 5 / 4 is 1, goes to (1 + 1 + 1)
        // % 4 = 3. After count * (count - 1) roads the pairs repeat.
        const int toIndex = (fromIndex + 1 + (road / count) % (count - 1)) % count;
        ItemConfig* from = towers[fromIndex].Get();
        ItemConfig* to = towers[toIndex].Get();
        if (from == nullptr || to == nullptr) {
            return false;
        }
        GameObject* object = GameTools::ResourceLoad("Prefabs/Road_001", from->transform());
        auto* itemRoad = object != nullptr ? object->GetComponent<ItemRoad>() : nullptr;
        if (itemRoad == nullptr) {
            return false;
        }
        const int color = road % 5;
        itemRoad->InitRoad(color, 0);
        itemRoad->UpdatePoint(to->TransPos());
        for (int i = 0; i < UnitsPerRoad; ++i) {
            const char* prefab = i % 3 == 0 ? "Prefabs/Tank_001" : "Prefabs/Soldier_001";
            GameObject* unit = GameTools::ResourceLoad(prefab, Common::LevelPlayerTrans());
            if (unit == nullptr) {
                return false;
            }
            // The half step centres the units in ten equal parts of the road, at 0.05, 0.15 and so
            // on up to 0.95, so none stands right on a tower's point.
            const float along = (static_cast<float>(i) + 0.5f) / UnitsPerRoad;
            // The shift along x is 0, 0.3 or 0.6 depending on the road, which helps to keep units
            // apart where roads share a stretch.
            unit->transform()->SetPosition(glm::mix(from->TransPos(), to->TransPos(), along) +
                                           glm::vec3(0.3f * static_cast<float>(road % 3), 0, 0));
            // Turned only after being placed, because the direction depends on the unit's own
            // position.
            unit->transform()->LookAt(to->TransPos());
            Colour(unit, color);
        }
    }
    // The only step made after the roads and units are added; the timed loop doesn't advance the
    // world.
    World::Current().Step(1.0f / 60.0f);
    return true;
}

void RenderBoard(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("towerconquest-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Comes before the paths, size and seed are set, so that nothing set below can be lost to the
    // reset.
    StaticReset::ResetAll();
    Paths::SetPersistentDataPath(folder.string());
    Paths::SetDataPath(folder.string());
    Paths::SetContentPath(GAME_CONTENT_DIR);
    Paths::SetStreamingAssetsPath(GAME_STREAMING_DIR);
    Screen::SetSize(Width, Height);
    Random::InitState(1);

    std::string message;
    std::unique_ptr<Window> window = Window::OpenHidden(Width, Height, message);
    // Needs the window's GL context, so it is tried only if the window opened; either failure
    // leaves it null and skips the run.
    std::unique_ptr<GlRenderer> renderer = window ? GlRenderer::Create() : nullptr;
    if (!renderer) {
        state.SkipWithError(("no OpenGL 3.3 context to draw with: " + message).c_str());
        return;
    }
    {
        // The inner scope destroys the world while the renderer and the GL context still exist.
        World world;
        RegisterGameComponents();
        if (!FillBoard()) {
            state.SkipWithError("the busy board could not be built from the shipped content");
            return;
        }
        renderer->instancing = state.range(0) != 0;
        for (auto _ : state) {
            renderer->Render(world, Width, Height);
            // Waits until the queued drawing is done; without it an iteration could end with the
            // commands merely submitted.
            glFinish();
        }
        state.counters["draw_calls"] = renderer->Stats().drawCalls;
        state.counters["meshes"] = renderer->Stats().meshInstances;
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.SetLabel(renderer->instancing ? "instanced" : "one draw per mesh");
    }
    // The renderer goes first, as its GL objects belong to the window's context.
    renderer.reset();
    window.reset();
    std::error_code error;
    // With an error code passed in, a failed clean-up is ignored instead of throwing.
    std::filesystem::remove_all(folder, error);
}

} // namespace

// Argument 1 draws instanced, 0 one mesh at a time. Real time is used because drawing may run on
// the GPU or on driver threads, which the main thread's CPU time would leave out.
BENCHMARK(RenderBoard)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
