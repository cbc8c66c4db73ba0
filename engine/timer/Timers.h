#pragma once
// The timer facility: one-shot countdowns in game time (slowed and stopped by
// the time scale) or real time. A world system, added on first use, that counts
// its timers after the behaviours' Update of every frame:
//
//   timer = Timers::Register(3.0f, [this] { OpenHome(); },
//                            [this](float elapsed) { Spin(elapsed); });
//   timer->Cancel();
//
// Callbacks may register and cancel timers, themselves included; a timer
// registered during the count starts with the next frame. A timer given an
// owner dies quietly with that object.

#include <vector>

#include "engine/World.h"
#include "engine/timer/Timer.h"

class Object;

class Timers : public WorldSystem {
public:
    explicit Timers(World& owner) : world(owner) {}
    ~Timers() override;
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // onUpdate receives the seconds elapsed since the timer started, the last
    // time the full duration, right before onComplete.
    static TimerPtr Register(float duration, Timer::CompleteCallback onComplete,
                             Timer::UpdateCallback onUpdate = {}, bool useRealTime = false,
                             Object* owner = nullptr);
    static void CancelAll();
    // Timers still counting (paused ones included).
    static int ActiveCount();

    // The current world's facility, added if it has none; null without a world.
    static Timers* Get();

    void OnUpdate() override;
    void OnObjectDestroyed(GameObject* object) override;

private:
    World& world;
    std::vector<TimerPtr> timers;
};
