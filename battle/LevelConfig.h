#pragma once
// The records of a level: its scenery, its towers and its obstacles, as the level
// tables store them.

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

// One tower. A tower keeps its own copy; there ItemBlood is the live troop count
// and ItemColor the live owner.
struct LevelItem {
    glm::vec3 ItemPos{0.0f};
    glm::vec3 ItemAngle{0.0f};
    std::string ItemPrefabName;
    int ItemBlood = 0;
    int ItemColor = 0;
    int ItemAttack = 0;
};

// One obstacle.
struct LevelBlock {
    glm::vec3 ItemPos{0.0f};
    glm::vec3 ItemAngle{0.0f};
    std::string ItemPrefabName;
};

struct LevelConfig {
    int LeveleID = 0;
    int SceneID = 0;
    std::vector<LevelItem> ItemArr;
    std::vector<LevelBlock> BlockArr;
    // A field the table left out that a battle cannot do without ("ItemArr[2].ItemPos");
    // empty when the record was whole.
    std::string missingField;
};

// Reading the tables' JSON. Each returns false and names the faulty field in
// fault when the data does not describe the record.
bool ReadLevelItem(const nlohmann::json& data, LevelItem& item, std::string& fault);
bool ReadLevelBlock(const nlohmann::json& data, LevelBlock& block, std::string& fault);
bool ReadLevelConfig(const nlohmann::json& data, LevelConfig& level, std::string& fault);

// The part of the ground the game's camera shows at the portrait screen the
// boards are made for, less a margin that keeps a tower whole on screen: every
// tower and obstacle stands inside it (x and z, in world units). The level
// checker makes sure the camera still shows all of it.
struct PlayableArea {
    static constexpr float MinX = -9.5f;
    static constexpr float MaxX = 9.5f;
    static constexpr float MinZ = -18.0f;
    static constexpr float MaxZ = 18.5f;
};
// The width of a tower's base (its collider is 3 by 3): two towers whose centres
// are closer stand inside each other.
constexpr float TowerFootprint = 3.0f;

// Where the level's layout breaks those two rules: one line for each tower or
// obstacle outside the playable area and each pair of towers closer than
// TowerFootprint, naming the field ("ItemArr[2].ItemPos (500, 0, 500) is outside
// ..."); empty for a sound layout.
std::vector<std::string> LevelPlacementFaults(const LevelConfig& level);

// Why the level cannot be played as authored, naming the field ("ItemArr[1].ItemColor
// is 7, outside 0 to 4"), or "" for a sound level: it has towers, each with a
// position, a colour from 0 to 4 and a prefab that loads, and its obstacles'
// prefabs load. Needs the world the prefabs would be placed in.
std::string LevelFault(const LevelConfig& level);
