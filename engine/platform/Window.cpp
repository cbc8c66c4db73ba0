/*
 * Opens the game's SDL window with an OpenGL context and presents its frames. Open loads SDL2,
 * checks for a usable display, picks a size and tries CreateWithContext for desktop GL, then for
 * ES. From its creation the Window owns the window, the context, the last frame's fence and the
 * video subsystem, so an abandoned attempt is undone by the destructor.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace {

constexpr float DesktopShare = 0.9f;
// The longest a swap waits for the frame before it (nanoseconds): a stuck
// driver slows the game down rather than freezing it.
constexpr GLuint64 FrameWaitLimit = 1000000000;

// Begins with a semicolon and has no full stop, as it is joined to the middle of a message.
const char* NoDisplayAdvice =
    "; run the game with --headless, or give it a display: a desktop session, a virtual one such as "
    "xvfb-run, or SDL_VIDEODRIVER=offscreen";

// SDL falls back to its invisible drivers when no real display answers; a
// player would see nothing, so only a run that asked for one by name gets it.
bool OnlyInvisibleDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // No driver at all counts as invisible.
    if (driver == nullptr) {
        return true;
    }
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") {
        return false;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The names must match exactly: offscreen passes when SDL_VIDEODRIVER is offscreen, and is
    // turned down when the variable is unset or names another driver.
    return asked == nullptr || name != asked;
}

} // namespace

void Window::FitToDesktop(int usableWidth, int usableHeight, int& width, int& height) {
    // The height is chosen first: 1000 usable rows give 900, and the width follows from the
    // design's proportions. If that exceeds nine tenths of the usable width, the width is cut to
    // it and the height worked out again. Each side is at least 1.
    height = std::max(1, static_cast<int>(std::lround(usableHeight * DesktopShare)));
    width = std::max(1, static_cast<int>(std::lround(height * static_cast<double>(DesignWidth) / DesignHeight)));
    const int widest = std::max(1, static_cast<int>(std::lround(usableWidth * DesktopShare)));
    if (width > widest) {
        width = widest;
        height = std::max(1, static_cast<int>(std::lround(width * static_cast<double>(DesignHeight) / DesignWidth)));
    }
}

std::unique_ptr<Window> Window::OpenHidden(int width, int height, std::string& message) {
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.vsync = false;
    Failure failure = Failure::None;
    // The kind of failure is dropped; the caller gets only the message.
    return Open(settings, failure, message);
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, Failure& failure, std::string& message) {
    failure = Failure::None;
    if (!SharedLibrary::Sdl().Open()) {
        failure = Failure::NoDisplay;
        message = std::string("The game's window needs the SDL2 library, which cannot be loaded") + NoDisplayAdvice + ".";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GetNumVideoDisplays() < 1) {
        failure = Failure::NoDisplay;
        message = std::string("There is no display to open the game's window on (") + SDL_GetError() + ")" +
                  NoDisplayAdvice + ".";
        return nullptr;
    }
    if (OnlyInvisibleDisplay()) {
        failure = Failure::NoDisplay;
        message = std::string("There is no display to open the game's window on (only SDL's invisible ") +
                  (SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "?") + " driver answers)" +
                  NoDisplayAdvice + ".";
        // No Window exists yet whose destructor would do this. The message above is built first,
        // because it asks SDL for the driver's name.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    int width = settings.width;
    int height = settings.height;
    // One side of zero or less is enough to have both chosen from the desktop.
    if (width <= 0 || height <= 0) {
        // These values stand if neither query below can fill them in.
        SDL_Rect usable{0, 0, DesignWidth / 2, DesignHeight / 2};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            SDL_GetDisplayBounds(0, &usable);
        }
        FitToDesktop(usable.w, usable.h, width, height);
    }

    // Desktop GL 3.3 core first, unless ES was asked for; OpenGL ES 3.0 where it is missing.
    std::unique_ptr<Window> result(new Window());
    std::string desktopWhy;
    std::string esWhy;
    // When ES is asked for, the desktop attempt counts as failed without being made, so the branch
    // below goes straight to ES with no warning. A window that cannot be created is a NoDisplay
    // failure and is not tried again with ES.
    Failure opened = settings.gles ? Failure::NoOpenGl : result->CreateWithContext(settings, width, height, false, desktopWhy);
    if (opened == Failure::NoOpenGl) {
        if (!settings.gles) {
            Log::Warning("no OpenGL 3.3 core context (" + desktopWhy + "); trying OpenGL ES 3.0");
        }
        opened = result->CreateWithContext(settings, width, height, true, esWhy);
    }
    if (opened == Failure::NoDisplay) {
        failure = Failure::NoDisplay;
        message = "The game's window cannot be opened (" + desktopWhy + esWhy + ")" + NoDisplayAdvice + ".";
        return nullptr;
    }
    if (opened == Failure::NoOpenGl) {
        failure = Failure::NoOpenGl;
        message = std::string("This display offers neither an OpenGL 3.3 core nor an OpenGL ES 3.0 context (") +
                  (desktopWhy.empty() ? esWhy : desktopWhy + "; " + esWhy) +
                  "); update the graphics driver, use Mesa's software renderer (libgl1-mesa-dri), or run the game "
                  "with --headless.";
        return nullptr;
    }
    SDL_SetWindowMinimumSize(result->window, DesignWidth / 8, DesignHeight / 8);
    // -1 asks for adaptive sync, which swaps at once when a frame comes late. The interval belongs
    // to the current context, so it is set only after CreateWithContext has succeeded.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        // No adaptive sync: plain vsync, or none where the driver has neither.
        SDL_GL_SetSwapInterval(1);
    }
    return result;
}

Window::Failure Window::CreateWithContext(const WindowSettings& settings, int width, int height, bool es,
                                          std::string& why) {
    // Drops what an earlier attempt left. SDL keeps GL attributes between windows, so they are
    // reset too, and they must be set before the window is created.
    Release();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, es ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The board is copied onto the back buffer and the overlays draw on it
    // there, depth-tested.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              flags);
    if (window == nullptr) {
        why = SDL_GetError();
        return Failure::NoDisplay;
    }
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        // Read before Release, whose SDL calls could replace the error text.
        why = SDL_GetError();
        Release();
        return Failure::NoOpenGl;
    }
    const bool desktop = epoxy_is_desktop_gl();
    // A driver may hand out another kind or version than was asked for. The kind is wrong when
    // desktop and es are equal, and epoxy gives versions as 33 for 3.3 and 30 for 3.0.
    if (desktop == es || epoxy_gl_version() < (es ? 30 : 33)) {
        // Asks the live context for its names, so it must come before Release.
        why = "the driver offers " + RendererName();
        Release();
        return Failure::NoOpenGl;
    }
    return Failure::None;
}

// Undoes the creation in reverse: the fence needs its context, and the context its window. Each
// pointer is cleared, so calling it again does nothing; both the retry and the destructor depend
// on that.
void Window::Release() {
    if (previousFrame != nullptr) {
        glDeleteSync(previousFrame);
        previousFrame = nullptr;
    }
    if (context != nullptr) {
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

Window::~Window() {
    Release();
    // Balances the SDL_InitSubSystem in Open; SDL counts these calls, so other users of the video
    // subsystem keep it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::IsGles() const { return !epoxy_is_desktop_gl(); }

WindowMetrics Window::Metrics() const {
    WindowMetrics metrics;
    SDL_GetWindowSize(window, &metrics.windowWidth, &metrics.windowHeight);
    SDL_GL_GetDrawableSize(window, &metrics.drawableWidth, &metrics.drawableHeight);
    // A floor of 1 lets callers divide by these sizes. On a high-density display the drawable may
    // be larger than the window, such as 1600 by 1200 pixels for 800 by 600.
    metrics.windowWidth = std::max(metrics.windowWidth, 1);
    metrics.windowHeight = std::max(metrics.windowHeight, 1);
    metrics.drawableWidth = std::max(metrics.drawableWidth, 1);
    metrics.drawableHeight = std::max(metrics.drawableHeight, 1);
    return metrics;
}

// SDL's desktop full-screen flag contains this bit, so both full-screen modes are recognised.
bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::ToggleFullscreen() {
    // The present state is asked of SDL rather than stored, so it stays right when the change
    // fails. The desktop mode keeps the display's resolution.
    if (SDL_SetWindowFullscreen(window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("the window cannot change to or from full screen: ") + SDL_GetError());
    }
}

void Window::Resize(int width, int height) { SDL_SetWindowSize(window, width, height); }

void Window::Swap() {
    // A frame is queued behind at most one that is still being drawn. Some
    // surfaces never wait in the swap (SDL's offscreen driver draws into a
    // pbuffer, whose swap does nothing): without this the driver would queue
    // frame after frame, growing its memory by the frame.
    if (previousFrame != nullptr) {
        // Waits for the frame before this one. The result is not looked at: after one second the
        // game goes on either way.
        glClientWaitSync(previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, FrameWaitLimit);
        glDeleteSync(previousFrame);
    }
    // Placed after this frame's drawing commands, so it signals once they are done; the next Swap
    // waits on it. The flush sends it to the driver even where the swap itself does nothing.
    previousFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    SDL_GL_SwapWindow(window);
}

std::string Window::RendererName() const {
    // glGetString gives null when it fails, and a string cannot be built from null, hence the "?".
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version != nullptr ? version : "?") + ", " + (name != nullptr ? name : "?");
}
