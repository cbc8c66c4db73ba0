/*
 * Takes battles from preparation through start, pause and death to the result panel, and checks
 * which level is placed, what is saved and when a swipe cuts a road. Tests place towers through
 * the board fixture, or load a JSON level table and set the saved level before calling GameReady,
 * which reads both. The managers and the fields of Common are shared, so a value left by one
 * battle meets the next. Results are read back from them, from captured log lines and from
 * recorded panel calls. The road tests start from a running three-tower board and act through the
 * pointer.
 */
#include <gtest/gtest.h>

#include "BattleBoard.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include <functional>

#include "data/save/JsonDataTool.h"

namespace {

class GameFlowTest : public ::testing::Test {
protected:
    BattleBoard board;
    std::vector<std::string> panels;
    // PanelOpener takes ownership of the recorder, which writes its lines into this fixture's
    // panels. Tests that check panels call this before the state changes.
    void InstallPanels() { PanelOpener::Install(std::make_unique<RecordingPanels>(panels)); }
};

TEST_F(GameFlowTest, PreparationPlacesTheTowersWithTheirRecordsAndColours) {
    // Position, troops, colour and attack type: the checks below follow these four values from the
    // record into the placed tower, where colour 3 becomes the tag Red and layer 7.
    LevelItem tilted = Item({6, 0, 4}, 12, 3, ItemConfig::TankTower);
    tilted.ItemAngle = {0, 90, 0};
    board.Place({Item({0, 0, -10}, 5, 0), tilted}, {Wall({0, 0, 0})});

    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady);
    ASSERT_EQ(ItemConfigManager::Instance()->Items().size(), 2u);
    ItemConfig* tank = board.Tower(1);
    EXPECT_EQ(tank->ItemIndex(), 1);
    EXPECT_EQ(tank->BloodValue(), 12);
    EXPECT_EQ(tank->ItemType(), 3);
    EXPECT_EQ(tank->AttackType(), ItemConfig::TankTower);
    EXPECT_EQ(tank->RoadLimit(), 2);
    EXPECT_EQ(tank->gameObject()->tag(), "Red");
    EXPECT_EQ(tank->gameObject()->layer(), 7);
    EXPECT_NEAR(tank->GetPos().x, 6.0f, 1e-4f);
    EXPECT_NEAR(tank->GetAngle().y, 90.0f, 1e-3f);
    // Every model carries the colour; only the level-2 model shows.
    const auto renderers = tank->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 3u);
    for (size_t i = 0; i < renderers.size(); ++i) {
        EXPECT_EQ(renderers[i]->PropertyBlock().GetInt("_Index"), 3);
        // Of the three models, 12 troops select the second, at index 1, while the colour number 3
        // is set on all of them, so a model that is hidden now already has its colour.
        EXPECT_EQ(renderers[i]->enabled(), i == 1);
    }
    EXPECT_EQ(Common::LevelBlockTrans()->childCount(), 1);
}

TEST_F(GameFlowTest, APvpBattleSetsTheShortIntervalAndACampaignOneSetsItBack) {
    board.Place({Item({0, 0, -10}, 5, 0), Item({0, 0, 10}, 5, 1)}, {}, 2);
    EXPECT_EQ(Common::IntervalTime, 2.0f);
    EXPECT_EQ(GameCtrl::Instance()->PVPState, 2);
    // The interval is a static value that outlives a battle: unless a campaign preparation set it
    // back to 8 seconds, it would stay at the 2 of the PVP battle before it.
    board.Place({Item({0, 0, -10}, 5, 0)});
    EXPECT_EQ(Common::IntervalTime, 8.0f);
    EXPECT_EQ(GameCtrl::Instance()->PVPState, -1);
    // One tower and not three: preparing a battle takes the previous battle's towers away first.
    EXPECT_EQ(ItemConfigManager::Instance()->Items().size(), 1u);
}

