// The PVP screens: the matchmaking list and its four-second search, and the
// result with its rank points, the wheel and the ranking list, pressed by
// widget path like a player would.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/GameCtrl.h"
#include "battle/ItemConfigManager.h"
#include "battle/TowerData.h"
#include "core/MessageManager.h"
#include "core/MonoUpdateManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/panels/pvp/PVPMatch.h"
#include "ui/panels/pvp/PVPPanel.h"
#include "ui/panels/pvp/PVPSettlementPanel.h"
#include "ui/screens/BattleScreens.h"

namespace {

// Exercises the matchmaking and result panels by putting the game in the state each one expects,
// broadcasting the message that fills it, and advancing the world's clock to check what shows at
// each moment. StartSearch leads into the search tests and EndMatch into those of the wheel, the
// points and the ranking. Scripts given to Run and direct calls on the panels act on the same
// world, so a script's wait and a world.Advance add up. The wheel's draw can be fixed through
// SetSpinDraw; other random results are checked by their range.
class PVPScreensTest : public BattleScreens {
protected:
    PVPPanel* Mate() { return Panel<PVPPanel>(PanelType::PVPPanel); }
    PVPSettlementPanel* Result() { return Panel<PVPSettlementPanel>(PanelType::PVPSettlementPanel); }

    // What the home screen's PVP button does, with the count chosen.
    void StartSearch(int opponents) {
        GameCtrl::Instance()->GameReady(opponents);
        // The panel is opened before the broadcast, so that it is there to receive the count and
        // build its list.
        Panels()->OpenPanel(PanelType::PVPPanel);
        MessageManager::BroadMessage<int>("OnHandleMateNum", opponents);
    }
    // The battle manager's hand-over at the end of a match against `opponents`.
    void EndMatch(int opponents, bool won) {
        // No battle is fought here, so the count of opponents that GameReady would have left
        // behind is set by hand, before the result panel opens and settles the match.
        GameCtrl::Instance()->PVPState = opponents;
        Panels()->OpenPanel(PanelType::PVPSettlementPanel);
        MessageManager::BroadMessage<bool>("OnHandleRankState", won);
        // The blocks grow in over 0.3 s before a player can press them.
        world.Advance(PVPSettlementPanel::BlockTime + 0.05f);
    }
    static GameObject* At(const std::string& path) { return UiScript::Resolve(path); }
    // A path that finds nothing counts as not shown, just like an inactive widget.
    static bool Shown(const std::string& path) {
        const GameObject* object = At(path);
        return object != nullptr && object->activeInHierarchy();
    }
    // A missing widget or text gives a marker naming the path, so a failed comparison tells which
    // path was wrong instead of crashing on null.
    static std::string TextAt(const std::string& path) {
        const GameObject* object = At(path);
        const Text* text = object != nullptr ? object->GetComponent<Text>() : nullptr;
        return text != nullptr ? text->text() : "<no text " + path + ">";
    }
    // std::stoi throws on text that does not begin with a number, which includes the marker of a
    // missing widget. Signs are accepted, so negative points can be read.
    static int NumberAt(const std::string& path) { return std::stoi(TextAt(path)); }
    static std::string Row(int i) { return "PVPSettlementPanel/Body/RankObj/RankTrans/Row" + std::to_string(i); }
    static std::string Slot(int i) { return "PVPSettlementPanel/Body/VictoryObj/RewardTrans/Slot" + std::to_string(i); }

