#pragma once
// Components give game objects their behaviour. The world calls the lifecycle
// hooks in this order: Awake (once, when the object is first active), OnEnable,
// Start (once, before the first Update), then FixedUpdate / Update / LateUpdate
// while active and enabled, OnDisable, and OnDestroy when destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"
#include "engine/Routine.h"

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& value) const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Where this component stands in the world's per-frame passes: they run
    // components in the order they came into the world, and this number grows
    // with it (the last number is shared by every component after it).
    std::uint32_t BehaviourOrder() const { return behaviourOrder; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines belong to this component and end with it. Returns a handle for StopCoroutine.
    int StartCoroutine(Routine routine);
    void StopCoroutine(int handle);
    void StopAllCoroutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override one of these three is taken off the
    // world's list for it the first time it is called, so a pass walks only the
    // components that do something there.
    virtual void Update() { absentHooks |= NoUpdate; }
    virtual void FixedUpdate() { absentHooks |= NoFixedUpdate; }
    virtual void LateUpdate() { absentHooks |= NoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Which hooks the world must call every frame. Transforms and plain data
    // components return false and stay out of the per-frame lists.
    virtual bool IsBehaviour() const { return true; }

    // The type name under which the registry knows this component.
    virtual std::string TypeName() const = 0;
    // A copy for instantiation: same settings, new identity, no owner yet.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Reads settings from a prefab or scene file. Unknown keys are ignored.
    virtual void Deserialize(const nlohmann::json& data);

    // World bookkeeping.
    bool awoken = false;
    bool started = false;
    bool destroyed = false;

private:
    friend class GameObject;
    friend class World;
    enum : unsigned char { NoUpdate = 1, NoFixedUpdate = 2, NoLateUpdate = 4 };
    GameObject* owner = nullptr;
    bool isEnabled = true;
    unsigned char absentHooks = 0; // the per-frame hooks this component leaves empty
    std::uint32_t behaviourOrder = 0;
};

// Implements Clone and TypeName for a concrete component type:
//   class Spinner : public ComponentOf<Spinner> { static constexpr const char* Name = "Spinner"; ... };
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    std::string TypeName() const override { return Derived::Name; }
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

#include "engine/GameObject.h"

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner->GetComponentsInChildren<T>(includeInactive);
}
