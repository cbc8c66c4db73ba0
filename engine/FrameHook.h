#pragma once
// Calls a function after every frame's updates while its object is active: a
// way for code that is not a component (a screen's view) to look at the world
// once a frame while it is shown, and to stop when it is hidden.

#include <functional>
#include <utility>

#include "engine/Component.h"

class FrameHook : public ComponentOf<FrameHook> {
public:
    static constexpr const char* Name = "FrameHook";

    void Set(std::function<void()> callback) { onLateUpdate = std::move(callback); }
    void LateUpdate() override {
        if (onLateUpdate) {
            onLateUpdate();
        }
    }

private:
    std::function<void()> onLateUpdate;
};
