/*
 * Runs units on a small battle board and checks what meetings, arrow towers, pooling and arrivals
 * do to them. A test places towers, creates units through BattleBoard, lets the world's time run,
 * then reads life points, positions and flags. Distances and times belong together: without a
 * boost a soldier covers 15 units a second, so two that march at each other from 8 apart meet
 * after about 0.27 s. Units come from a pool, so a test may get back an object it used before, and
 * looped cases dispose their units before the next case starts.
 */
#include <gtest/gtest.h>

#include "BattleBoard.h"
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace {

const glm::vec3 North{0, 0, 1};
const glm::vec3 South{0, 0, -1};

// Units meet through the physics world's grid of boxes, not through Bullet.
bool InGrid(const ItemPlayer* unit) {
    const auto* box = unit->GetComponent<BoxCollider>();
    return box != nullptr && box->InGrid();
}

class UnitTest : public ::testing::Test {
protected:
    void SetUp() override { board.Place({Item({-40, 0, -40}, 5, 0), Item({40, 0, 40}, 5, 1)}); }
    BattleBoard board;
};

struct MeetingCase {
    const char* name;
    int blueKind;
    int greenKind;
    int blueLeft; // life points after the meeting
    int greenLeft;
};

TEST_F(UnitTest, UnitsOfDifferentColoursThatMeetCostEachOtherOnePoint) {
    const std::vector<MeetingCase> cases = {
        {"soldier and soldier", 0, 0, 0, 0},
        {"tank and soldier", 1, 0, 1, 0},
        {"tank and tank", 1, 1, 1, 1},
    };
    for (const MeetingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [](int kind, int color, glm::vec3 at, glm::vec3 dir) {
            return kind == 0 ? BattleBoard::Soldier(color, at, dir) : BattleBoard::Tank(color, at, dir);
        };
        ItemPlayer* blue = make(c.blueKind, 0, {0, 0, 0}, North);
        ItemPlayer* green = make(c.greenKind, 1, {0, 0, 8}, South);
        // One step is enough to enter the grid, and from 8 units apart the pair has not met yet,
        // so both are known to be findable beforehand.
        board.world.Step();
        EXPECT_TRUE(InGrid(blue));
        EXPECT_TRUE(InGrid(green));
        // Long enough to meet but shorter than the second a fallen unit waits before it is parked,
        // so the directions below are read while the dead still stand on the field.
        board.world.Advance(0.5f);
        EXPECT_EQ(blue->BloodValue(), c.blueLeft);
        EXPECT_EQ(green->BloodValue(), c.greenLeft);
        // The survivors march on; the fallen stand still until they are parked.
        EXPECT_EQ(glm::length(blue->MoveDirection()) > 0.5f, c.blueLeft > 0);
        EXPECT_EQ(glm::length(green->MoveDirection()) > 0.5f, c.greenLeft > 0);
        board.world.Advance(1.1f);
        EXPECT_EQ(blue->IsAlive, c.blueLeft > 0);
        EXPECT_EQ(green->IsAlive, c.greenLeft > 0);
        // Survivors would otherwise march on into the next case; Dispose is also called on units
        // already parked.
        for (ItemPlayer* unit : {blue, green}) {
            unit->Dispose();
        }
    }
}

TEST_F(UnitTest, UnitsInLanesUnderOneUnitApartMeetAndFartherApartPass) {
    // The sweep's sphere (radius 0.5) reaches a box half a unit wide: lanes
    // closer than one unit meet.
    struct Lane {
        float apart;
        bool meet;
    };
    for (const Lane lane : {Lane{0.0f, true}, Lane{0.85f, true}, Lane{1.15f, false}, Lane{2.0f, false}}) {
        SCOPED_TRACE(lane.apart);
        ItemPlayer* blue = BattleBoard::Soldier(0, {0, 0, 0}, North);
        ItemPlayer* green = BattleBoard::Soldier(1, {lane.apart, 0, 8}, South);
        board.world.Step();
        EXPECT_TRUE(InGrid(green));
        board.world.Advance(0.6f);
        EXPECT_EQ(blue->BloodValue(), lane.meet ? 0 : 1);
        EXPECT_EQ(green->BloodValue(), lane.meet ? 0 : 1);
        if (!lane.meet) {
            // Green started at z 8, so blue must have gone past it; keeping its point by standing
            // still would not do.
            EXPECT_GT(blue->transform()->position().z, 8.0f);
        }
        blue->Dispose();
        green->Dispose();
    }
}

TEST_F(UnitTest, AnArrowTowerCountsAUnitWhoseBoxFaceReachesIntoItsArea) {
    // A level 2 arrow tower reaches 14; the soldier's box face is 0.5 before its centre.
    for (const float distance : {14.45f, 14.55f}) {
        SCOPED_TRACE(distance);
        // The soldier's box face is at 14.45 - 0.5 = 13.95 for the first distance, inside 14, and
        // at 14.05 for the second, outside. The zero direction below keeps it from walking across
        // the limit.
        board.PlaceAndStart({Item({0, 0, 0}, 10, 1, ItemConfig::ArrowTower), Item({0, 0, -40}, 5, 0)});
        ItemConfig* arrowTower = board.Tower(0);
        ItemPlayer* soldier = BattleBoard::Soldier(0, {distance, 0, 0}, glm::vec3(0.0f));
        board.world.Step();
        EXPECT_TRUE(InGrid(soldier));
        EXPECT_EQ(arrowTower->ArrowCount(), distance < 14.5f ? 1 : 0);
        soldier->Dispose();
    }
}

TEST_F(UnitTest, UnitsOfOneColourPassThroughEachOther) {
    ItemPlayer* a = BattleBoard::Soldier(3, {0, 0, 0}, North);
    ItemPlayer* b = BattleBoard::Soldier(3, {0, 0, 8}, South);
    board.world.Advance(1.0f);
    EXPECT_EQ(a->BloodValue(), 1);
    EXPECT_EQ(b->BloodValue(), 1);
    EXPECT_GT(a->transform()->position().z, 8.0f);
}

// A unit's sweep looks along its facing, worked out again whenever the facing
// changed: a pooled unit sent off another way meets what stands in its new way.
// The enemy stands still, facing away, so only the unit's own sweep can find it.
TEST_F(UnitTest, APooledUnitSentAnotherWaySweepsAlongItsNewFacing) {
    const glm::vec3 east{1, 0, 0};
    ItemPlayer* blue = BattleBoard::Soldier(0, {0, 0, 0}, North);
    // The first march makes the unit work out a sweep to the north; calling InitPlayer on the same
    // object afterwards shows whether that old sweep is kept.
    board.world.Advance(0.2f);
    blue->Dispose();
    blue->InitPlayer(0, 0, {0, 0, 20}, east);
    ItemPlayer* green = BattleBoard::Soldier(1, {4, 0, 20}, glm::vec3(0.0f));
    // Blue needs about 0.27 s to cover the 4 units east. If it missed green it would stand at x 6
    // by now, which the last check rules out.
    board.world.Advance(0.4f);
    EXPECT_EQ(blue->BloodValue(), 0);
    EXPECT_EQ(green->BloodValue(), 0);
    EXPECT_LT(blue->transform()->position().x, 4.0f);
}

TEST_F(UnitTest, ATankThatLostAPointDiesAtTheNextEnemy) {
    ItemPlayer* tank = BattleBoard::Tank(0, {0, 0, 0}, North);
    BattleBoard::Soldier(1, {0, 0, 6}, South);
    BattleBoard::Soldier(1, {0, 0, 16}, South);
    board.world.Advance(0.3f);
    EXPECT_EQ(tank->BloodValue(), 1);
    board.world.Advance(0.5f);
    EXPECT_EQ(tank->BloodValue(), 0);
    EXPECT_TRUE(tank->IsDying());
}

TEST_F(UnitTest, ThePooledSoldierThatHitATankOnceCannotHitItAgain) {
    ItemPlayer* tank = BattleBoard::Tank(0, {0, 0, 0}, North);
    ItemPlayer* soldier = BattleBoard::Soldier(1, {0, 0, 6}, South);
    // The tank's protection depends on meeting this same id again, so the test proves nothing
    // unless the pool hands the object out a second time.
    const int soldierId = soldier->InstanceId();
    board.world.Advance(1.5f); // the soldier dies and is parked
    ASSERT_FALSE(soldier->IsAlive);
    ASSERT_EQ(tank->BloodValue(), 1);

    const glm::vec3 ahead = tank->transform()->position() + glm::vec3(0, 0, 6);
    ItemPlayer* again = BattleBoard::Soldier(1, ahead, South);
    ASSERT_EQ(again->InstanceId(), soldierId); // the pool handed out the same object
    board.world.Advance(0.5f);
    // Rules out that the tank kept its point merely because it had dropped out of the grid.
    EXPECT_TRUE(InGrid(tank));
    EXPECT_EQ(tank->BloodValue(), 1);
    EXPECT_EQ(again->BloodValue(), 0);
    EXPECT_TRUE(again->IsDying());
}

TEST_F(UnitTest, APlayerSoldierAfterABoostMarchesAtTwentyTwoAndAHalf) {
    // SpeedRate is static. It lifts colour 0 to 15 * 1.5 = 22.5, while colour 3 keeps 15.
    ItemPlayer::SpeedRate = 1.5f;
    ItemPlayer* blue = BattleBoard::Soldier(0, {-10, 0, 0}, North);
    ItemPlayer* red = BattleBoard::Soldier(3, {10, 0, 0}, North);
    EXPECT_FLOAT_EQ(blue->MoveSpeed(), 22.5f);
    EXPECT_FLOAT_EQ(red->MoveSpeed(), 15.0f);
    board.world.Advance(1.0f);
    EXPECT_NEAR(blue->transform()->position().z, 22.5f, 0.5f);
    EXPECT_NEAR(red->transform()->position().z, 15.0f, 0.5f);
}

TEST_F(UnitTest, ADyingUnitIsParkedOneSecondAfterItsFirstDeathAndStaysInUseOnceReused) {
    ItemPlayer* soldier = BattleBoard::Soldier(0, {0, 0, 0}, glm::vec3(0.0f));
    soldier->ReduceBlood(1001);
    board.world.Advance(0.5f);
    // If this second death started a parking wait of its own, it would end at 1.5 s and park the
    // object after it has been reused.
    soldier->ReduceBlood(1002); // a second attacker repeats the death
    // 1.1 s after the first death but 0.6 s after the second: being parked here proves the wait
    // runs from the first.
    board.world.Advance(0.6f);
    ASSERT_FALSE(soldier->IsAlive);
    EXPECT_EQ(soldier->transform()->position(), Common::HidePos);
    ItemPlayer* reused = BattleBoard::Soldier(0, {0, 0, 0}, glm::vec3(0.0f));
    ASSERT_EQ(reused, soldier);
    board.world.Advance(1.0f); // past the second death's second
    EXPECT_TRUE(reused->IsAlive);
}

TEST_F(UnitTest, ObjectsOnOtherLayersDoNotStopAUnit) {
    GameObject* block = GameObject::Create("Block");
    block->SetLayer(10);
    block->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    // The block is 4 wide and sits straight across the soldier's way at z 5, so passing z 10 means
    // the sweep ignored it.
    block->transform()->SetPosition({0, 1, 5});
    ItemPlayer* soldier = BattleBoard::Soldier(0, {0, 0, 0}, North);
    board.world.Advance(1.0f);
    EXPECT_TRUE(soldier->IsAlive);
    EXPECT_GT(soldier->transform()->position().z, 10.0f);
}

// --- arrival at a tower ------------------------------------------------------------

class ArrivalTest : public ::testing::Test {
protected:
    BattleBoard board;
};

TEST_F(ArrivalTest, UnitsReinforceOrWearDownTheTowerTheyReach) {
    board.Place({Item({0, 0, 0}, 10, 0), Item({-40, 0, -40}, 5, 0), Item({40, 0, 40}, 5, 1)});
    // The enemy tank arrives first and costs the tower two points, 10 to 8. The friendly soldier,
    // 30 units away, needs about 2 s and adds one, 8 to 9.
    BattleBoard::Tank(1, {0, 0, -12}, North);
    BattleBoard::Soldier(0, {0, 0, -30}, North);
    board.world.Advance(1.0f);
    EXPECT_EQ(board.Tower(0)->BloodValue(), 8);
    board.world.Advance(1.5f);
    EXPECT_EQ(board.Tower(0)->BloodValue(), 9);
}

struct PassCase {
    const char* name;
    int blood;
    std::vector<std::pair<glm::vec3, int>> roads; // target positions and colours, oldest first
    bool passes;
    glm::vec3 leaves;
};

TEST_F(ArrivalTest, AFullTowerSendsArrivingUnitsOnAlongItsRoads) {
    const std::vector<PassCase> cases = {
        {"full with one road", 64, {{{20, 0, 0}, 1}}, true, {1, 0, 0}},
        {"not full", 63, {{{20, 0, 0}, 1}}, false, {}},
        {"full without roads", 64, {}, false, {}},
        {"ally roads only: the oldest", 64, {{{-20, 0, 0}, 0}, {{20, 0, 0}, 0}}, true, {-1, 0, 0}},
        {"the first enemy road", 64, {{{-20, 0, 0}, 0}, {{20, 0, 0}, 3}}, true, {1, 0, 0}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LevelItem> items = {Item({0, 0, 0}, c.blood, 0)};
        // The road targets become towers 1, 2 and so on, in the order of the roads, which is why
        // LayRoadTo below can use i + 1.
        for (const auto& [pos, color] : c.roads) {
            items.push_back(Item(pos, 5, color));
        }
        items.push_back(Item({0, 0, 40}, 5, 4));
        board.Place(items);
        ItemConfig* tower = board.Tower(0);
        for (size_t i = 0; i < c.roads.size(); ++i) {
            tower->LayRoadTo(board.Tower(static_cast<int>(i) + 1));
        }
        ItemPlayer* soldier = BattleBoard::Soldier(0, {0, 0, -10}, North);
        // 10 units take about 0.67 s. A unit the tower takes in is gone without the one-second
        // wait of a death, so IsAlive already tells the outcome.
        board.world.Advance(0.8f);
        // 64 is the ceiling: 63 rises to 64, while a full tower stays at 64 even when it takes the
        // soldier in.
        EXPECT_EQ(tower->BloodValue(), std::min(64, c.blood + 1));
        EXPECT_EQ(soldier->IsAlive, c.passes);
        if (c.passes) {
            const glm::vec3 dir = glm::normalize(c.leaves);
            EXPECT_NEAR(glm::dot(soldier->MoveDirection(), dir), 1.0f, 1e-3f);
            EXPECT_GT(glm::dot(soldier->transform()->position() - tower->TransPos(), dir), 1.0f);
            EXPECT_EQ(soldier->ItemType(), 0);
        }
        soldier->Dispose();
    }
}

} // namespace
