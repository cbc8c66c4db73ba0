// How long a window frame takes in a busy campaign battle (level 10, played by
// the automatic player) at the design resolution of 720 x 1560: the world's
// step, the drawing and showing it on the window, finished. Side by side: the board at full scale, and
// with the dynamic scale that lowers the board's pixels to hold 16.7 ms.
// Runs on SDL's offscreen driver (Mesa's software renderer where there is no
// GPU) unless SDL_VIDEODRIVER names another; LP_NUM_THREADS limits Mesa's
// rasteriser threads. Without a GL 3.3 context it says so and skips.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "battle/AutoPlayer.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfigManager.h"
#include "data/save/UserDataManager.h"
#include "BenchWindow.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/DynamicRenderScale.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/BattleRunner.h"
#include "game/GameWorld.h"

namespace {

constexpr int Width = 720;
constexpr int Height = 1560;
constexpr int Level = 10;
constexpr float FrameTime = 1.0f / 60.0f;
// Game seconds played before the measured frames, so the roads are full of units.
constexpr float WarmUp = 25.0f;

void WindowFrame(benchmark::State& state) {
    const bool dynamic = state.range(0) != 0;
    Log::SetConsoleEnabled(false);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const auto folder = std::filesystem::temp_directory_path() / ("towerconquest-frame-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    std::string message;
    std::unique_ptr<Window> window = OpenBenchWindow(Width, Height, message);
    std::unique_ptr<GlRenderer> renderer = window ? GlRenderer::Create() : nullptr;
    if (!renderer) {
        state.SkipWithError(("no OpenGL 3.3 context to draw with: " + message).c_str());
        return;
    }
    {
        GameWorld game(folder.string());
        World& world = game.Get();
        Screen::SetSize(Width, Height);
        if (!BattleRunner::PrepareGame()) {
            state.SkipWithError("the game's scene or tables are missing");
            return;
        }
        Random::InitState(1);
        UserDataManager::Instance()->SetLevelID(Level);
        GameCtrl::Instance()->GameReady(-1);
        GameCtrl::Instance()->GameState = GameState::GameStart;
        GameCtrl::Instance()->GameStart();
        AutoPlayer player(1);
        const auto feed = [&](Input& input) { player.Feed(input, world.Time().time); };
        while (world.Time().time < WarmUp) {
            game.Step(FrameTime, feed);
        }

        DynamicRenderScale scaler;
        renderer->SetRenderScale(1.0f);
        world.drawHook = [&] { renderer->Render(world, Width, Height); };
        double scaleSum = 0.0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            game.Step(FrameTime, feed);
            renderer->Present(Width, Height);
            glFinish();
            const float took = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
            scaleSum += renderer->RenderScale();
            if (dynamic) {
                renderer->SetRenderScale(scaler.Update(took));
            }
            if (ItemConfigManager::Instance()->Outcome().decided) {
                state.SkipWithError("the battle ended before the measured frames did");
                break;
            }
        }
        world.drawHook = nullptr;
        state.counters["scale"] = state.iterations() > 0 ? scaleSum / static_cast<double>(state.iterations()) : 0.0;
        state.counters["meshes"] = renderer->Stats().meshInstances;
        state.SetLabel(dynamic ? "dynamic scale" : "full scale");
    }
    renderer.reset();
    window.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

} // namespace

// 600 frames: ten seconds of the battle, long enough for the scale to settle.
BENCHMARK(WindowFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
