#pragma once
// The hidden window a picture test draws in and reads back from. None, and
// why in `skipped`, unless the program test that sets the variable `gate` runs
// the test (`runner` names it), or where no GL window opens.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"

inline std::unique_ptr<Window> OpenShotWindow(const char* gate, const char* runner, int width, int height,
                                              std::string& skipped) {
    if (std::getenv(gate) == nullptr) {
        skipped = std::string("run by the ") + runner + ", which sets " + gate;
        return nullptr;
    }
    std::string message;
    std::unique_ptr<Window> window = Window::OpenHidden(width, height, message);
    if (!window) {
        skipped = "no GL window here: " + message;
    }
    return window;
}
