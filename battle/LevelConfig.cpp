/*
 * Reads level records from JSON and judges them afterwards. The small readers check one field's
 * type each and stop at the first fault, and ReadArray puts the place in front of the message on
 * the way out. Reading settles only the shape: LevelFault then decides whether a level can be
 * played and returns the first reason against it, while LevelPlacementFaults collects all the
 * layout problems it tests for.
 */
#include "battle/LevelConfig.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"

namespace {

// Components are written one by one, so on false the vector may be partly filled: [1, 2, "a"] sets
// x and y first. ReadArray then throws the entry away.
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

// A missing key keeps the value the field already has, 0 for a new record. The test is on the JSON
// type, so 3.0 is refused just as null is.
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
    // A name has no usable default, so a missing one is a fault here. The type test comes before
    // get, which throws on a value that is not a string.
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
        // A new entry for each element, so a field left out falls back on its default and not on
        // the element before.
        T entry;
        if (!reader((*it)[i], entry, fault)) {
            // The place is added in front as the fault travels out: "ItemColor must be an integer"
            // becomes "ItemArr[2].ItemColor must be an integer".
            fault = std::string(key) + "[" + std::to_string(i) + "]." + fault;
            return false;
        }
        out.push_back(std::move(entry));
    }
    return true;
}

// Looking up a key in a value that is not an object finds nothing, so without this test an element
// such as 5 would be blamed for a missing name instead.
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
    // ReadInt accepts a missing key, so without this test the level would pass as number 0.
    if (!data.contains("LeveleID")) {
        fault = "LeveleID is missing";
        return false;
    }
    if (!(ReadInt(data, "LeveleID", level.LeveleID, fault) && ReadInt(data, "SceneID", level.SceneID, fault) &&
          ReadArray(data, "ItemArr", level.ItemArr, fault, ReadLevelItem) &&
          ReadArray(data, "BlockArr", level.BlockArr, fault, ReadLevelBlock))) {
        return false;
    }
    // A tower without a place would stand at the origin, on top of whatever is
    // there: the level reads, but it is not played.
    for (size_t i = 0; i < level.ItemArr.size() && level.missingField.empty(); ++i) {
        if (!data.at("ItemArr").at(i).contains("ItemPos")) {
            level.missingField = "ItemArr[" + std::to_string(i) + "].ItemPos";
        }
    }
    return true;
}

std::string LevelFault(const LevelConfig& level) {
    if (!level.missingField.empty()) {
        return level.missingField + " is missing";
    }
    if (level.ItemArr.empty()) {
        return "ItemArr has no towers";
    }
    for (size_t i = 0; i < level.ItemArr.size(); ++i) {
        const LevelItem& item = level.ItemArr[i];
        const std::string field = "ItemArr[" + std::to_string(i) + "].";
        if (item.ItemColor < 0 || item.ItemColor > 4) {
            return field + "ItemColor is " + std::to_string(item.ItemColor) + ", outside 0 to 4";
        }
        if (Resources::LoadPrefab("Prefabs/" + item.ItemPrefabName) == nullptr) {
            return field + "ItemPrefabName names no prefab that loads: " + item.ItemPrefabName;
        }
    }
    // Obstacles are optional: with an empty BlockArr this loop does not run and the level passes.
    for (size_t i = 0; i < level.BlockArr.size(); ++i) {
        const LevelBlock& block = level.BlockArr[i];
        if (Resources::LoadPrefab("Prefabs/" + block.ItemPrefabName) == nullptr) {
            return "BlockArr[" + std::to_string(i) + "].ItemPrefabName names no prefab that loads: " +
                   block.ItemPrefabName;
        }
    }
    return "";
}

namespace {

std::string FormatPosition(const glm::vec3& v) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

// Height does not count, and the borders belong to the area: x 9.5 is inside, 9.6 is not.
bool InPlayableArea(const glm::vec3& position) {
    // Written so that a NaN is outside too.
    return position.x >= PlayableArea::MinX && position.x <= PlayableArea::MaxX && position.z >= PlayableArea::MinZ &&
           position.z <= PlayableArea::MaxZ;
}

} // namespace

std::vector<std::string> LevelPlacementFaults(const LevelConfig& level) {
    char area[96];
    std::snprintf(area, sizeof(area), "x %g to %g, z %g to %g", static_cast<double>(PlayableArea::MinX),
                  static_cast<double>(PlayableArea::MaxX), static_cast<double>(PlayableArea::MinZ),
                  static_cast<double>(PlayableArea::MaxZ));
    std::vector<std::string> faults;
    const auto outside = [&](const char* list, size_t i, const glm::vec3& position) {
        if (!InPlayableArea(position)) {
            faults.push_back(std::string(list) + "[" + std::to_string(i) + "].ItemPos " + FormatPosition(position) +
                             " is outside the playable view (" + area + ")");
        }
    };
    for (size_t i = 0; i < level.ItemArr.size(); ++i) {
        outside("ItemArr", i, level.ItemArr[i].ItemPos);
    }
    for (size_t i = 0; i < level.BlockArr.size(); ++i) {
        outside("BlockArr", i, level.BlockArr[i].ItemPos);
    }
    for (size_t i = 0; i < level.ItemArr.size(); ++i) {
        // Taking j below i visits each pair once and never compares a tower with itself.
        for (size_t j = 0; j < i; ++j) {
            const glm::vec3& a = level.ItemArr[i].ItemPos;
            const glm::vec3& b = level.ItemArr[j].ItemPos;
            const float apart = std::hypot(a.x - b.x, a.z - b.z);
            // Written this way round, a distance that is NaN is reported too. Exactly 3 apart
            // passes; towers 2 apart in both x and z are about 2.83 from each other and fail.
            if (!(apart >= TowerFootprint)) {
                char text[64];
                std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(apart));
                faults.push_back("ItemArr[" + std::to_string(i) + "].ItemPos " + FormatPosition(a) + " is " + text +
                                 " from ItemArr[" + std::to_string(j) + "], closer than a tower's width (" +
                                 std::to_string(static_cast<int>(TowerFootprint)) + ")");
            }
        }
    }
    return faults;
}
