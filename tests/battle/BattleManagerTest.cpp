/*
 * Drives the battle manager through whole battles on a BattleBoard and checks what it decides,
 * broadcasts and clears. Most cases place a row of towers, force a capture with UpdateBlood, then
 * advance game time past the one-second wait before the result is handed over. Results are
 * observed through message listeners, the outcome observer and a panel log. Other cases query
 * target choice, the pointer relay and board clearing directly. Colour 0 is the player, 2 is grey,
 * and the remaining colours are opponents.
 */
#include <gtest/gtest.h>

#include "BattleBoard.h"
#include "battle/InterstitialGate.h"

namespace {

class BattleManagerTest : public ::testing::Test {
protected:
    // Must stay declared before manager: members initialise in this order, and the board's
    // constructor loads the scene before the manager's instance is fetched.
    BattleBoard board;
    std::vector<std::string> panels;
    ItemConfigManager* manager = ItemConfigManager::Instance();

    // The recorder keeps a reference to panels, so each call shows up there in the order it was
    // made.
    void InstallPanels() { PanelOpener::Install(std::make_unique<RecordingPanels>(panels)); }
    // Builds one tower per colour, 12 units apart along x from -18, so four colours stand at -18,
    // -6, 6 and 18. Each holds 5 troops, few enough for a hit of 10 by another colour to capture
    // it.
    std::vector<LevelItem> Row(const std::vector<int>& colors) {
        std::vector<LevelItem> items;
        for (size_t i = 0; i < colors.size(); ++i) {
            items.push_back(Item({static_cast<float>(i) * 12.0f - 18.0f, 0, 0}, 5, colors[i]));
        }
        return items;
    }
};

// One capture and the verdict it should bring. The field captured is a tower index into colors,
// while by is the colour that takes it and need not hold a tower on the board.
struct VictoryCase {
    const char* name;
    int pvp;
    std::vector<int> colors;
    int captured;
    int by;
    int outcome; // -1 open, 0 lost, 1 won
};

// Grey towers block a campaign win but not a PVP win: in {0, 1, 2}, taking tower 1 leaves grey
// tower 2, so the campaign stays open while PVP is won. Losing the last blue tower loses in both
// kinds.
TEST_F(BattleManagerTest, ACaptureDecidesTheBattleByTheRulesOfItsKind) {
    const std::vector<VictoryCase> cases = {
        {"campaign: the last grey tower taken", -1, {0, 2}, 1, 0, 1},
        {"campaign: a grey tower remains", -1, {0, 1, 2}, 1, 0, -1},
        {"pvp: grey towers may remain", 2, {0, 1, 2}, 1, 0, 1},
        {"pvp: an opponent remains", 2, {0, 1, 3, 2}, 1, 0, -1},
        {"campaign: the last blue tower lost", -1, {0, 1}, 0, 1, 0},
        {"pvp: the last blue tower lost", 1, {0, 1, 2}, 0, 4, 0},
    };
    for (const VictoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Placing again replaces the previous case's board and outcome, so the cases can share one
        // fixture.
        board.PlaceAndStart(Row(c.colors), {}, c.pvp);
        board.Tower(c.captured)->UpdateBlood(10, c.by);
        const BattleOutcome& outcome = manager->Outcome();
        EXPECT_EQ(outcome.decided, c.outcome != -1);
        EXPECT_EQ(GameCtrl::Instance()->GameState,
                  c.outcome == -1 ? GameState::GameRunning : GameState::GameEnd);
        if (c.outcome != -1) {
            EXPECT_EQ(outcome.playerWon, c.outcome == 1);
            EXPECT_EQ(outcome.pvp, c.pvp != -1);
            // The decision is made inside UpdateBlood and no frame has run since, so its time is
            // still the current time.
            EXPECT_NEAR(outcome.decisionTime, board.world->Time().time, 1e-5f);
        }
    }
}

TEST_F(BattleManagerTest, AWonCampaignBattleIsHandedOverAfterASecondAndAdvancesTheLevel) {
    InstallPanels();
    std::vector<bool> results;
    // The flag means failure: false reports a win and true a loss.
    MessageManager::AddListener<bool>("SetFailObjState", Delegate<bool>::FromCallable([&](bool s) { results.push_back(s); }));
    std::vector<BattleOutcome> observed;
    manager->SetOutcomeObserver([&](const BattleOutcome& outcome) { observed.push_back(outcome); });
    const int level = UserDataManager::Instance()->LevelID();
    board.PlaceAndStart(Row({0, 2}));
    board.Tower(1)->UpdateBlood(10, 0);
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_TRUE(observed[0].playerWon);
    // A negative hand-over time marks a result that is decided but not yet delivered. The observer
    // is called once for the decision and again for the hand-over.
    EXPECT_LT(observed[0].handOverTime, 0.0f);
    // 0.9 s falls short of the one-second wait, so the towers are still standing and nothing is
    // sent; another 0.2 s brings the total to 1.1 s and crosses it.
    board.world.Advance(0.9f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(manager->Items().size(), 2u);
    board.world.Advance(0.2f);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), level + 1);
    EXPECT_TRUE(manager->Items().empty());
    EXPECT_EQ(panels, (std::vector<std::string>{"close BattlePanel", "open CelebratePanel"}));
    EXPECT_GE(manager->Outcome().handOverTime, manager->Outcome().decisionTime + 1.0f - 1e-4f);
    ASSERT_EQ(observed.size(), 2u);
    EXPECT_EQ(observed[1].handOverTime, manager->Outcome().handOverTime);
}

