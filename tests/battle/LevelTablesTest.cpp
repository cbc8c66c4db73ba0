#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "battle/LevelConfigScriptObject.h"
#include "battle/PVPConfigScriptObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/platform/Paths.h"
#include "support/TestWorld.h"

namespace {

std::string Level(int id, const std::string& extra = "") {
    return "{\"LeveleID\":" + std::to_string(id) + ",\"SceneID\":" + std::to_string(id % 7) +
           ",\"ItemArr\":[{\"ItemPos\":[1,0,2],\"ItemAngle\":[0,90,0],\"ItemPrefabName\":\"Tower\",\"ItemBlood\":10,"
           "\"ItemColor\":0,\"ItemAttack\":0}],\"BlockArr\":[]" + extra + "}";
}

class LevelTablesTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/battle/content"); }
    TestWorld world;
};

TEST_F(LevelTablesTest, CampaignLevelsAreFoundByNumberAndALaterDuplicateWins) {
    auto* table = LevelConfigScriptObject::Instance();
    table->LoadFromText("{\"levelArr\":[" + Level(1) + "," + Level(2) + "," +
                            "{\"LeveleID\":1,\"SceneID\":5,\"ItemArr\":[],\"BlockArr\":[]}]}",
                        "test");
    ASSERT_NE(table->GetLevelByID(1), nullptr);
    EXPECT_EQ(table->GetLevelByID(1)->SceneID, 5);
    ASSERT_NE(table->GetLevelByID(2), nullptr);
    const LevelItem& item = table->GetLevelByID(2)->ItemArr.at(0);
    EXPECT_EQ(item.ItemPos, glm::vec3(1, 0, 2));
    EXPECT_EQ(item.ItemAngle, glm::vec3(0, 90, 0));
    EXPECT_EQ(item.ItemPrefabName, "Tower");
    EXPECT_EQ(item.ItemBlood, 10);
    EXPECT_EQ(table->GetLevelByID(3), nullptr);
}

TEST_F(LevelTablesTest, PvpLevelsAreGroupedByOpponentCountInTableOrder) {
    auto* table = PVPConfigScriptObject::Instance();
    table->LoadFromText("{\"pvpArr\":[" + Level(1001) + "," + Level(2001) + "," + Level(1002) + "," + Level(999) + "]}",
                        "test");
    const auto one = table->GetGroup(1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0]->LeveleID, 1001);
    EXPECT_EQ(one[1]->LeveleID, 1002);
    ASSERT_EQ(table->GetGroup(2).size(), 1u);
    ASSERT_EQ(table->GetGroup(0).size(), 1u); // below 1000: a group no battle asks for
    EXPECT_EQ(table->GetLevelByID(1002), one[1]);

    // Draws come from the group only, and a seeded draw repeats.
    Random::InitState(7);
    std::set<int> drawn;
    for (int i = 0; i < 40; ++i) {
        drawn.insert(table->GetLevelByKey(1)->LeveleID);
    }
    EXPECT_EQ(drawn, (std::set<int>{1001, 1002}));
    Random::InitState(11);
    const int first = table->GetLevelByKey(1)->LeveleID;
    Random::InitState(11);
    EXPECT_EQ(table->GetLevelByKey(1)->LeveleID, first);
}

TEST_F(LevelTablesTest, SeededMatchesPlayEveryBoardOfTheGroupOverAsManySeeds) {
    auto* table = PVPConfigScriptObject::Instance();
    std::string text = "{\"pvpArr\":[" + Level(3001);
    for (int serial = 1; serial <= 7; ++serial) {
        text += "," + Level(2000 + serial);
    }
    table->LoadFromText(text + "]}", "test");
    for (const std::uint64_t first : {1ull, 11ull, 12345ull}) {
        std::set<int> boards;
        for (std::uint64_t seed = first; seed < first + 7; ++seed) {
            boards.insert(table->BoardForSeed(2, seed));
        }
        EXPECT_EQ(boards, (std::set<int>{2001, 2002, 2003, 2004, 2005, 2006, 2007})) << "from seed " << first;
    }
    EXPECT_EQ(table->BoardForSeed(2, 1), 2001);
    EXPECT_EQ(table->BoardForSeed(3, 0), 3001);
    EXPECT_EQ(table->BoardForSeed(1, 5), 0);
}

