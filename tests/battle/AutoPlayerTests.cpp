// The automatic player plays the blue side through the pointer, as a person
// would, and the headless runner plays whole battles with it.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/PanelOpener.h"

#include "battle/AutoPlayer.h"
#include "game/BattleRunner.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/TowerData.h"
#include "core/MessageManager.h"
#include "core/PanelOpener.h"
#include "data/save/JsonDataTool.h"
#include "data/save/UserDataManager.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "battle/LevelConfigScriptObject.h"
#include "services/AtlasManager.h"
#include "ui/UIPanelManager.h"
#include "support/TestWorld.h"

#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

BattleRequest Campaign(int level, bool autoplay, std::uint64_t seed = 1) {
    BattleRequest request;
    request.level = level;
    request.autoplay = autoplay;
    request.seeded = true;
    request.seed = seed;
    return request;
}

} // namespace

TEST(AutoPlayer, FirstGestureLaysARoadToTheWeakestTowerInSight) {
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    // Straight into the battle, as the runner goes: the loading screen would take the presses.
    PanelOpener::Close(PanelType::LoadingPanel);
    UserDataManager::Instance()->SetLevelID(1);
    GameCtrl::Instance()->GameReady(-1);
    GameCtrl::Instance()->GameState = GameState::GameStart;
    GameCtrl::Instance()->GameStart();

    const auto& towers = ItemConfigManager::Instance()->Items();
    ASSERT_EQ(towers.size(), 3u);
    ItemConfig* blue = towers[0].Get();
    ItemConfig* weakest = towers[1].Get(); // grey with 5 troops; the other grey has 8
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(weakest, nullptr);

    AutoPlayer player(1);
    for (int frame = 0; frame < 200 && player.GesturesStarted() == 0; ++frame) {
        world->GetInput().BeginFrame();
        player.Feed(world->GetInput(), world->Time().time);
        world->Step(0.02f);
    }
    ASSERT_EQ(player.GesturesStarted(), 1);
    EXPECT_TRUE(ItemConfig::IsDragging);
    for (int frame = 0; frame < 5; ++frame) {
        world->GetInput().BeginFrame();
        player.Feed(world->GetInput(), world->Time().time);
        world->Step(0.02f);
    }
    EXPECT_FALSE(ItemConfig::IsDragging);
    EXPECT_EQ(blue->RoadNum(), 1);
    EXPECT_NE(blue->GetRoadIndex(weakest->InstanceID()), -1);
}

TEST(AutoPlayer, WinsTheFirstLevelAndLeavesTheSavedLevelAlone) {
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    UserDataManager::Instance()->SetLevelID(7);

    const BattleReport report = BattleRunner::Run(Campaign(1, true));
    EXPECT_TRUE(report.placed);
    EXPECT_TRUE(report.decided);
    EXPECT_TRUE(report.victory);
    EXPECT_GT(report.time, 0.0f);
    EXPECT_LT(report.time, 600.0f);
    EXPECT_EQ(report.line.rfind("level 1: victory in ", 0), 0u) << report.line;
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), 7);
}

// A headless battle reaches its result screen without decoding a picture: the
// sheets of the screens it opened are read for their sizes only.
TEST(BattleRunner, AHeadlessBattleDecodesNoPicture) {
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    const BattleReport report = BattleRunner::Run(Campaign(1, true));
    ASSERT_TRUE(report.decided) << report.line;
    ASSERT_TRUE(UIPanelManager::Instance()->IsOpen(PanelType::CelebratePanel));
    for (const char* sprite : {"Sunburst", "Panel_Bg", "White"}) {
        SCOPED_TRACE(sprite);
        const auto found = AtlasManager::Instance()->LoadSprite("Game", sprite);
        ASSERT_NE(found, nullptr);
        ASSERT_NE(found->texture, nullptr);
        EXPECT_TRUE(found->texture->Undecoded());
    }
}

