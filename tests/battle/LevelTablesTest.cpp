/*
 * Checks how the campaign and PVP tables turn JSON text into levels, how a level is found by
 * number, group or seed, and which log line a fault gives. Opening a table notes the entries'
 * numbers; an entry is read in full when it is needed, so what a LogCapture holds depends on the
 * order of the lookups. The tables are shared instances, and LoadFromText replaces what they held
 * before. The placement test works on levels built in code, and the last test reads the shipped
 * content, so it does without the fixture that redirects the content path.
 */
#include <cmath>
#include <fstream>
#include <iterator>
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

// An entry is built as text and not as a JSON value, so that tests can cut it short or join it
// with broken parts. SceneID is the number modulo 7: level 2 has scene 2. extra goes in straight
// after BlockArr and so has to begin with a comma.
std::string Level(int id, const std::string& extra = "") {
    return "{\"LeveleID\":" + std::to_string(id) + ",\"SceneID\":" + std::to_string(id % 7) +
           ",\"ItemArr\":[{\"ItemPos\":[1,0,2],\"ItemAngle\":[0,90,0],\"ItemPrefabName\":\"Tower\",\"ItemBlood\":10,"
           "\"ItemColor\":0,\"ItemAttack\":0}],\"BlockArr\":[]" + extra + "}";
}

class LevelTablesTest : public ::testing::Test {
protected:
    // The world member is built before SetUp runs, so this path is set last and stands for the
    // test.
    void SetUp() override { Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/battle/content"); }
    TestWorld world;
};

TEST_F(LevelTablesTest, CampaignLevelsAreFoundByNumberAndALaterDuplicateWins) {
    auto* table = LevelConfigScriptObject::Instance();
    table->LoadFromText("{\"levelArr\":[" + Level(1) + "," + Level(2) + "," +
                            "{\"LeveleID\":1,\"SceneID\":5,\"ItemArr\":[],\"BlockArr\":[]}]}",
                        "test");
    ASSERT_NE(table->GetLevelByID(1), nullptr);
    // Level(1) alone would give scene 1, so 5 shows that the later entry replaced it.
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
    // The group is the number divided by 1000: 1001 and 1002 fall in group 1, 2001 in group 2 and
    // 999 in group 0.
    const auto one = table->GetGroup(1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0]->LeveleID, 1001);
    EXPECT_EQ(one[1]->LeveleID, 1002);
    ASSERT_EQ(table->GetGroup(2).size(), 1u);
    ASSERT_EQ(table->GetGroup(0).size(), 1u); // below 1000: a group no battle asks for
    // The same pointer from both lookups: a board is held once, whichever way it is found.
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
        // Seven seeds in a row can fill a set of seven in one way: each gives a different board.
        // The three starting seeds show that this does not hang on where the row begins.
        std::set<int> boards;
        for (std::uint64_t seed = first; seed < first + 7; ++seed) {
            boards.insert(table->BoardForSeed(2, seed));
        }
        EXPECT_EQ(boards, (std::set<int>{2001, 2002, 2003, 2004, 2005, 2006, 2007})) << "from seed " << first;
    }
    EXPECT_EQ(table->BoardForSeed(2, 1), 2001);
    EXPECT_EQ(table->BoardForSeed(3, 0), 3001);
    // Group 1 is empty here; 0 is the answer for no board.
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
    // The second case stands towers exactly on the corners, which still count as inside. In the
    // height case two towers are 2.90 apart in x and z although 5 apart in height, while the one
    // at z -3 is exactly 3 from the first and passes. A nan is told twice: comparisons with nan
    // are false, and both checks take that for a fault.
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
        // The lists are compared whole, so the order of the faults counts too: place first, then
        // distance.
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
    // These faults are in the table's outer shape, so nothing is kept, not even the sound Level(1)
    // that several rows begin with. A fault inside one entry is treated differently: that entry is
    // left out and the rest stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"levelArr\":[", "not JSON"},
        {"{\"levelArr\":[" + Level(1) + "," + Level(2).substr(0, 40), "not JSON"},
        {"{\"levelArr\":[" + Level(1) + "]} and more", "not JSON"},
        {"{\"levelArr\":[" + Level(1) + ",]}", "not JSON"},
        {"{\"levelArr\":[" + Level(1) + "}}", "not JSON"},
        {"{\"levels\":[]}", "levelArr is missing"},
        {"[" + Level(1) + "]", "levelArr is missing"},
        {"{\"levelArr\":{}}", "levelArr must be an array"},
        {"{\"levelArr\":null}", "levelArr must be an array"},
    };
    for (const auto& [text, fault] : cases) {
        SCOPED_TRACE(text);
        auto* table = LevelConfigScriptObject::Instance();
        LogCapture capture;
        table->LoadFromText(text, "Configs/LevelConfig");
        ASSERT_EQ(capture.CountErrors(), 1);
        // The message is checked in two parts, because more detail may stand between the source
        // name and the fault.
        EXPECT_NE(capture.Errors()[0].find("the level table is malformed, it is left empty: Configs/LevelConfig: "),
                  std::string::npos);
        EXPECT_NE(capture.Errors()[0].find(fault), std::string::npos) << capture.Errors()[0];
        EXPECT_TRUE(table->Levels().empty());
        EXPECT_EQ(table->GetLevelByID(1), nullptr);
    }
}

