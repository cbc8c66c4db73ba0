#pragma once
// One timer of the timer facility (Timers.h): a countdown in game or real time
// with an update callback every frame and a completion callback at the end.
// The handle stays valid after the timer is done; every call is then harmless.

#include <functional>
#include <memory>

class Timer;
using TimerPtr = std::shared_ptr<Timer>;

class Timer {
public:
    using CompleteCallback = std::function<void()>;
    using UpdateCallback = std::function<void(float elapsed)>;

    Timer(float duration, CompleteCallback onComplete, UpdateCallback onUpdate, bool useRealTime, int ownerId);

    // Stops the timer for good; no callback runs after this.
    void Cancel();
    void Pause() { paused = true; }
    void Resume() { paused = false; }

    // Done: completed or cancelled.
    bool IsDone() const { return completed || cancelled; }
    bool IsCompleted() const { return completed; }
    bool IsCancelled() const { return cancelled; }
    bool IsPaused() const { return paused; }
    bool UsesRealTime() const { return realTime; }
    float Duration() const { return static_cast<float>(duration); }
    float Elapsed() const { return static_cast<float>(elapsed); }
    // Seconds until completion; 0 once done.
    float Remaining() const;

private:
    friend class Timers;

    // Counts one frame; runs the callbacks that are due.
    void Advance(double delta);

    double duration;
    double elapsed = 0.0;
    CompleteCallback onComplete;
    UpdateCallback onUpdate;
    bool realTime;
    int ownerId;
    bool paused = false;
    bool completed = false;
    bool cancelled = false;
};
