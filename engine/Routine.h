#pragma once
// Routines: work that continues over frames, written as C++ coroutines.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);
//       ...
//       co_await WaitForEndOfFrame();
//   }
//   component->StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. It belongs to the component that
// started it and ends when that component's object is destroyed or deactivated.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // The game never throws across a routine; if something does, end the process loudly.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }
    const RoutineWait& Wait() const { return handle.promise().wait; }
    void Resume() {
        handle.promise().wait = RoutineWait{};
        handle.resume();
    }

private:
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }

    Handle handle;
};

// Awaitables. Each suspends the routine and tells the world when to go on.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter WaitForNextFrame() { return {{WaitKind::NextFrame, 0.0f, {}}}; }
inline RoutineAwaiter WaitForSeconds(float seconds) { return {{WaitKind::Seconds, seconds, {}}}; }
inline RoutineAwaiter WaitForSecondsRealtime(float seconds) { return {{WaitKind::RealSeconds, seconds, {}}}; }
inline RoutineAwaiter WaitForEndOfFrame() { return {{WaitKind::EndOfFrame, 0.0f, {}}}; }
inline RoutineAwaiter WaitForFixedUpdate() { return {{WaitKind::FixedStep, 0.0f, {}}}; }
inline RoutineAwaiter WaitUntil(std::function<bool()> condition) {
    return {{WaitKind::Until, 0.0f, std::move(condition)}};
}
