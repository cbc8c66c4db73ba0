// The world's routines: started on a component, resumed at the points of the
// frame they wait for, ended with their owner.

#include "engine/World.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Log.h"

// --- routines ------------------------------------------------------------------

int World::StartRoutine(Component* owner, Routine routine) {
    // Zero means that nothing was started: handles count up from 1, so no running routine has it.
    if (!routine.Valid()) {
        return 0;
    }
    if (owner == nullptr || !owner->isActiveAndEnabled()) {
        Log::Error("a routine cannot start on an inactive object");
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = nextRoutineHandle++;
    // The id stands beside the pointer because the owner may be destroyed while the routine waits:
    // ResumeRoutines asks IsAlive about the id before it touches the pointer.
    entry->ownerId = owner->GetInstanceID();
    entry->owner = owner;
    entry->routine = std::move(routine);
    RoutineEntry* raw = entry.get();
    routines.push_back(std::move(entry));
    // A routine runs at once up to its first wait.
    AdvanceRoutine(*raw);
    return raw->handle;
}

// Runs the routine to its next wait and turns a wait in seconds into a moment on the matching
// clock: 2 s asked for at game time 10 wakes at 12. RealSeconds counts on the unscaled clock,
// which goes on while timeScale is 0.
void World::AdvanceRoutine(RoutineEntry& entry) {
    entry.routine.Resume();
    if (entry.routine.Done()) {
        entry.finished = true;
        return;
    }
    const RoutineWait& wait = entry.routine.Wait();
    if (wait.kind == WaitKind::Seconds) {
        entry.wakeTime = time.time + wait.seconds;
    } else if (wait.kind == WaitKind::RealSeconds) {
        entry.wakeTime = time.unscaledTime + wait.seconds;
    }
}

// Marks the entry and leaves the erasing to the end of ResumeRoutines, since a routine may stop
// itself or another while that loop is walking the list.
void World::StopRoutine(int handle) {
    for (auto& entry : routines) {
        if (entry->handle == handle) {
            entry->finished = true;
        }
    }
}

void World::StopRoutines(const Component* owner) {
    for (auto& entry : routines) {
        if (entry->owner == owner) {
            entry->finished = true;
        }
    }
}

int World::RunningRoutineCount() const {
    return static_cast<int>(std::count_if(routines.begin(), routines.end(),
                                          [](const auto& entry) { return !entry->finished; }));
}

void World::ResumeRoutines(WaitKind kind) {
    // Routines started while resuming wait for the next pass.
    const size_t count = routines.size();
    // Goes by index because a resumed routine may start another, and the push_back may move the
    // vector's storage. The entry itself is on the heap and stays where it is.
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *routines[i];
        if (entry.finished) {
            continue;
        }
        // An owner found inactive or disabled ends the routine for good; it does not pause until
        // the owner comes back.
        if (!IsAlive(entry.ownerId) || !entry.owner->isActiveAndEnabled()) {
            entry.finished = true;
            continue;
        }
        const RoutineWait& wait = entry.routine.Wait();
        bool ready = false;
        switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: ready = kind == WaitKind::NextFrame; break;
        // The small tolerance takes up rounding in the summed clock: 0.9999999 still meets a wake
        // time of 1.
        case WaitKind::Seconds: ready = kind == WaitKind::NextFrame && time.time + 1e-6f >= entry.wakeTime; break;
        case WaitKind::RealSeconds:
            ready = kind == WaitKind::NextFrame && time.unscaledTime + 1e-6f >= entry.wakeTime;
            break;
        case WaitKind::Until: ready = kind == WaitKind::NextFrame && wait.condition && wait.condition(); break;
        case WaitKind::EndOfFrame: ready = kind == WaitKind::EndOfFrame; break;
        case WaitKind::FixedStep: ready = kind == WaitKind::FixedStep; break;
        }
        if (ready) {
            AdvanceRoutine(entry);
        }
    }
    routines.erase(std::remove_if(routines.begin(), routines.end(), [](const auto& entry) { return entry->finished; }),
                   routines.end());
}
