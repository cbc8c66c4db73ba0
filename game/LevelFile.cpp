/*
 * Turns a level author's file into a record of the campaign table. ReadLevelFile reads the text
 * under a size cap, parses it, then passes it through four checks: presence of fields, the general
 * reader, ranges of values, and existence of scenery and prefabs. The first fault stops the chain
 * and becomes the single error line. InstallLevelFile joins this reading to InstallLevel, so a
 * record that fails a check never reaches the table.
 */
#include "game/LevelFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/ItemConfig.h"
#include "battle/LevelConfigScriptObject.h"
#include "core/Common.h"
#include "data/catalogue/ConfigData.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/platform/SafeFiles.h"

namespace {

// The campaign's level numbers.
constexpr int FirstLevel = 1;
constexpr int LastLevel = 100;

// Fields that must be present; the general reader lets them default.
bool Require(const nlohmann::json& data, const char* const* keys, size_t count, const std::string& where,
             std::string& fault) {
    for (size_t i = 0; i < count; ++i) {
        // Only the key is looked for, so a field holding null passes here and its type is left to
        // the general reader.
        if (!data.contains(keys[i])) {
            fault = where + keys[i] + " is missing";
            return false;
        }
    }
    return true;
}

// Runs on the raw JSON, because once the general reader has filled in defaults a missing field can
// no longer be told from a written one.
bool CheckPresence(const nlohmann::json& data, std::string& fault) {
    static const char* const levelKeys[] = {"LeveleID", "SceneID", "ItemArr"};
    static const char* const itemKeys[] = {"ItemPos", "ItemPrefabName", "ItemBlood", "ItemColor", "ItemAttack"};
    static const char* const blockKeys[] = {"ItemPos", "ItemPrefabName"};
    if (!data.is_object()) {
        fault = "the file must hold one level record (a JSON object)";
        return false;
    }
    if (!Require(data, levelKeys, std::size(levelKeys), "", fault)) {
        return false;
    }
    // BlockArr is not among the level keys, so a level may leave it out, but the blocks it does
    // list need their position and prefab name.
    for (const auto& [list, keys, count] : {std::tuple{"ItemArr", itemKeys, std::size(itemKeys)},
                                            std::tuple{"BlockArr", blockKeys, std::size(blockKeys)}}) {
        const auto it = data.find(list);
        if (it == data.end() || !it->is_array()) {
            continue; // the general reader names a list that is not one
        }
        for (size_t i = 0; i < it->size(); ++i) {
            // The prefix locates the entry: the third tower without blood gives
            // "ItemArr[2].ItemBlood is missing".
            const std::string where = std::string(list) + "[" + std::to_string(i) + "].";
            // Entries that are not objects are passed over, since they have no keys to look up.
            if ((*it)[i].is_object() && !Require((*it)[i], keys, count, where, fault)) {
                return false;
            }
        }
    }
    return true;
}

bool CheckValues(const LevelConfig& level, std::string& fault) {
    // The message spells out the range, so its text has to change together with FirstLevel and
    // LastLevel.
    if (level.LeveleID < FirstLevel || level.LeveleID > LastLevel) {
        fault = "LeveleID " + std::to_string(level.LeveleID) + " is not a campaign level (1 to 100)";
        return false;
    }
    bool blue = false;
    for (size_t i = 0; i < level.ItemArr.size(); ++i) {
        const LevelItem& item = level.ItemArr[i];
        const std::string where = "ItemArr[" + std::to_string(i) + "].";
        if (item.ItemBlood < 1 || item.ItemBlood > Common::MaxBlood) {
            fault = where + "ItemBlood " + std::to_string(item.ItemBlood) + " is outside 1 to 64";
            return false;
        }
        if (item.ItemColor < 0 || item.ItemColor > 4) {
            fault = where + "ItemColor " + std::to_string(item.ItemColor) + " is not a colour (0 to 4)";
            return false;
        }
        if (item.ItemAttack != ItemConfig::SoldierTower && item.ItemAttack != ItemConfig::TankTower &&
            item.ItemAttack != ItemConfig::ArrowTower) {
            fault = where + "ItemAttack " + std::to_string(item.ItemAttack) + " is not a tower kind (0, 1 or 3)";
            return false;
        }
        // One blue tower anywhere in the list is enough, so the verdict has to wait until the loop
        // has seen them all.
        blue = blue || item.ItemColor == ItemConfig::PlayerColor;
    }
    if (!blue) {
        fault = "ItemArr has no blue tower (ItemColor 0): the battle would be lost before it starts";
        return false;
    }
    // The placement check may return several faults; only the first is reported, in keeping with
    // one line per file.
    if (const std::vector<std::string> placement = LevelPlacementFaults(level); !placement.empty()) {
        fault = placement.front();
        return false;
    }
    return true;
}

// Needs the tables loaded: with no scene table sceneKnown stays false, and every level is refused
// as having unknown scenery.
bool CheckContent(const LevelConfig& level, std::string& fault) {
    bool sceneKnown = false;
    if (const auto* scenes = ConfigData::Instance()->SceneArr()) {
        for (const auto& scene : *scenes) {
            sceneKnown = sceneKnown || scene.id == level.SceneID;
        }
    }
    if (!sceneKnown) {
        fault = "SceneID " + std::to_string(level.SceneID) + " names no scenery of the scene table";
        return false;
    }
    // Shared by both lists; the list's name and the index go only into the message.
    const auto checkPrefab = [&fault](const char* list, size_t i, const std::string& name) {
        if (Resources::Exists<GameObject>("Prefabs/" + name)) {
            return true;
        }
        fault = std::string(list) + "[" + std::to_string(i) + "].ItemPrefabName: there is no prefab " + name;
        return false;
    };
    for (size_t i = 0; i < level.ItemArr.size(); ++i) {
        if (!checkPrefab("ItemArr", i, level.ItemArr[i].ItemPrefabName)) {
            return false;
        }
    }
    for (size_t i = 0; i < level.BlockArr.size(); ++i) {
        if (!checkPrefab("BlockArr", i, level.BlockArr[i].ItemPrefabName)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadLevelFile(const std::string& path, LevelConfig& level, std::string& error) {
    // One level record is a few kilobytes; a file far larger is no level.
    std::string text;
    std::string readError;
    if (!SafeFiles::ReadCapped(path, MaxLevelFileBytes, text, readError)) {
        // The size case is recognised by the wording of ReadCapped's error, so a change to that
        // text would lose the explanation in brackets.
        const bool tooLarge = readError.find(" is larger than ") != std::string::npos;
        error = path + ": cannot be read" +
                (tooLarge ? " (it is larger than " + std::to_string(MaxLevelFileBytes) + " bytes)" : std::string());
        return false;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value instead of being
    // thrown.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        error = path + ": is not JSON";
        return false;
    }
    std::string fault;
    // Filled apart from the caller's record, which therefore stays untouched when a check fails.
    LevelConfig read;
    // The order matters: each check relies on the ones before it, and || stops at the first that
    // fails, leaving its text in fault.
    if (!CheckPresence(data, fault) || !ReadLevelConfig(data, read, fault) || !CheckValues(read, fault) ||
        !CheckContent(read, fault)) {
        error = path + ": " + fault;
        return false;
    }
    level = std::move(read);
    return true;
}

void InstallLevel(const LevelConfig& level) { LevelConfigScriptObject::Instance()->AddLevel(level); }

// On a fault, level keeps the value the caller gave it.
bool InstallLevelFile(const std::string& path, int& level) {
    LevelConfig record;
    std::string error;
    if (!ReadLevelFile(path, record, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    InstallLevel(record);
    level = record.LeveleID;
    return true;
}
