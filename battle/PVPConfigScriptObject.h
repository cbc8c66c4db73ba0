#pragma once
// The PVP table: levels grouped by opponent count (LeveleID / 1000); a battle
// draws one level of its group. Loaded once from the resource "Configs/PVPConfig":
//   { "pvpArr": [ { "LeveleID": 1001, "SceneID": 2, "ItemArr": [...], "BlockArr": [...] } ] }

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/LevelConfig.h"
#include "core/Singleton.h"

class PVPConfigScriptObject : public Singleton<PVPConfigScriptObject> {
    friend class Singleton<PVPConfigScriptObject>;

public:
    static constexpr const char* AssetPath = "Configs/PVPConfig";

    void Init() override;
    void Dispose() override {}

    // One level of the group, drawn at random; nothing (logged) for an unknown group.
    const LevelConfig* GetLevelByKey(int key);
    // The first level with that id, or nothing.
    const LevelConfig* GetLevelByID(int id) const;
    // The board of the group a seeded match plays: over any run of as many
    // consecutive seeds as the group has boards, every board once. 0 for an
    // unknown or empty group.
    int BoardForSeed(int key, std::uint64_t seed) const;
    // The group's levels in table order (empty for an unknown group).
    std::vector<const LevelConfig*> GetGroup(int key) const;

    void LoadFromText(const std::string& text, const std::string& sourceName);

    std::vector<LevelConfig> pvpArr;

private:
    PVPConfigScriptObject() = default;
    void BuildDic();

    std::map<int, std::vector<const LevelConfig*>> levelDic;
};