    // Spins (the button must be shown) and runs until the wheel has stopped;
    // the (index, interval) of every step of the spin.
    std::vector<std::pair<int, float>> SpinToTheEnd(const std::string& button) {
        std::vector<std::pair<int, float>> steps;
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a vector cannot do. After a failed click the code below still runs.
        EXPECT_EQ(Run("click " + button + "\n", false), UiScript::Status::Passed) << failure;
        int last = Result()->StartIndex();
        // The limit of 1200 frames, 20 seconds of game time, ends the loop even if the wheel never
        // stops; the check on Spinning after it then reports a spin still under way.
        for (int frame = 0; frame < 60 * 20 && Result()->WheelRuns(); ++frame) {
            world.Step(1.0f / 60.0f);
            // A step is noticed as a change of index between two frames, and is stored with the
            // interval in force at that moment. Two steps within one frame would be recorded as
            // one.
            if (Result()->StartIndex() != last) {
                last = Result()->StartIndex();
                steps.emplace_back(last, Result()->RateTime());
            }
        }
        EXPECT_FALSE(Result()->Spinning());
        return steps;
    }
};

} // namespace

TEST_F(PVPScreensTest, TheListFitsTheOpponentsAndHidesTheirDistinctNamesAndFlagsForTwoSeconds) {
    for (const int opponents : {1, 3}) {
        SCOPED_TRACE(std::to_string(opponents) + " opponents");
        StartSearch(opponents);
        world.Step();
        ASSERT_NE(Mate()->Get<GameObject>("SearchObj"), nullptr);
        const auto* list = dynamic_cast<const RectTransform*>(Mate()->Get<GameObject>("SearchObj")->transform());
        ASSERT_NE(list, nullptr);
        // The list has a row for the player and one for each opponent: 2 rows take 1060 and 4 rows
        // take 1460, so two more rows add 400.
        EXPECT_EQ(list->sizeDelta(), glm::vec2(891.0f, opponents == 1 ? 1060.0f : 1460.0f));
        std::string script;
        for (int i = 0; i < 4; ++i) {
            // Mate0 is the player, hence i <= opponents: with one opponent Mate0 and Mate1 are
            // active, Mate2 and Mate3 are not.
            script += "expect-active PVPPanel/SearchObj/Mate" + std::to_string(i) + (i <= opponents ? " true\n" : " false\n");
        }
        script += "expect-text PVPPanel/SearchObj/Mate0/Name Player\nexpect-active PVPPanel/WaitTrans true\n";
        ASSERT_EQ(Run(script, false), UiScript::Status::Passed) << failure;

        const std::vector<MateItem>& items = Mate()->Items();
        // All four rows exist whatever the count of opponents, and this stops the test before the
        // indexing below if they do not.
        ASSERT_EQ(items.size(), 4u);
        EXPECT_TRUE(items[0].nameText->enabled());
        EXPECT_FALSE(items[0].flagImage->enabled());
        std::set<std::string> names;
        std::set<std::string> flags;
        for (int i = 1; i <= opponents; ++i) {
            EXPECT_FALSE(items[i].nameText->enabled());
            EXPECT_FALSE(items[i].flagImage->enabled());
            // The name and the flag are already set while their components are disabled, so they
            // can be read before the player sees them.
            names.insert(items[i].nameText->text());
            flags.insert(items[i].flagImage->spriteName());
        }
        // A set drops duplicates, so its size equals the count of opponents only if all of them
        // differ.
        EXPECT_EQ(names.size(), static_cast<size_t>(opponents));
        EXPECT_EQ(flags.size(), static_cast<size_t>(opponents));
        EXPECT_EQ(flags.count(""), 0u);

        // Still hidden just before two seconds, shown just after; the wait mark goes with them.
        ASSERT_EQ(Run("wait 1.85\nexpect-active PVPPanel/WaitTrans true\n", false), UiScript::Status::Passed) << failure;
        EXPECT_FALSE(items[1].nameText->enabled());
        // The two waits make 1.85 + 0.15 = 2 seconds, and the step taken after opening puts the
        // clock just past the reveal.
        ASSERT_EQ(Run("wait 0.15\nexpect-active PVPPanel/WaitTrans false\nexpect-active PVPPanel/SearchObj true\n", false),
                  UiScript::Status::Passed)
            << failure;
        for (int i = 1; i <= opponents; ++i) {
            EXPECT_TRUE(items[i].nameText->enabled());
            EXPECT_TRUE(items[i].flagImage->enabled());
        }
        EXPECT_TRUE(items[0].nameText->enabled());
        EXPECT_FALSE(items[0].flagImage->enabled());
        // Closed well before the four seconds are up, so this search starts no battle and the next
        // pass opens the panel anew.
        Panels()->ClosePanel(PanelType::PVPPanel);
        world.Step();
    }
    EXPECT_EQ(capture.CountErrors(), 0) << ::testing::PrintToString(capture.Errors());
}

