#include "engine/World.h"

#include <algorithm>
#include <cassert>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"

namespace {
World* current = nullptr;
constexpr const char* CloneSuffix = "(Clone)";
} // namespace

World::World() : previous(current) { current = this; }

World::~World() {
    // Tear down without running game hooks: the world is going away as a whole.
    routines.clear();
    systems.clear();
    pendingStarts.clear();
    behaviours.clear();
    roots.clear();
    alive.clear();
    objects.clear();
    graveyard.clear();
    componentGraveyard.clear();
    current = previous;
}

World& World::Current() {
    assert(current != nullptr && "no world exists");
    return *current;
}

World* World::CurrentOrNull() { return current; }

// --- objects -----------------------------------------------------------------

GameObject* World::CreateObject(const std::string& name, bool useRect) {
    std::unique_ptr<GameObject> object(new GameObject(name, false, useRect));
    GameObject* raw = object.get();
    alive[raw->GetInstanceID()] = raw;
    alive[raw->transform()->GetInstanceID()] = raw->transform();
    objects[raw->GetInstanceID()] = std::move(object);
    roots.push_back(raw);
    return raw;
}

GameObject* World::CreateTemplate(const std::string& name, bool useRect) {
    std::unique_ptr<GameObject> object(new GameObject(name, true, useRect));
    GameObject* raw = object.get();
    alive[raw->GetInstanceID()] = raw;
    alive[raw->transform()->GetInstanceID()] = raw->transform();
    objects[raw->GetInstanceID()] = std::move(object);
    return raw;
}

bool World::IsAlive(int instanceId) const { return alive.count(instanceId) != 0; }

Object* World::FindAlive(int instanceId) const {
    const auto it = alive.find(instanceId);
    return it == alive.end() ? nullptr : it->second;
}

GameObject* World::CloneTree(const GameObject* original, Transform* parent) {
    const bool useRect = dynamic_cast<const RectTransform*>(original->transform()) != nullptr;
    std::unique_ptr<GameObject> copy(new GameObject(original->name(), false, useRect));
    GameObject* raw = copy.get();
    raw->objectTag = original->objectTag;
    raw->objectLayer = original->objectLayer;
    raw->isActiveSelf = original->isActiveSelf;

    // The transform is replaced by a copy of the original's, settings and all.
    auto transformCopy = original->transform()->Clone();
    auto* newTransform = static_cast<Transform*>(transformCopy.get());
    transformCopy->owner = raw;
    transformCopy->awoken = true;
    transformCopy->started = true;
    raw->components.clear();
    raw->objectTransform = newTransform;
    raw->components.push_back(std::move(transformCopy));

    alive[raw->GetInstanceID()] = raw;
    alive[newTransform->GetInstanceID()] = newTransform;
    objects[raw->GetInstanceID()] = std::move(copy);

    if (parent != nullptr) {
        newTransform->parentTransform = parent;
        parent->childList.push_back(newTransform);
    }
    for (const auto& component : original->components) {
        if (component.get() == original->transform() || component->destroyed) {
            continue;
        }
        auto componentCopy = component->Clone();
        componentCopy->owner = raw;
        componentCopy->awoken = false;
        componentCopy->started = false;
        componentCopy->destroyed = false;
        alive[componentCopy->GetInstanceID()] = componentCopy.get();
        raw->components.push_back(std::move(componentCopy));
    }
    for (const Transform* child : original->transform()->children()) {
        CloneTree(child->gameObject(), newTransform);
    }
    return raw;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (original == nullptr || original->isDestroyed) {
        Log::Error("the object to instantiate is null");
        return nullptr;
    }
    return Spawn(original, parent, original->name() + CloneSuffix, worldPositionStays);
}

