#pragma once
// Checks the level tables against the shipped content: every level is placed on
// an otherwise empty board and looked at the way the battle will see it. Each
// fault is one line naming the level and what is wrong.

#include <string>
#include <vector>

#include "battle/LevelConfig.h"

class GameObject;

class LevelChecker {
public:
    // opponents: 0 for a campaign level, else the opponent count its PVP group serves.
    void CheckLevel(const LevelConfig& level, int opponents);

    const std::vector<std::string>& Faults() const { return faults; }
    int CheckedLevels() const { return checkedLevels; }

private:
    void CheckRecords(const LevelConfig& level, int opponents);
    GameObject* Place(const std::string& path, const glm::vec3& position, const glm::vec3& angle,
                      class Transform* parent);
    void CheckSight(const LevelConfig& level, const std::vector<GameObject*>& towers);
    void CheckView(const LevelConfig& level);
    void ClearBoard();
    void Fault(const LevelConfig& level, const std::string& text);

    std::vector<std::string> faults;
    int checkedLevels = 0;
};
