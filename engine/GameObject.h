#pragma once
// A named object in the world with a transform, a tag, a layer, an active flag
// and components. The world owns every game object; code holds plain pointers,
// or an ObjectRef where the object may be destroyed in the meantime.

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

class Component;
class Transform;
class World;

class GameObject : public Object {
public:
    // A new active root object in the current world.
    static GameObject* Create(const std::string& name = "GameObject");
    // The same with a RectTransform, for UI.
    static GameObject* CreateUI(const std::string& name = "GameObject");
    // Finds an active object by path: "Game/UIRoot/FirstLayer" (first name is a root).
    static GameObject* Find(const std::string& path);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return objectName; }
    void SetName(const std::string& value) { objectName = value; }
    const std::string& tag() const { return objectTag; }
    void SetTag(const std::string& value) { objectTag = value; }
    bool CompareTag(const std::string& value) const { return objectTag == value; }
    int layer() const { return objectLayer; }
    void SetLayer(int value);

    Transform* transform() const { return objectTransform; }

    bool activeSelf() const { return isActiveSelf; }
    // Kept until any object is switched, re-parented or destroyed.
    bool activeInHierarchy() const {
        if (activeEpoch != hierarchyEpoch) {
            activeCached = ComputeActiveInHierarchy();
            activeEpoch = hierarchyEpoch;
        }
        return activeCached;
    }
    void SetActive(bool value);
    // Something changed that may change any object's activeInHierarchy.
    static void HierarchyChanged() { ++hierarchyEpoch; }

    // Templates loaded from resources never run lifecycle hooks.
    bool IsTemplate() const { return isTemplate; }
    bool IsDestroyed() const { return isDestroyed; }
    bool persistent = false; // kept across scene loads

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return AttachComponent(std::move(component)); }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    Component* GetComponentByName(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class World;
    friend class Transform;
    GameObject(const std::string& name, bool isTemplate, bool useRect);
    Component* AttachComponent(std::unique_ptr<Component> component);
    void CollectSubtree(std::vector<GameObject*>& out) const;

    std::string objectName;
    std::string objectTag = "Untagged";
    int objectLayer = 0;
    bool isActiveSelf = true;
    bool isTemplate = false;
    bool isDestroyed = false;
    Transform* objectTransform = nullptr;
    bool ComputeActiveInHierarchy() const;
    static inline unsigned long long hierarchyEpoch = 1;
    mutable unsigned long long activeEpoch = 0;
    mutable bool activeCached = false;
    std::vector<std::unique_ptr<Component>> components;
};

#include "engine/Transform.h"

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->destroyed) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> result;
    for (const auto& component : components) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->destroyed) {
            result.push_back(typed);
        }
    }
    return result;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<GameObject*> subtree;
    CollectSubtree(subtree);
    for (GameObject* object : subtree) {
        if (!includeInactive && !object->activeInHierarchy()) {
            continue;
        }
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    std::vector<GameObject*> subtree;
    CollectSubtree(subtree);
    for (GameObject* object : subtree) {
        if (!includeInactive && !object->activeInHierarchy()) {
            continue;
        }
        for (T* found : object->GetComponents<T>()) {
            result.push_back(found);
        }
    }
    return result;
}
