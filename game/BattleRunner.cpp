#include "game/BattleRunner.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "battle/AutoPlayer.h"
#include "battle/BattleTrace.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/PVPConfigScriptObject.h"
#include "core/PanelOpener.h"
#include "data/catalogue/ConfigData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"
#include "game/GameStartup.h"
#include "game/GameWorld.h"
#include "game/ScreenStandIn.h"
#include "ui/UIPanelManager.h"

namespace {

// The tables arrive through the per-frame poll; a few frames are plenty.
constexpr int TableWaitFrames = 600;
// After the decision the game waits, shows an interstitial and clears the board.
constexpr float HandOverWait = 10.0f;
// Seconds after the start from which the player's lowest share is watched.
constexpr float ShareSettleTime = 10.0f;

bool TablesArrived() {
    // Before the first frame the catalogue does not exist yet; asking for it
    // then would create it out of the start-up order.
    return GameStartup::HasRun() && ConfigData::Instance()->SceneArr() != nullptr;
}

} // namespace

bool BattleRunner::PrepareGame() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        Log::Error("a headless battle needs a world");
        return false;
    }
    if (GameObject::Find("Game") == nullptr) {
        const std::string scene = Paths::ContentPath() + "/Scenes/Game.scene";
        if (SceneLoader::LoadScene(scene).empty()) {
            Log::Error("a headless battle cannot start without the scene " + scene);
            return false;
        }
    }
    // The scene's first frame creates the managers and starts the table fetches.
    for (int frame = 0; frame < TableWaitFrames && !TablesArrived(); ++frame) {
        GameWorld::StepFrame(*world, 1.0f / 60.0f);
    }
    if (!GameStartup::HasRun()) {
        Log::Error("the scene has not started the game; no battle can be placed");
        return false;
    }
    if (!TablesArrived()) {
        Log::Error("the scene table did not arrive; no battle can be placed");
        return false;
    }
    return true;
}

BattleReport BattleRunner::Run(const BattleRequest& request) {
    BattleReport report;
    if (!PrepareGame()) {
        report.line = Describe(request, report);
        return report;
    }
    World& world = World::Current();
    if (request.seeded) {
        Random::InitState(request.seed);
    }

    // The level is played as a trial: the player's saved level is never written,
    // so a kill or a full disk during the battle cannot leave the trial's level behind.
    const ScreenStandIn screen;
    // A battle played straight away skips the loading screen's hand-over to the
    // home screen (an unseen one never opened it).
    if (UIPanelManager::Instance()->IsOpen(PanelType::LoadingPanel)) {
        PanelOpener::Close(PanelType::LoadingPanel);
    }
    GameCtrl* game = GameCtrl::Instance();
    ItemConfigManager* manager = ItemConfigManager::Instance();
    if (request.pvpOpponents > 0) {
        int board = request.pvpBoard;
        if (board == 0 && request.seeded) {
            board = PVPConfigScriptObject::Instance()->BoardForSeed(request.pvpOpponents, request.seed);
        }
        game->GameReadyPvpBoard(request.pvpOpponents, board);
    } else {
        game->GameReadyTrial(request.level);
    }
    report.placed = !manager->Items().empty();
    if (report.placed) {
        // As the screens do: the towers wake in the frame after placing, and the
        // battle starts once they have.
        GameWorld::StepFrame(world, request.frameTime);
        game->GameState = GameState::GameStart;
        game->GameStart();

        std::unique_ptr<AutoPlayer> player;
        if (request.autoplay) {
            player = std::make_unique<AutoPlayer>(request.seed);
        }
        std::unique_ptr<BattleTrace> trace;
        if (request.trace != nullptr) {
            trace = std::make_unique<BattleTrace>(*request.trace);
        }
        const double start = world.Time().time;
        const auto feed = [&player, &world](Input& input) {
            if (player) {
                player->Feed(input, world.Time().time);
            }
        };
        const auto framesLeft = [&] { return request.frameLimit <= 0 || report.frames < request.frameLimit; };
        while (!manager->Outcome().decided && world.Time().time - start < request.timeLimit && framesLeft()) {
            GameWorld::StepFrame(world, request.frameTime, feed);
            ++report.frames;
            if (request.onFrame) {
                request.onFrame(world.Time().time - start);
            }
            if (trace) {
                trace->Sample(world.Time().time - start);
            }
            // The opening share says little: every side starts apart.
            if (world.Time().time - start >= ShareSettleTime) {
                report.lowestShare = std::min(report.lowestShare, screen.LastShare());
            }
        }
        report.frameLimited = !manager->Outcome().decided && !framesLeft();

        const BattleOutcome& outcome = manager->Outcome();
        report.decided = outcome.decided;
        report.victory = outcome.decided && outcome.playerWon;
        report.time = static_cast<float>(outcome.decided ? outcome.decisionTime - start : world.Time().time - start);
        report.blueShare = screen.LastShare();
        for (const auto& ref : manager->Items()) {
            if (const ItemConfig* tower = ref.Get(); tower != nullptr && tower->ItemType() == ItemConfig::PlayerColor) {
                report.blueTroops += tower->BloodValue();
            }
        }

        // Let the game reach its result screen, so the board is cleared as after
        // a battle the player watched to the end.
        const double decided = world.Time().time;
        while (request.toResultScreen && report.decided && manager->Outcome().handOverTime < 0.0f &&
               world.Time().time - decided < HandOverWait) {
            GameWorld::StepFrame(world, request.frameTime);
        }
    }

    report.line = Describe(request, report);
    return report;
}

std::string BattleRunner::Describe(const BattleRequest& request, const BattleReport& report) {
    const std::string name = request.pvpOpponents > 0 ? "pvp " + std::to_string(request.pvpOpponents)
                                                       : "level " + std::to_string(request.level);
    if (!report.placed) {
        return name + ": not placed";
    }
    char time[32];
    std::snprintf(time, sizeof(time), "%.1f", report.time);
    std::string line = name + (report.victory ? ": victory in " : ": defeat in ") + time + " s";
    if (!report.decided) {
        line += report.frameLimited ? " (frame limit)" : " (time limit)";
    }
    return line;
}

int RunHeadlessBattle(const BattleRequest& request) {
    if (World::CurrentOrNull() == nullptr) {
        Log::Error("a headless battle needs a world");
        return 1;
    }
    // Nobody looks: the board and the screens are kept for the battle's rules only.
    const bool wasUnseen = Screen::unseen;
    Screen::unseen = true;
    const BattleReport report = BattleRunner::Run(request);
    Screen::unseen = wasUnseen;
    std::printf("%s\n", report.line.c_str());
    std::fflush(stdout);
    return report.placed ? 0 : 1;
}
