#include "app/LevelFlow.h"

#include "ads/sdk/AdSdk.h"
#include "ads/sdk/LocalAdNetwork.h"
#include "battle/AutoPlayer.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfigManager.h"
#include "battle/LevelConfigScriptObject.h"
#include "battle/PVPConfigScriptObject.h"
#include "core/PanelOpener.h"
#include "engine/Log.h"
#include "ui/UIPanelManager.h"

LevelFlow::LevelFlow(const Request& value) : request(value) {
    if (request.autoplay) {
        player = std::make_unique<AutoPlayer>(request.seed);
    }
}

LevelFlow::~LevelFlow() = default;

bool LevelFlow::Begin() {
    if (!HasBattle()) {
        return true;
    }
    // Straight into the battle: the loading screen never hands over to the home screen.
    UIPanelManager::Instance()->ClosePanel(PanelType::LoadingPanel);
    trialLevel = request.pvpOpponents == 0 && request.level > 0 ? request.level : 0;
    return Place();
}

bool LevelFlow::Place() {
    GameCtrl* game = GameCtrl::Instance();
    if (request.pvpOpponents > 0) {
        int board = request.pvpBoard;
        if (board == 0 && request.seeded) {
            board = PVPConfigScriptObject::Instance()->BoardForSeed(request.pvpOpponents, request.seed);
        }
        game->GameReadyPvpBoard(request.pvpOpponents, board);
    } else if (trialLevel > 0) {
        game->GameReadyTrial(trialLevel);
    } else {
        game->GameReady(-1);
    }
    if (ItemConfigManager::Instance()->Items().empty()) {
        Log::Error("no battle could be placed for the level" + std::to_string(game->LevelID()));
        startPending = false;
        return false;
    }
    // Started after the next frame, once the towers have woken, as the screens do.
    startPending = true;
    return true;
}

void LevelFlow::BeforeStep(Input& input, double now) {
    if (player && GameCtrl::Instance()->GameState == GameState::GameRunning) {
        player->Feed(input, now);
    }
    // The automatic player also sits through the house ads between battles and
    // closes each one as soon as it may.
    if (player) {
        if (const auto network = AdService::LocalNetwork()) {
            network->PressClose();
        }
    }
}

void LevelFlow::AfterStep() {
    if (!HasBattle()) {
        return;
    }
    GameCtrl* game = GameCtrl::Instance();
    if (startPending) {
        startPending = false;
        // The battle screen first, so that it hears the towers' first reports.
        PanelOpener::Open(PanelType::BattlePanel);
        game->GameState = GameState::GameStart;
        game->GameStart();
        return;
    }
    // A result screen leads back home from here.
    const UIPanelManager* panels = UIPanelManager::Instance();
    if (panels->IsOpen(PanelType::CelebratePanel) || panels->IsOpen(PanelType::PVPSettlementPanel)) {
        return;
    }
    const BattleOutcome& outcome = ItemConfigManager::Instance()->Outcome();
    if (outcome.decided && outcome.handOverTime >= 0.0f) {
        // A trial goes on to the next level after a victory, as the campaign would,
        // without touching the player's saved level.
        if (trialLevel > 0 && outcome.playerWon &&
            LevelConfigScriptObject::Instance()->GetLevelByID(trialLevel + 1) != nullptr) {
            ++trialLevel;
        }
        Place();
    }
}
