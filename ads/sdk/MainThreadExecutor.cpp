/*
 * Keeps a mutex-guarded queue of actions that threads may fill and that RunDue empties on the main
 * thread. Each action carries the number of the frame it was handed over in, and RunDue takes out
 * those stamped with an earlier frame and runs them in order. Attach records the calling thread as
 * the main one and adds the world system that calls RunDue.
 */
#include "ads/sdk/MainThreadExecutor.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/StaticReset.h"
#include "engine/World.h"

namespace {

// Handed over off the main thread: due in whatever frame comes next.
constexpr int AnyFrame = -1;

struct PendingAction {
    std::function<void()> action;
    int frame;
};

struct Queue {
    std::mutex lock;
    std::vector<PendingAction> actions;
    std::thread::id mainThread;
    bool mainThreadKnown = false;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

class ExecutorSystem : public WorldSystem {
public:
    void OnUpdate() override { MainThreadExecutor::RunDue(); }
};

void RememberMainThread(Queue& queue) {
    queue.mainThread = std::this_thread::get_id();
    queue.mainThreadKnown = true;
}

// Initialising this constant is what registers the reset, which drops waiting actions unrun and
// forgets the main thread until Attach or RunDue records it again.
const bool resetRegistered = [] {
    StaticReset::Register([] {
        Queue& queue = TheQueue();
        std::lock_guard<std::mutex> guard(queue.lock);
        queue.actions.clear();
        queue.mainThreadKnown = false;
    });
    return true;
}();

} // namespace

void MainThreadExecutor::Attach() {
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        RememberMainThread(queue);
    }
    World* world = World::CurrentOrNull();
    // A second system would call RunDue twice a frame, so repeated calls add none.
    if (world != nullptr && world->GetSystem<ExecutorSystem>() == nullptr) {
        world->AddSystem<ExecutorSystem>();
    }
}

void MainThreadExecutor::ExecuteInUpdate(std::function<void()> action) {
    // Calling an empty std::function would throw later, inside RunDue.
    if (!action) {
        return;
    }
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    const bool onMainThread = queue.mainThreadKnown && queue.mainThread == std::this_thread::get_id();
    int frame = AnyFrame;
    if (onMainThread) {
        World* world = World::CurrentOrNull();
        frame = world != nullptr ? world->Time().frameCount : AnyFrame;
    }
    queue.actions.push_back({std::move(action), frame});
}

int MainThreadExecutor::PendingCount() {
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    return static_cast<int>(queue.actions.size());
}

void MainThreadExecutor::RunDue() {
    Queue& queue = TheQueue();
    World* world = World::CurrentOrNull();
    const int frame = world != nullptr ? world->Time().frameCount : AnyFrame + 1;
    std::vector<PendingAction> due;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        RememberMainThread(queue);
        auto kept = queue.actions.begin();
        for (auto it = queue.actions.begin(); it != queue.actions.end(); ++it) {
            // Work stamped 7 on the main thread stays during frame 7 and runs in frame 8; work
            // stamped -1 passes at the next call.
            if (it->frame < frame) {
                due.push_back(std::move(*it));
            } else {
                *kept++ = std::move(*it);
            }
        }
        queue.actions.erase(kept, queue.actions.end());
    }
    // Outside the lock: an action may hand over more work, which waits for the next frame.
    for (PendingAction& pending : due) {
        // The mutex is not recursive, so calling ExecuteInUpdate from here with it held would
        // deadlock.
        pending.action();
    }
}
