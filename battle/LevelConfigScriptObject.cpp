/*
 * Keeps levelDic, which maps a level's number to its place in the table, and asks the table for
 * the record itself. LoadFromText rebuilds both together, since old places mean nothing in a new
 * table.
 */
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
    levelDic.clear();
    table.Open(text, "levelArr", sourceName);
    // A later level with the same number replaces an earlier one.
    for (std::size_t i = 0; i < table.Size(); ++i) {
        // An entry stays unnumbered when its record could not be read, so it gets no place in the
        // lookup.
        if (table.Numbered(i)) {
            levelDic[table.Number(i)] = i;
        }
    }
}

void LevelConfigScriptObject::AddLevel(const LevelConfig& level) { levelDic[level.LeveleID] = table.Add(level); }

const LevelConfig* LevelConfigScriptObject::GetLevelByID(int id) {
    const auto it = levelDic.find(id);
    return it != levelDic.end() ? table.At(it->second) : nullptr;
}

std::vector<const LevelConfig*> LevelConfigScriptObject::LevelsByID() {
    std::vector<const LevelConfig*> levels;
    levels.reserve(levelDic.size());
    // The map runs in rising number order; damaged records give null and are passed over.
    for (const auto& [id, index] : levelDic) {
        if (const LevelConfig* level = table.At(index)) {
            levels.push_back(level);
        }
    }
    return levels;
}
