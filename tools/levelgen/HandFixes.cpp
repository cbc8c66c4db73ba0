/*
 * Patches the generated campaign and PVP tables in place from JSON text. Whole-level replacements
 * run first, then the tower entries, then the block entries, so a tower or block position counts
 * within the level as the earlier steps left it. Towers and blocks share one template, which finds
 * the level, checks the position, and then erases the record or rebuilds it through JSON. The
 * first bad entry stops the run with its list and index in the fault text, and the changes made
 * before it stay.
 */
#include "HandFixes.h"

#include <nlohmann/json.hpp>

namespace {

nlohmann::json VectorJson(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// The keys must be the ones the record's reader expects, since FixEntries patches this object and
// reads it back; a field left out here would not survive a "set".
nlohmann::json ItemJson(const LevelItem& item) {
    return {{"ItemPos", VectorJson(item.ItemPos)}, {"ItemAngle", VectorJson(item.ItemAngle)},
            {"ItemPrefabName", item.ItemPrefabName}, {"ItemBlood", item.ItemBlood},
            {"ItemColor", item.ItemColor},          {"ItemAttack", item.ItemAttack}};
}

nlohmann::json BlockJson(const LevelBlock& block) {
    return {{"ItemPos", VectorJson(block.ItemPos)}, {"ItemAngle", VectorJson(block.ItemAngle)},
            {"ItemPrefabName", block.ItemPrefabName}};
}

// The id alone picks the table: 12 is looked up in campaign, 1003 in pvp. The pointer leads into
// the caller's vector, so writing through it changes the table itself; it holds as long as that
// vector is not resized.
LevelConfig* Find(int id, std::vector<LevelConfig>& campaign, std::vector<LevelConfig>& pvp) {
    for (LevelConfig& level : id >= 1000 ? pvp : campaign) {
        if (level.LeveleID == id) {
            return &level;
        }
    }
    return nullptr;
}

// The entry's level and the position it names under key, checked.
bool Locate(const nlohmann::json& entry, const char* key, size_t size, int& id, size_t& position,
            std::string& fault) {
    if (!entry.is_object() || !entry.contains("level") || !entry["level"].is_number_integer() ||
        !entry.contains(key) || !entry[key].is_number_integer()) {
        fault = std::string("needs an integer \"level\" and \"") + key + "\"";
        return false;
    }
    id = entry["level"].get<int>();
    const int index = entry[key].get<int>();
    // Positions count from 0, so a level with 5 towers takes 0 to 4; an empty list takes none.
    if (index < 0 || static_cast<size_t>(index) >= size) {
        fault = std::string(key) + " " + std::to_string(index) + " is not on level " + std::to_string(id);
        return false;
    }
    position = static_cast<size_t>(index);
    return true;
}

// Applies one list of entries to the vector that member selects, ItemArr or BlockArr. toJson and
// reader must be a matching pair for T.
template <class T, class ToJson, class Reader>
bool FixEntries(const nlohmann::json& data, const char* list, const char* key, std::vector<LevelConfig>& campaign,
                std::vector<LevelConfig>& pvp, std::vector<T> LevelConfig::*member, ToJson toJson, Reader reader,
                std::string& fault) {
    const auto it = data.find(list);
    // A fix file may leave a list out; that counts as success with nothing to do.
    if (it == data.end()) {
        return true;
    }
    for (size_t n = 0; n < it->size(); ++n) {
        const nlohmann::json& entry = (*it)[n];
        const std::string where = std::string(list) + "[" + std::to_string(n) + "]: ";
        // An entry without an integer level gets id 0 here, so that reading it cannot throw before
        // the lookup below.
        const int id = entry.is_object() && entry.contains("level") && entry["level"].is_number_integer()
                           ? entry["level"].get<int>()
                           : 0;
        LevelConfig* level = Find(id, campaign, pvp);
        if (level == nullptr) {
            fault = where + "no level " + std::to_string(id);
            return false;
        }
        std::vector<T>& records = level->*member;
        int located = 0;
        size_t position = 0;
        if (!Locate(entry, key, records.size(), located, position, fault)) {
            fault = where + fault;
            return false;
        }
        if (entry.value("remove", false)) {
            // Erasing moves the later records down by one, and the next entries see the shorter
            // list: after removing block 2, the former block 3 is named as 2.
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(position));
            continue;
        }
        nlohmann::json merged = toJson(records[position]);
        if (!entry.contains("set") || !entry["set"].is_object()) {
            fault = where + "needs \"set\" or \"remove\"";
            return false;
        }
        // A merge patch changes only the keys given, so {"ItemBlood": 10} keeps the rest of the
        // tower. Arrays are replaced whole, so ItemPos needs all its numbers, and a null drops the
        // key before the reader sees it.
        merged.merge_patch(entry["set"]);
        // Read into a separate record, so a rejected patch leaves the old one as it was.
        T fixed;
        if (!reader(merged, fixed, fault)) {
            fault = where + fault;
            return false;
        }
        records[position] = fixed;
    }
    return true;
}

} // namespace

bool ApplyHandFixes(const std::string& text, std::vector<LevelConfig>& campaign, std::vector<LevelConfig>& pvp,
                    std::string& fault) {
    // With exceptions off, malformed text comes back as a discarded value, which the next test
    // turns into a fault.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        fault = "the text is not a JSON object";
        return false;
    }
    if (const auto it = data.find("levels"); it != data.end()) {
        for (size_t n = 0; n < it->size(); ++n) {
            LevelConfig replacement;
            if (!ReadLevelConfig((*it)[n], replacement, fault)) {
                fault = "levels[" + std::to_string(n) + "]." + fault;
                return false;
            }
            // The replacement's own id says which level it overwrites; a level can be replaced
            // this way but not added.
            LevelConfig* level = Find(replacement.LeveleID, campaign, pvp);
            if (level == nullptr) {
                fault = "levels[" + std::to_string(n) + "]: no level " + std::to_string(replacement.LeveleID);
                return false;
            }
            *level = std::move(replacement);
        }
    }
    return FixEntries(data, "towers", "tower", campaign, pvp, &LevelConfig::ItemArr, ItemJson, ReadLevelItem,
                      fault) &&
           FixEntries(data, "blocks", "block", campaign, pvp, &LevelConfig::BlockArr, BlockJson, ReadLevelBlock,
                      fault);
}
