#include "app/LevelFlow.h"

#include "battle/AutoPlayer.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfigManager.h"
#include "battle/TowerData.h"
#include "core/MessageManager.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"

namespace {

// Until the battle screens exist, these messages of the battle have no
// listener; the flow hears them so that they reach somebody.
void OnHandleBloodMessage(float) {}
void OnHandleTowerData(TowerData) {}
void OnHandleResult(bool) {}

void Listen(bool on) {
    const Delegate<float> blood(&OnHandleBloodMessage);
    const Delegate<TowerData> tower(&OnHandleTowerData);
    const Delegate<bool> result(&OnHandleResult);
    if (on) {
        MessageManager::AddListener<float>("OnHandleBloodMessage", blood);
        MessageManager::AddListener<TowerData>("OnHandleTowerData", tower);
        MessageManager::AddListener<bool>("SetFailObjState", result);
        MessageManager::AddListener<bool>("OnHandleRankState", result);
    } else {
        MessageManager::RemoveListener<float>("OnHandleBloodMessage", blood);
        MessageManager::RemoveListener<TowerData>("OnHandleTowerData", tower);
        MessageManager::RemoveListener<bool>("SetFailObjState", result);
        MessageManager::RemoveListener<bool>("OnHandleRankState", result);
    }
}

} // namespace

LevelFlow::LevelFlow(const Request& value) : request(value) {
    Listen(true);
    if (request.autoplay) {
        player = std::make_unique<AutoPlayer>(request.seed);
    }
}

LevelFlow::~LevelFlow() {
    Listen(false);
    if (restoreLevel && UserDataManager::Instance()->LevelID() != savedLevel) {
        UserDataManager::Instance()->SetLevelID(savedLevel);
    }
}

bool LevelFlow::Begin() {
    UserDataManager* user = UserDataManager::Instance();
    if (request.pvpOpponents == 0 && request.level > 0) {
        savedLevel = user->LevelID();
        restoreLevel = true;
        if (savedLevel != request.level) {
            user->SetLevelID(request.level);
        }
    }
    return PlaceAndStart();
}

bool LevelFlow::PlaceAndStart() {
    GameCtrl* game = GameCtrl::Instance();
    game->GameReady(request.pvpOpponents > 0 ? request.pvpOpponents : -1);
    ++battlesPlaced;
    if (ItemConfigManager::Instance()->Items().empty()) {
        Log::Error("no battle could be placed for the level" + std::to_string(game->LevelID()));
        return false;
    }
    game->GameState = GameState::GameStart;
    game->GameStart();
    return true;
}

void LevelFlow::BeforeStep(Input& input, float now) {
    if (player && GameCtrl::Instance()->GameState == GameState::GameRunning) {
        player->Feed(input, now);
    }
}

void LevelFlow::AfterStep() {
    const BattleOutcome& outcome = ItemConfigManager::Instance()->Outcome();
    if (outcome.decided && outcome.handOverTime >= 0.0f) {
        PlaceAndStart();
    }
}