// Nothing a headless battle does needs the window, sound, network, archive or
// font libraries, so it never loads them (nor the hundred libraries they bring).
TEST(BattleRunner, AHeadlessBattleLoadsNoWindowSoundNetworkArchiveOrFontLibrary) {
    const std::pair<const char*, SharedLibrary*> libraries[] = {
        {"SDL2", &SharedLibrary::Sdl()},         {"SDL2_mixer", &SharedLibrary::SdlMixer()},
        {"libcurl", &SharedLibrary::Curl()},     {"libzip", &SharedLibrary::Zip()},
        {"FreeType", &SharedLibrary::FreeType()}, {"HarfBuzz", &SharedLibrary::HarfBuzz()},
    };
    for (const auto& [name, library] : libraries) {
        if (library->IsOpen()) {
            GTEST_SKIP() << "an earlier test of this process opened " << name;
        }
    }
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    const BattleReport report = BattleRunner::Run(Campaign(1, true));
    ASSERT_TRUE(report.decided) << report.line;
    for (const auto& [name, library] : libraries) {
        EXPECT_FALSE(library->IsOpen()) << name;
    }
}

// A trial is played without the saved level ever changing: a kill at any moment
// (the record read back from disk mid-battle) finds the player's own level, and
// a disk that refuses every write changes nothing either.
TEST(AutoPlayer, ATrialBattleNeverWritesTheSavedLevel) {
    for (const bool writesFail : {false, true}) {
        SCOPED_TRACE(writesFail ? "every write fails" : "writes work");
        TestWorld world;
        ASSERT_TRUE(BattleRunner::PrepareGame());
        UserDataManager::Instance()->SetLevelID(7);
        const std::string file = JsonDataTool::FullPath(UserDataManager::FileName);
        std::string before;
        std::string error;
        ASSERT_TRUE(JsonDataTool::ReadWholeFile(file, before, error)) << error;
        if (writesFail) {
            std::filesystem::create_directories(file + ".tmp");
        }

        int checks = 0;
        BattleRequest request = Campaign(1, true);
        request.onFrame = [&](double) {
            if (++checks % 30 != 0) {
                return;
            }
            std::string now;
            ASSERT_TRUE(JsonDataTool::ReadWholeFile(file, now, error)) << error;
            EXPECT_EQ(now, before);
            nlohmann::ordered_json json;
            ASSERT_TRUE(JsonDataTool::DecodeText(KeyValueStore::GetString(UserDataManager::FileName), json, error));
            EXPECT_EQ(json["levelID"], 7);
        };
        const BattleReport report = BattleRunner::Run(request);
        EXPECT_TRUE(report.victory) << report.line;
        EXPECT_GT(checks, 30);
        EXPECT_EQ(UserDataManager::Instance()->LevelID(), 7);
        // What a new run would load.
        UserDataManager::Instance()->Release();
        EXPECT_EQ(UserDataManager::Instance()->LevelID(), 7);
    }
}

TEST(AutoPlayer, DoingNothingLosesToTheOpponents) {
    TestWorld world;
    const BattleReport report = BattleRunner::Run(Campaign(4, false));
    EXPECT_TRUE(report.placed);
    EXPECT_TRUE(report.decided) << report.line;
    EXPECT_FALSE(report.victory) << report.line;
    EXPECT_EQ(report.line.rfind("level 4: defeat in ", 0), 0u) << report.line;
}

TEST(AutoPlayer, TheSameSeedPlaysTheSameBattle) {
    BattleReport first;
    BattleReport second;
    {
        TestWorld world;
        first = BattleRunner::Run(Campaign(3, true, 5));
    }
    {
        TestWorld world;
        second = BattleRunner::Run(Campaign(3, true, 5));
    }
    EXPECT_TRUE(first.decided);
    EXPECT_EQ(first.victory, second.victory);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_FLOAT_EQ(first.time, second.time);
}