TEST_F(PVPScreensTest, TheSearchTurnsTheMarkDropsTheBannerAndStartsTheBattleAtFourSeconds) {
    StartSearch(2);
    world.Step(1.0f / 60.0f);
    auto* wait = Mate()->Get<RectTransform>("WaitTrans");
    auto* banner = Mate()->Get<RectTransform>("BattleTrans");
    // Turning clockwise lowers z, and the angle can wrap round. Adding 720 before the remainder
    // keeps the difference positive: from 0 to 330 gives 0 - 330 + 720 = 390, and 390 mod 360 is
    // the 30 degrees turned.
    const float startAngle = wait->localEulerAngles().z;
    EXPECT_GT(banner->anchoredPosition().y, 1000.0f);
    world.Advance(1.0f);
    // Clockwise at 30 degrees a second.
    EXPECT_NEAR(std::fmod(startAngle - wait->localEulerAngles().z + 720.0f, 360.0f), 30.0f, 1.5f);

    // Times since opening: about 2.6 s here, with the list gone; 3.2 s after the next advance,
    // with the banner landed but the game still only ready; 4.1 s after the last, with the battle
    // running.
    ASSERT_EQ(Run("wait 1.6\nexpect-active PVPPanel/SearchObj false\n", false), UiScript::Status::Passed) << failure;
    world.Advance(0.55f);
    EXPECT_NEAR(banner->anchoredPosition().y, 0.0f, 0.5f);
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady);
    world.Advance(0.9f);
    EXPECT_TRUE(Panels()->IsOpen(PanelType::BattlePanel));
    EXPECT_FALSE(Panels()->IsOpen(PanelType::PVPPanel));
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameRunning);
    EXPECT_EQ(GameCtrl::Instance()->PVPState, 2);
}

TEST_F(PVPScreensTest, OpeningAgainDuringTheSearchStartsOneBattleFourSecondsAfterTheLastOpening) {
    StartSearch(1);
    world.Advance(2.2f);
    // A new search over the old one: a new list, and the old timeline dropped.
    StartSearch(3);
    // Now 4.4 s after the first opening but only 2.2 s after the second. A surviving first
    // timeline would have started the battle at 4 s.
    world.Advance(2.2f);
    EXPECT_TRUE(Panels()->IsOpen(PanelType::PVPPanel)) << "the first opening's search started a battle";
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady);
    // This makes 4.2 s since the second opening, just past its own start time.
    world.Advance(2.0f);
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameRunning);
    EXPECT_FALSE(Panels()->IsOpen(PanelType::PVPPanel));
    // Any later start would set the state running again.
    GameCtrl::Instance()->GameState = GameState::GamePause;
    // Six more seconds are enough for any leftover search to end. The state staying at GamePause
    // shows that none did, and the count is that of the second opening.
    world.Advance(6.0f);
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GamePause);
    EXPECT_EQ(GameCtrl::Instance()->PVPState, 3);
    EXPECT_EQ(Mate()->PlayerNum(), 3);
}

TEST_F(PVPScreensTest, RankStepsCountTheDrawsUntilTheirSumPassesThePoints) {
    struct Case {
        int points;
        std::vector<int> draws;
        int steps;
    };
    // The sum must pass the points, not just reach them: for 8 points, 4 + 4 = 8 is not enough and
    // a third draw is needed. For 31 points, eight fours make 32, which gives 8 steps.
    const Case cases[] = {
        {8, {4, 4, 1}, 3}, {8, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9}, {8, {4, 4}, 3}, {0, {1}, 1}, {31, {4, 4, 4, 4, 4, 4, 4, 4}, 8},
    };
    for (const Case& c : cases) {
        size_t next = 0;
        // Once the listed draws run out, the last one repeats, so {4, 4} is read as 4, 4, 4 and
        // passes 8 on the third.
        const int steps = PVPSettlementPanel::RankSteps(c.points, [&] { return c.draws[std::min(next++, c.draws.size() - 1)]; });
        EXPECT_EQ(steps, c.steps) << c.points << " points";
    }
}

