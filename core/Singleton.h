#pragma once
// Base of the plain managers: one lazily created instance per manager type.
// Instance() builds the manager with its default constructor and runs its Init;
// managers live for the whole run.

#include <memory>

#include "engine/StaticReset.h"

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T* Instance() {
        if (!instance) {
            // Published before Init so that Init may reach its own instance.
            instance.reset(new T());
            RegisterReset();
            instance->Init();
        }
        return instance.get();
    }

    // Forces creation when called through Instance(); nothing else.
    void StartUp() {}

    // Forgets the instance of the type.
    virtual void Release() { instance.reset(); }
    virtual void Init() {}
    virtual void Dispose() = 0;

protected:
    Singleton() = default;

private:
    static void RegisterReset() {
        static bool registered = false;
        if (!registered) {
            registered = true;
            StaticReset::Register([] { instance.reset(); });
        }
    }

    static inline std::unique_ptr<T> instance;
};
