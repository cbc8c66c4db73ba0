#pragma once
// Checks the level tables against the shipped content: every level is placed on
// an otherwise empty board and looked at the way the battle will see it. Each
// fault is one line naming the level and what is wrong.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/LevelConfig.h"

class GameObject;
class World;

// The board the level tools work on: a world holding the scene "Game" with its
// tables, at the portrait screen the boards are made for, writing its player
// data to a folder of its own that goes with it (nothing touches a player's save).
class CheckerWorld {
public:
    // contentDir: the shipped content, or empty for the built-in path.
    explicit CheckerWorld(const std::string& contentDir);
    ~CheckerWorld();
    CheckerWorld(const CheckerWorld&) = delete;
    CheckerWorld& operator=(const CheckerWorld&) = delete;

    // False (logged) when the scene or its tables cannot be had.
    bool Ready() const { return ready; }

private:
    std::filesystem::path dataFolder;
    std::unique_ptr<World> world;
    bool ready = false;
};

class LevelChecker {
public:
    // opponents: 0 for a campaign level, else the opponent count its PVP group serves.
    void CheckLevel(const LevelConfig& level, int opponents);

    // The obstacles that fit a scenery (scene id 1 grassland, 2 desert, 3
    // snowfield, 4 volcanic), each scenery its own set; empty for any other id.
    static const std::vector<std::string>& SceneryObstacles(int sceneId);

    // The playable area every layout keeps to must lie in the camera's view;
    // a fault line for each corner that does not.
    void CheckPlayableArea();

    // How far apart two boards look: in the same scenery and with the same
    // towers (colour and kind), the mean distance from each tower to the nearest
    // tower of its colour and kind on the other board, both ways, the nearer of
    // the board as it is and mirrored left to right; a very large number
    // otherwise (they cannot be mistaken for each other).
    static float BoardDistance(const LevelConfig& a, const LevelConfig& b);
    // Matching towers closer than this on average: every tower still stands
    // over most of its own base on the other board (a base is 3 wide), so a
    // player sees the same board twice.
    static constexpr float NearCopyDistance = 2.0f;
    // A fault for every pair of the boards closer than NearCopyDistance.
    void CheckNearCopies(const std::vector<LevelConfig>& levels, const std::string& kind);
    // The closest pair the near-copy check saw ("level 12 and 40"), and how far apart.
    const std::string& ClosestPair() const { return closestPair; }
    float ClosestDistance() const { return closestDistance; }

    // The table file the next levels come from, named on each fault line.
    void SetSource(const std::string& name) { source = name; }

    const std::vector<std::string>& Faults() const { return faults; }
    // Of the faults, those of a tower or obstacle outside the playable view or of
    // towers inside each other.
    int PlacementFaults() const { return placementFaults; }
    void ClearFaults() { faults.clear(); }
    int CheckedLevels() const { return checkedLevels; }

private:
    void CheckRecords(const LevelConfig& level, int opponents);
    GameObject* Place(const std::string& path, const glm::vec3& position, const glm::vec3& angle,
                      class Transform* parent);
    void CheckSight(const LevelConfig& level, const std::vector<GameObject*>& towers);
    void CheckGroups(const LevelConfig& level, const std::vector<std::vector<bool>>& sees);
    void CheckView(const LevelConfig& level);
    void ClearBoard();
    void Fault(const LevelConfig& level, const std::string& text);

    std::vector<std::string> faults;
    std::string source;
    int checkedLevels = 0;
    int placementFaults = 0;
    std::string closestPair;
    float closestDistance = 1e9f;
};