TEST_F(PVPScreensTest, EveryDrawLandsOnItsSlotAndPaysItsPrize) {
    struct Case {
        int draw, slot, gold;
    };
    // Both ends of each band are tried: 1 to 30, 31 to 45, 46 to 55, 56 to 70 and 71 to 100 fall
    // on slots 0 to 4. The middle, narrowest band pays the most.
    const Case cases[] = {{1, 0, 100}, {30, 0, 100}, {31, 1, 200}, {45, 1, 200}, {46, 2, 300},
                          {55, 2, 300}, {56, 3, 200}, {70, 3, 200}, {71, 4, 100}, {100, 4, 100}};
    for (const Case& c : cases) {
        const PVPSettlementPanel::Prize prize = PVPSettlementPanel::PrizeFor(c.draw);
        EXPECT_EQ(prize.slot, c.slot) << c.draw;
        EXPECT_EQ(prize.gold, c.gold) << c.draw;
    }
    // On the wheel itself: a spin for each of a few draws, one after another through the ad.
    EndMatch(1, true);
    int draw = 0;
    // The lambda holds draw by reference, so assigning draw in the loop fixes the next spin
    // without setting the function again. The variable has to outlive the spins.
    Result()->SetSpinDraw([&] { return draw; });
    std::string button = "PVPSettlementPanel/SpinBtn";
    for (const int value : {30, 31, 55, 70, 100}) {
        SCOPED_TRACE("draw " + std::to_string(value));
        draw = value;
        const PVPSettlementPanel::Prize prize = PVPSettlementPanel::PrizeFor(value);
        const int before = User()->TotalGold();
        const std::vector<std::pair<int, float>> steps = SpinToTheEnd(button);
        // Guards the calls to back() below, which need at least one recorded step.
        ASSERT_FALSE(steps.empty());
        // It slows down: every step waits at least as long as the one before (to a frame).
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_GE(steps[i].second + 1e-4f, steps[i - 1].second);
        }
        // It stops on the first step onto the drawn slot once the interval has reached 0.3 s.
        EXPECT_EQ(steps.back().first, prize.slot);
        EXPECT_GE(steps.back().second, PVPSettlementPanel::StopInterval);
        // The last step is left out, as it is the one allowed to match. Passing over the drawn
        // slot earlier is fine while the interval is still below StopInterval.
        for (size_t i = 0; i + 1 < steps.size(); ++i) {
            EXPECT_FALSE(steps[i].first == prize.slot && steps[i].second >= PVPSettlementPanel::StopInterval) << i;
        }
        EXPECT_EQ(User()->TotalGold(), before + prize.gold);
        EXPECT_EQ(TextAt("PVPSettlementPanel/WonGold"), "+" + std::to_string(prize.gold) + " gold");
        EXPECT_TRUE(Shown("PVPSettlementPanel/WonGold"));
        EXPECT_EQ(NumberAt("PVPSettlementPanel/GoldNum"), before + prize.gold);
        // The selection mark is moved by giving it a new parent, so its parent tells which slot it
        // rests on.
        EXPECT_EQ(Result()->Get<RectTransform>("SelectTrans")->parent()->gameObject(), At(Slot(prize.slot)));
        for (int i = 0; i < PVPSettlementPanel::SlotCount; ++i) {
            EXPECT_EQ(At(Slot(i))->GetComponent<Image>()->spriteName(), i == prize.slot ? "Card_Bg_002" : "Card_Bg_001");
        }
        // Only the first spin uses SpinBtn; the rest go through the ad button, so five draws ask
        // for four ads.
        button = "PVPSettlementPanel/ADBtn";
    }
    EXPECT_EQ(adsAsked, 4);
}

