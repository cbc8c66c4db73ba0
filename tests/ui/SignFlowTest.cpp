// The daily sign-in, pressed through the real screens: its opening on the first home
// screen of a day, claims and their saving, the doubled claim behind an advertisement,
// the week's track and its seventh-day prize, and the clock moved back and forth.

#include <vector>

#include "data/save/JsonDataTool.h"
#include "engine/platform/WallClock.h"
#include "ui/ScreensFixture.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/sign/SignPanel.h"
#include "ui/panels/sign/SignTrack.h"

namespace {

constexpr long long Day = 24 * 3600;

class SignFlowTest : public ScreensTest {
protected:
    // A day after the fixture's stamp: the home screen offers the sign-in by itself.
    void StartOnANewDay() {
        WallClock::Advance(Day);
        StartAtHome();
    }

    int SavedGold() { return JsonDataTool::ReadJson<UserData>(UserDataManager::FileName)->totalGold; }
    int SavedClaims() { return JsonDataTool::ReadJson<UserData>(UserDataManager::FileName)->signDay; }

    // Claims today's reward through the dialog the sign button opens, and closes it.
    std::string ClaimToday() {
        if (!IsOpen(PanelType::SignPanel)) {
            const std::string opened = Run("click GamePanel/SignBtn\nwait-until SignPanel/ClaimBtn 2\n");
            if (!opened.empty()) {
                return opened;
            }
        }
        return Run("wait 0.4\nclick SignPanel/ClaimBtn\nwait 0.1\nexpect-active SignPanel/ClaimBtn false\n"
                   "click SignPanel/CloseBtn\nwait 0.3\n");
    }
};

} // namespace