TEST_F(BattleManagerTest, ALostBattleKeepsTheLevelAndPvpReportsItsOwnWay) {
    std::vector<bool> campaign;
    std::vector<bool> pvp;
    MessageManager::AddListener<bool>("SetFailObjState", Delegate<bool>::FromCallable([&](bool s) { campaign.push_back(s); }));
    // Unlike the campaign's message, this one carries true for a win. A PVP win also leaves the
    // campaign level where it was.
    MessageManager::AddListener<bool>("OnHandleRankState", Delegate<bool>::FromCallable([&](bool s) { pvp.push_back(s); }));
    const int level = UserDataManager::Instance()->LevelID();
    board.PlaceAndStart(Row({0, 1}));
    board.Tower(0)->UpdateBlood(10, 1);
    board.world.Advance(1.1f);
    EXPECT_EQ(campaign, std::vector<bool>{true});
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), level);

    board.PlaceAndStart(Row({0, 1, 2}), {}, 1);
    board.Tower(1)->UpdateBlood(10, 0);
    board.world.Advance(1.1f);
    EXPECT_EQ(pvp, std::vector<bool>{true});
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), level);
}

TEST_F(BattleManagerTest, TheFirstDecisionStandsWhileTheResultIsPending) {
    std::vector<bool> results;
    MessageManager::AddListener<bool>("SetFailObjState", Delegate<bool>::FromCallable([&](bool s) { results.push_back(s); }));
    board.PlaceAndStart(Row({0, 2}));
    board.Tower(1)->UpdateBlood(10, 0); // won
    // These two captures leave blue without a tower, which would be a loss if the outcome were
    // judged again. Exactly one message, a win, must still arrive.
    board.Tower(0)->UpdateBlood(10, 3); // a late capture would lose it
    board.Tower(1)->UpdateBlood(20, 3);
    board.world.Advance(1.5f);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(manager->Outcome().playerWon);
}