GameObject* World::Spawn(const GameObject* original, Transform* parent, const std::string& name,
                         bool worldPositionStays) {
    if (original == nullptr || original->isDestroyed) {
        Log::Error("the object to instantiate is null");
        return nullptr;
    }
    GameObject* copy = CloneTree(original, nullptr);
    copy->objectName = name;
    roots.push_back(copy);
    if (parent != nullptr) {
        copy->transform()->SetParent(parent, worldPositionStays);
    }

    // Awake and enable the new tree, parents before children, as the copy comes alive.
    std::vector<GameObject*> subtree;
    copy->CollectSubtree(subtree);
    for (GameObject* object : subtree) {
        for (const auto& component : object->components) {
            if (component->IsBehaviour()) {
                behaviours.push_back(component.get());
            }
        }
    }
    for (GameObject* object : subtree) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        const auto components = object->GetComponents<Component>();
        for (Component* component : components) {
            AwakeAndEnable(component);
        }
    }
    return copy;
}

// --- lifecycle ---------------------------------------------------------------

void World::AwakeAndEnable(Component* component) {
    if (!component->IsBehaviour() || component->destroyed) {
        return;
    }
    if (!component->awoken) {
        component->awoken = true;
        component->Awake();
    }
    if (component->destroyed || !component->isActiveAndEnabled()) {
        return;
    }
    component->OnEnable();
    if (!component->started) {
        pendingStarts.push_back(component);
    }
}

void World::OnComponentAdded(Component* component) {
    alive[component->GetInstanceID()] = component;
    if (!component->IsBehaviour()) {
        return;
    }
    behaviours.push_back(component);
    if (component->gameObject()->activeInHierarchy()) {
        AwakeAndEnable(component);
    }
}

void World::OnComponentEnabledChanged(Component* component, bool enabled) {
    if (!component->IsBehaviour() || component->destroyed || !component->gameObject()->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        AwakeAndEnable(component);
    } else if (component->awoken) {
        component->OnDisable();
    }
}

void World::OnActivationChanged(GameObject* object, bool becameActive) {
    if (becameActive) {
        ActivateTree(object);
    } else {
        DeactivateTree(object);
    }
}

void World::ActivateTree(GameObject* object) {
    if (!object->isActiveSelf || object->isDestroyed) {
        return;
    }
    const auto components = object->GetComponents<Component>();
    for (Component* component : components) {
        if (component->enabled() || !component->awoken) {
            AwakeAndEnable(component);
        }
    }
    const auto children = object->transform()->children();
    for (Transform* child : children) {
        ActivateTree(child->gameObject());
    }
}

void World::DeactivateTree(GameObject* object) {
    const auto components = object->GetComponents<Component>();
    for (Component* component : components) {
        if (component->IsBehaviour() && component->awoken && component->enabled()) {
            StopRoutines(component);
            component->OnDisable();
        }
    }
    const auto children = object->transform()->children();
    for (Transform* child : children) {
        // Children that were inactive themselves had nothing enabled.
        if (child->gameObject()->isActiveSelf) {
            DeactivateTree(child->gameObject());
        }
    }
}

void World::OnRootChanged(GameObject* object) {
    auto it = std::find(roots.begin(), roots.end(), object);
    if (object->transform()->parent() == nullptr) {
        if (it == roots.end()) {
            roots.push_back(object);
        }
    } else if (it != roots.end()) {
        roots.erase(it);
    }
}

// --- destruction -----------------------------------------------------------------

void World::Destroy(GameObject* object, float delay) {
    if (object == nullptr || !IsAlive(object->GetInstanceID())) {
        return;
    }
    pendingDestroys.push_back({object->GetInstanceID(), time.time + std::max(0.0f, delay)});
}

void World::Destroy(Component* component, float delay) {
    if (component == nullptr || !IsAlive(component->GetInstanceID())) {
        return;
    }
    if (component == component->gameObject()->transform()) {
        Log::Error("a transform cannot be destroyed; destroy its game object instead");
        return;
    }
    pendingDestroys.push_back({component->GetInstanceID(), time.time + std::max(0.0f, delay)});
}

