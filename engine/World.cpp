/*
 * Owns the game objects of a scene and drives their lifecycle hooks as they appear, switch on or
 * off, and go. The objects map holds the memory, alive finds live objects and components by
 * instance id, and roots lists parentless objects other than templates. Instantiating runs from
 * Spawn through CloneTree to AwakeAndEnable, which activation and newly added components use too.
 * Destroying happens at once or waits in pendingDestroys for RunDueDestroys; both ways end in
 * DestroyNow or DestroyComponentNow, which move the memory to a graveyard instead of freeing it.
 */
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

// Worlds nest like a stack: the new one remembers the one it hides and the destructor brings that
// back, so they must be destroyed in reverse order of creation.
World::World() : previous(current) { current = this; }

World::~World() {
    // Tear down without running game hooks: the world is going away as a whole.
    routines.clear();
    systems.clear();
    pendingStarts.clear();
    for (std::vector<Component*>& list : behaviours) {
        list.clear();
    }
    // The lists of plain pointers are emptied before objects frees what they point to. This world
    // also stays the current one until the end, so a destructor that asks for the current world
    // still gets an answer.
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
    // The transform comes with the game object and does not pass through OnComponentAdded here, so
    // its id is entered by hand.
    alive[raw->transform()->GetInstanceID()] = raw->transform();
    objects[raw->GetInstanceID()] = std::move(object);
    roots.push_back(raw);
    return raw;
}

