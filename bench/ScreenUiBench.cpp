// What each of the game's screens costs the UI renderer by itself: the real
// panel opened over the real scene at 720 x 1560, settled for two seconds, then
// its UI drawn onto a cleared window and finished, frame after frame, the game
// stepped between frames (outside the timing) so that what moves on the
// screen (a pulsing button, a count) keeps moving. The board is not drawn, so
// the figure is the UI's own (its translucent layers, the glyphs, the
// batches). Min and median of the frames are counters beside
// the mean. Runs on SDL's offscreen driver (Mesa's software renderer where
// there is no GPU) unless SDL_VIDEODRIVER names another; LP_NUM_THREADS limits
// Mesa's rasteriser threads.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "BenchWindow.h"
#include "core/MessageManager.h"
#include "core/PanelOpener.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/ui/gl/UiRenderer.h"
#include "game/BattleRunner.h"
#include "game/GameWorld.h"
#include "ui/UIPanelManager.h"

namespace {

constexpr int Width = 720;
constexpr int Height = 1560;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr float Settle = 2.0f;

struct ScreenCase {
    const char* label;
    PanelType panel;
    bool victory; // the result screen's rays
    PanelType over = PanelType::LoadingPanel; // a dialog opened over the panel, unless LoadingPanel
};

const ScreenCase Screens[] = {
    {"loading", PanelType::LoadingPanel, false},
    {"home", PanelType::GamePanel, false},
    {"home daily reward", PanelType::GamePanel, false, PanelType::SignPanel},
    {"battle hud", PanelType::BattlePanel, false},
    {"result victory", PanelType::CelebratePanel, true},
    {"result defeat", PanelType::CelebratePanel, false},
    {"settings", PanelType::SettingPanel, false},
    {"rate", PanelType::RatePanel, false},
    {"lack", PanelType::LackPanel, false},
};

void ScreenUi(benchmark::State& state) {
    const ScreenCase& screen = Screens[state.range(0)];
    Log::SetConsoleEnabled(false);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const auto folder = std::filesystem::temp_directory_path() / ("towerconquest-screen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    std::string message;
    std::unique_ptr<Window> window = Window::OpenHidden(Width, Height, message);
    std::unique_ptr<UiRenderer> renderer = window ? UiRenderer::Create() : nullptr;
    if (!renderer) {
        state.SkipWithError(("no OpenGL 3.3 context to draw with: " + message).c_str());
        return;
    }
    {
        GameWorld game(folder.string());
        Screen::SetSize(Width, Height);
        if (!BattleRunner::PrepareGame()) {
            state.SkipWithError("the game's scene or tables are missing");
            return;
        }
        if (screen.panel != PanelType::LoadingPanel) {
            UIPanelManager::Instance()->ClosePanel(PanelType::LoadingPanel);
        }
        UIPanelManager::Instance()->OpenPanel(screen.panel);
        // Home opens the day's reward over itself on a new day.
        if (screen.over != PanelType::LoadingPanel) {
            UIPanelManager::Instance()->OpenPanel(screen.over);
        } else {
            UIPanelManager::Instance()->ClosePanel(PanelType::SignPanel);
        }
        if (screen.panel == PanelType::CelebratePanel) {
            MessageManager::BroadMessage<bool>("SetFailObjState", !screen.victory);
        }
        for (float time = 0.0f; time < Settle; time += FrameTime) {
            game.Step(FrameTime);
        }
        BenchFrameTimes times;
        for (auto _ : state) {
            game.Step(FrameTime);
            const auto start = std::chrono::steady_clock::now();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, Width, Height);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            renderer->Render(Width, Height);
            glFinish();
            times.Add(std::chrono::steady_clock::now() - start);
            window->Swap();
        }
        times.Report(state);
        state.counters["draw_calls"] = renderer->Stats().drawCalls;
        state.counters["graphics"] = renderer->Stats().graphics;
        state.counters["cached_layers"] = renderer->Stats().cachedLayers;
        state.counters["cache_mpix"] = static_cast<double>(renderer->Stats().cachedPixels) / 1e6;
        state.SetLabel(screen.label);
    }
    renderer.reset();
    window.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

} // namespace

BENCHMARK(ScreenUi)
    ->DenseRange(0, static_cast<int>(std::size(Screens)) - 1)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
