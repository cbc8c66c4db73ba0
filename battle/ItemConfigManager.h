#pragma once
// Owns the towers of the current battle: runs their update, reports the
// player's share of all troops, relays the player's road input, picks the
// opponents' targets, decides victory and defeat and hands the result over.

#include <vector>

#include "battle/BattleOutcome.h"
#include "core/Singleton.h"
#include "engine/World.h"

class ItemConfig;

class ItemConfigManager : public Singleton<ItemConfigManager> {
    friend class Singleton<ItemConfigManager>;

public:
    void Dispose() override {}

    void GameClear();
    void GameInit();
    void GameStart();
    void ItemUpdaten();
    void OnUpdaten() { ItemUpdaten(); }
    void OnHandleMouseState(int index, int state);
    ItemConfig* FindItem(int index);
    void CheckVictory();

    void ShowCelebratePanel(bool state);
    void ShowRankPanel(bool state);

    // The towers in index order (destroyed towers read as nothing).
    const std::vector<ObjectRef<ItemConfig>>& Items() const { return itemArr; }
    ItemConfig* GetItem(int index) const;
    int DragIndex() const { return dragIndex; }
    // The share the battle screen shows; 0 with no troops on the board.
    float BloodShare() const;

    // The result of the current or last battle, and who hears about decisions.
    const BattleOutcome& Outcome() const { return outcome; }
    void SetOutcomeObserver(BattleOutcomeObserver observer) { outcomeObserver = std::move(observer); }

    float waitTime = 1.0f;

private:
    ItemConfigManager() = default;
    bool Decide(bool playerWon);
    void HandOver(bool pvp, bool state, int battle);
    void ParkStrayUnits();

    std::vector<ObjectRef<ItemConfig>> itemArr;
    int dragIndex = -1;
    float totalValue = 0.0f;
    float blueValue = 0.0f;
    BattleOutcome outcome;
    BattleOutcomeObserver outcomeObserver;
    int battleSerial = 0;
};
