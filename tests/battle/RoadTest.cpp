/*
 * Lays roads between towers, by pointer gesture and by direct call, and checks when a road is
 * accepted, how much of it shows and what it sends out. Towers are placed first; then a test
 * presses, moves and releases over them or calls LayRoadTo, and lets world time run where a clock
 * decides the result. Outcomes are read from the towers' road lists, the roads and the shared
 * singletons. Time adds up between Advance calls, so a check depends on the waits before it.
 */
#include <gtest/gtest.h>

#include "BattleBoard.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/geometric.hpp>

namespace {

class RoadTest : public ::testing::Test {
protected:
    BattleBoard board;

    // Counts the road components beneath a tower rather than its road list, so a dragged road that
    // was refused but not removed would still show up.
    int RoadObjectsUnder(int tower) const {
        return static_cast<int>(board.Tower(tower)->GetComponentsInChildren<ItemRoad>(true).size());
    }
};

TEST_F(RoadTest, PressAndReleaseOverAnotherTowerLaysARoad) {
    board.PlaceAndStart({Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 2)});
    board.Press(board.ScreenOfTower(0));
    EXPECT_TRUE(ItemConfig::IsDragging);
    EXPECT_EQ(ItemConfigManager::Instance()->DragIndex(), 0);
    ASSERT_NE(board.Tower(0)->DraggedRoad(), nullptr);
    board.Move(board.ScreenOfTower(1));
    board.Release(board.ScreenOfTower(1));

    EXPECT_FALSE(ItemConfig::IsDragging);
    EXPECT_EQ(board.Tower(0)->DraggedRoad(), nullptr);
    ASSERT_EQ(board.Tower(0)->RoadNum(), 1);
    const ItemRoad* road = board.Tower(0)->Roads()[0].Get();
    EXPECT_EQ(road->ItemInstanceID, board.Tower(1)->InstanceID());
    EXPECT_FALSE(road->AllyState);
    EXPECT_EQ(road->PlayerColor(), 0);
    EXPECT_EQ(road->gameObject()->layer(), 9);
    EXPECT_EQ(board.Tower(0)->LastTowerData().length, 1);
    // Aimed at the target's centre, from 0.1 above the tower.
    const glm::vec3 origin = board.Tower(0)->TransPos() + glm::vec3(0, 0.1f, 0);
    EXPECT_NEAR(road->RoadLength(), glm::distance(origin, board.Tower(1)->TransPos()), 1e-3f);
    EXPECT_NEAR(road->ShownLength(), road->RoadLength(), 1e-4f);
    EXPECT_NEAR(glm::dot(road->DirectionValue(), glm::normalize(board.Tower(1)->TransPos() - origin)), 1.0f, 1e-4f);
}

// IsDragging turns true on the press in each of these cases, even over a grey or opponent tower or
// before the battle starts. The refusal shows only after the release, in the road count and the
// road objects.
TEST_F(RoadTest, AGestureThatCannotLayARoadLeavesNone) {
    struct Case {
        const char* name;
        std::vector<LevelItem> items;
        std::vector<LevelBlock> blocks;
        int from;
        int to;
        bool running;
        int roadsBefore; // laid from `from` to tower 2 first
    };
    const std::vector<Case> cases = {
        {"release over the source", {Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 2)}, {}, 0, 0, true, 0},
        {"wall between the towers", {Item({0, 0, -10}, 5, 0), Item({0, 0, 10}, 5, 2)}, {Wall({0, 0, 0})}, 0, 1, true, 0},
        {"opponent tower pressed", {Item({0, 0, -10}, 5, 1), Item({0, 0, 10}, 5, 0)}, {}, 0, 1, true, 0},
        {"grey tower pressed", {Item({0, 0, -10}, 5, 2), Item({0, 0, 10}, 5, 0)}, {}, 0, 1, true, 0},
        {"arrow tower pressed", {Item({0, 0, -10}, 5, 0, ItemConfig::ArrowTower), Item({0, 0, 10}, 5, 2)}, {}, 0, 1,
         true, 0},
        {"battle not running", {Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 2)}, {}, 0, 1, false, 0},
        {"road limit reached",
         {Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 2), Item({8, 0, -10}, 5, 2)}, {}, 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.Place(c.items, c.blocks);
        if (c.running) {
            board.Start();
        }
        for (int i = 0; i < c.roadsBefore; ++i) {
            // Uses up the limit without a gesture: a tower of 5 troops may hold one road, so the
            // road to tower 2 leaves no room for the dragged one to tower 1.
            board.Tower(c.from)->LayRoadTo(board.Tower(2));
        }
        board.Press(board.ScreenOfTower(c.from));
        EXPECT_TRUE(ItemConfig::IsDragging);
        board.Move(board.ScreenOfTower(c.to));
        board.Release(board.ScreenOfTower(c.to));
        EXPECT_FALSE(ItemConfig::IsDragging);
        EXPECT_EQ(board.Tower(c.from)->RoadNum(), c.roadsBefore);
        EXPECT_EQ(RoadObjectsUnder(c.from), c.roadsBefore); // the dragged road is gone
    }
}