TEST_F(SignFlowTest, TheFirstHomeScreenOfADayOpensTheSignInOnce) {
    StartOnANewDay();
    EXPECT_TRUE(IsOpen(PanelType::SignPanel));
    EXPECT_FALSE(UserDataManager::Instance()->OpenSignState());
    EXPECT_EQ(Run("expect-active GamePanel/SignDot true\nwait 0.4\nclick SignPanel/CloseBtn\nwait 0.3\n"), "");
    EXPECT_FALSE(IsOpen(PanelType::SignPanel));

    // Back on the home screen the same day: no second offer, the dot still waits.
    UIPanelManager::Instance()->ClosePanel(PanelType::GamePanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
    world->Advance(0.3f);
    EXPECT_FALSE(IsOpen(PanelType::SignPanel));
    EXPECT_EQ(Run("expect-active GamePanel/SignDot true\n"), "");
}

TEST_F(SignFlowTest, AClaimPaysDayOneStampsTheDayAndSavesAtOnce) {
    StartOnANewDay();
    ForgetSounds();
    EXPECT_EQ(Run("wait 0.4\nexpect-text SignPanel/Dialog/Track/Day1/Amount +100\n"
                  "expect-active SignPanel/Dialog/Track/Day1/Frame true\n"
                  "expect-active SignPanel/Dialog/Track/Day1/Check false\n"
                  "click SignPanel/ClaimBtn\nwait 0.1\n"
                  "expect-active SignPanel/Dialog/Track/Day1/Check true\n"
                  "expect-active SignPanel/DoneText true\nexpect-active SignPanel/DoubleBtn false\n"
                  "click SignPanel/CloseBtn\nwait 0.3\nexpect-active GamePanel/SignDot false\n"
                  "expect-text CommonPanel/GoldNum 100\n"),
              "");
    EXPECT_EQ(SavedGold(), 100);
    EXPECT_EQ(SavedClaims(), 1);
    EXPECT_FALSE(UserDataManager::Instance()->SignDayState());
    EXPECT_EQ(Played("Coin_Change"), 1);
}

TEST_F(SignFlowTest, ASecondClaimTheSameDayIsRefused) {
    StartOnANewDay();
    ASSERT_EQ(ClaimToday(), "");
    EXPECT_EQ(Run("click GamePanel/SignBtn\nwait 0.4\nexpect-active SignPanel/ClaimBtn false\n"
                  "expect-active SignPanel/DoneText true\n"),
              "");
    // A late advertisement's reward, or any other call, pays nothing more today.
    Panel<SignPanel>(PanelType::SignPanel)->Claim(2);
    EXPECT_EQ(SavedGold(), 100);
    EXPECT_EQ(SavedClaims(), 1);
}

TEST_F(SignFlowTest, TheNextDayOffersDayTwoWithDayOneTicked) {
    StartOnANewDay();
    ASSERT_EQ(ClaimToday(), "");
    WallClock::Advance(Day);
    EXPECT_EQ(Run("click GamePanel/SignBtn\nwait 0.4\n"
                  "expect-active SignPanel/Dialog/Track/Day1/Check true\n"
                  "expect-active SignPanel/Dialog/Track/Day2/Frame true\n"
                  "expect-text SignPanel/Dialog/Track/Day2/Amount +150\n"
                  "click SignPanel/ClaimBtn\nwait 0.1\n"),
              "");
    EXPECT_EQ(SavedGold(), 250);
    EXPECT_EQ(SavedClaims(), 2);
}

TEST_F(SignFlowTest, TheDoubledClaimPaysTwiceOnlyOnceTheAdvertisementRanToItsEnd) {
    std::vector<PanelAds::CallBack> rewards;
    std::vector<PanelAds::CallBack> failures;
    StartOnANewDay();
    PanelAds::Install(
        [&](PanelAds::CallBack onReward, PanelAds::CallBack onFail) {
            rewards.push_back(onReward);
            failures.push_back(onFail);
        },
        [](bool) {});
    EXPECT_EQ(Run("wait 0.4\nclick SignPanel/DoubleBtn\nwait 0.1\n"), "");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(SavedGold(), 0); // the advertisement is still playing
    EXPECT_TRUE(UserDataManager::Instance()->SignDayState());
    if (failures[0]) {
        failures[0](); // skipped or failed: nothing
    }
    EXPECT_EQ(SavedGold(), 0);

    rewards[0]();
    EXPECT_EQ(SavedGold(), 200);
    EXPECT_EQ(SavedClaims(), 1);
    rewards[0](); // reported twice: paid once
    EXPECT_EQ(SavedGold(), 200);
}

TEST_F(SignFlowTest, AWeekPaysTheTrackWithTheCheapestItemOnDaySevenThenStartsAgain) {
    StartOnANewDay();
    for (int day = 1; day <= 6; ++day) {
        ASSERT_EQ(ClaimToday(), "") << "day " << day;
        WallClock::Advance(Day);
    }
    EXPECT_EQ(SavedGold(), 100 + 150 + 200 + 250 + 300 + 350);

    // Day seven: the cheapest skin or head on sale for gold, here the 500-gold soldier.
    ASSERT_FALSE(UserDataManager::Instance()->IsExistSolider(1002));
    EXPECT_EQ(Run("click GamePanel/SignBtn\nwait 0.4\nexpect-text SignPanel/Dialog/Track/Day7/Amount Ranger\n"
                  "expect-sprite SignPanel/Dialog/Track/Day7/Icon Soldier_002\n"
                  "expect-active SignPanel/DoubleBtn false\n"),
              "");
    ASSERT_EQ(ClaimToday(), "");
    EXPECT_TRUE(UserDataManager::Instance()->IsExistSolider(1002));
    EXPECT_EQ(SavedGold(), 1350);
    EXPECT_EQ(UserDataManager::Instance()->PlayerID(), 1); // unlocked, not equipped

    // The eighth claim is day one again.
    WallClock::Advance(Day);
    EXPECT_EQ(Run("click GamePanel/SignBtn\nwait 0.4\nexpect-active SignPanel/Dialog/Track/Day7/Check false\n"
                  "expect-active SignPanel/Dialog/Track/Day1/Frame true\n"),
              "");
    ASSERT_EQ(ClaimToday(), "");
    EXPECT_EQ(SavedGold(), 1450);
    EXPECT_EQ(SavedClaims(), 8);
}

TEST_F(SignFlowTest, ASkippedDayRestartsNothingAndAClockSetBackGrantsNoSecondClaim) {
    StartOnANewDay();
    ASSERT_EQ(ClaimToday(), "");

    WallClock::Advance(-40 * Day);
    EXPECT_FALSE(UserDataManager::Instance()->SignDayState());
    EXPECT_EQ(Run("click GamePanel/SignBtn\nwait 0.4\nexpect-active SignPanel/ClaimBtn false\n"
                  "click SignPanel/CloseBtn\nwait 0.3\n"),
              "");

    // Four days after the claim: the track goes on at day two.
    WallClock::Advance(44 * Day);
    EXPECT_EQ(Run("click GamePanel/SignBtn\nwait 0.4\nexpect-active SignPanel/Dialog/Track/Day2/Frame true\n"), "");
    ASSERT_EQ(ClaimToday(), "");
    EXPECT_EQ(SavedGold(), 250);
}

TEST(SignTrackTable, ClaimsMapOntoTheWeekAndItsPrizeFallsBackToGold) {
    struct Case {
        int claims;
        int slot;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{6, 6}, Case{7, 0}, Case{13, 6}, Case{-3, 0}}) {
        EXPECT_EQ(SignTrack::SlotOf(c.claims), c.slot) << c.claims;
    }
    TestWorld world; // no tables loaded: nothing to give but gold
    const SignTrack::Reward seventh = SignTrack::RewardOf(6);
    EXPECT_FALSE(seventh.IsItem());
    EXPECT_EQ(seventh.gold, 500);
    EXPECT_EQ(SignTrack::RewardOf(2).gold, 200);
}