// The runner places the battle, lets the towers wake for a frame and only then
// starts it, as the screens do: the opponents' road clocks start with the battle,
// so the first opponent road comes after the interval times the tower's level,
// and each tower's first data tells its real level.
TEST(BattleRunner, TheOpponentsFirstRoadComesAfterTheirIntervalAndTowersReportTheirLevel) {
    struct Case {
        int level;
        int pvp;
        double firstRoad; // game seconds from the start; 0: the interval times the lowest opponent level
    };
    // Level 5 has a level-1 opponent with a tower in sight; level 4's only opponent is at level 2.
    const Case cases[] = {{5, 0, 8.0}, {4, 0, 16.0}, {0, 1, 0.0}, {0, 3, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " pvp " + std::to_string(c.pvp));
        TestWorld world;
        ASSERT_TRUE(BattleRunner::PrepareGame());
        std::map<int, int> firstLevel; // tower instance -> level of its first data
        const Delegate<TowerData> listener = Delegate<TowerData>::FromCallable(
            [&](TowerData data) { firstLevel.emplace(data.instanceID, data.level); });
        MessageManager::AddListener<TowerData>("OnHandleTowerData", listener);

        BattleRequest request = Campaign(c.level, false);
        request.pvpOpponents = c.pvp;
        request.timeLimit = 30.0f;
        double firstRoad = -1.0;
        int lowestOpponentLevel = 99;
        std::map<int, int> levelAtStart;
        request.onFrame = [&](double sinceStart) {
            for (const auto& ref : ItemConfigManager::Instance()->Items()) {
                const ItemConfig* tower = ref.Get();
                if (tower == nullptr) {
                    continue;
                }
                const int color = tower->ItemType();
                const bool opponent = color != ItemConfig::PlayerColor && color != ItemConfig::GreyColor &&
                                      tower->AttackType() != ItemConfig::ArrowTower;
                if (levelAtStart.emplace(tower->InstanceID(), tower->RoadLimit()).second && opponent) {
                    lowestOpponentLevel = std::min(lowestOpponentLevel, tower->RoadLimit());
                }
                if (firstRoad < 0.0 && opponent && tower->RoadNum() > 0) {
                    firstRoad = sinceStart;
                }
            }
        };
        const BattleReport report = BattleRunner::Run(request);
        MessageManager::RemoveListener<TowerData>("OnHandleTowerData", listener);
        ASSERT_TRUE(report.placed);
        const double interval = c.pvp > 0 ? 2.0 : 8.0;
        const double expected = c.firstRoad > 0.0 ? c.firstRoad : interval * lowestOpponentLevel;
        EXPECT_NEAR(expected, interval * lowestOpponentLevel, 1e-9);
        EXPECT_NEAR(firstRoad, expected, 1.5 / 60.0);
        ASSERT_FALSE(levelAtStart.empty());
        for (const auto& [tower, level] : levelAtStart) {
            ASSERT_EQ(firstLevel.count(tower), 1u);
            EXPECT_EQ(firstLevel[tower], level) << "tower " << tower;
        }
    }
}

// Left out, the hand-over to the result screen changes nothing of the battle: the
// same report, and the board stays as the decision left it.
TEST(BattleRunner, ABattleStopsAtItsDecisionWhenNobodyWaitsForTheResultScreen) {
    BattleReport reports[2];
    for (const bool toResultScreen : {true, false}) {
        SCOPED_TRACE(toResultScreen ? "to the result screen" : "stopping at the decision");
        TestWorld world;
        ASSERT_TRUE(BattleRunner::PrepareGame());
        BattleRequest request = Campaign(1, true);
        request.toResultScreen = toResultScreen;
        reports[toResultScreen ? 0 : 1] = BattleRunner::Run(request);
        ASSERT_TRUE(reports[toResultScreen ? 0 : 1].decided);
        EXPECT_EQ(UIPanelManager::Instance()->IsOpen(PanelType::CelebratePanel), toResultScreen);
        EXPECT_EQ(ItemConfigManager::Instance()->Items().empty(), toResultScreen);
    }
    EXPECT_EQ(reports[0].line, reports[1].line);
    EXPECT_EQ(reports[0].frames, reports[1].frames);
    EXPECT_EQ(reports[0].blueTroops, reports[1].blueTroops);
}