TEST_F(GameFlowTest, APvpBoardAskedForByIdIsPlayedAndAnUnknownOneIsRefused) {
    const nlohmann::json table = {
        {"pvpArr",
         {LevelJson(2001, {Item({0, 0, -10}, 5, 0), Item({0, 0, 10}, 5, 1), Item({6, 0, 10}, 5, 3)}, {}),
          LevelJson(2002, {Item({0, 0, -10}, 7, 0), Item({0, 0, 10}, 7, 1), Item({6, 0, 10}, 7, 3),
                           Item({-6, 0, 0}, 7, 2)}, {}),
          LevelJson(1001, {Item({0, 0, -10}, 9, 0), Item({0, 0, 10}, 9, 1)}, {})}}};
    PVPConfigScriptObject::Instance()->LoadFromText(table.dump(), "test");
    // Board 2002 is told apart by its four towers of 7 troops, against three of 5 on 2001. Three
    // rounds, because a random draw between the two would still hit 2002 half the time in one.
    for (int round = 0; round < 3; ++round) {
        GameCtrl::Instance()->GameReadyPvpBoard(2, 2002);
        ASSERT_EQ(ItemConfigManager::Instance()->Items().size(), 4u);
        EXPECT_EQ(ItemConfigManager::Instance()->Items().front().Get()->BloodValue(), 7);
        EXPECT_EQ(GameCtrl::Instance()->PVPState, 2);
    }
    // A board of another group, or none at all: nothing is placed, one line says why.
    for (const int id : {1001, 2003}) {
        LogCapture capture;
        // 1001 is in the table but belongs to the one-opponent group, and 2003 is not in the
        // table. When 1001 is asked for, the four towers of the last round are still standing, so
        // an empty list also shows that a refused request clears the board.
        GameCtrl::Instance()->GameReadyPvpBoard(2, id);
        EXPECT_TRUE(ItemConfigManager::Instance()->Items().empty());
        EXPECT_EQ(capture.Errors(),
                  std::vector<std::string>{"there is no pvp board " + std::to_string(id) + " for 2 opponents"});
    }
}

TEST_F(GameFlowTest, AnEmptyLevelTableIsReportedAndLeavesTheBoardEmpty) {
    LevelConfigScriptObject::Instance()->LoadFromText("{\"levelArr\":[]}", "test");
    UserDataManager::Instance()->SetLevelID(42);
    LogCapture capture;
    GameCtrl::Instance()->GameReady(-1);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"the levelconfig is null, the level42"});
    EXPECT_TRUE(ItemConfigManager::Instance()->Items().empty());
    EXPECT_EQ(Common::LevelTowerTrans()->childCount(), 0);
}

// The error lines about levels (the fixture's scenery has faults of its own).
std::vector<std::string> LevelErrors(const LogCapture& capture) {
    std::vector<std::string> lines;
    for (const std::string& line : capture.Errors()) {
        // A refusal carries the level's number before the searched words, so it is matched
        // anywhere in the line; the other line must begin with its text, hence the comparison with
        // 0.
        if (line.find(" is refused: ") != std::string::npos || line.find("the levelconfig is null") == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A campaign table of sound two-tower levels with the given numbers.
nlohmann::json SoundLevels(int first, int last) {
    nlohmann::json table = {{"levelArr", nlohmann::json::array()}};
    for (int id = first; id <= last; ++id) {
        table["levelArr"].push_back(LevelJson(id, {Item({0, 0, -10}, 5, 0), Item({0, 0, 10}, 5, 1)}, {}));
    }
    return table;
}

TEST_F(GameFlowTest, ASavedLevelBeyondTheTableStartsTheHighestLevelAndKeepsTheSavedLevel) {
    // Winning the last of ten levels saves level 11.
    LevelConfigScriptObject::Instance()->LoadFromText(SoundLevels(1, 10).dump(), "test");
    UserDataManager::Instance()->SetLevelID(11);
    LogCapture capture;
    // Two battles against one expected info line: the substitution is told once, not at each
    // preparation.
    for (int battle = 0; battle < 2; ++battle) {
        GameCtrl::Instance()->GameReady(-1);
        board.world.Step();
        EXPECT_EQ(ItemConfigManager::Instance()->Items().size(), 2u);
        EXPECT_EQ(GameCtrl::Instance()->LevelID(), 10);
    }
    EXPECT_TRUE(LevelErrors(capture).empty());
    EXPECT_EQ(capture.Infos(), std::vector<std::string>{"the saved level 11 has no level record; the level 10 is "
                                                        "played in its place and the saved level stays 11"});
    // Winning the stand-in level invents no progress; the file keeps 11.
    GameCtrl::Instance()->RecordCampaignWin();
    // Release drops the data in memory, so the next line reads the level from the file and not
    // from what the win left behind.
    UserDataManager::Instance()->Release();
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), 11);
}

TEST_F(GameFlowTest, AnUnplayableLevelIsRefusedOnceNamingItsFieldAndTheNextLevelIsPlayed) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> damage;
        const char* line;
    };
    // Each case damages the middle one of three levels; the refusal names it.
    const Case cases[] = {
        {"no towers", [](nlohmann::json& level) { level["ItemArr"] = nlohmann::json::array(); },
         "ItemArr has no towers"},
        {"no towers at all", [](nlohmann::json& level) { level.erase("ItemArr"); }, "ItemArr has no towers"},
        {"a tower without a place", [](nlohmann::json& level) { level["ItemArr"][1].erase("ItemPos"); },
         "ItemArr[1].ItemPos is missing"},
        {"a colour out of range", [](nlohmann::json& level) { level["ItemArr"][1]["ItemColor"] = 7; },
         "ItemArr[1].ItemColor is 7, outside 0 to 4"},
        {"a negative colour", [](nlohmann::json& level) { level["ItemArr"][0]["ItemColor"] = -1; },
         "ItemArr[0].ItemColor is -1, outside 0 to 4"},
        {"an unknown tower", [](nlohmann::json& level) { level["ItemArr"][0]["ItemPrefabName"] = "Nope"; },
         "ItemArr[0].ItemPrefabName names no prefab that loads: Nope"},
        {"an unknown obstacle",
         [](nlohmann::json& level) {
             level["BlockArr"].push_back({{"ItemPos", {0, 0, 0}}, {"ItemPrefabName", "NoWall"}});
         },
         "BlockArr[0].ItemPrefabName names no prefab that loads: NoWall"},
    };
    int first = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has numbers of its own: the first uses 20 to 22 with 21 damaged, the second 30
        // to 32 with 31. A refusal is told once, so reusing a number could hide the line of a
        // later case.
        first += 10;
        const int broken = first + 1;
        nlohmann::json table = SoundLevels(first, first + 2);
        c.damage(table["levelArr"][1]);
        LevelConfigScriptObject::Instance()->LoadFromText(table.dump(), "test");
        UserDataManager::Instance()->SetLevelID(broken);
        LogCapture capture;
        for (int battle = 0; battle < 3; ++battle) {
            GameCtrl::Instance()->GameReady(-1);
            board.world.Step();
            EXPECT_EQ(GameCtrl::Instance()->LevelID(), broken + 1);
            EXPECT_EQ(ItemConfigManager::Instance()->Items().size(), 2u);
        }
        EXPECT_EQ(LevelErrors(capture),
                  std::vector<std::string>{"the level " + std::to_string(broken) + " is refused: " + c.line});
        // Playing the next level does not touch the saved one. The win then counts from the level
        // that was played: with 21 damaged and 22 played, 23 is saved.
        EXPECT_EQ(UserDataManager::Instance()->LevelID(), broken);
        // Beating the level played in its place moves the campaign past it.
        GameCtrl::Instance()->RecordCampaignWin();
        EXPECT_EQ(UserDataManager::Instance()->LevelID(), broken + 2);
    }
}