void World::DestroyImmediate(GameObject* object) {
    if (object == nullptr || !IsAlive(object->GetInstanceID())) {
        return;
    }
    DestroyNow(object);
}

void World::DestroyImmediate(Component* component) {
    if (component == nullptr || !IsAlive(component->GetInstanceID())) {
        return;
    }
    DestroyComponentNow(component);
}

void World::DestroyComponentNow(Component* component) {
    GameObject* object = component->gameObject();
    if (component == object->transform()) {
        return;
    }
    if (component->IsBehaviour() && component->awoken) {
        StopRoutines(component);
        if (component->enabled() && object->activeInHierarchy()) {
            component->OnDisable();
        }
        component->OnDestroy();
    }
    component->destroyed = true;
    alive.erase(component->GetInstanceID());
    behavioursDirty = true;
    for (auto it = object->components.begin(); it != object->components.end(); ++it) {
        if (it->get() == component) {
            componentGraveyard.push_back(std::move(*it));
            object->components.erase(it);
            break;
        }
    }
}

void World::DestroyNow(GameObject* object) {
    const bool wasActive = object->activeInHierarchy();
    // Children go first, from the last to the first.
    const auto children = object->transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DestroyNow((*it)->gameObject());
    }

    // By index: a system may add another while it runs.
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnObjectDestroyed(object);
    }
    for (const auto& component : object->components) {
        if (!component->IsBehaviour() || !component->awoken || component->destroyed) {
            continue;
        }
        StopRoutines(component.get());
        if (wasActive && component->enabled()) {
            component->OnDisable();
        }
        component->OnDestroy();
    }
    for (const auto& component : object->components) {
        component->destroyed = true;
        alive.erase(component->GetInstanceID());
    }
    object->isDestroyed = true;
    alive.erase(object->GetInstanceID());
    behavioursDirty = true;

    Transform* parent = object->transform()->parent();
    if (parent != nullptr) {
        parent->RemoveChild(object->transform());
        object->transform()->parentTransform = nullptr;
    } else {
        roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
    }
    // The memory stays until the end of the frame, so pointers held during this
    // frame stay readable.
    auto it = objects.find(object->GetInstanceID());
    if (it != objects.end()) {
        graveyard.push_back(std::move(it->second));
        objects.erase(it);
    }
}

void World::RunDueDestroys() {
    if (pendingDestroys.empty()) {
        return;
    }
    // A delayed destroy waits over many frames: split the list in place, so those
    // frames do not allocate. Destroys asked for while these run wait for the next frame.
    dueDestroys.clear();
    size_t kept = 0;
    for (const PendingDestroy& entry : pendingDestroys) {
        if (entry.dueTime <= time.time + 1e-6f) {
            dueDestroys.push_back(entry);
        } else {
            pendingDestroys[kept++] = entry;
        }
    }
    pendingDestroys.resize(kept);
    for (const PendingDestroy& entry : dueDestroys) {
        Object* target = FindAlive(entry.instanceId);
        if (target == nullptr) {
            continue;
        }
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            DestroyNow(object);
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            DestroyComponentNow(component);
        }
    }
}

// --- routines ------------------------------------------------------------------

int World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.Valid()) {
        return 0;
    }
    if (owner == nullptr || !owner->isActiveAndEnabled()) {
        Log::Error("a routine cannot start on an inactive object");
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = nextRoutineHandle++;
    entry->ownerId = owner->GetInstanceID();
    entry->owner = owner;
    entry->routine = std::move(routine);
    RoutineEntry* raw = entry.get();
    routines.push_back(std::move(entry));
    // A routine runs at once up to its first wait.
    AdvanceRoutine(*raw);
    return raw->handle;
}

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
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *routines[i];
        if (entry.finished) {
            continue;
        }
        if (!IsAlive(entry.ownerId) || !entry.owner->isActiveAndEnabled()) {
            entry.finished = true;
            continue;
        }
        const RoutineWait& wait = entry.routine.Wait();
        bool ready = false;
        switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: ready = kind == WaitKind::NextFrame; break;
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

