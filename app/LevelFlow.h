#pragma once
// What keeps the game going around the screens, by the command line:
// - no battle option: the screens lead (loading, home, the battles the home
//   screen starts); with --autoplay the automatic player plays the blue side of
//   every battle while it runs, so a script can press through the real flow;
// - --battle N or --pvp K: that battle is placed and started at once (the
//   loading and home screens are skipped), the automatic player plays it if
//   asked, and after each result hand-over the next one starts, unless a
//   result screen opened, which then leads back to the home screen.
//
// A battle chosen on the command line is a trial: the player's saved campaign
// level is neither used nor written, as in the headless runner. Each battle
// starts one frame after it was placed, once its towers have woken.

#include <cstdint>
#include <memory>

#include "game/ScreenStandIn.h"

class AutoPlayer;
class Input;

class LevelFlow {
public:
    struct Request {
        int level = 0;        // campaign level to play; 0: the player's own
        int pvpOpponents = 0; // 1 to 3 for PVP matches
        int pvpBoard = 0;     // the PVP board by id; 0: the seed picks one when seeded, else a random draw
        bool autoplay = false;
        bool seeded = false;
        std::uint64_t seed = 1;
    };

    explicit LevelFlow(const Request& request);
    ~LevelFlow();
    LevelFlow(const LevelFlow&) = delete;
    LevelFlow& operator=(const LevelFlow&) = delete;

    // Needs the scene and the tables (BattleRunner::PrepareGame); false when a
    // requested battle could not be placed. The battle starts after the next frame.
    bool Begin();
    // Before the world steps: the automatic player's pointer.
    void BeforeStep(Input& input, double now);
    // After the world stepped: the start of a battle placed before that frame, or
    // the next battle once the last one was handed over.
    void AfterStep();

private:
    bool HasBattle() const { return request.level > 0 || request.pvpOpponents > 0; }
    bool Place();

    Request request;
    // The battle's messages reach somebody while a screen for them is missing.
    ScreenStandIn screens;
    std::unique_ptr<AutoPlayer> player;
    int trialLevel = 0; // the campaign level a trial plays; 0: the player's own
    bool startPending = false;
};
