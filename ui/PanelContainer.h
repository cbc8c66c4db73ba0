#pragma once
// The widget list on the root of every panel template: names for the objects
// and components a screen works with, so views find their widgets once by
// name instead of searching the hierarchy. In a template:
//   { "type": "PanelContainer", "configArr": [
//       { "itemName": "BackBtn", "path": "Top/BackBtn", "component": "Button" },
//       { "itemName": "Root" } ] }
// "path" is below the root ("" or absent: the root itself); "component" names a
// component type on that object ("" or absent: the object itself).

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"

struct ContainerConfig {
    std::string itemName;
    std::string path;
    std::string component;
};

class PanelContainer : public ComponentOf<PanelContainer> {
public:
    static constexpr const char* Name = "PanelContainer";

    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;

    // Rebuilds the name map from the list; a repeated name keeps its first entry.
    void PackDic();

    // The named widget as a T, or nothing with an error line.
    template <class T>
    T* Get(const std::string& itemName) const {
        Object* object = Find(itemName);
        if (object == nullptr) {
            Log::Error("the obj is not in dic ->" + itemName);
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr) {
            Log::Error("the objName :" + itemName + " is not the type-> :" + TypeNameOf<T>());
            return nullptr;
        }
        return typed;
    }

    // Whether the list names an item that resolved to an object.
    bool Has(const std::string& itemName) const { return Find(itemName) != nullptr; }
    // The named entry as it was resolved (an object or a component), or nothing; no log line.
    Object* RawItem(const std::string& itemName) const { return Find(itemName); }
    std::vector<std::string> ItemNames() const;

    std::vector<ContainerConfig> configArr;

private:
    template <class T>
    static std::string TypeNameOf() {
        if constexpr (requires { T::Name; }) {
            return T::Name;
        } else if constexpr (std::is_same_v<T, GameObject>) {
            return "GameObject";
        } else {
            return "Object";
        }
    }

    Object* Find(const std::string& itemName) const;
    Object* Resolve(const ContainerConfig& config) const;

    std::map<std::string, Object*> objDic;
};
