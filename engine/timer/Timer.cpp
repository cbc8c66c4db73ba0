#include "engine/timer/Timer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace {
// Frame times are sums of floats; this close to the end is the end.
constexpr double TimeEpsilon = 1e-5;
} // namespace

Timer::Timer(float seconds, CompleteCallback complete, UpdateCallback update, bool useRealTime, int owner)
    : duration(seconds), onComplete(std::move(complete)), onUpdate(std::move(update)), realTime(useRealTime),
      ownerId(owner) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("a timer duration must be zero or more seconds, it is set to 0 instead of " +
                     std::to_string(seconds));
        duration = 0.0;
    }
}

void Timer::Cancel() {
    if (IsDone()) {
        return;
    }
    cancelled = true;
    // The callbacks often hold this very handle; letting go breaks the cycle.
    // They are moved out first because one of them may be the caller.
    CompleteCallback complete = std::move(onComplete);
    UpdateCallback update = std::move(onUpdate);
    onComplete = nullptr;
    onUpdate = nullptr;
}

float Timer::Remaining() const { return IsDone() ? 0.0f : static_cast<float>(std::max(0.0, duration - elapsed)); }

void Timer::Advance(double delta) {
    if (IsDone() || paused) {
        return;
    }
    elapsed += delta;
    const bool due = elapsed >= duration - TimeEpsilon;
    if (due) {
        elapsed = duration;
    }
    if (onUpdate) {
        // Run from a local: the callback may cancel this timer, which lets go of it.
        UpdateCallback update = std::move(onUpdate);
        onUpdate = nullptr;
        update(static_cast<float>(elapsed));
        if (IsDone()) {
            return;
        }
        onUpdate = std::move(update);
    }
    if (!due) {
        return;
    }
    completed = true;
    CompleteCallback complete = std::move(onComplete);
    onComplete = nullptr;
    onUpdate = nullptr;
    if (complete) {
        complete();
    }
}