TEST_F(PVPScreensTest, AFirstVictoryOverThreeOpponentsSettlesPointsAndRankWhenThePlayerSaysNo) {
    // The rank bounds further down count from these starting values, so the test stops if the
    // record is not fresh.
    ASSERT_EQ(User()->PointNum(), 0);
    ASSERT_EQ(User()->PlayerRank(), 300);
    EndMatch(3, true);
    const int won = Result()->AddPointNum();
    EXPECT_GE(won, 31);
    EXPECT_LE(won, 34);
    ASSERT_EQ(Run("expect-text PVPSettlementPanel/Num +" + std::to_string(won) +
                      "\n"
                      "expect-active PVPSettlementPanel/VictoryObj true\n"
                      "expect-active PVPSettlementPanel/SpinBtn true\n"
                      "expect-active PVPSettlementPanel/ADBtn false\n"
                      "expect-active PVPSettlementPanel/NoBtn false\n"
                      "expect-active PVPSettlementPanel/FailObj false\n"
                      "expect-active PVPSettlementPanel/AgainBtn false\n",
                  false),
              UiScript::Status::Passed)
        << failure;
    // Nothing is settled while the wheel turns, and it idles from slot to slot every half second.
    EXPECT_EQ(User()->PointNum(), 0);
    EXPECT_EQ(User()->PlayerRank(), 300);
    EXPECT_TRUE(Result()->WheelRuns());
    const int idle = Result()->StartIndex();
    world.Advance(0.52f);
    // The remainder covers the wrap: from slot 4 the idle wheel goes on to slot 0.
    EXPECT_EQ(Result()->StartIndex(), (idle + 1) % 5);

    Result()->SetSpinDraw([] { return 50; });
    SpinToTheEnd("PVPSettlementPanel/SpinBtn");
    EXPECT_FALSE(Result()->WheelRuns());
    // The No button comes two seconds after the stop.
    ASSERT_EQ(Run("expect-active PVPSettlementPanel/ADBtn true\n"
                  "wait 1.8\n"
                  "expect-active PVPSettlementPanel/NoBtn false\n"
                  "wait 0.3\n"
                  "click PVPSettlementPanel/NoBtn\n"
                  "wait 0.4\n"
                  "expect-active PVPSettlementPanel/RankObj true\n"
                  "expect-active PVPSettlementPanel/VictoryObj false\n"
                  "expect-active PVPSettlementPanel/AgainBtn true\n"
                  "expect-active PVPSettlementPanel/CloseBtn true\n"
                  "expect-active PVPSettlementPanel/OKBtn true\n",
                  false),
              UiScript::Status::Passed)
        << failure;
    EXPECT_EQ(User()->PointNum(), won);
    // 31 to 34 points pass 8 to 35 simulated players.
    const int rank = User()->PlayerRank();
    // Each simulated step passes 1 to 4 points and the sum must exceed the points won, so the
    // steps lie between (won + 1) / 4 rounded up and won + 1. The added 3 does the rounding up: 31
    // points give 35 / 4 = 8 to 32 places, 34 points give 38 / 4 = 9 to 35.
    EXPECT_LE(rank, 300 - (won + 1 + 3) / 4);
    EXPECT_GE(rank, 300 - (won + 1));

    // The player is the third row, from the record, without a flag.
    EXPECT_EQ(TextAt(Row(2) + "/Name"), "Player");
    EXPECT_EQ(NumberAt(Row(2) + "/PointNum"), won);
    EXPECT_EQ(NumberAt(Row(2) + "/RankText"), rank);
    EXPECT_FALSE(At(Row(2) + "/Flag")->GetComponent<Image>()->enabled());
    std::set<std::string> names;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_TRUE(Shown(Row(i)));
        // The player sits at index 2, so the rows count up from two places above: at rank 280 they
        // read 278 to 283.
        EXPECT_EQ(NumberAt(Row(i) + "/RankText"), rank - 2 + i);
        if (i > 0) {
            // Points fall strictly from row to row, so no two neighbours share a score.
            EXPECT_LT(NumberAt(Row(i) + "/PointNum"), NumberAt(Row(i - 1) + "/PointNum"));
        }
        if (i != 2) {
            EXPECT_TRUE(At(Row(i) + "/Flag")->GetComponent<Image>()->enabled());
            names.insert(TextAt(Row(i) + "/Name"));
        }
    }
    EXPECT_EQ(names.size(), 5u);

    ASSERT_EQ(Run("click PVPSettlementPanel/OKBtn\nwait-until GamePanel/StartBtn 2\n", false), UiScript::Status::Passed)
        << failure;
    EXPECT_FALSE(Panels()->IsOpen(PanelType::PVPSettlementPanel));
    EXPECT_TRUE(Panels()->IsOpen(PanelType::CommonPanel));
    EXPECT_EQ(GameCtrl::Instance()->PVPState, -1);
    EXPECT_EQ(capture.CountErrors(), 0) << ::testing::PrintToString(capture.Errors());
}

