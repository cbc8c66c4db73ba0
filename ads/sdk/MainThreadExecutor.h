#pragma once
// Runs work handed over from anywhere on the game's main thread, during the
// update of the frame after it was handed over. The advertising back end raises
// its events through it; the ad manager hands it the network's start-up notice.
//
//   MainThreadExecutor::ExecuteInUpdate([this] { StartRequests(); });

#include <functional>

class MainThreadExecutor {
public:
    // Safe from any thread. Work handed over from another thread runs in the
    // main thread's next update.
    static void ExecuteInUpdate(std::function<void()> action);
    // Hooks the executor into the current world's frame; called on the main
    // thread (the back end does it when it starts).
    static void Attach();
    // Actions waiting for their frame.
    static int PendingCount();
    // Runs the actions handed over before the current frame. The world calls it
    // once a frame, after the behaviours' update.
    static void RunDue();
};
