#pragma once
// How a battle ended, for whoever watches battles without screens (the headless
// runner, the automatic player, tests).

#include <functional>

struct BattleOutcome {
    bool decided = false;
    bool playerWon = false;
    bool pvp = false;
    int levelID = 0;            // campaign level of the battle (also kept for pvp)
    double decisionTime = -1.0; // game time at which the board was decided
    double handOverTime = -1.0; // game time at which the result screen was reached; -1 before
    int frameOfDecision = -1;
};

using BattleOutcomeObserver = std::function<void(const BattleOutcome&)>;