TEST_F(PVPScreensTest, ADefeatLosesEightPointsAtMostAndFallsThreeToNinePlaces) {
    struct Case {
        int pointsBefore, rankBefore, pointsAfter;
    };
    // Eight points are lost, but never below zero: 20 becomes 12, while 5 loses only 5.
    const Case cases[] = {{20, 300, 12}, {8, 40, 0}, {5, 1, 0}, {0, 300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pointsBefore) + " points, rank " + std::to_string(c.rankBefore));
        // UpdatePointNum adds to the record, so the old points are taken off before the new ones
        // go on; UpdatePlayerRank sets the rank outright.
        User()->UpdatePointNum(-User()->PointNum());
        User()->UpdatePointNum(c.pointsBefore);
        User()->UpdatePlayerRank(c.rankBefore);
        const int gold = User()->TotalGold();
        EndMatch(2, false);
        EXPECT_EQ(User()->PointNum(), c.pointsAfter);
        // A larger rank number is a worse place, so a fall is positive. Rank 300 is not a floor:
        // from there the player lands on 303 to 309.
        const int fell = User()->PlayerRank() - c.rankBefore;
        EXPECT_GE(fell, 3);
        EXPECT_LE(fell, 9);
        EXPECT_EQ(User()->TotalGold(), gold);
        EXPECT_FALSE(Result()->WheelRuns());
        // A defeat is settled as soon as the result arrives, with no wheel and no ranking list.
        // The loss is shown with a minus sign, as in -5, or as a plain 0 when there was nothing to
        // lose.
        ASSERT_EQ(Run("expect-active PVPSettlementPanel/FailObj true\n"
                      "expect-active PVPSettlementPanel/VictoryObj false\n"
                      "expect-active PVPSettlementPanel/RankObj false\n"
                      "expect-text PVPSettlementPanel/FailPoints " +
                          (c.pointsBefore > c.pointsAfter ? "-" + std::to_string(c.pointsBefore - c.pointsAfter) : "0") +
                          "\n"
                          "expect-text PVPSettlementPanel/FailRank Rank " +
                          std::to_string(User()->PlayerRank()) +
                          "\n"
                          "expect-active PVPSettlementPanel/AgainBtn true\n"
                          "expect-active PVPSettlementPanel/CloseBtn true\n",
                      false),
                  UiScript::Status::Passed)
            << failure;
        Panels()->ClosePanel(PanelType::PVPSettlementPanel);
    }
}

