#include "battle/LevelConfig.h"

#include <nlohmann/json.hpp>

namespace {

bool ReadVector(const nlohmann::json& data, const char* key, glm::vec3& out, std::string& fault) {
    const auto it = data.find(key);
    if (it == data.end()) {
        // Angles and positions may be left out: zero is a sound default.
        return true;
    }
    if (!it->is_array() || it->size() != 3) {
        fault = std::string(key) + " must be an array of 3 numbers";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) {
            fault = std::string(key) + " must be an array of 3 numbers";
            return false;
        }
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

bool ReadInt(const nlohmann::json& data, const char* key, int& out, std::string& fault) {
    const auto it = data.find(key);
    if (it == data.end()) {
        return true;
    }
    if (!it->is_number_integer()) {
        fault = std::string(key) + " must be an integer";
        return false;
    }
    out = it->get<int>();
    return true;
}

bool ReadName(const nlohmann::json& data, const char* key, std::string& out, std::string& fault) {
    const auto it = data.find(key);
    if (it == data.end() || !it->is_string() || it->get<std::string>().empty()) {
        fault = std::string(key) + " must be a resource name";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

template <class T, class Reader>
bool ReadArray(const nlohmann::json& data, const char* key, std::vector<T>& out, std::string& fault, Reader reader) {
    const auto it = data.find(key);
    if (it == data.end()) {
        return true;
    }
    if (!it->is_array()) {
        fault = std::string(key) + " must be an array";
        return false;
    }
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        T entry;
        if (!reader((*it)[i], entry, fault)) {
            fault = std::string(key) + "[" + std::to_string(i) + "]." + fault;
            return false;
        }
        out.push_back(std::move(entry));
    }
    return true;
}

bool IsObject(const nlohmann::json& data, std::string& fault) {
    if (!data.is_object()) {
        fault = "entry must be an object";
        return false;
    }
    return true;
}

} // namespace

bool ReadLevelItem(const nlohmann::json& data, LevelItem& item, std::string& fault) {
    return IsObject(data, fault) && ReadVector(data, "ItemPos", item.ItemPos, fault) &&
           ReadVector(data, "ItemAngle", item.ItemAngle, fault) &&
           ReadName(data, "ItemPrefabName", item.ItemPrefabName, fault) &&
           ReadInt(data, "ItemBlood", item.ItemBlood, fault) && ReadInt(data, "ItemColor", item.ItemColor, fault) &&
           ReadInt(data, "ItemAttack", item.ItemAttack, fault);
}

bool ReadLevelBlock(const nlohmann::json& data, LevelBlock& block, std::string& fault) {
    return IsObject(data, fault) && ReadVector(data, "ItemPos", block.ItemPos, fault) &&
           ReadVector(data, "ItemAngle", block.ItemAngle, fault) &&
           ReadName(data, "ItemPrefabName", block.ItemPrefabName, fault);
}

bool ReadLevelConfig(const nlohmann::json& data, LevelConfig& level, std::string& fault) {
    if (!IsObject(data, fault)) {
        return false;
    }
    if (!data.contains("LeveleID")) {
        fault = "LeveleID is missing";
        return false;
    }
    return ReadInt(data, "LeveleID", level.LeveleID, fault) && ReadInt(data, "SceneID", level.SceneID, fault) &&
           ReadArray(data, "ItemArr", level.ItemArr, fault, ReadLevelItem) &&
           ReadArray(data, "BlockArr", level.BlockArr, fault, ReadLevelBlock);
}

bool ReadLevelArray(const std::string& text, const char* key, std::vector<LevelConfig>& levels, std::string& fault) {
    levels.clear();
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        fault = "the text is not JSON";
        return false;
    }
    if (!data.is_object() || !data.contains(key)) {
        fault = std::string(key) + " is missing";
        return false;
    }
    if (!ReadArray(data, key, levels, fault, ReadLevelConfig)) {
        levels.clear();
        return false;
    }
    return true;
}