// Unseen, a battle played straight away never builds the loading screen it would
// close at once; seen, the screen is built and closed.
TEST(BattleRunner, AnUnseenBattleNeverBuildsTheLoadingScreen) {
    for (const bool unseen : {false, true}) {
        SCOPED_TRACE(unseen ? "unseen" : "seen");
        Screen::unseen = unseen;
        {
            TestWorld world;
            LogCapture capture;
            const BattleReport report = BattleRunner::Run(Campaign(1, true));
            EXPECT_TRUE(report.decided) << report.line;
            EXPECT_EQ(UIPanelManager::Instance()->GetPanel(PanelType::LoadingPanel) == nullptr, unseen);
            EXPECT_FALSE(UIPanelManager::Instance()->IsOpen(PanelType::LoadingPanel));
            const std::vector<std::string> infos = capture.Infos();
            EXPECT_EQ(std::count(infos.begin(), infos.end(), "the Panel type is not in dicLoadingPanel"), 0);
        }
        Screen::unseen = false;
    }
}

TEST(BattleRunner, AMissingLevelIsReportedAsNotPlaced) {
    TestWorld world;
    LogCapture capture;
    const BattleReport report = BattleRunner::Run(Campaign(999, true));
    EXPECT_FALSE(report.placed);
    EXPECT_EQ(report.line, "level 999: not placed");
    EXPECT_TRUE(capture.HasError("the levelconfig is null, the level999"));
}

TEST(BattleRunner, DescribesOutcomesAsOneLine) {
    struct Case {
        int level;
        int pvp;
        bool decided;
        bool victory;
        float time;
        const char* line;
    };
    const Case cases[] = {
        {1, 0, true, true, 84.2f, "level 1: victory in 84.2 s"},
        {1, 3, true, false, 131.0f, "pvp 3: defeat in 131.0 s"},
        {5, 0, false, false, 600.0f, "level 5: defeat in 600.0 s (time limit)"},
    };
    for (const Case& entry : cases) {
        BattleRequest request;
        request.level = entry.level;
        request.pvpOpponents = entry.pvp;
        BattleReport report;
        report.placed = true;
        report.decided = entry.decided;
        report.victory = entry.victory;
        report.time = entry.time;
        EXPECT_EQ(BattleRunner::Describe(request, report), entry.line);
    }
}

TEST(BattleRunner, AFrameLimitStopsTheBattleAfterThatManyFrames) {
    for (const int frames : {1, 90}) {
        SCOPED_TRACE(frames);
        TestWorld world;
        BattleRequest request = Campaign(1, true);
        request.frameLimit = frames;
        const BattleReport report = BattleRunner::Run(request);
        EXPECT_TRUE(report.placed);
        EXPECT_FALSE(report.decided);
        EXPECT_TRUE(report.frameLimited);
        EXPECT_EQ(report.frames, frames);
        EXPECT_NEAR(report.time, static_cast<float>(frames) * request.frameTime, 1e-3f);
        EXPECT_NE(report.line.find("(frame limit)"), std::string::npos) << report.line;
    }
}

namespace {

// A campaign table of one small board on the game's own prefabs, as level 1.
void PlaceSmallBoard(const std::vector<std::tuple<float, float, int, int, int>>& towers) {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [x, z, blood, color, kind] : towers) {
        items.push_back({{"ItemPos", {x, 0, z}},
                         {"ItemAngle", {0, 0, 0}},
                         {"ItemPrefabName", kind == ItemConfig::TankTower ? "TankTower_001" : "SoldierTower_001"},
                         {"ItemBlood", blood},
                         {"ItemColor", color},
                         {"ItemAttack", kind}});
    }
    const nlohmann::json table = {
        {"levelArr", {{{"LeveleID", 1}, {"SceneID", 1}, {"ItemArr", items}, {"BlockArr", nlohmann::json::array()}}}}};
    LevelConfigScriptObject::Instance()->LoadFromText(table.dump(), "test");
}

} // namespace

TEST(AutoPlayer, WinsASmallBoardThatDoingNothingLoses) {
    // Two blue towers against two green ones, a grey one between them.
    const std::vector<std::tuple<float, float, int, int, int>> board = {
        {-4, -12, 22, 0, 0}, {4, -12, 10, 0, 1}, {-5, 10, 12, 1, 0}, {5, 10, 8, 1, 1}, {0, 0, 6, 2, 0}};
    struct Case {
        bool autoplay;
        bool victory;
    };
    for (const Case entry : {Case{true, true}, Case{false, false}}) {
        TestWorld world;
        // The board alone, with no screens opening over it.
        PanelOpener::Install(nullptr);
        ASSERT_TRUE(BattleRunner::PrepareGame());
        PlaceSmallBoard(board);
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            const BattleReport report = BattleRunner::Run(Campaign(1, entry.autoplay, seed));
            EXPECT_TRUE(report.decided) << report.line;
            EXPECT_EQ(report.victory, entry.victory) << report.line;
            // Well within the time limit either way.
            EXPECT_LT(report.time, 300.0f) << report.line;
        }
    }
}

