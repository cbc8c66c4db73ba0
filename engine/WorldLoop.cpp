// The frame loop: one Step runs the pending starts, the fixed steps, the frame's
// updates and routines, the late update and drawing, then the due destroys.

#include "engine/World.h"

#include <algorithm>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Transform.h"

// --- the loop -----------------------------------------------------------------

namespace {

constexpr size_t PrefetchAhead = 16;
// Below this many components a pass's memory stays in the caches from one
// frame to the next, and asking for it ahead only costs instructions.
constexpr size_t PrefetchFrom = 1024;

// Asks for the first lines of an object's memory ahead of its use; changes
// nothing else. Always inlined: as a call of its own the compiler would take
// it for one without effect and drop it.
[[gnu::always_inline]] inline void PrefetchLines(const void* object, int lines) {
    if (object == nullptr) {
        return;
    }
    const char* at = static_cast<const char*>(object);
    for (int line = 0; line < lines; ++line) {
        __builtin_prefetch(at + line * 64);
    }
}

} // namespace

void World::RunStarts() {
    while (!pendingStarts.empty()) {
        auto starts = std::move(pendingStarts);
        pendingStarts.clear();
        for (Component* component : starts) {
            if (!component->started && !component->destroyed && component->isActiveAndEnabled()) {
                component->started = true;
                component->Start();
            }
        }
    }
}

void World::AddBehaviour(Component* component) {
    for (std::vector<Component*>& list : behaviours) {
        list.push_back(component);
    }
}

void World::RunBehaviours(Hook hook) {
    static void (Component::*const hooks[HookCount])() = {&Component::FixedUpdate, &Component::Update,
                                                         &Component::LateUpdate};
    static const unsigned char absentBits[HookCount] = {Component::NoFixedUpdate, Component::NoUpdate,
                                                       Component::NoLateUpdate};
    std::vector<Component*>& list = behaviours[hook];
    const unsigned char absent = absentBits[hook];
    bool found = false;
    // Components added during the pass wait for the next one.
    const size_t count = list.size();
    const bool prefetch = count >= PrefetchFrom;
    for (size_t i = 0; i < count; ++i) {
        // Each component, its object and its transform are allocations of their
        // own: their memory is asked for a few components ahead, each step of
        // the chain once the one before it is likely there. Destroyed ones are
        // passed over (their memory stays until the frame's end, but their
        // object may go first).
        if (prefetch) {
            if (i + PrefetchAhead < count) {
                PrefetchLines(list[i + PrefetchAhead], 3);
            }
            if (i + PrefetchAhead / 2 < count && !list[i + PrefetchAhead / 2]->destroyed) {
                PrefetchLines(list[i + PrefetchAhead / 2]->owner, 2);
            }
            if (i + PrefetchAhead / 4 < count) {
                const Component* ahead = list[i + PrefetchAhead / 4];
                if (!ahead->destroyed && ahead->owner != nullptr) {
                    // Its world rotation and scale sit in the third or fourth line.
                    PrefetchLines(ahead->owner->transform(), 4);
                }
            }
            // The transform's first watcher (a unit's collider) hears its move.
            if (i + PrefetchAhead / 8 < count) {
                const Component* ahead = list[i + PrefetchAhead / 8];
                const Transform* placed =
                    !ahead->destroyed && ahead->owner != nullptr ? ahead->owner->transform() : nullptr;
                if (placed != nullptr && placed->firstWatcher != nullptr) {
                    // The line before it too: the watcher is a part of a larger object.
                    const auto at = reinterpret_cast<std::uintptr_t>(static_cast<const void*>(placed->firstWatcher));
                    PrefetchLines(reinterpret_cast<const void*>(at - 64), 3);
                }
            }
        }
        Component* component = list[i];
        // As isActiveAndEnabled, written out: the pass asks it of every component.
        if (component->destroyed || !component->started || !component->isEnabled || component->owner == nullptr ||
            !component->owner->activeInHierarchy()) {
            continue;
        }
        (component->*hooks[hook])();
        found = found || (component->absentHooks & absent) != 0;
    }
    // Those found empty leave the list; the rest keep their order.
    if (found) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [absent](const Component* component) { return (component->absentHooks & absent) != 0; }),
                   list.end());
    }
}

void World::Step(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    ++time.frameCount;
    time.unscaledDeltaTime = realDelta;
    time.unscaledTime += realDelta;
    time.deltaTime = std::min(realDelta, time.maximumDeltaTime) * time.timeScale;
    const double frameEnd = time.time + time.deltaTime;

    RunStarts();

    // Fixed steps catch the fixed clock up with the end of this frame.
    int steps = 0;
    const float frameDelta = time.deltaTime;
    while (time.fixedTime + time.fixedDeltaTime <= frameEnd + 1e-5f && steps < maxFixedStepsPerFrame) {
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        const double savedTime = time.time;
        time.time = time.fixedTime;
        time.deltaTime = time.fixedDeltaTime;
        for (size_t i = 0; i < systems.size(); ++i) {
            systems[i]->BeforeFixedStep();
        }
        RunBehaviours(FixedHook);
        ResumeRoutines(WaitKind::FixedStep);
        for (size_t i = 0; i < systems.size(); ++i) {
            systems[i]->AfterFixedStep();
        }
        time.time = savedTime;
        time.deltaTime = frameDelta;
        time.inFixedStep = false;
        ++steps;
    }
    if (steps == maxFixedStepsPerFrame && time.fixedTime + time.fixedDeltaTime <= frameEnd) {
        // Too far behind: skip the rest instead of spiralling.
        time.fixedTime = frameEnd;
    }

    time.time = frameEnd;
    RunStarts();
    RunBehaviours(UpdateHook);
    ResumeRoutines(WaitKind::NextFrame);
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnUpdate();
    }
    RunBehaviours(LateHook);
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnLateUpdate();
    }
    if (drawHook) {
        drawHook();
    }
    ResumeRoutines(WaitKind::EndOfFrame);
    RunDueDestroys();
    ReleaseDestroyed();
}

void World::ReleaseDestroyed() {
    // Nothing may point at a destroyed component once its memory goes.
    if (behavioursDirty) {
        for (std::vector<Component*>& list : behaviours) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const Component* component) { return component->destroyed; }),
                       list.end());
        }
        behavioursDirty = false;
    }
    pendingStarts.erase(std::remove_if(pendingStarts.begin(), pendingStarts.end(),
                                       [](Component* component) { return component->destroyed; }),
                        pendingStarts.end());
    graveyard.clear();
    componentGraveyard.clear();
}

void World::Advance(float seconds, float frameTime) {
    const double end = time.time + seconds - 1e-5;
    const double realEnd = time.unscaledTime + seconds - 1e-5;
    while (time.time < end) {
        // A stopped game clock (a full-screen ad) would never get there: the real one counts instead.
        if (time.timeScale <= 0.0f && time.unscaledTime >= realEnd) {
            break;
        }
        Step(frameTime);
    }
}
