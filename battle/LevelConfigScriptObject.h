#pragma once
// The campaign table: every level of the campaign, looked up by its number.
// Loaded once from the resource "Configs/LevelConfig":
//   { "levelArr": [ { "LeveleID": 1, "SceneID": 1, "ItemArr": [...], "BlockArr": [...] } ] }
// A level's record is read when it is first asked for; a damaged one is told
// then and left out, and the others stay playable.

#include <map>
#include <string>
#include <vector>

#include "battle/LevelConfig.h"
#include "battle/LevelTable.h"
#include "core/Singleton.h"

class LevelConfigScriptObject : public Singleton<LevelConfigScriptObject> {
    friend class Singleton<LevelConfigScriptObject>;

public:
    static constexpr const char* AssetPath = "Configs/LevelConfig";

    void Init() override;
    void Dispose() override {}

    // The level with that number, or nothing (none, or its record is damaged).
    const LevelConfig* GetLevelByID(int id);
    // Every level once (a later duplicate in its number's place), by number.
    std::vector<const LevelConfig*> LevelsByID();
    // Every sound record in table order, duplicates too (the level checker's view).
    std::vector<const LevelConfig*> Levels() const { return table.All(); }

    // Replaces the table with the levels of a table text (tools and tests use it).
    // A malformed text logs one line and leaves the table empty.
    void LoadFromText(const std::string& text, const std::string& sourceName);
    // Adds a level after the others; it takes the place of one with the same number.
    void AddLevel(const LevelConfig& level);

private:
    LevelConfigScriptObject() = default;

    LevelTable table{"level"};
    // Number -> the table entry that holds it (the last one with that number).
    std::map<int, std::size_t> levelDic;
};
