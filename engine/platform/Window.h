#pragma once
// The game's window on SDL2 with an OpenGL 3.3 core context (or an OpenGL ES 3.0 one,
// asked for or where desktop GL 3.3 is missing, as on a phone): portrait at the
// 720 x 1560 design aspect, sized to the desktop on first start, resizable,
// with a full-screen toggle, high-DPI drawable and vsync. It reports the sizes
// the input and the renderer need; the frame loop itself belongs to the app.

#include <memory>
#include <string>

#include <SDL.h>

#include "engine/platform/WindowInput.h"

struct WindowSettings {
    std::string title = "Tower Conquest";
    // 0: fit the desktop (90% of its usable height at the design aspect).
    int width = 0;
    int height = 0;
    bool hidden = false;
    bool vsync = true;
    // Ask for OpenGL ES 3.0 straight away instead of trying desktop GL 3.3 first.
    bool gles = false;
};

class Window {
public:
    enum class Failure { None, NoDisplay, NoOpenGl };

    // Opens the window and makes its GL context current. On failure returns
    // nothing and says why in `message`, one line meant for the player.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, Failure& failure, std::string& message);
    // A hidden window of exactly this size, without vsync: for drawing and
    // reading back pictures, and for timing frames, where nobody looks.
    static std::unique_ptr<Window> OpenHidden(int width, int height, std::string& message);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window's and the drawable's sizes as they are now.
    WindowMetrics Metrics() const;
    void ToggleFullscreen();
    bool IsFullscreen() const;
    void Resize(int width, int height);
    void Swap();
    SDL_Window* Handle() const { return window; }
    SDL_GLContext GlContext() const { return context; }
    std::string RendererName() const;
    // True when the context is OpenGL ES rather than desktop GL.
    bool IsGles() const;

    static constexpr int DesignWidth = 720;
    static constexpr int DesignHeight = 1560;
    // The window size that fits a usable desktop area at the design aspect.
    static void FitToDesktop(int usableWidth, int usableHeight, int& width, int& height);

private:
    Window() = default;
    // Creates the window and a context of the kind asked; on failure holds nothing and puts
    // SDL's or the driver's reason in `why`.
    Failure CreateWithContext(const WindowSettings& settings, int width, int height, bool es, std::string& why);
    void Release();

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The fence after the last frame shown; the next swap waits for it.
    struct __GLsync* previousFrame = nullptr;
};
