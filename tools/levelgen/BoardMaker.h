#pragma once
// Lays out a board from its plan: towers by colour in their own part of the
// board (blue below, the opponents above, grey between, unless the plan's shape
// says otherwise), the obstacles of the board's scenery between towers, and
// tries again until the level checker finds no fault in it. The
// same plan and seed always give the same board.

#include <cstdint>
#include <string>
#include <vector>

#include "LevelPlans.h"
#include "battle/LevelConfig.h"

class LevelChecker;

// splitmix64; the same numbers on every platform, unlike the standard distributions.
class BoardRandom {
public:
    explicit BoardRandom(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next();
    // Uniform in [low, high].
    float Range(float low, float high);
    // Uniform in [low, high).
    int Below(int high);

private:
    std::uint64_t state;
};

class BoardMaker {
public:
    BoardMaker(LevelChecker& checker, std::uint64_t seed) : checker(checker), seed(seed) {}

    // False (with the last faults in faults) when no try gives a sound board.
    bool MakeCampaign(const LevelPlan& plan, LevelConfig& level, std::vector<std::string>& faults);
    bool MakePvp(const PvpPlan& plan, LevelConfig& level, std::vector<std::string>& faults);

    // The scenery of a campaign level: each of the four sceneries holds a
    // quarter of the campaign, 1 to 25, 26 to 50 and so on.
    static constexpr int LevelsPerScene = 25;
    static int CampaignScene(int id) { return (id - 1) / LevelsPerScene % 4 + 1; }

    // The faults the checker finds in a level (empty when sound).
    std::vector<std::string> Check(const LevelConfig& level, int opponents);

private:
    LevelChecker& checker;
    std::uint64_t seed;
};
