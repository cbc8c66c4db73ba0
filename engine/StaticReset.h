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

// A process-wide value that every reset puts back to T's default. Keep it as a
// function-local static, so that it exists (and is registered) before first use:
//
//     Shower& CurrentShower() {
//         static ResettableValue<Shower> shower;
//         return shower.value;
//     }
template <class T>
class ResettableValue {
public:
    ResettableValue() {
        StaticReset::Register([this] { value = T(); });
    }
    ResettableValue(const ResettableValue&) = delete;
    ResettableValue& operator=(const ResettableValue&) = delete;

    T value{};
};
