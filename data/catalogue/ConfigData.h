#pragma once
// The static tables as the game reads them: skins, scenes, heads, opponent names
// and flags by id, as arrays in file order, and random draws. All six tables are
// asked for when the catalogue is created; each array stays absent until its
// table has arrived. A lookup of an id that is not in its table logs one line and
// returns nothing.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "data/catalogue/ConfigManager.h"
#include "data/catalogue/ConfigRecords.h"

class ConfigData : public Singleton<ConfigData> {
    friend class Singleton<ConfigData>;

public:
    void Init() override;
    // Drops the soldier and scene dictionaries only.
    void Dispose() override;

    std::string GetPlayerPrefabPath(int id) const;
    const PlayerConfigure* GetPlayerConfigureByID(int id) const;
    std::string GetTankPrefab(int id) const;
    const TankConfigure* GetTankConfigureByID(int id) const;
    std::string GetScenePrefabPath(int id) const;
    std::string GetSceneIcon(int id) const;
    std::string GetHeadIcon(int id) const;

    // length different records in random order; all of them, shuffled, when the
    // table holds fewer.
    std::vector<HeadConfig> GetRandomHeads(int length) const;
    std::vector<RandomName> GetRandomNames(int length) const;
    std::vector<FlagName> GetRandomFalgs(int length) const;

    // The tables in file order, or nothing before they have arrived.
    const std::vector<PlayerConfigure>* PlayerDataArr() const { return Arr(playerArr); }
    const std::vector<TankConfigure>* TankArr() const { return Arr(tankArr); }
    const std::vector<SceneConfig>* SceneArr() const { return Arr(sceneArr); }
    const std::vector<HeadConfig>* HeadArr() const { return Arr(headArr); }
    const std::vector<RandomName>* NameArr() const { return Arr(nameArr); }
    const std::vector<FlagName>* FlagArr() const { return Arr(flagArr); }

private:
    ConfigData() = default;

    template <class T>
    static const std::vector<T>* Arr(const std::optional<std::vector<T>>& arr) {
        return arr ? &*arr : nullptr;
    }
    template <class T>
    static void Fill(const ConfigManager::Table<T>& table, std::map<int, T>& dic, std::optional<std::vector<T>>& arr);
    template <class T>
    static const T* Find(const std::map<int, T>& dic, int id, const char* missingText);
    template <class T>
    static std::vector<T> Draw(const std::optional<std::vector<T>>& arr, int length, const char* tableName);

    std::map<int, PlayerConfigure> playerDic;
    std::map<int, TankConfigure> tankDic;
    std::map<int, SceneConfig> sceneDic;
    std::map<int, HeadConfig> headDic;
    std::map<int, RandomName> nameDic;
    std::map<int, FlagName> flagDic;
    std::optional<std::vector<PlayerConfigure>> playerArr;
    std::optional<std::vector<TankConfigure>> tankArr;
    std::optional<std::vector<SceneConfig>> sceneArr;
    std::optional<std::vector<HeadConfig>> headArr;
    std::optional<std::vector<RandomName>> nameArr;
    std::optional<std::vector<FlagName>> flagArr;
};
