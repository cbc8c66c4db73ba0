#pragma once
// The world: every game object, the scene roots, the frame loop and its clocks.
//
// Step(realDelta) runs one frame:
//   1. pending Start calls;
//   2. fixed 50 Hz steps to catch the fixed clock up with game time (at most
//      maxFixedStepsPerFrame), each: systems' BeforeFixedStep, FixedUpdate of every
//      behaviour, fixed-step routines, systems' AfterFixedStep;
//   3. Update of every behaviour, then routines waiting for a frame or for seconds,
//      then systems' OnUpdate (timers, tweens);
//   4. LateUpdate, systems' OnLateUpdate, the draw hook;
//   5. end-of-frame routines, then the objects whose destruction is due.
// One World is current at a time; the game has one, every test makes its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Routine.h"

class Component;

// A service that the world drives at fixed points of the frame.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeforeFixedStep() {}
    virtual void AfterFixedStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    // An object is being destroyed: drop whatever refers to it.
    virtual void OnObjectDestroyed(GameObject*) {}
};

struct TimeState {
    // The clocks count in double seconds: a float stops moving by a 1/60 s frame
    // after about six days, a double only after millennia.
    double time = 0.0;             // game time at the start of this frame
    float deltaTime = 0.0f;        // game seconds of this frame
    double unscaledTime = 0.0;     // real seconds since start
    float unscaledDeltaTime = 0.0f;
    double fixedTime = 0.0;
    float fixedDeltaTime = 0.02f;  // 50 Hz
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // One frame of the loop; realDelta is the wall-clock time since the last frame.
    void Step(float realDelta);
    // Steps frames of a fixed length until the given game seconds have passed;
    // while the game's clock is stopped (time scale 0), real seconds.
    void Advance(float seconds, float frameTime = 0.02f);

    TimeState& Time() { return time; }
    const TimeState& Time() const { return time; }
    Input& GetInput() { return input; }
    int maxFixedStepsPerFrame = 8;

    // Hook for the renderer: called after the late update of each frame.
    std::function<void()> drawHook;

    // The update passes' clock, for a component that keeps time without being
    // called every frame (it leaves the update pass with SkipUpdates and works
    // out later what the passes would have given it). Passes count from 1.
    std::uint64_t UpdatePassesBegun() const { return updatePasses; }
    // The last pass that has run past the component's place: the running one
    // once it has passed it, else the one before.
    std::uint64_t UpdatePassesReached(const Component* component) const {
        return component->BehaviourOrder() < updateCursor ? updatePasses : updatePasses - 1;
    }
    // The frame's game seconds of a pass not yet forgotten.
    float UpdatePassDelta(std::uint64_t pass) const {
        return updateDeltas[static_cast<size_t>(pass - firstKeptPass)];
    }
    std::uint64_t FirstKeptUpdatePass() const { return firstKeptPass; }
    // Drops the deltas of the passes before this one (no later pass).
    void ForgetUpdatePassesBefore(std::uint64_t pass);
    // Called at the start of an update pass when many deltas are kept: whoever
    // reads them catches up and lets the old ones go.
    std::function<void()> manyUpdatePassesKept;
    // Takes a component off the update pass from the end of this one (it stays
    // on the other passes), and puts one back in its place from the next frame.
    // Only a component whose place is still told apart from the later ones
    // (BehaviourOrder below the last number) may leave.
    static constexpr std::uint32_t LastBehaviourOrder = UINT32_MAX - 1;
    void SkipUpdates(Component* component);
    void ResumeUpdates(Component* component);

    // Objects.
    GameObject* CreateObject(const std::string& name, bool useRect = false);
    GameObject* CreateTemplate(const std::string& name, bool useRect = false);
    // A deep copy of original and its children, named original's name + "(Clone)".
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
    // The same copy under a name of the caller's choosing (scene loading keeps names).
    GameObject* Spawn(const GameObject* original, Transform* parent, const std::string& name,
                      bool worldPositionStays = false);
    const std::vector<GameObject*>& Roots() const { return roots; }
    bool IsAlive(int instanceId) const;
    Object* FindAlive(int instanceId) const;

    // Destruction: at the end of this frame, after a delay in game seconds, or at once.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // Systems and routines.
    template <class T>
    T* GetSystem() const {
        for (const auto& system : systems) {
            if (auto* typed = dynamic_cast<T*>(system.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T, class... A>
    T* AddSystem(A&&... args) {
        auto system = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = system.get();
        systems.push_back(std::move(system));
        return raw;
    }

    int StartRoutine(Component* owner, Routine routine);
    void StopRoutine(int handle);
    void StopRoutines(const Component* owner);
    int RunningRoutineCount() const;

    // Lifecycle plumbing used by GameObject and Component.
    void OnComponentAdded(Component* component);
    void OnActivationChanged(GameObject* object, bool becameActive);
    void OnComponentEnabledChanged(Component* component, bool enabled);
    void OnRootChanged(GameObject* object);

private:
    struct RoutineEntry {
        int handle;
        int ownerId;
        Component* owner;
        Routine routine;
        double wakeTime;
        bool finished = false;
    };
    struct PendingDestroy {
        int instanceId;
        double dueTime;
    };

    void RunStarts();
    // The per-frame hooks, each with its own list of the behaviours that may
    // implement it, in the order they came into the world.
    enum Hook { FixedHook, UpdateHook, LateHook, HookCount };
    void RunBehaviours(Hook hook);
    void PutBackResumedUpdates();
    static constexpr size_t ManyKeptUpdatePasses = 4096;
    void AddBehaviour(Component* component);
    void ResumeRoutines(WaitKind kind);
    void AdvanceRoutine(RoutineEntry& entry);
    void RunDueDestroys();
    void ReleaseDestroyed();
    void ActivateTree(GameObject* object);
    void DeactivateTree(GameObject* object);
    void AwakeAndEnable(Component* component);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    GameObject* CloneTree(const GameObject* original, Transform* parent);

    TimeState time;
    Input input;

    std::unordered_map<int, std::unique_ptr<GameObject>> objects;
    std::unordered_map<int, Object*> alive;
    std::vector<GameObject*> roots;
    std::vector<Component*> behaviours[HookCount];
    std::uint32_t nextBehaviourOrder = 0;
    std::uint64_t updatePasses = 0;
    // The order of the component the update pass is running; past every one outside it.
    std::uint32_t updateCursor = UINT32_MAX;
    std::uint64_t firstKeptPass = 1;
    std::vector<float> updateDeltas;
    std::vector<Component*> resumedUpdates;
    bool behavioursDirty = false;
    std::vector<Component*> pendingStarts;
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    std::vector<PendingDestroy> pendingDestroys;
    std::vector<PendingDestroy> dueDestroys; // this frame's, kept between frames
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::vector<std::unique_ptr<WorldSystem>> systems;
    int nextRoutineHandle = 1;
    World* previous = nullptr;

    friend class GameObject;
};

// A reference that knows when its object has been destroyed.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(T* object) : pointer(object), id(object ? object->GetInstanceID() : 0) {}
    T* Get() const {
        World* world = World::CurrentOrNull();
        if (pointer == nullptr || world == nullptr || !world->IsAlive(id)) {
            return nullptr;
        }
        return pointer;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& other) const { return id == other.id; }
    int InstanceId() const { return id; }

private:
    T* pointer = nullptr;
    int id = 0;
};

// Shorthands on the current world.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
void DestroyImmediate(GameObject* object);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
