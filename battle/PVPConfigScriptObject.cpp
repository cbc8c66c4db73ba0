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
    std::string fault;
    levelDic.clear();
    if (!ReadLevelArray(text, "pvpArr", pvpArr, fault)) {
        Log::Error("the pvp table is malformed, it is left empty: " + sourceName + ": " + fault);
        return;
    }
    BuildDic();
}

void PVPConfigScriptObject::BuildDic() {
    levelDic.clear();
    for (const LevelConfig& level : pvpArr) {
        levelDic[level.LeveleID / 1000].push_back(&level);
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
    return group[static_cast<size_t>(order.front())];
}

const LevelConfig* PVPConfigScriptObject::GetLevelByID(int id) const {
    for (const LevelConfig& level : pvpArr) {
        if (level.LeveleID == id) {
            return &level;
        }
    }
    return nullptr;
}

std::vector<const LevelConfig*> PVPConfigScriptObject::GetGroup(int key) const {
    const auto it = levelDic.find(key);
    return it != levelDic.end() ? it->second : std::vector<const LevelConfig*>{};
}

int PVPConfigScriptObject::BoardForSeed(int key, std::uint64_t seed) const {
    const auto it = levelDic.find(key);
    if (it == levelDic.end() || it->second.empty()) {
        return 0;
    }
    const std::uint64_t count = it->second.size();
    // Seed 1 plays the group's first board, seed 2 the second, and so round.
    return it->second[static_cast<size_t>((seed + count - 1) % count)]->LeveleID;
}
