/*
 * Drives towers through troop arrivals and through time, and checks what follows for owner, level,
 * roads, growth and arrow shots. The troop count is at the centre: below 10 is level 1, from 10
 * level 2, from 30 level 3, and the level sets how many roads a tower may hold and how often its
 * arrows fire. UpdateBlood takes effect at once and needs no running time, while growth and
 * shooting need a started battle and steps of the world.
 */
#include <gtest/gtest.h>

#include "BattleBoard.h"
#include "services/EffectPoolType.h"

namespace {

class TowerTest : public ::testing::Test {
protected:
    BattleBoard board;
};

struct TroopCase {
    const char* name;
    int blood;
    int color;
    std::vector<std::pair<int, int>> arrivals; // (troops, colour)
    int blood_after;
    int color_after;
    int level_after;
};

TEST_F(TowerTest, ArrivalsAddOrRemoveTroopsAndCaptureWithTheSurplus) {
    // Arrivals of the tower's own colour add, others subtract. The third case runs 5, 3, 2, 1, 0,
    // and the colour changes already at zero. In the last, 13 against 3 leaves a surplus of 10,
    // which becomes the new owner's troops and is enough for level 2.
    const std::vector<TroopCase> cases = {
        {"full tower stays full", 64, 0, {{1, 0}}, 64, 0, 3},
        {"tank hit", 5, 0, {{2, 1}}, 3, 0, 1},
        {"captured at zero keeps its level", 5, 0, {{2, 1}, {1, 3}, {1, 3}, {1, 3}}, 0, 3, 1},
        {"empty tower taken by one soldier", 0, 0, {{1, 1}}, 1, 1, 1},
        {"surplus of a big attack", 3, 2, {{13, 4}}, 10, 4, 2},
    };
    for (const TroopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A second blue tower keeps the battle undecided.
        board.Place({Item({0, 0, -10}, c.blood, c.color), Item({0, 0, 10}, 5, 0)});
        ItemConfig* tower = board.Tower(0);
        for (const auto& [troops, color] : c.arrivals) {
            tower->UpdateBlood(troops, color);
        }
        EXPECT_EQ(tower->BloodValue(), c.blood_after);
        EXPECT_EQ(tower->ItemType(), c.color_after);
        EXPECT_EQ(tower->RoadLimit(), c.level_after);
        EXPECT_EQ(tower->LastTowerData().blood, c.blood_after);
    }
}

TEST_F(TowerTest, LevelsFollowTheThresholdsAndTheLevelUpBurstPlaysOnce) {
    board.Place({Item({0, 0, -10}, 5, 0), Item({0, 0, 10}, 12, 0), Item({10, 0, 0}, 9, 2), Item({-10, 0, 0}, 5, 1)});
    ItemConfig* five = board.Tower(0);
    five->UpdateBlood(4, 0);
    EXPECT_EQ(five->RoadLimit(), 1); // 9
    five->UpdateBlood(1, 0);
    EXPECT_EQ(five->RoadLimit(), 2); // 10
    EXPECT_EQ(five->LevelUpCount(), 1);
    EXPECT_EQ(GamePoolManager::Instance()->PoolCount(EffectPoolType::UpGradEffect), 1);
    five->LayRoadTo(board.Tower(1));
    five->LayRoadTo(board.Tower(3));
    five->UpdateBlood(1, 1); // 9: back to level 1, one road too many
    EXPECT_EQ(five->RoadLimit(), 1);
    EXPECT_EQ(five->RoadNum(), 1);
    five->UpdateBlood(1, 0); // 10 again: no second burst
    EXPECT_EQ(five->RoadLimit(), 2);
    // The burst belongs to a level reached for the first time: falling to 9 and coming back to 10
    // gives none, while 30 below gives the second.
    EXPECT_EQ(five->LevelUpCount(), 1);
    five->UpdateBlood(20, 0); // 30
    EXPECT_EQ(five->RoadLimit(), 3);
    EXPECT_EQ(five->LevelUpCount(), 2);

    ItemConfig* twelve = board.Tower(1);
    // Placed with 12 and so already at level 2; 12 - 3 + 1 = 10 returns to that level and earns no
    // burst.
    twelve->UpdateBlood(3, 1);
    twelve->UpdateBlood(1, 0);
    EXPECT_EQ(twelve->RoadLimit(), 2);
    EXPECT_EQ(twelve->LevelUpCount(), 0);

    ItemConfig* grey = board.Tower(2);
    grey->UpdateBlood(1, 2);
    EXPECT_EQ(grey->RoadLimit(), 2);
    EXPECT_EQ(grey->LevelUpCount(), 0);
}

TEST_F(TowerTest, RoadsAboveTheLevelAreTrimmedKeepingTheRightOnes) {
    struct Case {
        int loss;
        std::vector<int> kept; // targets of the remaining roads
    };
    // Which roads stay depends on how far the level falls. 30 - 21 = 9 is level 1 and keeps the
    // road laid last, to tower 3; 30 - 1 = 29 is level 2 and keeps the first two.
    for (const Case& c : {Case{21, {3}}, Case{1, {1, 2}}}) {
        SCOPED_TRACE(c.loss);
        board.Place({Item({0, 0, -10}, 30, 0), Item({-10, 0, 5}, 5, 0), Item({0, 0, 10}, 5, 0),
                     Item({10, 0, 5}, 5, 0)});
        ItemConfig* tower = board.Tower(0);
        for (int target : {1, 2, 3}) {
            tower->LayRoadTo(board.Tower(target));
        }
        // Collected before the loss, because trimmed roads leave the tower's list.
        std::vector<ItemRoad*> laid;
        for (const auto& road : tower->Roads()) {
            laid.push_back(road.Get());
        }
        tower->UpdateBlood(c.loss, 1);
        std::vector<int> kept;
        for (const auto& road : tower->Roads()) {
            for (int target : {1, 2, 3}) {
                if (road->ItemInstanceID == board.Tower(target)->InstanceID()) {
                    kept.push_back(target);
                }
            }
        }
        EXPECT_EQ(kept, c.kept);
        int disposed = 0;
        for (ItemRoad* road : laid) {
            disposed += road->RoadState() ? 0 : 1;
        }
        EXPECT_EQ(disposed, 3 - static_cast<int>(c.kept.size()));
    }
}

TEST_F(TowerTest, IdleTowersGrowEveryThreeSecondsUpToTheCapAndGreyOnesNever) {
    board.PlaceAndStart({Item({0, 0, -10}, 63, 0), Item({0, 0, 10}, 5, 2)});
    board.world.Advance(2.9f);
    EXPECT_EQ(board.Tower(0)->BloodValue(), 63);
    board.world.Advance(0.2f);
    EXPECT_EQ(board.Tower(0)->BloodValue(), 64);
    board.world.Advance(6.0f);
    EXPECT_EQ(board.Tower(0)->BloodValue(), 64);
    EXPECT_EQ(board.Tower(1)->BloodValue(), 5);
}

TEST_F(TowerTest, GrowthPausesWhileTheTowerHoldsRoads) {
    board.PlaceAndStart({Item({0, 0, -10}, 5, 0), Item({0, 0, 20}, 5, 0)});
    // The idle clock is paused, not reset: 2.0 s before the road and 0.8 s after it make 2.8,
    // still short of 3, and another 0.3 brings the gain. A reset clock would give nothing by then.
    board.world.Advance(2.0f);
    ItemRoad* road = board.Tower(0)->LayRoadTo(board.Tower(1));
    board.world.Advance(5.0f);
    EXPECT_EQ(board.Tower(0)->BloodValue(), 5);
    road->Dispose();
    board.world.Step(); // the tower drops the cut road
    board.world.Advance(0.8f);
    EXPECT_EQ(board.Tower(0)->BloodValue(), 5);
    board.world.Advance(0.3f); // two idle seconds before the road, one after
    EXPECT_EQ(board.Tower(0)->BloodValue(), 6);
}

TEST_F(TowerTest, AnArrowTowerOfLevelTwoShootsOnlyAtWhatReachesIntoItsRadiusOfFourteen) {
    // The border is 14 + 0.5 = 14.5: at 14.3 the soldier's box reaches in to 13.8 and is shot at,
    // at 14.6 only to 14.1.
    for (const float distance : {14.3f, 14.6f}) {
        SCOPED_TRACE(distance);
        board.PlaceAndStart({Item({0, 0, 0}, 10, 1, ItemConfig::ArrowTower), Item({0, 0, -40}, 5, 0)});
        ItemConfig* arrowTower = board.Tower(0);
        EXPECT_FLOAT_EQ(arrowTower->AttackArea(), 1.4f);
        // The soldier's box reaches 0.5 towards the tower.
        BattleBoard::Soldier(0, {distance, 0, 0}, glm::vec3(0.0f));
        board.world.Step();
        EXPECT_EQ(arrowTower->ArrowCount(), distance < 14.5f ? 1 : 0);
    }
}

TEST_F(TowerTest, ArrowTowersFireOncePerIntervalOfTheirLevel) {
    // An enemy tower in range keeps the arrow tower busy: level 1 fires every 3 s, level 3 every second.
    for (const auto& [blood, interval] : {std::pair{5, 3.0f}, std::pair{40, 1.0f}}) {
        SCOPED_TRACE(blood);
        board.PlaceAndStart({Item({0, 0, 0}, blood, 3, ItemConfig::ArrowTower), Item({0, 0, 8}, 60, 0),
                             Item({0, 0, -40}, 5, 0)});
        std::vector<float> shots;
        int lastCount = 0;
        // Three shots 3 s apart fit into 7 s because the first does not wait for an interval: they
        // fall near 0, 3 and 6 s.
        for (int frame = 0; frame < 350; ++frame) { // 7 s
            board.world.Step();
            const int count = board.Tower(0)->ArrowCount();
            if (count > lastCount) {
                shots.push_back(board.world->Time().time);
            }
            lastCount = count;
        }
        ASSERT_GE(shots.size(), 3u);
        for (size_t i = 1; i < shots.size(); ++i) {
            // A step lasts 0.02 s, so a shot may land one frame off the exact interval.
            EXPECT_NEAR(shots[i] - shots[i - 1], interval, 0.03f);
        }
    }
}

TEST_F(TowerTest, ACapturedTowerLosesAllItsRoadsAndTheirUnitsAtOnce) {
    board.PlaceAndStart({Item({0, 0, -10}, 20, 0), Item({0, 0, 30}, 5, 0), Item({20, 0, 0}, 5, 0)});
    ItemRoad* road = board.Tower(0)->LayRoadTo(board.Tower(1));
    // The units leave at about 2 and 4 s and have 40 to go at 15 per second, so neither has
    // arrived yet.
    board.world.Advance(4.1f);
    ASSERT_EQ(road->PlayerList().size(), 2u);
    std::vector<ItemPlayer*> units;
    for (const auto& unit : road->PlayerList()) {
        units.push_back(unit.Get());
    }
    // 25 against 20 turns the tower over to colour 4. Unlike a road cut by Dispose, whose units
    // march on, capture ends the units within the same call, so no step is run before the checks.
    board.Tower(0)->UpdateBlood(25, 4);
    EXPECT_EQ(board.Tower(0)->ItemType(), 4);
    EXPECT_EQ(board.Tower(0)->RoadNum(), 0);
    EXPECT_FALSE(road->RoadState());
    for (ItemPlayer* unit : units) {
        EXPECT_FALSE(unit->IsAlive);
        EXPECT_FALSE(unit->gameObject()->activeSelf());
    }
}

} // namespace