TEST_F(BattleManagerTest, TheHandOverWaitsForTheInterstitialToClose) {
    InterstitialGate::Continuation pending;
    // The installed gate stores the continuation instead of running it, like an interstitial that
    // stays open. Even 3 s later no result goes out, and calling pending delivers it at once
    // without another frame.
    InterstitialGate::Install([&](InterstitialGate::Continuation next) { pending = std::move(next); });
    std::vector<bool> results;
    MessageManager::AddListener<bool>("SetFailObjState", Delegate<bool>::FromCallable([&](bool s) { results.push_back(s); }));
    board.PlaceAndStart(Row({0, 2}));
    board.Tower(1)->UpdateBlood(10, 0);
    board.world.Advance(3.0f);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(results.empty());
    pending();
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(BattleManagerTest, ABoardPreparedDuringTheWaitDropsThePendingHandOver) {
    std::vector<bool> results;
    MessageManager::AddListener<bool>("SetFailObjState", Delegate<bool>::FromCallable([&](bool s) { results.push_back(s); }));
    const int level = UserDataManager::Instance()->LevelID();
    board.PlaceAndStart(Row({0, 2}));
    board.Tower(1)->UpdateBlood(10, 0);
    board.world.Advance(0.5f);
    // The new board arrives 0.5 s into the wait. The following 1.0 s passes the old deadline, so a
    // surviving hand-over would send a result, raise the level and clear the two new towers.
    board.Place(Row({0, 2})); // the battle screen's back button
    board.world.Advance(1.0f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), level);
    EXPECT_EQ(manager->Items().size(), 2u);
    EXPECT_FALSE(manager->Outcome().decided);
}

TEST_F(BattleManagerTest, TheShareOfTroopsIsBroadcastEveryFrameAndIsZeroOnAnEmptyBoard) {
    std::vector<float> shares;
    MessageManager::AddListener<float>("OnHandleBloodMessage", Delegate<float>::FromCallable([&](float s) { shares.push_back(s); }));
    board.PlaceAndStart({Item({-10, 0, 0}, 30, 0), Item({10, 0, 0}, 10, 1)});
    board.world.Step();
    // A single entry shows that the frame run while placing the board broadcast nothing; only the
    // frame after the start did. The player's share is 30 / (30 + 10) = 0.75.
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_FLOAT_EQ(shares[0], 0.75f);
    // With no troops at all the total is zero, and the share must come out as 0 rather than the
    // result of 0 / 0.
    board.PlaceAndStart({Item({-10, 0, 0}, 0, 2), Item({10, 0, 0}, 0, 2)});
    board.world.Step();
    EXPECT_FLOAT_EQ(shares.back(), 0.0f);
    EXPECT_FLOAT_EQ(manager->BloodShare(), 0.0f);
}

struct TargetCase {
    const char* name;
    std::vector<LevelItem> items; // tower 0 chooses
    std::vector<LevelBlock> blocks;
    std::vector<std::pair<int, int>> roads; // laid before: (from, to)
    int expected;                           // -1: none
};

// Grey counts as an enemy here, and distance only ranks enemies: one 20 away beats an ally 8 away.
// In the hidden case the wall at z 6 covers the enemy at z 12, and of two allies equally far away
// the later index, 3, is taken. Allies with a road into tower 0 are passed over, as is a target
// tower 0 already has a road to.
TEST_F(BattleManagerTest, AnOpponentTargetsTheNearestVisibleEnemyOrElseTheLastAllyInNeed) {
    const std::vector<TargetCase> cases = {
        {"nearest enemy", {Item({0, 0, 0}, 5, 1), Item({0, 0, 20}, 5, 0), Item({10, 0, 0}, 5, 2)}, {}, {}, 2},
        {"equal distance: the lower index",
         {Item({0, 0, 0}, 5, 1), Item({10, 0, 0}, 5, 0), Item({-10, 0, 0}, 5, 3)}, {}, {}, 1},
        {"enemies before allies", {Item({0, 0, 0}, 5, 1), Item({0, 0, 8}, 5, 1), Item({0, 0, -20}, 5, 0)}, {}, {}, 2},
        {"a hidden enemy does not count",
         {Item({0, 0, 0}, 5, 1), Item({0, 0, 12}, 5, 0), Item({-12, 0, 0}, 5, 1), Item({12, 0, 0}, 5, 1)},
         {Wall({0, 0, 6})}, {}, 3},
        {"allies that feed it already", {Item({0, 0, 0}, 5, 1), Item({0, 0, 10}, 5, 1), Item({10, 0, 0}, 5, 1)}, {},
         {{1, 0}, {2, 0}}, -1},
        {"a target it already holds a road to",
         {Item({0, 0, 0}, 15, 1), Item({0, 0, 10}, 5, 0), Item({0, 0, -20}, 5, 2)}, {}, {{0, 1}}, 2},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The battle is placed but not started, and FindItem is asked directly, so the choice
        // doesn't depend on an opponent's clock.
        board.Place(c.items, c.blocks);
        for (const auto& [from, to] : c.roads) {
            board.Tower(from)->LayRoadTo(board.Tower(to));
        }
        ItemConfig* chosen = manager->FindItem(0);
        EXPECT_EQ(chosen, c.expected == -1 ? nullptr : board.Tower(c.expected));
    }
}