GameObject* World::CreateTemplate(const std::string& name, bool useRect) {
    std::unique_ptr<GameObject> object(new GameObject(name, true, useRect));
    GameObject* raw = object.get();
    // A template is owned and can be found by id like other objects, but it is not added to roots.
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
    // The constructor builds a transform of its own, so it is told which kind the original has,
    // even though that transform is replaced below.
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
    // This frees the transform the constructor made, so objectTransform must be pointed at the
    // copy straight after. Ids are entered in alive only later, which keeps the discarded
    // transform's id out of the map.
    raw->components.clear();
    raw->objectTransform = newTransform;
    raw->components.push_back(std::move(transformCopy));

    alive[raw->GetInstanceID()] = raw;
    alive[newTransform->GetInstanceID()] = newTransform;
    objects[raw->GetInstanceID()] = std::move(copy);

    if (parent != nullptr) {
        // Linked directly instead of through SetParent: the copied local values are already right
        // relative to the copied parent, and OnParentChanged must not run on a half-built tree.
        newTransform->parentTransform = parent;
        parent->childList.push_back(newTransform);
    }
    GameObject::HierarchyChanged();
    for (const auto& component : original->components) {
        if (component.get() == original->transform() || component->destroyed) {
            continue;
        }
        auto componentCopy = component->Clone();
        componentCopy->owner = raw;
        // The flags describe the original's life, not the copy's. With awoken left set,
        // AwakeAndEnable would skip Awake on the new component.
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
    // A clone of "Crate" is named "Crate(Clone)", and a clone of that one "Crate(Clone)(Clone)".
    return Spawn(original, parent, original->name() + CloneSuffix, worldPositionStays);
}

GameObject* World::Spawn(const GameObject* original, Transform* parent, const std::string& name,
                         bool worldPositionStays) {
    if (original == nullptr || original->isDestroyed) {
        Log::Error("the object to instantiate is null");
        return nullptr;
    }
    // The tree is copied in full before it is attached. Even when parent lies inside the original,
    // CloneTree does not meet its own copies while walking the children.
    GameObject* copy = CloneTree(original, nullptr);
    copy->objectName = name;
    roots.push_back(copy);
    if (parent != nullptr) {
        copy->transform()->SetParent(parent, worldPositionStays);
    }

    // Awake and enable the new tree, parents before children, as the copy comes alive.
    std::vector<GameObject*> subtree;
    // The list is fixed before any hook runs, so objects that an Awake adds below the copy are not
    // visited by these loops. Behaviours are registered for inactive objects too; their Awake
    // waits until ActivateTree reaches them.
    copy->CollectSubtree(subtree);
    for (GameObject* object : subtree) {
        for (const auto& component : object->components) {
            if (component->IsBehaviour()) {
                AddBehaviour(component.get());
            }
        }
    }
    for (GameObject* object : subtree) {
        // Checked object by object at its turn, because a hook that ran earlier in this loop may
        // have switched off a later part of the tree.
        if (!object->activeInHierarchy()) {
            continue;
        }
        // A separate list of pointers, since Awake or OnEnable may add or remove components and so
        // change the object's own vector.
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
        // Set before the call, so that if Awake leads back here, for example by switching its own
        // object off and on, it does not run a second time.
        component->awoken = true;
        component->Awake();
    }
    // Awake may have destroyed or disabled the component. One that was disabled from the start
    // also stops here: it has had its Awake, but gets OnEnable only once it is enabled.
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
    AddBehaviour(component);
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
        // Routines are left alone when just the component is disabled; DeactivateTree, by
        // contrast, stops them before calling OnDisable.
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
    // An object that is switched off itself shields everything below it: with A on, B off and C on
    // in a chain, activating A leaves both B and C asleep.
    if (!object->isActiveSelf || object->isDestroyed) {
        return;
    }
    const auto components = object->GetComponents<Component>();
    for (Component* component : components) {
        // A disabled component is let through once, for its Awake; on later activations it is
        // skipped.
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
        // The same conditions that led to OnEnable, so OnDisable is not sent to a component that
        // was never woken or is disabled.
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
    // Can be called repeatedly without harm: the search prevents a duplicate entry, and an object
    // that becomes a root again goes to the end of the list.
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
    // The id is stored rather than the pointer, because the object may be destroyed some other way
    // before its time comes. At time 10 a delay of 2.5 gives a due time of 12.5; a negative delay
    // counts as zero.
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
        // The hooks run while the component is still in alive and attached to its object, so they
        // can look both up as usual.
        component->OnDestroy();
    }
    component->destroyed = true;
    alive.erase(component->GetInstanceID());
    behavioursDirty = true;
    for (auto it = object->components.begin(); it != object->components.end(); ++it) {
        if (it->get() == component) {
            // Ownership moves to the graveyard before the empty slot is erased, so a component
            // that destroys itself does not lose its memory while its own method is still running.
            componentGraveyard.push_back(std::move(*it));
            object->components.erase(it);
            break;
        }
    }
}

void World::DestroyNow(GameObject* object) {
    // Read before any hook or unlinking can change it, as it decides below whether OnDisable is
    // due.
    const bool wasActive = object->activeInHierarchy();
    // Children go first, from the last to the first.
    const auto children = object->transform()->children();
    // Works on a copy of the child list, because each nested call removes its object from this
    // parent's list.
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
    // A second pass, so that every OnDestroy above runs before the components of this object are
    // marked destroyed and dropped from alive.
    for (const auto& component : object->components) {
        component->destroyed = true;
        alive.erase(component->GetInstanceID());
    }
    object->isDestroyed = true;
    GameObject::HierarchyChanged();
    alive.erase(object->GetInstanceID());
    behavioursDirty = true;

    Transform* parent = object->transform()->parent();
    if (parent != nullptr) {
        parent->RemoveChild(object->transform());
        object->transform()->parentTransform = nullptr;
    } else {
        // For a template this finds nothing and changes nothing.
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
            // The write position never passes the read position, so no unread entry is
            // overwritten. With due, later, due, later, the two later entries land in slots 0 and
            // 1 and the resize cuts the list to two.
            pendingDestroys[kept++] = entry;
        }
    }
    pendingDestroys.resize(kept);
    for (const PendingDestroy& entry : dueDestroys) {
        Object* target = FindAlive(entry.instanceId);
        // An earlier entry of this batch may have taken the target with it: if a parent and its
        // child are both due, destroying the parent removes the child's id, and the child's entry
        // is skipped. The same covers an object queued twice.
        if (target == nullptr) {
            continue;
        }
        // One id map serves both kinds, so the type has to be found out here.
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            DestroyNow(object);
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            DestroyComponentNow(component);
        }
    }
}

// --- shorthands ---------------------------------------------------------------------

void Destroy(GameObject* object, float delay) { World::Current().Destroy(object, delay); }
void Destroy(Component* component, float delay) { World::Current().Destroy(component, delay); }
void DestroyImmediate(GameObject* object) { World::Current().DestroyImmediate(object); }
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    // Unlike a bare SetParent, which keeps the world placement by default, this shorthand passes
    // false, so the copy is placed relative to its new parent.
    return World::Current().Instantiate(original, parent, false);
}
