// The automatic player plays the blue side through the pointer, as a person
// would, and the headless runner plays whole battles with it.

#include <gtest/gtest.h>

#include "battle/AutoPlayer.h"
#include "game/BattleRunner.h"
#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "core/PanelOpener.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "support/TestWorld.h"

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
