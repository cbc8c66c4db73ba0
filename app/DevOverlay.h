#pragma once
// The development overlay of the window: a frame-rate counter with the
// debug-draw switch (the debug components' rays and editor drawings), and a
// viewer of the recent log lines (filter by level, scroll, clear), drawn with Dear ImGui
// over everything. F3 shows and hides it; while shown, the pointer and keys it
// wants stay with it.

#include <memory>

#include <SDL.h>

#include "core/DevLog.h"

class DevOverlay {
public:
    static constexpr SDL_Keycode ToggleKey = SDLK_F3;

    // Nothing when ImGui cannot start on this window.
    static std::unique_ptr<DevOverlay> Create(SDL_Window* window, void* glContext);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // True when the overlay took the event (its key, or input over its windows).
    bool HandleEvent(const SDL_Event& event);
    // Counts a frame; draws the overlay into the bound framebuffer when shown.
    void Frame(double realSeconds);

    bool visible = false;

private:
    DevOverlay() = default;
    void DrawWindows();

    DevLog log;
    FrameRateCounter rate;
    bool scrollToBottom = true;
};