TEST_F(BattleManagerTest, AnOpponentWithoutATargetRestartsItsClock) {
    board.PlaceAndStart({Item({0, 0, 0}, 5, 1), Item({0, 0, 12}, 5, 0)}, {Wall({0, 0, 6})});
    board.world.Advance(8.1f);
    EXPECT_EQ(board.Tower(0)->RoadNum(), 0);
    // The player's tower serves as the reference for when the clocks began. The opponent finds its
    // only enemy behind the wall at about 8 s and starts counting again from there; the tolerance
    // allows for frame length.
    EXPECT_NEAR(board.Tower(0)->StartTime(), 8.0f + board.Tower(1)->StartTime(), 0.05f);
}

TEST_F(BattleManagerTest, TheInputRelayIgnoresDropsWithoutASourceAndDiscardsADropOnTheSource) {
    board.PlaceAndStart({Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 2)});
    manager->OnHandleMouseState(1, 1); // no drag recorded yet
    EXPECT_EQ(board.Tower(0)->RoadNum(), 0);

    board.Press(board.ScreenOfTower(0));
    // Kept in a local because the tower forgets its dragged road once the drop is discarded, while
    // the road's own state is still checked.
    ItemRoad* dragged = board.Tower(0)->DraggedRoad();
    ASSERT_NE(dragged, nullptr);
    manager->OnHandleMouseState(0, 1);
    EXPECT_FALSE(dragged->RoadState());
    EXPECT_EQ(board.Tower(0)->DraggedRoad(), nullptr);
    board.Release(board.ScreenOfTower(0));
}

TEST_F(BattleManagerTest, ClearingTheBoardParksEveryUnitAndArrowStillOnIt) {
    // The towers stand 50 apart, so the two units sent out by 4.1 s are still on their way.
    board.PlaceAndStart({Item({0, 0, -10}, 20, 0), Item({0, 0, 40}, 5, 2)});
    ItemRoad* road = board.Tower(0)->LayRoadTo(board.Tower(1));
    board.world.Advance(4.1f);
    // The units are collected before the road is disposed of, since they can't be reached through
    // it afterwards.
    std::vector<ItemPlayer*> units;
    for (const auto& unit : road->PlayerList()) {
        units.push_back(unit.Get());
    }
    ASSERT_EQ(units.size(), 2u);
    road->Dispose(); // a cut road: its units belong to no road any more
    board.world.Step();
    ASSERT_EQ(board.Tower(0)->RoadNum(), 0);
    // Starts high above the towers and flies straight up, so it is still in flight when GameReady
    // clears the board.
    ItemArrow* stray = BattleBoard::Arrow(1, {0, 50, 0}, {0, 1, 0});
    GameCtrl::Instance()->GameReady(-1);
    for (ItemPlayer* unit : units) {
        EXPECT_FALSE(unit->IsAlive);
    }
    EXPECT_FALSE(stray->IsAlive);
}

} // namespace
