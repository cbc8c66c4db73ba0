#pragma once
// Finds component types by name: prefab and scene files name their components,
// and the panel table names its views and controllers.
//
// Registration is explicit (static libraries drop unreferenced registration
// objects): the engine registers its own types on first use of the registry,
// the game registers its types at start-up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static void Register() {
        Register(T::Name, [] { return std::unique_ptr<Component>(new T()); });
    }
    static void Register(const std::string& typeName, Factory factory);
    static bool Has(const std::string& typeName);
    // A new component of the named type, or nothing for an unknown name.
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static std::vector<std::string> Names();
};