TEST(AutoPlayer, CutsARoadThatOnlyFeedsAFullTower) {
    // Two blue towers, the second full; a grey tower to take. The first one's
    // road into the full tower carries nothing anywhere, so it is cut.
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    // The board is placed here by hand: the loading screen must not place it again.
    PanelOpener::Close(PanelType::LoadingPanel);
    PlaceSmallBoard({{-5, -12, 20, 0, 0}, {5, -12, 64, 0, 0}, {0, 8, 30, 2, 0}});
    UserDataManager::Instance()->SetLevelID(1);
    GameCtrl::Instance()->GameReady(-1);
    world.Step();
    GameCtrl::Instance()->GameState = GameState::GameStart;
    GameCtrl::Instance()->GameStart();
    ItemConfig* feeder = ItemConfigManager::Instance()->GetItem(0);
    ItemConfig* full = ItemConfigManager::Instance()->GetItem(1);
    ASSERT_NE(feeder->LayRoadTo(full), nullptr);
    ASSERT_EQ(feeder->GetRoadIndex(full->InstanceID()), 0);

    AutoPlayer player(3);
    for (int frame = 0; frame < 200 && player.RoadsCut() == 0; ++frame) {
        GameWorld::StepFrame(*world, 0.02f, [&](Input& input) { player.Feed(input, world->Time().time); });
    }
    for (int frame = 0; frame < 5; ++frame) {
        GameWorld::StepFrame(*world, 0.02f, [&](Input& input) { player.Feed(input, world->Time().time); });
    }
    EXPECT_EQ(player.RoadsCut(), 1);
    EXPECT_EQ(feeder->GetRoadIndex(full->InstanceID()), -1);
}

TEST(AutoPlayer, NoticesABoardWhoseTroopsStoppedChangingAndTurnsOnATower) {
    // A full blue tower and a full green one, each road met head on by the
    // other's: nothing changes any more. A blue tower that only feeds the full
    // one is turned on the green tower, which then falls.
    TestWorld world;
    ASSERT_TRUE(BattleRunner::PrepareGame());
    PanelOpener::Close(PanelType::LoadingPanel);
    PlaceSmallBoard({{0, -12, 64, 0, 0}, {0, 10, 64, 1, 0}, {-6, -6, 30, 0, 0}});
    UserDataManager::Instance()->SetLevelID(1);
    GameCtrl::Instance()->GameReady(-1);
    world.Step();
    GameCtrl::Instance()->GameState = GameState::GameStart;
    GameCtrl::Instance()->GameStart();
    ItemConfig* blue = ItemConfigManager::Instance()->GetItem(0);
    ItemConfig* green = ItemConfigManager::Instance()->GetItem(1);
    ItemConfig* feeder = ItemConfigManager::Instance()->GetItem(2);

    AutoPlayer player(5);
    const auto step = [&] {
        GameWorld::StepFrame(*world, 0.02f, [&](Input& input) { player.Feed(input, world->Time().time); });
    };
    // The stalemate and the feeding road are laid by hand.
    ASSERT_NE(green->LayRoadTo(blue), nullptr);
    ASSERT_NE(blue->LayRoadTo(green), nullptr);
    ASSERT_NE(feeder->LayRoadTo(blue), nullptr);
    const double start = world->Time().time;
    const int before = green->BloodValue();
    while (world->Time().time - start < 150.0 && green->ItemType() == 1) {
        step();
    }
    EXPECT_GE(player.StallsBroken(), 1) << "at " << world->Time().time - start;
    EXPECT_LE(player.StallsBroken(), 3);
    EXPECT_TRUE(green->ItemType() != 1 || green->BloodValue() < before) << "green kept " << green->BloodValue();
}
