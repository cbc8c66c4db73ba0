#pragma once
// The input state of one frame: a single pointer (mouse or one finger) and keys.
// The window feeds it from SDL events, tests and the automatic player feed it
// directly. Each pointer event fed also goes down the pointer path (Pointers()),
// where the receivers in front (the UI) and behind (the board) take their part;
// what the raw state here says is every event, whoever took it. Positions are in
// screen pixels with the origin at the lower left.

#include <string>
#include <unordered_set>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/PointerRouter.h"

enum class KeyCode {
    None, Space, Escape, Return, Backspace, Tab, Delete, LeftArrow, RightArrow, UpArrow, DownArrow,
    F1, F11, F12, Alpha0, Alpha1, Alpha2, Alpha3, A, D, P, S, W
};

class Input {
public:
    // Called by the loop's owner before feeding the frame's events: clears the
    // one-frame edges (down and up).
    void BeginFrame();

    // Feeding.
    void PointerDown(const glm::vec2& position, int button = 0);
    void PointerMove(const glm::vec2& position);
    void PointerUp(const glm::vec2& position, int button = 0);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void TextInput(const std::string& text) { typed += text; }

    // Reading, as the game sees it.
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    glm::vec3 mousePosition() const { return {pointer.x, pointer.y, 0.0f}; }
    bool GetKeyDown(KeyCode key) const { return keysDown.count(key) != 0; }
    bool GetKey(KeyCode key) const { return keysHeld.count(key) != 0; }
    bool GetKeyUp(KeyCode key) const { return keysUp.count(key) != 0; }
    const std::string& inputString() const { return typed; }

    bool multiTouchEnabled = false;

    // The receivers of the pointer events.
    PointerRouter& Pointers() { return router; }

private:
    static constexpr int ButtonCount = 3;
    glm::vec2 pointer{0.0f};
    bool held[ButtonCount] = {};
    bool down[ButtonCount] = {};
    bool up[ButtonCount] = {};
    std::unordered_set<KeyCode> keysDown;
    std::unordered_set<KeyCode> keysHeld;
    std::unordered_set<KeyCode> keysUp;
    std::string typed;
    PointerRouter router;
};
