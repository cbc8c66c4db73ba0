/*
 * Turns fed pointer and key events into held states and one-frame edges, and hands every pointer
 * event on to the router. Only button 0 reaches the router as a press or release; other buttons
 * count there as moves. BeginFrame has to run before a frame's events are fed, since it wipes the
 * edges while held states carry over.
 */
#include "engine/Input.h"

namespace {
bool ValidButton(int button) { return button >= 0 && button < 3; }
} // namespace

void Input::BeginFrame() {
    for (int i = 0; i < ButtonCount; ++i) {
        down[i] = false;
        up[i] = false;
    }
    keysDown.clear();
    keysUp.clear();
    typed.clear();
}

void Input::PointerDown(const glm::vec2& position, int button) {
    pointer = position;
    if (!ValidButton(button)) {
        router.Move(position);
        return;
    }
    down[button] = true;
    held[button] = true;
    if (button == 0) {
        router.Down(position);
    } else {
        router.Move(position);
    }
}

void Input::PointerMove(const glm::vec2& position) {
    pointer = position;
    router.Move(position);
}

void Input::PointerUp(const glm::vec2& position, int button) {
    pointer = position;
    // A release without a recorded press makes no up edge and goes down as a move.
    if (!ValidButton(button) || !held[button]) {
        router.Move(position);
        return;
    }
    up[button] = true;
    held[button] = false;
    if (button == 0) {
        router.Up(position);
    } else {
        router.Move(position);
    }
}

void Input::KeyDown(KeyCode key) {
    // A key already held is not inserted again, so key repeat adds no second down edge.
    if (keysHeld.insert(key).second) {
        keysDown.insert(key);
    }
}

void Input::KeyUp(KeyCode key) {
    if (keysHeld.erase(key) != 0) {
        keysUp.insert(key);
    }
}

bool Input::GetMouseButtonDown(int button) const { return ValidButton(button) && down[button]; }
bool Input::GetMouseButton(int button) const { return ValidButton(button) && held[button]; }
bool Input::GetMouseButtonUp(int button) const { return ValidButton(button) && up[button]; }