TEST_F(GameFlowTest, ATrialNeverReadsNorWritesTheSavedLevel) {
    LevelConfigScriptObject::Instance()->LoadFromText(SoundLevels(1, 10).dump(), "test");
    UserDataManager::Instance()->SetLevelID(2);
    // The record is read back from the file and turned into text, so the later comparison covers
    // the whole record and not the level alone.
    const std::string saved = JsonDataTool::FileText(*JsonDataTool::ReadJson<UserData>(UserDataManager::FileName));
    GameCtrl::Instance()->GameReadyTrial(7);
    board.world.Step();
    EXPECT_TRUE(GameCtrl::Instance()->IsTrial());
    EXPECT_EQ(GameCtrl::Instance()->LevelID(), 7);
    EXPECT_EQ(ItemConfigManager::Instance()->Items().size(), 2u);
    GameCtrl::Instance()->RecordCampaignWin();
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), 2);
    EXPECT_EQ(JsonDataTool::FileText(*JsonDataTool::ReadJson<UserData>(UserDataManager::FileName)), saved);

    // The player's own level afterwards is the saved one again.
    GameCtrl::Instance()->GameReady(-1);
    // GameReady ends the trial by itself; no separate call is needed to return to the saved level.
    EXPECT_FALSE(GameCtrl::Instance()->IsTrial());
    EXPECT_EQ(GameCtrl::Instance()->LevelID(), 2);
}

TEST_F(GameFlowTest, StartSendsEveryTowersDataAndStartsItsClock) {
    board.Place({Item({0, 0, -10}, 5, 0), Item({0, 0, 10}, 31, 1)});
    std::vector<TowerData> sent;
    MessageManager::AddListener<TowerData>("OnHandleTowerData",
                                           Delegate<TowerData>::FromCallable([&](TowerData d) { sent.push_back(d); }));
    // A second passes before the start, so a clock started at placing, or left at zero, would
    // differ from the time now.
    board.world.Advance(1.0f);
    board.Start();
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameRunning);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].instanceID, board.Tower(1)->InstanceID());
    EXPECT_EQ(sent[1].level, 3);
    EXPECT_EQ(sent[1].blood, 31);
    // Level 3 gives 7 + 2 * 1.5 = 10: 1.5 for each of the two levels above the first.
    EXPECT_NEAR(sent[1].pos.y, 7.0f + 2 * 1.5f, 1e-4f);
    EXPECT_NEAR(board.Tower(1)->StartTime(), board.world->Time().time, 1e-5f);
}

