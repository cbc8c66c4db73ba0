/*
 * Holds the game's copies of the six static tables and answers lookups and random draws from them.
 * Init hands ConfigManager one callback per table, and Fill turns each arriving table into a
 * dictionary by id and an array in file order. Lookups by id go through Find on the dictionaries,
 * random draws through Draw on the arrays. Until a table arrives, its lookups fail like those of
 * an unknown id.
 */
#include "data/catalogue/ConfigData.h"

#include <algorithm>

#include "core/GameTools.h"
#include "engine/Log.h"

// A table that is already loaded calls back at once, so Fill may run before Init returns; the
// others are filled later, in whatever order they arrive. The callbacks capture this, so the
// catalogue has to outlive pending loads.
void ConfigData::Init() {
    ConfigManager* manager = ConfigManager::Instance();
    manager->RegisterConfigCallBack<PlayerConfigure>(
        [this](const ConfigManager::Table<PlayerConfigure>& table) { Fill(table, playerDic, playerArr); });
    manager->RegisterConfigCallBack<TankConfigure>(
        [this](const ConfigManager::Table<TankConfigure>& table) { Fill(table, tankDic, tankArr); });
    manager->RegisterConfigCallBack<SceneConfig>(
        [this](const ConfigManager::Table<SceneConfig>& table) { Fill(table, sceneDic, sceneArr); });
    manager->RegisterConfigCallBack<HeadConfig>(
        [this](const ConfigManager::Table<HeadConfig>& table) { Fill(table, headDic, headArr); });
    manager->RegisterConfigCallBack<RandomName>(
        [this](const ConfigManager::Table<RandomName>& table) { Fill(table, nameDic, nameArr); });
    manager->RegisterConfigCallBack<FlagName>(
        [this](const ConfigManager::Table<FlagName>& table) { Fill(table, flagDic, flagArr); });
}

void ConfigData::Dispose() {
    playerDic.clear();
    sceneDic.clear();
}

template <class T>
void ConfigData::Fill(const ConfigManager::Table<T>& table, std::map<int, T>& dic, std::optional<std::vector<T>>& arr) {
    // Both containers are built aside and then moved in whole, so a refill replaces the old
    // records instead of mixing with them.
    std::map<int, T> newDic;
    std::vector<T> newArr;
    newArr.reserve(table.Size());
    for (const auto& [key, record] : table) {
        newDic[key] = record;
        newArr.push_back(record);
    }
    dic = std::move(newDic);
    // Assigning the optional is what marks the table as arrived: a table with no records still
    // gives a present, empty array.
    arr = std::move(newArr);
}

// The pointer leads into the dictionary itself, so it must not be kept across a refill or a
// Dispose that clears that dictionary.
template <class T>
const T* ConfigData::Find(const std::map<int, T>& dic, int id, const char* missingText) {
    const auto found = dic.find(id);
    if (found == dic.end()) {
        Log::Error(missingText + std::to_string(id));
        return nullptr;
    }
    return &found->second;
}

// Returns copies of the records, which stay usable after a refill, unlike the pointers from Find.
template <class T>
std::vector<T> ConfigData::Draw(const std::optional<std::vector<T>>& arr, int length, const char* tableName) {
    if (!arr) {
        Log::Error(std::string("the table is not loaded yet") + tableName);
        return {};
    }
    const int size = static_cast<int>(arr->size());
    if (length > size) {
        Log::Warning(std::string("the table ") + tableName + " holds only " + std::to_string(size) + " records, " +
                     std::to_string(length) + " were asked for");
    }
    // With 3 records, a length of 5 logs the warning and draws 3, while a length of -2 draws none
    // without a warning. The clamp also keeps the reserve below from receiving a negative count.
    const int count = std::clamp(length, 0, size);
    std::vector<T> drawn;
    drawn.reserve(static_cast<size_t>(count));
    for (const int index : GameTools::GetRandomArr(0, size, count)) {
        drawn.push_back((*arr)[static_cast<size_t>(index)]);
    }
    return drawn;
}

const PlayerConfigure* ConfigData::GetPlayerConfigureByID(int id) const {
    return Find(playerDic, id, "the soldier skin is not exist");
}

// An unknown id gives an empty string, so callers must check for that before loading; Find has
// already logged the miss.
std::string ConfigData::GetPlayerPrefabPath(int id) const {
    const PlayerConfigure* skin = GetPlayerConfigureByID(id);
    return skin != nullptr ? skin->prefab : std::string();
}

const TankConfigure* ConfigData::GetTankConfigureByID(int id) const {
    return Find(tankDic, id, "the tank skin is not exist");
}

std::string ConfigData::GetTankPrefab(int id) const {
    const TankConfigure* skin = GetTankConfigureByID(id);
    return skin != nullptr ? skin->prefab : std::string();
}

std::string ConfigData::GetScenePrefabPath(int id) const {
    const SceneConfig* scene = Find(sceneDic, id, "the scene is not exist");
    return scene != nullptr ? scene->prefabPath : std::string();
}

// Shares the scene lookup and its log text with GetScenePrefabPath, so the log line does not tell
// which of the two was asked.
std::string ConfigData::GetSceneIcon(int id) const {
    const SceneConfig* scene = Find(sceneDic, id, "the scene is not exist");
    return scene != nullptr ? scene->sceneIcon : std::string();
}

std::string ConfigData::GetHeadIcon(int id) const {
    const HeadConfig* head = Find(headDic, id, "the head is not exist");
    return head != nullptr ? head->icon : std::string();
}

// The last argument serves only the log messages; it repeats the sheet name from the record's
// description.
std::vector<HeadConfig> ConfigData::GetRandomHeads(int length) const { return Draw(headArr, length, "headicon"); }
std::vector<RandomName> ConfigData::GetRandomNames(int length) const { return Draw(nameArr, length, "matename"); }
std::vector<FlagName> ConfigData::GetRandomFalgs(int length) const { return Draw(flagArr, length, "flag"); }
