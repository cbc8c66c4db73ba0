/*
 * Keeps the current focus state and a handle-to-callback map in one shared object. Publish
 * compares the new state with the stored one and, on a change, calls the callbacks in ascending
 * handle order.
 */
#include "engine/platform/AppFocus.h"

#include <map>

#include "engine/StaticReset.h"

namespace {

struct State {
    AppState current = AppState::Foreground;
    std::map<int, AppFocus::Listener> listeners;
    int nextHandle = 1;
};

State& TheState() {
    static State state;
    return state;
}

const bool resetRegistered = [] {
    // This also drops the listeners and restarts handles at 1, so handles must not be kept across
    // a reset.
    StaticReset::Register([] { TheState() = State{}; });
    return true;
}();

} // namespace

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

int AppFocus::AddListener(Listener listener) {
    State& state = TheState();
    const int handle = state.nextHandle++;
    state.listeners.emplace(handle, std::move(listener));
    return handle;
}

void AppFocus::RemoveListener(int handle) { TheState().listeners.erase(handle); }

void AppFocus::Publish(AppState value) {
    State& state = TheState();
    if (state.current == value) {
        return;
    }
    // Stored before the calls, so a listener that asks Current() already sees the new state.
    state.current = value;
    // A copy: a listener may add or remove listeners.
    const auto listeners = state.listeners;
    // A listener removed during this round is still called in it; one added waits for the next
    // change.
    for (const auto& [handle, listener] : listeners) {
        if (listener) {
            listener(value);
        }
    }
}

AppState AppFocus::Current() { return TheState().current; }