TEST_F(GameFlowTest, GameEndResetsTheBoostClearsTheBoardAndOpensTheResultOfTheBattlesKind) {
    InstallPanels();
    for (const int pvp : {-1, 3}) {
        // Clearing comes before PlaceAndStart; the exact list below therefore also shows that
        // placing and starting open and close no panel.
        panels.clear();
        board.PlaceAndStart({Item({0, 0, -10}, 5, 0), Item({0, 0, 10}, 5, 1)}, {}, pvp);
        ItemPlayer::SpeedRate = 1.5f;
        GameCtrl::Instance()->OnHandleGameState(GameState::GameEnd);
        EXPECT_EQ(ItemPlayer::SpeedRate, 1.0f);
        EXPECT_TRUE(ItemConfigManager::Instance()->Items().empty());
        EXPECT_EQ(Common::LevelTowerTrans()->childCount(), 0);
        EXPECT_EQ(panels, (std::vector<std::string>{"close BattlePanel", pvp == -1 ? "open CelebratePanel"
                                                                                    : "open PVPSettlementPanel"}));
    }
}

TEST_F(GameFlowTest, TheStateHandlerRunsEachStatesStep) {
    InstallPanels();
    board.PlaceAndStart({Item({0, 0, -10}, 5, 0), Item({0, 0, 10}, 5, 1)});
    GameCtrl* game = GameCtrl::Instance();
    game->OnHandleGameState(GameState::GamePause);
    EXPECT_EQ(game->GameState, GameState::GamePause);
    game->OnHandleGameState(GameState::GameResume);
    EXPECT_EQ(game->GameState, GameState::GameRunning);
    game->OnHandleGameState(GameState::GameRevive);
    EXPECT_EQ(game->GameState, GameState::GameRevive);
    game->OnHandleGameState(GameState::GameDie);
    EXPECT_EQ(game->GameState, GameState::GameDie);
    // One entry after pause, resume, revive and death: of these four, death alone touches a panel.
    EXPECT_EQ(panels, std::vector<std::string>{"open DiePanel"});
    game->OnHandleGameState(GameState::GameReady);
    EXPECT_EQ(game->GameState, GameState::GameReady);
    EXPECT_EQ(game->PVPState, -1);

    // The per-battle counters start from zero at every preparation.
    game->OnHandleHitCount(0);
    game->OnHandleHitCount(3);
    game->OnHandleGold(7);
    EXPECT_EQ(game->Score, 3);
    EXPECT_EQ(game->Gold, 7);
    game->GameReady(-1);
    EXPECT_EQ(game->Score, 0);
    EXPECT_EQ(game->Gold, 0);
}

TEST_F(GameFlowTest, TheSpaceKeyAdvancesTheCampaignLevelInEveryState) {
    const int level = UserDataManager::Instance()->LevelID();
    board.world->GetInput().BeginFrame();
    board.world->GetInput().KeyDown(KeyCode::Space);
    board.world->Step(0.02f);
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), level + 1);
}

// --- the road cut ---------------------------------------------------------------

class RoadCutTest : public GameFlowTest {
protected:
    // A blue road from tower 0 to tower 1 and a green one from 2 to 1.
    void SetUp() override {
        board.PlaceAndStart({Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 2), Item({8, 0, -10}, 5, 1)});
        board.Drag(0, 1);
        ASSERT_EQ(board.Tower(0)->RoadNum(), 1);
        blueRoad = board.Tower(0)->Roads()[0].Get();
        greenRoad = board.Tower(2)->LayRoadTo(board.Tower(1));
    }
    // Gives the screen point beside the road's middle, side units away at a right angle on the
    // ground. The sign picks the side: for a road along +z the cross product with up is (-1, 0,
    // 0), so side 3 lies 3 units towards -x and side -3 as far towards +x. The road must still
    // exist, because its transform is read.
    glm::vec2 Across(const ItemRoad* road, float side) const {
        const glm::vec3 middle = road->transform()->position() + road->DirectionValue() * road->RoadLength() * 0.5f;
        const glm::vec3 offset = glm::normalize(glm::cross(road->DirectionValue(), glm::vec3(0, 1, 0))) * side;
        return BattleBoard::ScreenOf(middle + offset);
    }
    // A cut road is destroyed at the end of its frame.
    static bool IsCut(const ObjectRef<ItemRoad>& road) { return road.Get() == nullptr || !road.Get()->RoadState(); }
    ItemRoad* blueRoad = nullptr;
    ItemRoad* greenRoad = nullptr;
};

