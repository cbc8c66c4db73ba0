#pragma once
// Turns SDL events into the engine's input: the mouse and the first finger
// drive the single pointer, keys go to the key state. Window coordinates
// (origin top left, in window units) become drawable pixels with the origin at
// the lower left; finger positions arrive normalised to the window.
// Also tells the loop about the events that concern the window itself.

#include <SDL.h>

#include <glm/vec2.hpp>

#include "engine/Input.h"

enum class WindowAction { None, Quit, Resized, ToggleFullscreen, Screenshot, FocusGained, FocusLost };

struct WindowMetrics {
    int windowWidth = 1;
    int windowHeight = 1;
    int drawableWidth = 1;
    int drawableHeight = 1;
};

class WindowInput {
public:
    WindowAction Translate(const SDL_Event& event, Input& input);
    void SetMetrics(const WindowMetrics& value) { metrics = value; }
    const WindowMetrics& Metrics() const { return metrics; }

    // A window point (top-left origin, window units) in drawable pixels from the lower left.
    glm::vec2 FromWindow(float x, float y) const;
    // A finger's normalised window position in drawable pixels from the lower left.
    glm::vec2 FromTouch(float x, float y) const;
    static KeyCode KeyFor(SDL_Keycode key);

private:
    WindowMetrics metrics;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
};
