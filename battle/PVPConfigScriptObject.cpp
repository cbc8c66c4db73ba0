/*
 * Groups the table's entries by number and hands out levels by random draw, by id or by seed. Init
 * fetches the text and LoadFromText fills both the table and levelDic, which holds entry indices
 * rather than levels, so grouping reads no record in full. LevelTable::At turns an index into a
 * level and gives null for a damaged entry, which the lookups by group step past.
 */
#include "battle/PVPConfigScriptObject.h"

#include "core/GameTools.h"
#include "engine/Log.h"
#include "engine/Resources.h"

void PVPConfigScriptObject::Init() {
    const auto asset = Resources::LoadText(AssetPath);
    if (!asset) {
        Log::Error(std::string("the pvp table is missing, no pvp level can be placed: ") + AssetPath);
        return;
    }
    LoadFromText(asset->text, AssetPath);
}

void PVPConfigScriptObject::LoadFromText(const std::string& text, const std::string& sourceName) {
    levelDic.clear();
    table.Open(text, "pvpArr", sourceName);
    for (std::size_t i = 0; i < table.Size(); ++i) {
        if (table.Numbered(i)) {
            // Integer division picks the group: 1001 and 1007 both land under 1. A table that
            // failed to open has no entries, so levelDic then stays empty.
            levelDic[table.Number(i) / 1000].push_back(i);
        }
    }
}

const LevelConfig* PVPConfigScriptObject::GetLevelByKey(int key) {
    const auto it = levelDic.find(key);
    if (it == levelDic.end() || it->second.empty()) {
        Log::Error("the key is not exist" + std::to_string(key));
        return nullptr;
    }
    const auto& group = it->second;
    const std::vector<int> order = GameTools::GetRandomArr(0, static_cast<int>(group.size()));
    if (const LevelConfig* drawn = table.At(group[static_cast<size_t>(order.front())])) {
        return drawn;
    }
    const std::vector<const LevelConfig*> sound = GetGroup(key);
    return sound.empty() ? nullptr : sound.front();
}

const LevelConfig* PVPConfigScriptObject::GetLevelByID(int id) const {
    for (std::size_t i = 0; i < table.Size(); ++i) {
        // The first match decides: if its record is damaged the result is null, even when a later
        // entry has the same id.
        if (table.Numbered(i) && table.Number(i) == id) {
            return table.At(i);
        }
    }
    return nullptr;
}

std::vector<const LevelConfig*> PVPConfigScriptObject::GetGroup(int key) const {
    std::vector<const LevelConfig*> levels;
    const auto it = levelDic.find(key);
    if (it != levelDic.end()) {
        for (const std::size_t index : it->second) {
            if (const LevelConfig* level = table.At(index)) {
                levels.push_back(level);
            }
        }
    }
    return levels;
}

int PVPConfigScriptObject::BoardForSeed(int key, std::uint64_t seed) const {
    const auto it = levelDic.find(key);
    if (it == levelDic.end() || it->second.empty()) {
        return 0;
    }
    const auto& group = it->second;
    const std::uint64_t count = group.size();
    // Seed 1 plays the group's first board, seed 2 the second, and so round.
    const std::uint64_t first = (seed + count - 1) % count;
    // With three boards seed 4 starts at (4 + 3 - 1) % 3 = 0, and seed 0 at 2, because count is
    // added before the 1 is taken away. The walk wraps round the group and tries each board at
    // most once.
    for (std::uint64_t step = 0; step < count; ++step) {
        const std::size_t index = group[static_cast<size_t>((first + step) % count)];
        if (table.At(index) != nullptr) {
            return table.Number(index);
        }
    }
    return 0;
}
