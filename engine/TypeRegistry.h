#pragma once
// Finds plain classes by name: the panel table names the view and controller
// classes of each screen. One registry per base class; registration is explicit,
// done by the game at start-up like the component registry's.

#include <functional>
#include <map>
#include <memory>
#include <string>

template <class Base>
class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>()>;

    template <class T>
    static void Register() {
        Register(T::Name, [] { return std::unique_ptr<Base>(new T()); });
    }
    static void Register(const std::string& typeName, Factory factory) { Factories()[typeName] = std::move(factory); }
    static void Unregister(const std::string& typeName) { Factories().erase(typeName); }
    static bool Has(const std::string& typeName) { return Factories().count(typeName) != 0; }

    // A new object of the named class, or nothing for an unknown name.
    static std::unique_ptr<Base> Create(const std::string& typeName) {
        const auto it = Factories().find(typeName);
        return it != Factories().end() ? it->second() : nullptr;
    }

private:
    static std::map<std::string, Factory>& Factories() {
        static std::map<std::string, Factory> factories;
        return factories;
    }
};
