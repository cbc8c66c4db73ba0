#pragma once
// The game-state machine: prepares a battle (clears the board, places a campaign
// or PVP level), starts it, drives the battle manager every frame while it runs,
// runs the board's pointer (roads laid and cut), and ends it by opening the result screen.

#include <memory>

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
    void GameReady(int pvpType);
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
    void PlaceLevel(const LevelConfig* level);

    int levelID = 0;
    std::shared_ptr<BoardPointer> board = std::make_shared<BoardPointer>();
};