// --- the loop -----------------------------------------------------------------

void World::RunStarts() {
    while (!pendingStarts.empty()) {
        auto starts = std::move(pendingStarts);
        pendingStarts.clear();
        for (Component* component : starts) {
            if (!component->started && !component->destroyed && component->isActiveAndEnabled()) {
                component->started = true;
                component->Start();
            }
        }
    }
}

void World::RunBehaviours(void (Component::*hook)()) {
    // Components added during the pass wait for the next one.
    const size_t count = behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = behaviours[i];
        if (component->destroyed || !component->started || !component->isActiveAndEnabled()) {
            continue;
        }
        (component->*hook)();
    }
}

void World::Step(float realDelta) {
    realDelta = std::max(0.0f, realDelta);
    ++time.frameCount;
    time.unscaledDeltaTime = realDelta;
    time.unscaledTime += realDelta;
    time.deltaTime = std::min(realDelta, time.maximumDeltaTime) * time.timeScale;
    const float frameEnd = time.time + time.deltaTime;

    RunStarts();

    // Fixed steps catch the fixed clock up with the end of this frame.
    int steps = 0;
    const float frameDelta = time.deltaTime;
    while (time.fixedTime + time.fixedDeltaTime <= frameEnd + 1e-5f && steps < maxFixedStepsPerFrame) {
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        const float savedTime = time.time;
        time.time = time.fixedTime;
        time.deltaTime = time.fixedDeltaTime;
        for (size_t i = 0; i < systems.size(); ++i) {
            systems[i]->BeforeFixedStep();
        }
        RunBehaviours(&Component::FixedUpdate);
        ResumeRoutines(WaitKind::FixedStep);
        for (size_t i = 0; i < systems.size(); ++i) {
            systems[i]->AfterFixedStep();
        }
        time.time = savedTime;
        time.deltaTime = frameDelta;
        time.inFixedStep = false;
        ++steps;
    }
    if (steps == maxFixedStepsPerFrame && time.fixedTime + time.fixedDeltaTime <= frameEnd) {
        // Too far behind: skip the rest instead of spiralling.
        time.fixedTime = frameEnd;
    }

    time.time = frameEnd;
    RunStarts();
    RunBehaviours(&Component::Update);
    ResumeRoutines(WaitKind::NextFrame);
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnUpdate();
    }
    RunBehaviours(&Component::LateUpdate);
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->OnLateUpdate();
    }
    if (drawHook) {
        drawHook();
    }
    ResumeRoutines(WaitKind::EndOfFrame);
    RunDueDestroys();
    ReleaseDestroyed();
}

void World::ReleaseDestroyed() {
    // Nothing may point at a destroyed component once its memory goes.
    if (behavioursDirty) {
        behaviours.erase(std::remove_if(behaviours.begin(), behaviours.end(),
                                        [](Component* component) { return component->destroyed; }),
                         behaviours.end());
        behavioursDirty = false;
    }
    pendingStarts.erase(std::remove_if(pendingStarts.begin(), pendingStarts.end(),
                                       [](Component* component) { return component->destroyed; }),
                        pendingStarts.end());
    graveyard.clear();
    componentGraveyard.clear();
}

void World::Advance(float seconds, float frameTime) {
    const float end = time.time + seconds - 1e-5f;
    while (time.time < end) {
        Step(frameTime);
    }
}

// --- shorthands ---------------------------------------------------------------------

void Destroy(GameObject* object, float delay) { World::Current().Destroy(object, delay); }
void Destroy(Component* component, float delay) { World::Current().Destroy(component, delay); }
void DestroyImmediate(GameObject* object) { World::Current().DestroyImmediate(object); }
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return World::Current().Instantiate(original, parent, false);
}
