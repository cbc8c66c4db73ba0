#pragma once
// The game-state machine: prepares a battle (clears the board, places a campaign
// or PVP level), starts it, drives the battle manager every frame while it runs,
// runs the board's pointer (roads laid and cut), and ends it by opening the result screen.

#include <memory>
#include <set>

#include "battle/BoardPointer.h"
#include "battle/GameState.h"
#include "battle/LevelConfig.h"
#include "core/Singleton.h"
#include "engine/World.h"

class GameCtrl : public Singleton<GameCtrl> {
    friend class Singleton<GameCtrl>;

public:
    void Init() override;
    void Dispose() override {}

    void OnHandleGameState(::GameState state);
    // -1: the player's campaign level; 1 to 3: a PVP battle against that many opponents.
    // A saved level with no level record, or one that cannot be played, gives the
    // next sound level above it, else the highest below (one line says so); the
    // saved level itself is left as it is.
    void GameReady(int pvpType);
    // A PVP battle on the board with that id (its group's opponent count), for
    // the command line and the tools; 0 draws one of the group as GameReady does.
    void GameReadyPvpBoard(int opponents, int boardId);
    // A trial of campaign level levelId (the command line, tools): played as the
    // player's own level would be, but the player's saved level is neither used nor
    // changed, not even by a victory.
    void GameReadyTrial(int levelId);
    bool IsTrial() const { return trialLevel > 0; }
    // A campaign battle was won: the saved level moves past the level played, and
    // never backwards, and the level's reward is paid, both in one save. Nothing
    // for a trial.
    void RecordCampaignWin();
    void GameStart();
    void OnHandleHitCount(int count);
    void OnHandleGold(int num) { Gold += num; }

    // The per-frame handler.
    void OnUpdaten();

    ::GameState GameState = ::GameState::None;
    int LevelID() const { return levelID; }
    int Score = 0;
    int StarCount = 0;
    int Gold = 0;
    int PVPState = -1;

private:
    GameCtrl() = default;
    void GameEnd();
    void GameDie();
    void GamePause();
    void GameResume();
    void GameRevive() {}
    void Prepare(int pvpType);
    const LevelConfig* CampaignLevel();
    const LevelConfig* PvpLevel(int opponents);
    // Whether the level can be played; the first time a level is found unsound it is
    // refused with one line naming it and the field at fault.
    bool IsSound(const LevelConfig& level, const char* kind);
    void PlaceLevel(const LevelConfig* level);

    int levelID = 0;
    std::shared_ptr<BoardPointer> board = std::make_shared<BoardPointer>();
    int trialLevel = 0;
    int pvpBoard = 0;
    std::set<int> refusedLevels;
    std::set<int> replacedLevels;
    // The level asked for was refused, which has been said: no second line for it.
    bool refusalTold = false;
};
