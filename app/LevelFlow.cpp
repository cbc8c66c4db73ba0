#include "app/LevelFlow.h"

#include "battle/AutoPlayer.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfigManager.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "ui/UIPanelManager.h"

LevelFlow::LevelFlow(const Request& value) : request(value) {
    if (request.autoplay) {
        player = std::make_unique<AutoPlayer>(request.seed);
    }
}

LevelFlow::~LevelFlow() {
    if (restoreLevel && UserDataManager::Instance()->LevelID() != savedLevel) {
        UserDataManager::Instance()->SetLevelID(savedLevel);
    }
}

bool LevelFlow::Begin() {
    if (!HasBattle()) {
        return true;
    }
    // Straight into the battle: the loading screen never hands over to the home screen.
    UIPanelManager::Instance()->ClosePanel(PanelType::LoadingPanel);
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
    if (!HasBattle()) {
        return;
    }
    const UIPanelManager* panels = UIPanelManager::Instance();
    if (panels->IsOpen(PanelType::CelebratePanel) || panels->IsOpen(PanelType::PVPSettlementPanel)) {
        return;
    }
    const BattleOutcome& outcome = ItemConfigManager::Instance()->Outcome();
    if (outcome.decided && outcome.handOverTime >= 0.0f) {
        PlaceAndStart();
    }
}
