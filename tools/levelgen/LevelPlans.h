#pragma once
// The hand-set parameters of every generated board: how many towers of which
// colour and kind, their troops and the obstacles. The generator lays each board
// out from its row and its own seed; hand fixes go on top of that.

#include <vector>

struct LevelPlan {
    int id;
    int blue, blueTanks, blueTroops;
    int grey, greyTanks, greyArrows, greyTroops;
    int green, red, yellow;
    int enemyTanks, enemyArrows, enemyTroops;
    int obstacles;
    int fullBlue;
    const char* idea; // the new idea the level brings, or nullptr
    int layout = 0;   // another layout of the same plan, when one plays badly
};

struct PvpPlan {
    int id; // opponents × 1000 + serial
    int towers, tanks, troops;
    int grey, greyArrows, greyTroops;
    int obstacles;
    int layout = 0; // another layout of the same plan, when one plays badly
};

const std::vector<LevelPlan>& CampaignPlans();
const std::vector<PvpPlan>& PvpPlans();
