#pragma once
// A widget's reference to a component on itself or below it (a button's target
// graphic, a scroll area's content), kept as the path of child names from the
// widget so that a copy of a template finds the copy's own object. Prefab files
// give the path ("Viewport/Content", "" for the widget's own object); code may
// hand the component itself, whose path is then worked out.

#include <string>
#include <type_traits>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/World.h"

template <class T>
class UiRef {
public:
    UiRef() = default;
    UiRef(const UiRef& other) : path(other.path), hasPath(other.hasPath) {}
    UiRef& operator=(const UiRef& other) {
        path = other.path;
        hasPath = other.hasPath;
        cached = ObjectRef<T>();
        return *this;
    }

    void SetPath(const std::string& value) {
        path = value;
        hasPath = true;
        cached = ObjectRef<T>();
    }
    void Clear() {
        path.clear();
        hasPath = false;
        cached = ObjectRef<T>();
    }
    // The target as code gives it. One outside the owner's tree is used as it is,
    // but a copy of the owner will not find it.
    void Set(const Component* owner, T* target) {
        cached = ObjectRef<T>(target);
        hasPath = false;
        path.clear();
        if (target == nullptr || owner == nullptr) {
            return;
        }
        std::string found;
        if (PathBelow(owner->transform(), target->transform(), found)) {
            path = found;
            hasPath = true;
        }
    }
    bool IsSet() const { return hasPath || cached.Get() != nullptr; }
    const std::string& Path() const { return path; }

    // The target, or nothing when it is not set or cannot be found.
    T* Get(const Component* owner) const {
        if (T* target = cached.Get()) {
            return target;
        }
        if (!hasPath || owner == nullptr) {
            return nullptr;
        }
        const Transform* at = path.empty() ? owner->transform() : owner->transform()->Find(path);
        if (at == nullptr) {
            return nullptr;
        }
        T* target = nullptr;
        if constexpr (std::is_base_of_v<Transform, T>) {
            target = dynamic_cast<T*>(const_cast<Transform*>(at));
        } else {
            target = at->gameObject()->template GetComponent<T>();
        }
        cached = ObjectRef<T>(target);
        return target;
    }

private:
    static bool PathBelow(const Transform* from, const Transform* to, std::string& out) {
        std::string result;
        for (const Transform* at = to; at != nullptr; at = at->parent()) {
            if (at == from) {
                out = result;
                return true;
            }
            result = result.empty() ? at->gameObject()->name() : at->gameObject()->name() + "/" + result;
        }
        return false;
    }

    std::string path;
    bool hasPath = false;
    mutable ObjectRef<T> cached;
};
