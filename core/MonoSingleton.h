#pragma once
// Base of the managers that live as a component on a scene object. Instance()
// returns the registered component, takes over one already in the scene, or
// makes a new persistent object named after the type and adds the component.

#include <mutex>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/StaticReset.h"
#include "engine/World.h"

template <class T>
class MonoSingleton : public ComponentOf<T> {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> guard(Lock());
        if (instance != nullptr) {
            return instance;
        }
        World* world = World::CurrentOrNull();
        if (world == nullptr) {
            return nullptr;
        }
        for (GameObject* root : world->Roots()) {
            if (T* found = root->GetComponentInChildren<T>(true)) {
                instance = found;
                return instance;
            }
        }
        GameObject* holder = GameObject::Create(T::Name);
        holder->persistent = true;
        // Awake registers the new component as the instance.
        T* created = holder->AddComponent<T>();
        if (instance == nullptr) {
            instance = created;
        }
        return instance;
    }

    // Does nothing; calling it through Instance() forces creation.
    void Startup() {}
    virtual void Init() {}

    void Awake() override {
        if (instance == nullptr) {
            instance = static_cast<T*>(this);
            RegisterReset();
        }
        Init();
    }

    void OnDestroy() override {
        if (instance == this) {
            instance = nullptr;
        }
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }

    static void RegisterReset() {
        static bool registered = false;
        if (!registered) {
            registered = true;
            StaticReset::Register([] { instance = nullptr; });
        }
    }

    static inline T* instance = nullptr;
};
