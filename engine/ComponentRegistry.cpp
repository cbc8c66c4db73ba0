/*
 * Maps type names to factories in one function-local map, which is filled with the engine's types
 * the first time it is touched.
 */
#include "engine/ComponentRegistry.h"

#include <algorithm>
#include <map>

#include "engine/Component.h"
#include "engine/EngineComponents.h"

namespace {
std::map<std::string, ComponentRegistry::Factory>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory> factories;
    static bool engineRegistered = false;
    if (!engineRegistered) {
        // Must be set first: RegisterEngineComponents calls Register, which re-enters Factories
        // and would otherwise recurse without end.
        engineRegistered = true;
        RegisterEngineComponents();
    }
    return factories;
}
} // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
    // Factories() adds the engine's types before this assignment, so a game type registered under
    // an engine type's name replaces it.
    Factories()[typeName] = std::move(factory);
}

bool ComponentRegistry::Has(const std::string& typeName) { return Factories().count(typeName) != 0; }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto& factories = Factories();
    const auto it = factories.find(typeName);
    if (it == factories.end()) {
        return nullptr;
    }
    return it->second();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Factories()) {
        names.push_back(entry.first);
    }
    return names;
}