std::string FixtureText(const std::string& name) {
    // Binary mode keeps the bytes as they are in the file. A missing file gives an empty string,
    // which the caller has to check.
    std::ifstream file(std::string(GAME_TEST_FIXTURES) + "/tables/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The fixture: levels 1 and 5 are sound; level 2 has a two-number position, the
// third entry has no number, level 4 does not spell JSON.
TEST_F(LevelTablesTest, ADamagedEntryIsToldOnceWhenItIsNeededAndTheOtherLevelsStayPlayable) {
    auto* table = LevelConfigScriptObject::Instance();
    const std::string text = FixtureText("DamagedLevelConfig.json");
    ASSERT_FALSE(text.empty());
    LogCapture capture;
    table->LoadFromText(text, "Configs/LevelConfig");
    // The entry without a number is told while the table opens: no level could find it later.
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"the level table's entry levelArr[2] is damaged and left out: "
                                                         "Configs/LevelConfig: levelArr[2].LeveleID is missing"});

    // Playing level 1 reads level 1 only: nothing else is told.
    const LevelConfig* first = table->GetLevelByID(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ItemArr.size(), 2u);
    EXPECT_EQ(first->ItemArr[1].ItemPos, glm::vec3(0, 0, 10));
    EXPECT_EQ(LevelFault(*first), "");
    EXPECT_EQ(capture.CountErrors(), 1);

    // Level 2 is asked for twice and told once. The lines then follow the order of asking and not
    // of the table: entry 2 at opening, entry 1 for level 2, entry 3 for level 4.
    EXPECT_EQ(table->GetLevelByID(2), nullptr);
    EXPECT_EQ(table->GetLevelByID(2), nullptr);
    EXPECT_EQ(table->GetLevelByID(4), nullptr);
    ASSERT_NE(table->GetLevelByID(5), nullptr);
    EXPECT_EQ(capture.Errors(),
              (std::vector<std::string>{
                  "the level table's entry levelArr[2] is damaged and left out: Configs/LevelConfig: "
                  "levelArr[2].LeveleID is missing",
                  "the level table's entry levelArr[1] (LeveleID 2) is damaged and left out: Configs/LevelConfig: "
                  "levelArr[1].ItemArr[0].ItemPos must be an array of 3 numbers",
                  "the level table's entry levelArr[3] (LeveleID 4) is damaged and left out: Configs/LevelConfig: "
                  "levelArr[3] is not JSON"}));

    std::vector<int> numbers;
    for (const LevelConfig* level : table->LevelsByID()) {
        numbers.push_back(level->LeveleID);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 5}));
    EXPECT_EQ(table->Levels().size(), 2u);
    // Listing all levels passes the damaged entries again and adds no line, as each was told
    // before.
    EXPECT_EQ(capture.CountErrors(), 3);
}

TEST_F(LevelTablesTest, AnEntryDamagedInAnyFieldIsToldByThatField) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"LeveleID\":2,\"ItemArr\":[{\"ItemPrefabName\":\"Tower\",\"ItemBlood\":\"ten\"}]}",
         "(LeveleID 2) is damaged and left out: t: levelArr[1].ItemArr[0].ItemBlood must be an integer"},
        {"{\"LeveleID\":2,\"BlockArr\":[{\"ItemPos\":[0,0,0]}]}",
         "(LeveleID 2) is damaged and left out: t: levelArr[1].BlockArr[0].ItemPrefabName must be a resource name"},
        {"{\"LeveleID\":2,\"SceneID\":nul}", "(LeveleID 2) is damaged and left out: t: levelArr[1] is not JSON"},
        // Read in full while the table opens: the number is not a plain integer.
        {"{\"LeveleID\":\"two\"}", "levelArr[1] is damaged and left out: t: levelArr[1].LeveleID must be an integer"},
        {"{\"LeveleID\":2.5}", "levelArr[1] is damaged and left out: t: levelArr[1].LeveleID must be an integer"},
        {"7", "levelArr[1] is damaged and left out: t: levelArr[1].entry must be an object"},
    };
    for (const auto& [entry, line] : cases) {
        SCOPED_TRACE(entry);
        auto* table = LevelConfigScriptObject::Instance();
        LogCapture capture;
        // The entry under test sits between two sound ones, which makes it levelArr[1] in the
        // messages and shows that reading goes on after it.
        table->LoadFromText("{\"levelArr\":[" + Level(1) + "," + entry + "," + Level(3) + "]}", "t");
        EXPECT_NE(table->GetLevelByID(1), nullptr);
        // For an entry with a readable number this lookup is what brings out the report; for the
        // others it came at loading. Both ways the count is one.
        EXPECT_EQ(table->GetLevelByID(2), nullptr);
        EXPECT_NE(table->GetLevelByID(3), nullptr);
        ASSERT_EQ(capture.CountErrors(), 1);
        EXPECT_NE(capture.Errors()[0].find(line), std::string::npos) << capture.Errors()[0];
        EXPECT_EQ(table->Levels().size(), 2u);
    }
}

