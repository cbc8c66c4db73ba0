/*
 * Holds the clock of a tween and decides what is shown and which callbacks run as it moves. Update
 * serves the delay and passes the rest of the frame to MoveTo, which Goto and Complete also use
 * for their jumps. MoveTo reads the start values once, moves either loop by loop or directly, and
 * then runs the callbacks and the automatic kill. What is shown comes from the subclass through
 * Apply. Once captured is set, delay and loops are locked, so the full length stays fixed while
 * the tween plays.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace {
// Frame times are sums of floats; a tween whose clock is this close to an end
// has reached it.
constexpr double TimeEpsilon = 1e-5;

double ValidDuration(float seconds) {
    if (std::isfinite(seconds) && seconds >= 0.0f) {
        return seconds;
    }
    Log::Warning("a tween duration must be zero or more seconds, it is set to 0 instead of " +
                 std::to_string(seconds));
    return 0.0;
}
} // namespace

Tween::Tween(float seconds) : duration(ValidDuration(seconds)) {}

// A callback may replace itself or kill its tween while it runs, so it runs
// from a local copy and goes back to its slot only if nothing took its place.
void Tween::Invoke(TweenCallback& slot) {
    if (!slot) {
        return;
    }
    TweenCallback running = std::move(slot);
    // A moved-from function may still hold something, so the slot is emptied by hand; the test
    // below can then tell a new callback from none.
    slot = nullptr;
    running();
    if (!slot && !killed) {
        slot = std::move(running);
    }
}

// --- settings ------------------------------------------------------------------

TweenPtr Tween::SetEase(Ease value) {
    ease = value;
    return shared_from_this();
}

TweenPtr Tween::SetDelay(float seconds) {
    if (captured || nested) {
        Log::Warning("the delay of a tween that has started or sits in a sequence stays as it is");
        return shared_from_this();
    }
    delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
    return shared_from_this();
}

TweenPtr Tween::SetLoops(int count, LoopType type) {
    if (captured || nested) {
        Log::Warning("the loops of a tween that has started or sits in a sequence stay as they are");
        return shared_from_this();
    }
    // -5 becomes -1, 0 becomes 1 and 3 stays 3.
    loops = count < 0 ? -1 : std::max(1, count);
    loopType = type;
    return shared_from_this();
}

TweenPtr Tween::SetUpdate(bool value) {
    ignoreTimeScale = value;
    return shared_from_this();
}

TweenPtr Tween::SetTarget(Object* target) {
    // The id can still be looked up after the object is gone; 0 stands for no target.
    targetId = target != nullptr ? target->GetInstanceID() : 0;
    return shared_from_this();
}

TweenPtr Tween::SetAutoKill(bool value) {
    autoKill = value;
    return shared_from_this();
}

TweenPtr Tween::OnStart(TweenCallback callback) {
    onStart = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::OnUpdate(TweenCallback callback) {
    onUpdate = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::OnStepComplete(TweenCallback callback) {
    onStepComplete = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::OnComplete(TweenCallback callback) {
    onComplete = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::OnKill(TweenCallback callback) {
    onKill = std::move(callback);
    return shared_from_this();
}

// --- control -------------------------------------------------------------------

void Tween::Kill(bool completeFirst) {
    if (killed) {
        return;
    }
    // With auto kill, completing already ends the tween and runs OnKill. An endless tween ignores
    // Complete and is killed below.
    if (completeFirst) {
        Complete();
        if (killed) {
            return;
        }
    }
    // Keep this tween alive through its own OnKill even if that drops the last handle.
    const TweenPtr self = weak_from_this().lock();
    killed = true;
    playing = false;
    KillChildren();
    Invoke(onKill);
    // Callbacks often hold handles to their own tween; letting go breaks the cycle.
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
}

void Tween::KillQuietly() {
    if (killed) {
        return;
    }
    killed = true;
    playing = false;
    KillChildren();
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
}

void Tween::Complete() {
    if (killed || !std::isfinite(FullDuration())) {
        return;
    }
    elapsedDelay = delay;
    MoveTo(FullDuration(), MoveMode::Jump);
}

void Tween::Pause() { playing = false; }

void Tween::Play() {
    if (!killed) {
        playing = true;
    }
}

void Tween::Restart() {
    if (killed) {
        return;
    }
    if (!TargetAlive()) {
        KillQuietly();
        return;
    }
    ResetClock();
    elapsedDelay = 0.0;
    startCalled = false;
    if (captured) {
        Rewind();
    }
    playing = !killed;
}

void Tween::Goto(float time, bool andPlay) {
    if (killed) {
        return;
    }
    // Counts the delay as served; otherwise the next Update would wait it out before moving on
    // from here.
    elapsedDelay = delay;
    MoveTo(std::max(0.0f, time), MoveMode::Jump);
    playing = andPlay && !killed;
}

void Tween::ResetClock() {
    position = 0.0;
    completedLoops = 0;
    complete = false;
}

// --- state ---------------------------------------------------------------------

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) {
        return static_cast<float>(position);
    }
    // After 3 loops of 2 seconds position is 6 and completedLoops is 3, so the subtraction below
    // would give 0 instead of 2.
    if (complete) {
        return static_cast<float>(duration);
    }
    return static_cast<float>(std::max(0.0, position - completedLoops * duration));
}

float Tween::Duration(bool includeLoops) const {
    return static_cast<float>(includeLoops ? FullDuration() : duration);
}

double Tween::FullDuration() const {
    if (duration <= 0.0) {
        // Endless loops of nothing would never end; they play once.
        return 0.0;
    }
    return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
}

bool Tween::TargetAlive() const { return targetId == 0 || (world != nullptr && world->IsAlive(targetId)); }

float Tween::LoopFraction(int loop, double inLoop) const {
    // Half a second into loop 1 of a yoyo with 2-second loops gives 0.25, then 0.75. A zero
    // duration shows the end.
    double t = duration > 0.0 ? inLoop / duration : 1.0;
    if (loopType == LoopType::Yoyo && loop % 2 == 1) {
        t = 1.0 - t;
    }
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

// --- moving ------------------------------------------------------------------------

void Tween::Update(double delta) {
    if (killed || !playing || complete) {
        return;
    }
    if (elapsedDelay < delay) {
        // With a delay of 1, 0.9 of it served and a frame of 0.25, the tween starts 0.15 into its
        // movement.
        elapsedDelay += delta;
        if (elapsedDelay < delay - TimeEpsilon) {
            return;
        }
        // What is left of this frame after the delay already counts.
        delta = std::max(0.0, elapsedDelay - delay);
        elapsedDelay = delay;
    }
    MoveTo(position + delta, MoveMode::Step);
}

// The target is checked before CaptureStart or Apply can touch it, and killed is tested again
// after each callback, which may have ended the tween. A jump also captures the start values but
// leaves OnStart for the first played step.
void Tween::MoveTo(double time, MoveMode mode) {
    if (killed) {
        return;
    }
    if (!TargetAlive()) {
        KillQuietly();
        return;
    }
    if (!captured) {
        captured = true;
        CaptureStart();
    }
    if (mode == MoveMode::Step && !startCalled) {
        startCalled = true;
        Invoke(onStart);
        if (killed) {
            return;
        }
    }

    const bool wasComplete = complete;
    const double full = FullDuration();
    time = std::clamp(time, 0.0, full);
    if (time >= full - TimeEpsilon) {
        time = full;
    }
    // A finished tween sent to its end again stays silent, so OnComplete does not repeat.
    if (wasComplete && time >= full) {
        return;
    }
    int steps = 0;
    // A step goes back when a yoyo sequence returns over its child; loop ends passed that way are
    // not counted in steps.
    if (mode == MoveMode::Step && time >= position) {
        MoveForwardStepping(time, steps);
    } else {
        MoveDirect(time, mode);
    }
    if (killed) {
        return;
    }
    // Moving back clears the flag, so a child can complete again in a later loop of its sequence.
    complete = time >= full;

    // A sequence's own jumps keep its children quiet.
    const bool ownCallbacks = mode == MoveMode::Step || !nested;
    if (ownCallbacks) {
        Invoke(onUpdate);
        if (killed) {
            return;
        }
    }
    // These run after the whole move: with loops of 0.1 and a first frame of 0.35, three loop ends
    // are shown, OnUpdate runs once and then OnStepComplete three times.
    for (int i = 0; mode == MoveMode::Step && i < steps; ++i) {
        Invoke(onStepComplete);
        if (killed) {
            return;
        }
    }
    if (complete && !wasComplete) {
        if (ownCallbacks) {
            Invoke(onComplete);
            if (killed) {
                return;
            }
        }
        // A finished child stays alive, since its sequence may loop or turn back over it.
        if (autoKill && !nested) {
            Kill();
        }
    }
}

// Forward in play: every loop end passed on the way is shown and counted, so a
// sequence sees each of its loops through and OnStepComplete runs once a loop.
void Tween::MoveForwardStepping(double time, int& steps) {
    // A zero duration keeps loopEnd at 0, so endless loops of it would never leave the loop below.
    const int loopCount = duration <= 0.0 ? 1 : loops;
    while (loopCount < 0 || completedLoops < loopCount) {
        const double loopEnd = (completedLoops + 1) * duration;
        if (time < loopEnd - TimeEpsilon) {
            break;
        }
        Apply(completedLoops, duration, MoveMode::Step);
        if (killed) {
            return;
        }
        ++completedLoops;
        ++steps;
    }
    // The clock keeps the exact sum of the frames, so endless loops never drift.
    position = time;
    // The end of the last loop is already on show; another Apply would show a loop beyond it.
    if (loopCount >= 0 && completedLoops >= loopCount) {
        return;
    }
    // A loop end counts up to TimeEpsilon early, which can leave the difference just below zero.
    Apply(completedLoops, std::max(0.0, time - completedLoops * duration), MoveMode::Step);
}

void Tween::MoveDirect(double time, MoveMode mode) {
    const int loopCount = duration <= 0.0 ? 1 : loops;
    int loop = 0;
    double inLoop = 0.0;
    if (time >= FullDuration()) {
        // The end belongs to the last loop: 3 loops of 2 seconds at time 6 give loop 2 at 2
        // seconds, not loop 3 at 0.
        loop = loopCount - 1;
        inLoop = duration;
        completedLoops = loopCount;
    } else if (duration > 0.0) {
        // With loops of 2 seconds, time 3 is loop 1 at 1 second. A time a hair under 2 already
        // counts as loop 1, and the clamp then makes inLoop 0.
        loop = static_cast<int>(std::floor((time + TimeEpsilon) / duration));
        inLoop = std::clamp(time - loop * duration, 0.0, duration);
        completedLoops = loop;
    } else {
        completedLoops = 0;
    }
    position = time;
    Apply(loop, inLoop, mode);
}
