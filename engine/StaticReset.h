#pragma once
// Process-wide state (singletons, the message bus, start-up flags) registers a
// reset here. A fresh test world calls ResetAll so that every test starts from a
// new process's state; the game itself never resets.

#include <functional>

class StaticReset {
public:
    static void Register(std::function<void()> reset);
    // Runs the resets, most recently registered first.
    static void ResetAll();
};