TEST(LevelPlacement, ATowerOrObstacleOutsideTheViewAndTowersInsideEachOtherAreNamed) {
    const auto tower = [](glm::vec3 position) {
        LevelItem item;
        item.ItemPos = position;
        return item;
    };
    struct Case {
        std::vector<glm::vec3> towers;
        std::vector<glm::vec3> blocks;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {{{0, 0, -12}, {0, 0, 10}}, {{3, 0, 0}}, {}},
        {{{0, 0, -12}, {PlayableArea::MaxX, 0, PlayableArea::MaxZ}, {PlayableArea::MinX, 0, PlayableArea::MinZ}}, {}, {}},
        {{{0, 0, -12}, {500, 0, 500}},
         {},
         {"ItemArr[1].ItemPos (500, 0, 500) is outside the playable view (x -9.5 to 9.5, z -18 to 18.5)"}},
        {{{0, 0, -12}, {0, 0, 10}}, {{-9.6f, 0, 0}}, {"BlockArr[0].ItemPos (-9.6, 0, 0) is outside the playable view (x -9.5 to 9.5, z -18 to 18.5)"}},
        {{{0, 0, -12}, {0, 0, 10}, {0, 0, 10}}, {}, {"ItemArr[2].ItemPos (0, 0, 10) is 0.00 from ItemArr[1], closer than a tower's width (3)"}},
        // Height does not part two towers; the width itself does.
        {{{0, 0, 0}, {0, 5, 2.9f}, {0, 0, -3}}, {}, {"ItemArr[1].ItemPos (0, 5, 2.9) is 2.90 from ItemArr[0], closer than a tower's width (3)"}},
        {{{0, 0, 0}, {std::nanf(""), 0, 0}}, {}, {"ItemArr[1].ItemPos (nan, 0, 0) is outside the playable view (x -9.5 to 9.5, z -18 to 18.5)", "ItemArr[1].ItemPos (nan, 0, 0) is nan from ItemArr[0], closer than a tower's width (3)"}},
    };
    for (const Case& c : cases) {
        LevelConfig level;
        for (const glm::vec3& position : c.towers) {
            level.ItemArr.push_back(tower(position));
        }
        for (const glm::vec3& position : c.blocks) {
            LevelBlock block;
            block.ItemPos = position;
            level.BlockArr.push_back(block);
        }
        EXPECT_EQ(LevelPlacementFaults(level), c.faults);
    }
}

TEST_F(LevelTablesTest, AnUnknownPvpGroupIsReportedAndYieldsNothing) {
    auto* table = PVPConfigScriptObject::Instance();
    table->LoadFromText("{\"pvpArr\":[" + Level(2001) + "," + Level(3001) + "]}", "test");
    LogCapture capture;
    EXPECT_EQ(table->GetLevelByKey(1), nullptr);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"the key is not exist1"});
}

TEST_F(LevelTablesTest, AMalformedTableLogsOneLineAndIsEmpty) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"levelArr\":[", "not JSON"},
        {"{\"levels\":[]}", "levelArr is missing"},
        {"{\"levelArr\":{}}", "levelArr must be an array"},
        {"{\"levelArr\":[" + Level(1) + ",{\"SceneID\":1}]}", "levelArr[1].LeveleID is missing"},
        {"{\"levelArr\":[{\"LeveleID\":1,\"ItemArr\":[{\"ItemPos\":[1,2],\"ItemPrefabName\":\"Tower\"}]}]}",
         "levelArr[0].ItemArr[0].ItemPos must be an array of 3 numbers"},
        {"{\"levelArr\":[{\"LeveleID\":1,\"ItemArr\":[{\"ItemPrefabName\":\"Tower\",\"ItemBlood\":\"ten\"}]}]}",
         "ItemBlood must be an integer"},
        {"{\"levelArr\":[{\"LeveleID\":1,\"BlockArr\":[{\"ItemPos\":[0,0,0]}]}]}", "ItemPrefabName must be a resource name"},
    };
    for (const auto& [text, fault] : cases) {
        SCOPED_TRACE(text);
        auto* table = LevelConfigScriptObject::Instance();
        LogCapture capture;
        table->LoadFromText(text, "Configs/LevelConfig");
        ASSERT_EQ(capture.CountErrors(), 1);
        EXPECT_NE(capture.Errors()[0].find("the level table is malformed"), std::string::npos);
        EXPECT_NE(capture.Errors()[0].find(fault), std::string::npos) << capture.Errors()[0];
        EXPECT_TRUE(table->levelArr.empty());
        EXPECT_EQ(table->GetLevelByID(1), nullptr);
    }
}

TEST_F(LevelTablesTest, TheShippedFormatLoadsFromTheResourceAndAMissingAssetIsReported) {
    // The fixture content has tables of its own.
    EXPECT_NE(LevelConfigScriptObject::Instance()->GetLevelByID(1), nullptr);
    EXPECT_FALSE(PVPConfigScriptObject::Instance()->GetGroup(1).empty());

    LevelConfigScriptObject::Instance()->Release();
    Resources::ClearCache();
    Paths::SetContentPath(world.DataFolder());
    LogCapture capture;
    EXPECT_EQ(LevelConfigScriptObject::Instance()->GetLevelByID(1), nullptr);
    EXPECT_TRUE(capture.HasError("the level table is missing, no campaign level can be placed: Configs/LevelConfig"));
}

} // namespace

// Every level the game ships can be played: none of them is refused at placing.
TEST(ShippedLevels, EveryCampaignAndPvpLevelIsSound) {
    TestWorld world;
    auto* campaign = LevelConfigScriptObject::Instance();
    ASSERT_GE(campaign->LevelsByID().size(), 10u);
    for (const LevelConfig* level : campaign->LevelsByID()) {
        EXPECT_EQ(LevelFault(*level), "") << "level " << level->LeveleID;
    }
    auto* pvp = PVPConfigScriptObject::Instance();
    ASSERT_FALSE(pvp->pvpArr.empty());
    for (const LevelConfig& level : pvp->pvpArr) {
        EXPECT_EQ(LevelFault(level), "") << "pvp level " << level.LeveleID;
    }
}
