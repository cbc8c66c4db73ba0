#include "battle/LevelConfigScriptObject.h"

#include "engine/Log.h"
#include "engine/Resources.h"

void LevelConfigScriptObject::Init() {
    const auto asset = Resources::LoadText(AssetPath);
    if (!asset) {
        Log::Error(std::string("the level table is missing, no campaign level can be placed: ") + AssetPath);
        return;
    }
    LoadFromText(asset->text, AssetPath);
}

void LevelConfigScriptObject::LoadFromText(const std::string& text, const std::string& sourceName) {
    std::string fault;
    levelDic.clear();
    dicBuilt = false;
    if (!ReadLevelArray(text, "levelArr", levelArr, fault)) {
        Log::Error("the level table is malformed, it is left empty: " + sourceName + ": " + fault);
        return;
    }
    if (!levelArr.empty()) {
        BuildDic();
    }
}

void LevelConfigScriptObject::AddLevel(const LevelConfig& level) {
    levelArr.push_back(level);
    BuildDic();
}

void LevelConfigScriptObject::BuildDic() {
    levelDic.clear();
    // A later level with the same number replaces an earlier one.
    for (const LevelConfig& level : levelArr) {
        levelDic[level.LeveleID] = &level;
    }
    dicBuilt = true;
}

const LevelConfig* LevelConfigScriptObject::GetLevelByID(int id) {
    if (!dicBuilt) {
        BuildDic();
    }
    const auto it = levelDic.find(id);
    return it != levelDic.end() ? it->second : nullptr;
}

std::vector<const LevelConfig*> LevelConfigScriptObject::LevelsByID() {
    if (!dicBuilt) {
        BuildDic();
    }
    std::vector<const LevelConfig*> levels;
    levels.reserve(levelDic.size());
    for (const auto& [id, level] : levelDic) {
        levels.push_back(level);
    }
    return levels;
}
