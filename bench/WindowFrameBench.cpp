// How long a window frame takes in a busy campaign battle (levels 10 and 100,
// played by the automatic player) at the design resolution of 720 x 1560: the
// world's step, the drawing and showing it on the window, finished. The battle
// is set up as the window's game does it (the battle screen open, the board
// framed for it, the banner below), so the board seen is the player's. Side by
// side: the board alone at full scale, at the dynamic scale's 0.5 floor, and
// with the dynamic scale that lowers the board's pixels to hold 16.7 ms; and the
// whole game frame, the board with the battle screen's HUD and the banner drawn
// over it, at full scale and with the dynamic scale. Min and median of the
// frames are counters beside the mean.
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
#include "core/Common.h"
#include "core/PanelOpener.h"
#include "data/save/UserDataManager.h"
#include "BenchWindow.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/DynamicRenderScale.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/gl/UiRenderer.h"
#include "game/AdWiring.h"
#include "game/BattleRunner.h"
#include "game/GameWorld.h"
#include "ui/UIPanelManager.h"

namespace {

constexpr int Width = 720;
constexpr int Height = 1560;
constexpr float FrameTime = 1.0f / 60.0f;
// Game seconds played before the measured frames, so the roads are full of units.
constexpr float WarmUp = 25.0f;

void WindowFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    // 0: the scale follows the frame time; above 0: the scale in hundredths.
    const bool dynamic = state.range(1) == 0;
    const float fixedScale = static_cast<float>(state.range(1)) / 100.0f;
    // 1: the UI drawn over the board, as in the game; 0: the board alone.
    const bool withUi = state.range(2) != 0;
    Log::SetConsoleEnabled(false);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const auto folder = std::filesystem::temp_directory_path() / ("towerconquest-frame-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    std::string message;
    std::unique_ptr<Window> window = Window::OpenHidden(Width, Height, message);
    std::unique_ptr<GlRenderer> renderer = window ? GlRenderer::Create() : nullptr;
    std::unique_ptr<UiRenderer> uiRenderer = renderer ? UiRenderer::Create() : nullptr;
    if (!uiRenderer) {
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
        AdWiring::AddAdManager();
        Common::RefitCamera();
        // Straight into the battle, as the window's game does with a level
        // asked for: no home screen, the battle screen opened once the towers
        // have woken, then the start.
        UIPanelManager::Instance()->ClosePanel(PanelType::LoadingPanel);
        Random::InitState(1);
        UserDataManager::Instance()->SetLevelID(level);
        GameCtrl::Instance()->GameReady(-1);
        game.Step(FrameTime);
        PanelOpener::Open(PanelType::BattlePanel);
        GameCtrl::Instance()->GameState = GameState::GameStart;
        GameCtrl::Instance()->GameStart();
        AutoPlayer player(1);
        const auto feed = [&](Input& input) { player.Feed(input, world.Time().time); };
        while (world.Time().time < WarmUp) {
            game.Step(FrameTime, feed);
        }

        DynamicRenderScale scaler;
        renderer->SetRenderScale(dynamic ? 1.0f : fixedScale);
        world.drawHook = [&] {
            renderer->Render(world, Width, Height);
            if (withUi) {
                renderer->FrameTarget().Bind();
                uiRenderer->Render(Width, Height);
            }
        };
        double scaleSum = 0.0;
        BenchFrameTimes times;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            game.Step(FrameTime, feed);
            renderer->Present(Width, Height);
            glFinish();
            const auto elapsed = std::chrono::steady_clock::now() - start;
            times.Add(elapsed);
            window->Swap();
            const float took = std::chrono::duration<float>(elapsed).count();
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
        times.Report(state);
        state.counters["scale"] = state.iterations() > 0 ? scaleSum / static_cast<double>(state.iterations()) : 0.0;
        state.counters["meshes"] = renderer->Stats().meshInstances;
        state.counters["ui_draw_calls"] = withUi ? uiRenderer->Stats().drawCalls : 0;
        state.SetLabel("level " + std::to_string(level) +
                       (dynamic ? ", dynamic scale" : ", scale " + std::to_string(fixedScale).substr(0, 4)) +
                       (withUi ? ", with the HUD" : ", board alone"));
    }
    uiRenderer.reset();
    renderer.reset();
    window.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

} // namespace

// 600 frames: ten seconds of the battle, long enough for the scale to settle.
// Arguments: the level, the scale (0: dynamic), the HUD (1) or the board alone (0).
BENCHMARK(WindowFrame)
    ->ArgsProduct({{10, 100}, {100, 50, 0}, {0}})
    ->ArgsProduct({{10, 100}, {100, 0}, {1}})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