TEST_F(RoadTest, ASecondRoadToTheSameTowerIsNotLaid) {
    // With 15 troops the tower may hold two roads, so the second drag is refused for its repeated
    // target and not for the limit.
    board.PlaceAndStart({Item({-8, 0, -10}, 15, 0), Item({0, 0, 8}, 5, 2)});
    board.Drag(0, 1);
    board.Drag(0, 1);
    EXPECT_EQ(board.Tower(0)->RoadNum(), 1);
    EXPECT_EQ(RoadObjectsUnder(0), 1);
}

TEST_F(RoadTest, AnAllysRoadComingTheOtherWayIsReplacedByTheNewerOne) {
    board.PlaceAndStart({Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 0)});
    // Held as an ObjectRef because the road is destroyed during the drag; Get() then gives null,
    // where a raw pointer would dangle.
    const ObjectRef<ItemRoad> older = board.Tower(1)->LayRoadTo(board.Tower(0));
    board.Drag(0, 1);
    EXPECT_EQ(older.Get(), nullptr); // disposed and destroyed
    EXPECT_EQ(board.Tower(1)->RoadNum(), 0);
    ASSERT_EQ(board.Tower(0)->RoadNum(), 1);
    const ItemRoad* newer = board.Tower(0)->Roads()[0].Get();
    EXPECT_TRUE(newer->AllyState);
    EXPECT_NEAR(newer->ShownLength(), newer->RoadLength(), 1e-4f);
}

TEST_F(RoadTest, OpposingEnemyRoadsMeetHalfwayAndTheSurvivorGrowsBack) {
    board.PlaceAndStart({Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 1)});
    ItemRoad* green = board.Tower(1)->LayRoadTo(board.Tower(0));
    board.Drag(0, 1);
    ASSERT_EQ(board.Tower(0)->RoadNum(), 1);
    ItemRoad* blue = board.Tower(0)->Roads()[0].Get();
    EXPECT_EQ(blue->halfRoad.Get(), green);
    EXPECT_EQ(green->halfRoad.Get(), blue);
    EXPECT_NEAR(blue->ShownLength(), blue->RoadLength() * 0.5f, 1e-4f);
    EXPECT_NEAR(green->ShownLength(), green->RoadLength() * 0.5f, 1e-4f);
    // A half road keeps the texture tiling of its full length.
    EXPECT_NEAR(blue->TillingVec().y, blue->RoadLength() / 4.0f, 1e-4f);
    const auto* strip = blue->GetComponentInChildren<SkinnedMeshRenderer>(true);
    // A road of length 20 tiles 5 times along y, whether 20 or 10 units of it are shown.
    EXPECT_NEAR(strip->PropertyBlock().GetVector("_MainTex_ST").y, blue->RoadLength() / 4.0f, 1e-4f);

    blue->Dispose();
    EXPECT_NEAR(green->ShownLength(), green->RoadLength(), 1e-4f);
    // Disposing the survivor later changes nothing on the gone one.
    board.world.Step();
    green->Dispose();
    EXPECT_FALSE(green->RoadState());
}

struct ClockCase {
    int pvp;
    int blood;
    float firstRoad;
};

