#include "app/WindowGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/AdPreview.h"
#include "game/DevModes.h"
#include "app/DevOverlay.h"
#include "app/LevelFlow.h"
#include "game/PaintScreen.h"
#include "app/ScriptedRun.h"
#include "game/AdWiring.h"
#include "game/BattleRunner.h"
#include "game/LevelFile.h"
#include "battle/BattleTrace.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/anim/Animator.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/LateDeviceAudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/platform/AppFocus.h"
#include "engine/platform/Window.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DynamicRenderScale.h"
#include "engine/render/gl/GlDrawDevice.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSdl.h"
#include "engine/ui/gl/UiRenderer.h"
#include "services/PaintManager.h"

namespace {

// A frame that took longer than this (a stall, a dragged window) counts as this
// long, so the game never jumps ahead; the world's step cap does the rest.
constexpr float MaxFrameDelta = 0.25f;
// Screenshot runs step evenly, so the picture does not depend on the machine.
constexpr float ScreenshotFrameTime = 1.0f / 60.0f;
// Where the screenshot's tower list points: the body of every tower model.
constexpr float TowerBodyHeight = 1.2f;

void ApplyDrawableSize(Window& window, WindowInput& translator) {
    const WindowMetrics metrics = window.Metrics();
    translator.SetMetrics(metrics);
    UiSdl::SetMetrics(metrics);
    Screen::SetSize(metrics.drawableWidth, metrics.drawableHeight);
    Screen::fullScreen = window.IsFullscreen();
    Common::RefitCamera();
}

// The picture and, beside it, where each tower stands on it, so a checker can
// look for the towers' colours without knowing the camera.
bool WriteScreenshot(const GlRenderer& renderer, const std::string& path) {
    // Every draw of the frame finished before its pixels are read.
    glFinish();
    Texture2D picture(Screen::width(), Screen::height(), Texture2D::Format::RGB24);
    const Rect all{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (!renderer.FrameTarget().Read(all, picture)) {
        Log::Error("there is no drawn frame for the screenshot " + path);
        return false;
    }
    const std::vector<std::uint8_t> png = picture.EncodeToPNG();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        Log::Error("cannot write the screenshot " + path);
        return false;
    }

    nlohmann::json towers = nlohmann::json::array();
    const Camera* camera = Common::GameCamera();
    for (const ObjectRef<ItemConfig>& ref : ItemConfigManager::Instance()->Items()) {
        const ItemConfig* tower = ref.Get();
        if (tower == nullptr || camera == nullptr) {
            continue;
        }
        const glm::vec3 at = camera->WorldToScreenPoint(tower->TransPos() + glm::vec3(0, TowerBodyHeight, 0));
        towers.push_back({{"index", tower->ItemIndex()}, {"color", tower->ItemType()}, {"kind", tower->AttackType()},
                          {"x", at.x}, {"y", at.y}});
    }
    const nlohmann::json info = {{"width", Screen::width()}, {"height", Screen::height()}, {"towers", towers}};
    std::filesystem::path infoPath(path);
    infoPath.replace_extension(".json");
    std::ofstream infoFile(infoPath, std::ios::trunc);
    infoFile << info.dump(2) << "\n";
    if (!infoFile) {
        Log::Error("cannot write the screenshot's tower list " + infoPath.string());
        return false;
    }
    Log::Info("screenshot written to " + path);
    return true;
}

// Large buffers (decoded pictures, the driver's staging copies) always get
// pages of their own, handed back when they go. Left to itself the allocator
// raises that limit to the largest buffer freed so far, and from then on keeps
// such buffers' pages in the heap after they go: several megabytes the
// window's peak carried for nothing. The heap's own top is given back only
// past a few megabytes, so frames that come and go do not ask the system
// for memory each time.
void KeepLargeBuffersApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

// How long the window's start took, phase by phase, for the log.
class StartPhases {
public:
    void Mark(const char* phase) {
        const Clock::time_point now = Clock::now();
        text += (text.empty() ? "" : ", ") + std::string(phase) + " " + std::to_string(Milliseconds(last, now));
        last = now;
    }
    long long SinceLast() const { return Milliseconds(last, Clock::now()); }
    std::string Line() const {
        return "first frame shown " + std::to_string(Milliseconds(start, last)) + " ms after the window's start (" +
               text + ")";
    }

private:
    using Clock = std::chrono::steady_clock;
    static long long Milliseconds(Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    }
    Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    std::string text;
};

bool Finished(const World& world, const Options& options, int frame) {
    if (options.frames > 0 && frame >= options.frames) {
        return true;
    }
    // The run's own clock: the game's stands still while a full-screen ad shows.
    return options.seconds > 0.0 && world.Time().unscaledTime + 1e-6 >= options.seconds;
}

} // namespace

