/*
 * Reads a template's widget list and resolves each entry to an object or component that screens
 * look up by name. Deserialize only stores the entries; PackDic has to run afterwards, because
 * lookups read the map it builds.
 */
#include "ui/PanelContainer.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Transform.h"

void PanelContainer::Deserialize(const nlohmann::json& data) {
    configArr.clear();
    const auto list = data.find("configArr");
    // Without a usable list the container stays empty, and no line is logged.
    if (list == data.end() || !list->is_array()) {
        return;
    }
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object() || !entry.contains("itemName") || !entry["itemName"].is_string()) {
            Log::Error("a widget entry without an itemName is skipped in " + name());
            continue;
        }
        ContainerConfig config;
        config.itemName = entry["itemName"].get<std::string>();
        config.path = entry.value("path", std::string());
        config.component = entry.value("component", std::string());
        configArr.push_back(config);
    }
}

// Starts at the container's own transform, so an empty path means the root. A path that finds
// nothing gives null.
Object* PanelContainer::Resolve(const ContainerConfig& config) const {
    Transform* target = transform();
    if (!config.path.empty()) {
        target = transform()->Find(config.path);
    }
    if (target == nullptr) {
        return nullptr;
    }
    if (config.component.empty() || config.component == "GameObject") {
        return target->gameObject();
    }
    if (config.component == "Transform" || config.component == "RectTransform") {
        return target;
    }
    return target->gameObject()->GetComponentByName(config.component);
}

void PanelContainer::PackDic() {
    objDic.clear();
    for (const ContainerConfig& config : configArr) {
        if (objDic.count(config.itemName) != 0) {
            Log::Error("the itemName is already Exist->" + config.itemName);
            continue;
        }
        // A failed entry is stored as null, so its name still counts as taken and a later entry
        // cannot fill it. The map holds plain pointers: run PackDic again if the objects are
        // replaced.
        objDic.emplace(config.itemName, Resolve(config));
    }
}

Object* PanelContainer::Find(const std::string& itemName) const {
    const auto it = objDic.find(itemName);
    return it != objDic.end() ? it->second : nullptr;
}

std::vector<std::string> PanelContainer::ItemNames() const {
    std::vector<std::string> names;
    for (const auto& [itemName, object] : objDic) {
        // Skips names that did not resolve, in agreement with Has.
        if (object != nullptr) {
            names.push_back(itemName);
        }
    }
    return names;
}