TEST_F(PVPScreensTest, RowsAboveTheFirstPlaceOrBelowNoPointsAreLeftOut) {
    for (int match = 0; match < 12; ++match) {
        SCOPED_TRACE("match " + std::to_string(match));
        // Seeds 1 to 12 vary the simulated results while keeping each match repeatable.
        Random::InitState(static_cast<std::uint64_t>(match) + 1);
        User()->UpdatePointNum(-User()->PointNum());
        // The ranks cycle through 1, 2 and 3, so that the climb runs into first place and has to
        // stop there.
        User()->UpdatePlayerRank(match % 3 + 1);
        EndMatch(1, true);
        Result()->SetSpinDraw([] { return 1; });
        SpinToTheEnd("PVPSettlementPanel/SpinBtn");
        ASSERT_EQ(Run("wait 2.1\nclick PVPSettlementPanel/NoBtn\nwait 0.1\n", false), UiScript::Status::Passed) << failure;
        EXPECT_EQ(User()->PlayerRank(), 1);
        // With the player at rank 1, the two rows above would carry ranks -1 and 0, so they stay
        // hidden.
        EXPECT_FALSE(Shown(Row(0)));
        EXPECT_FALSE(Shown(Row(1)));
        EXPECT_TRUE(Shown(Row(2)));
        for (int i = 3; i < 6; ++i) {
            // The number is read even from a hidden row, as its text is filled in either way; the
            // sign then decides whether the row should show.
            const int points = NumberAt(Row(i) + "/PointNum");
            EXPECT_EQ(Shown(Row(i)), points >= 0) << "row " << i << " with " << points;
        }
        Panels()->ClosePanel(PanelType::PVPSettlementPanel);
    }
}

TEST_F(PVPScreensTest, AnAdNotReadyLeavesTheWheelIdlingAndAgainStartsANewSearch) {
    EndMatch(2, true);
    Result()->SetSpinDraw([] { return 100; });
    SpinToTheEnd("PVPSettlementPanel/SpinBtn");
    const int gold = User()->TotalGold();
    adReady = false;
    ASSERT_EQ(Run("click PVPSettlementPanel/ADBtn\nwait 0.1\n", false), UiScript::Status::Passed) << failure;
    // WheelRuns is true for idling as well as for a spin, so Spinning is needed to tell that no
    // paid turn has begun.
    EXPECT_TRUE(Result()->WheelRuns());
    EXPECT_FALSE(Result()->Spinning());
    world.Advance(3.0f);
    EXPECT_EQ(User()->TotalGold(), gold);

    // The No button still comes after the stop, and Again goes to a new search.
    adReady = true;
    ASSERT_EQ(Run("wait-until PVPSettlementPanel/NoBtn 3\nclick PVPSettlementPanel/NoBtn\nwait 0.4\n"
                  "click PVPSettlementPanel/AgainBtn\nwait 0.1\n",
                  false),
              UiScript::Status::Passed)
        << failure;
    EXPECT_FALSE(Panels()->IsOpen(PanelType::PVPSettlementPanel));
    EXPECT_TRUE(Panels()->IsOpen(PanelType::PVPPanel));
    // Again chooses a new count from 1 to 3, not necessarily the 2 of the match just ended, so the
    // test reads it and compares the list with it.
    const int opponents = GameCtrl::Instance()->PVPState;
    EXPECT_GE(opponents, 1);
    EXPECT_LE(opponents, 3);
    EXPECT_EQ(Mate()->PlayerNum(), opponents);
    // With the 0.1 s already waited this makes 4.2 s, past the four-second search.
    world.Advance(4.1f);
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameRunning);
}

TEST_F(PVPScreensTest, ASpinWithinTheDelayKeepsTheNoButtonHidden) {
    EndMatch(1, true);
    Result()->SetSpinDraw([] { return 1; });
    SpinToTheEnd("PVPSettlementPanel/SpinBtn");
    // The first stop would bring the No button at 2 s. The ad spin begins at 1 s, and the check
    // falls at about 2.5 s, after that moment, so the button is hidden only if the new spin
    // cancelled the old delay.
    ASSERT_EQ(Run("wait 1\nclick PVPSettlementPanel/ADBtn\nwait 1.5\nexpect-active PVPSettlementPanel/NoBtn false\n", false),
              UiScript::Status::Passed)
        << failure;
    EXPECT_TRUE(Result()->Spinning());
}
