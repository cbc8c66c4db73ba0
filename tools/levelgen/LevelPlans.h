#pragma once
// The hand-set parameters of every generated board: how many towers of which
// colour and kind, their troops and the obstacles. The generator lays each board
// out from its row and its own seed; hand fixes go on top of that.

#include <vector>

// What sets a board apart beyond its numbers; a board may combine them.
enum BoardShape : int {
    OpenBoard = 0,
    WallGate = 1,  // a wall across the board with one gap: every road to the top goes through it
    Gauntlet = 2,  // the first grey arrow towers stand either side of the gate (with WallGate)
    Centre = 4,    // the first grey tower stands in the very middle, a race for every side
    TwoFronts = 8, // blue holds the middle, the opponents come from above and below
    Rocks = 16,    // rocks on the straight lines out of blue's towers: sight has to go round them
};

// The three-opponent PVP boards' arrangements of the four sides.
enum PvpTemplate : int {
    Corners = 0, // each side a corner, mirrored across both middle lines
    Diamond = 1, // blue below, one opponent above, two on the side edges
    Pinwheel = 2, // the sides turned a quarter round each other, paired through the centre
};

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
    int shape = OpenBoard;
};

struct PvpPlan {
    int id; // opponents × 1000 + serial
    int towers, tanks, troops;
    int grey, greyArrows, greyTroops;
    int obstacles;
    int layout = 0; // another layout of the same plan, when one plays badly
    int arrangement = Corners; // three opponents: how the four sides stand
};

const std::vector<LevelPlan>& CampaignPlans();
const std::vector<PvpPlan>& PvpPlans();