TEST_F(RoadTest, AnOpponentTowerLaysItsFirstRoadOnItsClock) {
    // A tower of 35 troops has level 3 and waits 24 s, three times the 8 s of the level 1 tower
    // with the same pvp of -1; pvp 1 cuts the 8 s to 2 s.
    for (const ClockCase& c : {ClockCase{-1, 5, 8.0f}, ClockCase{1, 5, 2.0f}, ClockCase{-1, 35, 24.0f}}) {
        SCOPED_TRACE(c.firstRoad);
        board.PlaceAndStart({Item({0, 0, -10}, 20, 0), Item({0, 0, 10}, c.blood, 1)}, {}, c.pvp);
        // Brackets the moment from both sides: for 8 s there is no road at 7.9 s and one at 8.1 s.
        board.world.Advance(c.firstRoad - 0.1f);
        EXPECT_EQ(board.Tower(1)->RoadNum(), 0);
        board.world.Advance(0.2f);
        ASSERT_EQ(board.Tower(1)->RoadNum(), 1);
        const ItemRoad* road = board.Tower(1)->Roads()[0].Get();
        EXPECT_EQ(road->ItemInstanceID, board.Tower(0)->InstanceID());
        EXPECT_EQ(road->PlayerColor(), 1);
        EXPECT_FALSE(road->AllyState);
    }
}

TEST_F(RoadTest, ARoadEmitsAUnitEveryTwoSecondsFromTheSelectedSkinsPool) {
    // Set before the road emits, since it decides the pool. The sending tower has colour 1, so the
    // choice reaches that colour's units too.
    UserDataManager::Instance()->UpdatePlayerID(4);
    board.PlaceAndStart({Item({0, 0, -10}, 20, 1), Item({0, 0, 30}, 5, 0), Item({0, 0, -40}, 5, 0)});
    ItemRoad* road = board.Tower(0)->LayRoadTo(board.Tower(1));
    // Nothing at 1.9 s, one unit at 2.1 s, two at 4.1 s. The target is 40 units away and a unit
    // covers 15 per second, so the first has gone about 31 and is still on its way at the last
    // count.
    board.world.Advance(1.9f);
    EXPECT_TRUE(road->PlayerList().empty());
    board.world.Advance(0.2f);
    ASSERT_EQ(road->PlayerList().size(), 1u);
    board.world.Advance(2.0f);
    ASSERT_EQ(road->PlayerList().size(), 2u);
    const ItemPlayer* unit = road->PlayerList()[0].Get();
    EXPECT_EQ(unit->ItemType(), 1);
    EXPECT_EQ(unit->gameObject()->tag(), "Green");
    EXPECT_EQ(unit->gameObject()->layer(), 8);
    EXPECT_EQ(GamePoolManager::Instance()->PoolCount(PoolType::Solider4), 2);
    EXPECT_EQ(GamePoolManager::Instance()->PoolCount(PoolType::Solider), 0);
    EXPECT_EQ(board.Tower(0)->BloodValue(), 20); // emission costs the tower nothing
}

TEST_F(RoadTest, ARoadOfAnUnknownKindEmitsNothing) {
    // The 5 stands where other tests pass ItemConfig::ArrowTower. The wait of 4.1 s would be
    // enough for two units from an ordinary road.
    board.PlaceAndStart({Item({0, 0, -10}, 20, 0, 5), Item({0, 0, 30}, 5, 2)});
    ItemRoad* road = board.Tower(0)->LayRoadTo(board.Tower(1));
    board.world.Advance(4.1f);
    EXPECT_TRUE(road->PlayerList().empty());
}

TEST_F(RoadTest, UnitsOfACutRoadMarchOnAndStillReachTheirTarget) {
    board.PlaceAndStart({Item({0, 0, -10}, 20, 0), Item({0, 0, 10}, 30, 2)});
    ItemRoad* road = board.Tower(0)->LayRoadTo(board.Tower(1));
    board.world.Advance(2.1f);
    ASSERT_EQ(road->PlayerList().size(), 1u);
    ItemPlayer* unit = road->PlayerList()[0].Get();
    road->Dispose();
    board.world.Advance(2.0f); // 20 units at 15 per second
    EXPECT_FALSE(unit->IsAlive);
    // Grey towers do not grow, so 30 less the one arriving unit is exactly 29.
    EXPECT_EQ(board.Tower(1)->BloodValue(), 29);
}

} // namespace
