#pragma once
// The hidden window, without vsync, that the drawing benchmarks draw into.

#include <memory>
#include <string>

#include "engine/platform/Window.h"

inline std::unique_ptr<Window> OpenBenchWindow(int width, int height, std::string& message) {
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.vsync = false;
    Window::Failure failure = Window::Failure::None;
    return Window::Open(settings, failure, message);
}
