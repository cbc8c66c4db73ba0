#pragma once
// The PVP table: levels grouped by opponent count (LeveleID / 1000); a battle
// draws one level of its group. Loaded once from the resource "Configs/PVPConfig":
//   { "pvpArr": [ { "LeveleID": 1001, "SceneID": 2, "ItemArr": [...], "BlockArr": [...] } ] }
// A board's record is read when it is first asked for; a damaged one is told
// then and left out, and the group's other boards stand in for it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/LevelConfig.h"
#include "battle/LevelTable.h"
#include "core/Singleton.h"

class PVPConfigScriptObject : public Singleton<PVPConfigScriptObject> {
    friend class Singleton<PVPConfigScriptObject>;

public:
    static constexpr const char* AssetPath = "Configs/PVPConfig";

    void Init() override;
    void Dispose() override {}

    // One level of the group, drawn at random (a damaged one gives way to the
    // group's first sound level); nothing (logged) for an unknown group.
    const LevelConfig* GetLevelByKey(int key);
    // The first level with that id, or nothing (none, or its record is damaged).
    const LevelConfig* GetLevelByID(int id) const;
    // The board of the group a seeded match plays: over any run of as many
    // consecutive seeds as the group has boards, every board once. 0 for an
    // unknown or empty group. A damaged board gives way to the next sound one.
    int BoardForSeed(int key, std::uint64_t seed) const;
    // The group's levels in table order (empty for an unknown group).
    std::vector<const LevelConfig*> GetGroup(int key) const;

    // Every sound board in table order (the level checker's view).
    std::vector<const LevelConfig*> Boards() const { return table.All(); }

    void LoadFromText(const std::string& text, const std::string& sourceName);

private:
    PVPConfigScriptObject() = default;

    LevelTable table{"pvp"};
    // Opponent count -> the table entries of its boards, in table order.
    std::map<int, std::vector<std::size_t>> levelDic;
};