TEST_F(LevelTablesTest, ANumberWrittenUnusuallyIsStillFound) {
    // Each entry is level 2, in a form the quick look at the entry leaves to the full reader.
    const std::vector<std::string> cases = {
        "{\"Leve\\u006ceID\":2,\"SceneID\":4}",
        "{\"LeveleID\":9,\"SceneID\":4,\"LeveleID\":2}",
        "{\"SceneID\":4,\"ItemArr\":[],\"LeveleID\":2}",
        "  {\n\t\"SceneID\" : 4 ,\r\n \"LeveleID\" :\n 2 }  ",
        "{\"SceneID\":4,\"Note\":\"LeveleID\\\"]}\",\"LeveleID\":2}",
    };
    for (const std::string& entry : cases) {
        SCOPED_TRACE(entry);
        auto* table = LevelConfigScriptObject::Instance();
        LogCapture capture;
        // A byte order mark and another member, with brackets in its array and in a key, stand
        // before levelArr, so a plain search for the first bracket would go astray.
        table->LoadFromText("\xEF\xBB\xBF{\"other\":[{\"]\":1}],\"levelArr\":[" + Level(1) + "," + entry + "]}", "t");
        const LevelConfig* level = table->GetLevelByID(2);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->SceneID, 4);
        EXPECT_NE(table->GetLevelByID(1), nullptr);
        // One entry gives its number twice, 9 and then 2; the last one counts.
        EXPECT_EQ(table->GetLevelByID(9), nullptr);
        EXPECT_EQ(capture.CountErrors(), 0);
    }
}

TEST_F(LevelTablesTest, ADamagedPvpBoardGivesWayToTheNextBoardOfItsGroup) {
    auto* table = PVPConfigScriptObject::Instance();
    LogCapture capture;
    table->LoadFromText("{\"pvpArr\":[" + Level(2001) + ",{\"LeveleID\":2002,\"ItemArr\":7}," + Level(2003) + "]}",
                        "t");
    EXPECT_EQ(capture.CountErrors(), 0);
    // Seeds still walk the group as written; the damaged board's turn goes to the next.
    EXPECT_EQ(table->BoardForSeed(2, 1), 2001);
    // Seed 2 falls on the damaged 2002 and is passed on to 2003, which keeps its own turn for seed
    // 3 as well. Taking the damaged board out of the group first could shift the later seeds.
    EXPECT_EQ(table->BoardForSeed(2, 2), 2003);
    EXPECT_EQ(table->BoardForSeed(2, 3), 2003);
    EXPECT_EQ(table->GetLevelByID(2002), nullptr);
    EXPECT_EQ(table->GetGroup(2).size(), 2u);
    for (int draw = 0; draw < 20; ++draw) {
        const LevelConfig* drawn = table->GetLevelByKey(2);
        ASSERT_NE(drawn, nullptr);
        EXPECT_NE(drawn->LeveleID, 2002);
    }
    // Seeds, a lookup and the group listing all come upon the same damaged entry, and it is told
    // once.
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"the pvp table's entry pvpArr[1] (LeveleID 2002) is damaged "
                                                         "and left out: t: pvpArr[1].ItemArr must be an array"});
}

TEST_F(LevelTablesTest, TheShippedFormatLoadsFromTheResourceAndAMissingAssetIsReported) {
    // The fixture content has tables of its own.
    EXPECT_NE(LevelConfigScriptObject::Instance()->GetLevelByID(1), nullptr);
    EXPECT_FALSE(PVPConfigScriptObject::Instance()->GetGroup(1).empty());

    // All three steps are needed: Release drops the loaded table, ClearCache the resource it came
    // from, and the path then leads to a folder without the asset. With either copy left, level 1
    // might still be found.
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
    // Without a floor on the count, an empty table would pass the loop below unseen.
    ASSERT_GE(campaign->LevelsByID().size(), 10u);
    for (const LevelConfig* level : campaign->LevelsByID()) {
        EXPECT_EQ(LevelFault(*level), "") << "level " << level->LeveleID;
    }
    auto* pvp = PVPConfigScriptObject::Instance();
    ASSERT_FALSE(pvp->Boards().empty());
    for (const LevelConfig* level : pvp->Boards()) {
        EXPECT_EQ(LevelFault(*level), "") << "pvp level " << level->LeveleID;
    }
}