TEST_F(RoadCutTest, ASwipeAcrossAPlayerRoadCutsItAndItsTowerDropsIt) {
    board.Press(Across(blueRoad, -3.0f));
    // The reference notices when the road is destroyed, where the raw pointer would dangle. For
    // the same reason the point beyond is worked out before the move that cuts.
    const ObjectRef<ItemRoad> cut = blueRoad;
    const glm::vec2 beyond = Across(blueRoad, 3.0f);
    board.Move(Across(blueRoad, 0.0f));
    EXPECT_TRUE(IsCut(cut));
    board.Release(beyond);
    EXPECT_EQ(board.Tower(0)->RoadNum(), 0);
    EXPECT_EQ(board.Tower(0)->LastTowerData().length, 0);
}

TEST_F(RoadCutTest, OpponentRoadsAreNeverCut) {
    board.Press(Across(greenRoad, -3.0f));
    board.Move(Across(greenRoad, 0.0f));
    board.Release(Across(greenRoad, 3.0f));
    EXPECT_TRUE(greenRoad->RoadState());
    EXPECT_EQ(board.Tower(2)->RoadNum(), 1);
}

TEST_F(RoadCutTest, NothingIsCutUntilThePointerHasMovedTwoPixels) {
    const glm::vec2 onRoad = Across(blueRoad, 0.0f);
    board.Press(onRoad);
    const ObjectRef<ItemRoad> road = blueRoad;
    // (1, 1) is about 1.41 pixels from the press, under the limit. The next point is 2.5 from the
    // press but about 1.8 from this one, so the distance is not taken from frame to frame.
    board.Move(onRoad + glm::vec2(1.0f, 1.0f));
    EXPECT_FALSE(IsCut(road));
    // Past the limit, any later frame of the same press over the road cuts it.
    board.Move(onRoad + glm::vec2(2.5f, 0.0f));
    EXPECT_TRUE(IsCut(road));
    board.Release(onRoad);
}

TEST_F(RoadCutTest, ASwipeThatStartsOnATowerNeverCuts) {
    // Pressing a tower starts a drag even when the tower is an opponent's, and the crossing that
    // follows would cut the road had the press been on open ground.
    board.Press(board.ScreenOfTower(2));
    EXPECT_TRUE(ItemConfig::IsDragging);
    const ObjectRef<ItemRoad> road = blueRoad;
    const glm::vec2 left = Across(blueRoad, 3.0f);
    const glm::vec2 middle = Across(blueRoad, 0.0f);
    const glm::vec2 right = Across(blueRoad, -3.0f);
    board.Move(left);
    board.Move(middle);
    board.Move(right);
    board.Release(right);
    EXPECT_FALSE(ItemConfig::IsDragging);
    EXPECT_FALSE(IsCut(road));
}

TEST_F(RoadCutTest, CuttingOnLevelTwoTellsTheTutorialOncePerCut) {
    int* told = board.Count<>("OnHandleDisposeRoad");
    const glm::vec2 beyond = Across(blueRoad, 3.0f);
    board.Press(Across(blueRoad, -3.0f));
    board.Move(Across(blueRoad, 0.0f));
    board.Release(beyond);
    EXPECT_EQ(*told, 0); // level 1

    // The saved level changes under the running battle; the message depends on its value at the
    // moment of the cut.
    UserDataManager::Instance()->SetLevelID(2);
    board.Drag(0, 1);
    ItemRoad* second = board.Tower(0)->Roads().at(0).Get();
    const ObjectRef<ItemRoad> secondRef = second;
    const glm::vec2 start = Across(second, -3.0f);
    // Two frames, 0.2 to either side of the road's middle line, bring the pointer close to it
    // twice in one swipe, yet the message must come once.
    const glm::vec2 before = Across(second, -0.2f);
    const glm::vec2 after = Across(second, 0.2f);
    const glm::vec2 beyondSecond = Across(second, 3.0f);
    board.Press(start);
    board.Move(before);
    board.Move(after);
    board.Release(beyondSecond);
    EXPECT_TRUE(IsCut(secondRef));
    EXPECT_EQ(*told, 1);
}

} // namespace