int RunWindow(World& world, const Options& options) {
    StartPhases phases;
    KeepLargeBuffersApart();
    WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    settings.gles = options.gles;
    Window::Failure failure = Window::Failure::None;
    std::string message;
    std::unique_ptr<Window> window = Window::Open(settings, failure, message);
    if (!window) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    phases.Mark("window");
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create();
    if (!renderer) {
        std::fprintf(stderr, "The renderer cannot start on this display's OpenGL (%s); run with --headless.\n",
                     window->RendererName().c_str());
        return 2;
    }
    phases.Mark("board renderer");
    std::unique_ptr<UiRenderer> uiRenderer = UiRenderer::Create();
    if (!uiRenderer) {
        std::fprintf(stderr, "The UI renderer cannot start on this display's OpenGL (%s); run with --headless.\n",
                     window->RendererName().c_str());
        return 2;
    }
    phases.Mark("UI renderer");
    UiSdl::InstallPlatform(window->Handle());
    std::unique_ptr<DevOverlay> overlay = DevOverlay::Create(window->Handle(), window->GlContext());
    if (overlay) {
        overlay->visible = options.devOverlay;
    } else {
        Log::Warning("the development overlay cannot start on this window");
    }
    phases.Mark("overlay");
    // Render textures made from here on (the painter's canvas) live on the GPU.
    std::unique_ptr<GlDrawDevice> drawDevice = GlDrawDevice::Create();
    if (!drawDevice) {
        std::fprintf(stderr, "The drawing device cannot start on this display's OpenGL (%s); run with --headless.\n",
                     window->RendererName().c_str());
        return 2;
    }
    // The canvas' GL surfaces go before the device and the context they live in.
    struct CanvasRelease {
        bool painting;
        ~CanvasRelease() {
            if (painting) {
                PaintManager::Instance()->texRender->Release();
                PaintManager::Instance()->saveRender->Release();
            }
        }
    } canvasRelease{options.paint};
    DebugDraw::SetEnabled(options.debugDraw);
    Log::Info(std::string(window->IsGles() ? "drawing with " : "drawing with OpenGL ") + window->RendererName());
    renderer->InstallCapture();
    // The renderer poses the bones once a frame, just before it draws them.
    Animator::SetPoseOnDraw(true);
    phases.Mark("drawing device");
    // The sound device opens once the first frame is shown (finding it can
    // take a while); what the set-up starts to play waits for it.
    AudioBackend::Install(std::make_unique<LateDeviceAudioBackend>());
    // When this frame's sound update began: taking the device over happens in one.
    std::chrono::steady_clock::time_point soundUpdateBegan;
    // Whatever way the run ends, the thread opening the device is done
    // before the window (and SDL with it) goes, and the device is closed
    // before the world and the resources its voices came from.
    struct SoundDeviceOpened {
        std::chrono::steady_clock::time_point& began;
        ~SoundDeviceOpened() {
            if (auto* late = dynamic_cast<LateDeviceAudioBackend*>(&AudioBackend::Current())) {
                began = std::chrono::steady_clock::now();
                late->FinishOpening();
            }
            CloseMixerAudio();
        }
    } soundDeviceOpened{soundUpdateBegan};

    WindowInput translator;
    ApplyDrawableSize(*window, translator);
    const bool ownScene = !options.scene.empty();
    if (ownScene) {
        if (!DevModes::LoadScene(options.scene)) {
            return 2;
        }
    } else if (!BattleRunner::PrepareGame()) {
        return 1;
    } else {
        AdWiring::AddAdManager();
    }
    // The scene woke at the window's size; any change since is refitted from here on.
    Common::RefitCamera();

    LevelFlow::Request request;
    request.level = options.battle;
    if (!options.levelFile.empty() && !InstallLevelFile(options.levelFile, request.level)) {
        return 2;
    }
    std::ofstream traceFile;
    std::unique_ptr<BattleTraceRecorder> trace;
    if (!options.traceFile.empty()) {
        traceFile.open(options.traceFile, std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "Cannot write the trace %s.\n", options.traceFile.c_str());
            return 2;
        }
        trace = std::make_unique<BattleTraceRecorder>(traceFile);
    }
    request.pvpOpponents = options.pvp;
    request.pvpBoard = options.pvpBoard;
    request.autoplay = options.autoplay;
    request.seeded = options.seed >= 0;
    request.seed = static_cast<std::uint64_t>(options.seed >= 0 ? options.seed : 1);
    LevelFlow flow(request);
    AdPreview preview(options.adPreview);
    if (!ownScene && !flow.Begin()) {
        return 1;
    }
    if (!ownScene && !OpenStartPanel(options)) {
        return 2;
    }
    PaintScreen paint;
    if (options.paint && !DevModes::StartPaint(paint)) {
        return 1;
    }
    int scriptExit = 0;
    std::unique_ptr<UiScript> script = LoadScript(options, scriptExit);
    if (scriptExit != 0) {
        return scriptExit;
    }
    if (script) {
        script->screenshotTaker = [&renderer](const std::string& file) { return WriteScreenshot(*renderer, file); };
    }
    world.drawHook = [&world, &renderer, &uiRenderer, &overlay, &drawDevice, &options] {
        renderer->Render(world, Screen::width(), Screen::height());
        // The painting and the debug lines over the board, the UI over them, and the overlay over all.
        renderer->FrameTarget().Bind();
        if (options.paint) {
            drawDevice->DrawTexture(PaintManager::Instance()->Canvas());
        }
        if (const Camera* camera = Camera::main()) {
            drawDevice->DrawDebugLines(*camera, Screen::width(), Screen::height());
        }
        uiRenderer->Render(Screen::width(), Screen::height());
        if (overlay) {
            overlay->Frame(static_cast<double>(SDL_GetPerformanceCounter()) /
                           static_cast<double>(SDL_GetPerformanceFrequency()));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    phases.Mark("game");
    Log::Info("the game is running in its window");

    const bool evenSteps = !options.screenshot.empty() || script != nullptr;
    // A fixed scale when asked for (and full size for screenshots); otherwise
    // the board's scale follows the time each frame takes.
    const bool dynamicScale = options.renderScale <= 0.0f && !evenSteps;
    renderer->SetRenderScale(options.renderScale > 0.0f ? options.renderScale : 1.0f);
    DynamicRenderScale scaler;
    Uint64 last = SDL_GetPerformanceCounter();
    const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    bool screenshotWritten = false;
    int frame = 0;
    while (running && !Application::quitRequested) {
        Input& input = world.GetInput();
        input.BeginFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (overlay && overlay->HandleEvent(event)) {
                continue;
            }
            // Keys and the wheel to the UI first: what it takes never reaches the
            // game. The pointer reaches it first through the input's path.
            EventSystem& ui = EventSystem::Get();
            if (UiSdl::HandleWheel(ui, event, translator) || UiSdl::HandleKeyboard(ui, event)) {
                continue;
            }
            switch (translator.Translate(event, input)) {
            case WindowAction::Quit: running = false; break;
            case WindowAction::Resized: ApplyDrawableSize(*window, translator); break;
            case WindowAction::ToggleFullscreen:
                window->ToggleFullscreen();
                ApplyDrawableSize(*window, translator);
                break;
            case WindowAction::Screenshot: break; // F12: answered below, with a scripted press of it

            case WindowAction::FocusGained: AppFocus::Publish(AppState::Foreground); break;
            case WindowAction::FocusLost: AppFocus::Publish(AppState::Background); break;
            case WindowAction::None: break;
            }
        }
        if (!running) {
            break;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        const float realDelta = static_cast<float>(static_cast<double>(now - last) * tick);
        last = now;
        const float delta = evenSteps ? ScreenshotFrameTime : std::clamp(realDelta, 0.0f, MaxFrameDelta);

        if (script) {
            script->BeforeFrame(world);
        }
        if (input.GetKeyDown(KeyCode::F12)) {
            if (GameObject* root = Common::MainGameObject()) {
                const Rect all{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
                world.StartRoutine(root->transform(), GameTools::CaptureScreen(all));
            }
        }
        flow.BeforeStep(input, world.Time().time);
        world.Step(delta);
        soundUpdateBegan = std::chrono::steady_clock::now();
        AudioBackend::Current().Update(delta);
        flow.AfterStep();
        preview.AfterStep();
        if (options.paint) {
            paint.AfterStep();
        }
        if (trace) {
            trace->AfterFrame(world.Time().time);
        }
        if (script) {
            script->AfterFrame(world);
            if (script->status() != UiScript::Status::Running) {
                break;
            }
        }
        const WindowMetrics& metrics = translator.Metrics();
        renderer->Present(metrics.drawableWidth, metrics.drawableHeight);
        if (dynamicScale) {
            // The work of the frame, drawing included, without the wait for the display.
            glFinish();
            const double worked = static_cast<double>(SDL_GetPerformanceCounter() - now) * tick;
            renderer->SetRenderScale(scaler.Update(static_cast<float>(worked)));
        }
        // The frame lives in the back buffer until the swap: the last one is
        // photographed before it.
        const bool lastFrame = Finished(world, options, frame + 1);
        if (lastFrame && !options.screenshot.empty() && Application::exitCode == 0) {
            screenshotWritten = WriteScreenshot(*renderer, options.screenshot);
            if (!screenshotWritten) {
                return 1;
            }
        }
        window->Swap();
        if (frame == 0) {
            phases.Mark("first frame");
            Log::Info(phases.Line());
            if (!lastFrame) {
                // Opened beside the game, which carries on with the stand-in
                // meanwhile; without a device it says so once and stays silent.
                const auto asked = std::chrono::steady_clock::now();
                StartMixerAudioBeside([asked, &soundUpdateBegan](bool opened) {
                    if (opened) {
                        using std::chrono::duration_cast;
                        using std::chrono::microseconds;
                        using std::chrono::milliseconds;
                        const auto ready = std::chrono::steady_clock::now();
                        const auto handover = duration_cast<microseconds>(ready - soundUpdateBegan).count();
                        Log::Info("the sound device was ready " +
                                  std::to_string(duration_cast<milliseconds>(ready - asked).count()) +
                                  " ms after the first frame, opened beside the game; taking it over took " +
                                  std::to_string(handover / 1000) + "." + std::to_string(handover / 100 % 10) +
                                  " ms of a frame");
                    }
                });
            }
        }
        ++frame;

        if (lastFrame) {
            break;
        }
    }

    world.drawHook = nullptr;
    if (Application::exitCode != 0) {
        return Application::exitCode;
    }
    if (!options.screenshot.empty() && !screenshotWritten && !WriteScreenshot(*renderer, options.screenshot)) {
        return 1;
    }
    return script ? ScriptExitCode(*script) : 0;
}
