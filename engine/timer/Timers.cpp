/*
 * Holds one world's timers and counts them down on each OnUpdate. Register puts a new timer in the
 * current world's list, and OnUpdate advances it by scaled or real time. Cancelling only marks a
 * timer done; OnUpdate alone takes entries out of the list, after its loop.
 */
#include "engine/timer/Timers.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Log.h"

// Callers may hold handles longer than this system lives; cancelling makes those report done and
// drops their callbacks.
Timers::~Timers() {
    for (const TimerPtr& timer : timers) {
        timer->Cancel();
    }
}

Timers* Timers::Get() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        Log::Error("a timer needs a world to run in");
        return nullptr;
    }
    if (auto* found = world->GetSystem<Timers>()) {
        return found;
    }
    return world->AddSystem<Timers>(*world);
}

TimerPtr Timers::Register(float duration, Timer::CompleteCallback onComplete, Timer::UpdateCallback onUpdate,
                          bool useRealTime, Object* owner) {
    // 0 means no owner, and both owner checks below skip it.
    const int ownerId = owner != nullptr ? owner->GetInstanceID() : 0;
    auto timer = std::make_shared<Timer>(duration, std::move(onComplete), std::move(onUpdate), useRealTime, ownerId);
    Timers* system = Get();
    if (system == nullptr) {
        // Nothing would ever count it.
        timer->Cancel();
        return timer;
    }
    system->timers.push_back(timer);
    return timer;
}

void Timers::CancelAll() {
    World* world = World::CurrentOrNull();
    Timers* system = world != nullptr ? world->GetSystem<Timers>() : nullptr;
    if (system == nullptr) {
        return;
    }
    for (const TimerPtr& timer : system->timers) {
        timer->Cancel();
    }
}

int Timers::ActiveCount() {
    World* world = World::CurrentOrNull();
    Timers* system = world != nullptr ? world->GetSystem<Timers>() : nullptr;
    if (system == nullptr) {
        return 0;
    }
    return static_cast<int>(std::count_if(system->timers.begin(), system->timers.end(),
                                          [](const TimerPtr& timer) { return !timer->IsDone(); }));
}

void Timers::OnUpdate() {
    const TimeState& time = world.Time();
    // The count is taken before any callback runs: if one of three timers registers a fourth, the
    // loop still ends after the third.
    const size_t count = timers.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy: callbacks may register timers and move the list.
        const TimerPtr timer = timers[i];
        if (timer->IsDone()) {
            continue;
        }
        // Tested before Advance, so no callback runs for an owner that is gone.
        if (timer->ownerId != 0 && !world.IsAlive(timer->ownerId)) {
            timer->Cancel();
            continue;
        }
        timer->Advance(timer->UsesRealTime() ? time.unscaledDeltaTime : time.deltaTime);
    }
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const TimerPtr& timer) { return timer->IsDone(); }),
                 timers.end());
}

void Timers::OnObjectDestroyed(GameObject* object) {
    // The owner may be the object itself or one of its components, so the ids of both are
    // gathered.
    std::vector<int> ids{object->GetInstanceID()};
    for (const auto& component : object->Components()) {
        ids.push_back(component->GetInstanceID());
    }
    for (const TimerPtr& timer : timers) {
        if (timer->ownerId != 0 && std::find(ids.begin(), ids.end(), timer->ownerId) != ids.end()) {
            timer->Cancel();
        }
    }
}
