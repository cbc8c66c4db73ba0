/*
 * Keeps an object's components and active state, and tells the current World when either changes,
 * except on templates. An object is active when it is not destroyed and neither it nor an ancestor
 * is switched off; that answer is cached against a shared epoch, so a change to the flags must be
 * followed by HierarchyChanged. Searches by path or tag start from the world's roots and return
 * active objects only.
 */
#include "engine/GameObject.h"

#include <sstream>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

GameObject::GameObject(const std::string& name, bool isTemplateObject, bool useRect)
    : objectName(name), isTemplate(isTemplateObject) {
    std::unique_ptr<Transform> own;
    if (useRect) {
        own = std::make_unique<RectTransform>();
    } else {
        own = std::make_unique<Transform>();
    }
    // The transform skips AttachComponent, so the constructor sends no OnComponentAdded for it and
    // sets its owner and lifecycle flags by hand. It goes in ahead of any other component.
    own->owner = this;
    own->awoken = true;
    own->started = true;
    objectTransform = own.get();
    components.push_back(std::move(own));
}

// Defined here, where Component is a complete type, as destroying the list of unique_ptr requires.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name) { return World::Current().CreateObject(name, false); }
GameObject* GameObject::CreateUI(const std::string& name) { return World::Current().CreateObject(name, true); }

GameObject* GameObject::Find(const std::string& path) {
    std::string rootName = path;
    std::string rest;
    const auto slash = path.find('/');
    // For "Game/UIRoot/FirstLayer", rootName is "Game" and rest is "UIRoot/FirstLayer". A missing
    // or inactive match does not end the search: the next root of that name is tried.
    if (slash != std::string::npos) {
        rootName = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (GameObject* root : World::Current().Roots()) {
        if (root->name() != rootName || !root->activeInHierarchy()) {
            continue;
        }
        if (rest.empty()) {
            return root;
        }
        Transform* found = root->transform()->Find(rest);
        if (found != nullptr && found->gameObject()->activeInHierarchy()) {
            return found->gameObject();
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> result;
    for (GameObject* root : World::Current().Roots()) {
        std::vector<GameObject*> subtree;
        root->CollectSubtree(subtree);
        for (GameObject* object : subtree) {
            if (object->CompareTag(tag) && object->activeInHierarchy()) {
                result.push_back(object);
            }
        }
    }
    return result;
}

void GameObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        Log::Error("a layer must be between 0 and 31: " + std::to_string(value));
        return;
    }
    objectLayer = value;
}

bool GameObject::ComputeActiveInHierarchy() const {
    if (isDestroyed) {
        return false;
    }
    for (const Transform* at = objectTransform; at != nullptr; at = at->parent()) {
        if (!at->gameObject()->isActiveSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (isActiveSelf == value) {
        return;
    }
    const bool parentActive = objectTransform->parent() == nullptr || objectTransform->parent()->gameObject()->activeInHierarchy();
    isActiveSelf = value;
    // Must come after the flag changes and before the world is told, or callbacks would read stale
    // cached answers. Under an inactive parent the effective state stays the same, so the world is
    // not told.
    HierarchyChanged();
    if (!isTemplate && !isDestroyed && parentActive) {
        World::Current().OnActivationChanged(this, value);
    }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    if (!isTemplate) {
        // Owner and list are already set here, so the world can reach the object through the
        // component.
        World::Current().OnComponentAdded(raw);
    }
    return raw;
}

// Matches the exact type name, whereas the GetComponent template also accepts derived types.
Component* GameObject::GetComponentByName(const std::string& typeName) const {
    for (const auto& component : components) {
        if (!component->destroyed && component->TypeName() == typeName) {
            return component.get();
        }
    }
    return nullptr;
}

// Parents come before their children, and inactive objects are included, so callers filter them.
void GameObject::CollectSubtree(std::vector<GameObject*>& out) const {
    out.push_back(const_cast<GameObject*>(this));
    for (Transform* child : objectTransform->children()) {
        child->gameObject()->CollectSubtree(out);
    }
}
