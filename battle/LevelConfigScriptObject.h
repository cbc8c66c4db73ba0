#pragma once
// The campaign table: every level of the campaign, looked up by its number.
// Loaded once from the resource "Configs/LevelConfig":
//   { "levelArr": [ { "LeveleID": 1, "SceneID": 1, "ItemArr": [...], "BlockArr": [...] } ] }

#include <map>
#include <string>
#include <vector>

#include "battle/LevelConfig.h"
#include "core/Singleton.h"

class LevelConfigScriptObject : public Singleton<LevelConfigScriptObject> {
    friend class Singleton<LevelConfigScriptObject>;

public:
    static constexpr const char* AssetPath = "Configs/LevelConfig";

    void Init() override;
    void Dispose() override {}

    // The level with that number, or nothing.
    const LevelConfig* GetLevelByID(int id);
    // Every level once (a later duplicate in its number's place), by number.
    std::vector<const LevelConfig*> LevelsByID();

    // Replaces the table with the levels of a table text (tools and tests use it).
    // A malformed text logs one line and leaves the table empty.
    void LoadFromText(const std::string& text, const std::string& sourceName);
    // Adds a level after the others; it takes the place of one with the same number.
    void AddLevel(const LevelConfig& level);

    std::vector<LevelConfig> levelArr;

private:
    LevelConfigScriptObject() = default;
    void BuildDic();

    std::map<int, const LevelConfig*> levelDic;
    bool dicBuilt = false;
};
