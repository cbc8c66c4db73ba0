// Plays battles back to back without a window, so that a script can kill the
// process at any moment and look at what the save then holds:
//
//   playloop --data-dir D --mode trial      trial battles of campaign levels and PVP matches
//   playloop --data-dir D --mode campaign   the player's own campaign levels, one after another
//
// Before each battle, and after each campaign battle has been handed over, it
// prints "saved N gold G" with the saved campaign level and gold, flushed at once.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "battle/AutoPlayer.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfigManager.h"
#include "core/PanelOpener.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/platform/Paths.h"
#include "game/BattleRunner.h"
#include "game/GameWorld.h"
#include "game/ScreenStandIn.h"

namespace {

constexpr float FrameTime = 1.0f / 60.0f;
constexpr double BattleLimit = 600.0;

// A player leaves the result screen before the next battle: left open, the
// automatic player's presses for that battle would land on its buttons (the
// wheel's Spin, the doubling ad) and pay what no battle won.
void LeaveResult() {
    PanelOpener::Close(PanelType::CelebratePanel);
    PanelOpener::Close(PanelType::PVPSettlementPanel);
}

void PrintSaved() {
    std::printf("saved %d gold %d\n", UserDataManager::Instance()->LevelID(), UserDataManager::Instance()->TotalGold());
    std::fflush(stdout);
}

// One battle of the player's own level, as the screens play it: placed, started
// a frame later, played by the automatic player and handed over to the result.
void PlayCampaignBattle(World& world, std::uint64_t seed) {
    const ScreenStandIn screens;
    GameCtrl* game = GameCtrl::Instance();
    ItemConfigManager* manager = ItemConfigManager::Instance();
    game->GameReady(-1);
    if (manager->Items().empty()) {
        return;
    }
    GameWorld::StepFrame(world, FrameTime);
    game->GameState = GameState::GameStart;
    game->GameStart();
    AutoPlayer player(seed);
    const double start = world.Time().time;
    const auto feed = [&](Input& input) {
        if (!manager->Outcome().decided) {
            player.Feed(input, world.Time().time);
        }
    };
    while (manager->Outcome().handOverTime < 0.0 && world.Time().time - start < BattleLimit) {
        GameWorld::StepFrame(world, FrameTime, feed);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    std::string mode = "trial";
    long long seed = 1;
    int battles = 0;
    CLI::App app{"Plays battles back to back for the kill loop."};
    app.add_option("--data-dir", dataDir, "Folder for the player's data")->required();
    app.add_option("--mode", mode, "trial or campaign")->check(CLI::IsMember({"trial", "campaign"}));
    app.add_option("--seed", seed, "Seed of the random generator");
    app.add_option("--battles", battles, "Stop after this many battles (0: never)");
    CLI11_PARSE(app, argc, argv);

    Log::SetConsoleEnabled(false);
    Paths::SetPersistentDataPath(std::filesystem::absolute(dataDir).string());
    Random::InitState(static_cast<std::uint64_t>(seed));
    GameWorld world;
    if (!BattleRunner::PrepareGame()) {
        std::fprintf(stderr, "the game could not be prepared\n");
        return 1;
    }

    std::uint64_t next = static_cast<std::uint64_t>(seed);
    for (int battle = 0; battles == 0 || battle < battles; ++battle) {
        LeaveResult();
        PrintSaved();
        next = next * 6364136223846793005ULL + 1442695040888963407ULL;
        if (mode == "campaign") {
            PlayCampaignBattle(world.Get(), next);
            continue;
        }
        BattleRequest request;
        request.autoplay = true;
        request.seed = next;
        const int pick = static_cast<int>((next >> 33) % 13);
        if (pick >= 10) {
            request.pvpOpponents = pick - 9;
        } else {
            request.level = pick + 1;
        }
        BattleRunner::Run(request);
    }
    PrintSaved();
    return 0;
}
