// From start-up to a battle: the loading screen, the navigation bar and the
// home screen's battle tab, pressed by widget path like a player would.

#include <set>

#include "battle/GameCtrl.h"
#include "battle/ItemConfigManager.h"
#include "core/MessageManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ScreenStandIn.h"
#include "ui/ScreensFixture.h"
#include "ui/panels/home/CommonPanel.h"
#include "ui/panels/home/GamePanel.h"
#include "ui/panels/home/LoadingPanel.h"

namespace {

// Plays the game from start-up through the home screen to a battle or a PVP match, checking which
// panels are open, what they show, which sounds play and what state is left behind. Tests begin
// with StartGame() or StartAtHome() and then press widgets by path through Run(), which returns an
// empty string on success and otherwise a message naming the script line that failed. Conditions
// the home screen depends on, such as the recorded level or the network override, are set before
// it opens. Tests that loop over cases call Fresh() at the top of each round. Results are read
// from panels and from singletons such as GameCtrl and UserDataManager.
class HomeFlowTest : public ScreensTest {
protected:
    // The smallest and largest scale the transform takes over the time.
    std::pair<float, float> ScaleRange(const Transform* transform, float seconds) {
        // Both start outside the scales expected here, so the first sample replaces them. They
        // come back unchanged, as 100 and 0, only when no step runs because seconds is zero or
        // less.
        float smallest = 100.0f;
        float largest = 0.0f;
        const float end = world->Get().Time().time + seconds;
        // Measured in game time, which world->Step() has to move forward for the loop to end. The
        // scale is read after each step, and only along x.
        while (world->Get().Time().time < end) {
            world->Step();
            smallest = std::min(smallest, transform->localScale().x);
            largest = std::max(largest, transform->localScale().x);
        }
        return {smallest, largest};
    }
};

// Counts the opponent numbers the home screen announces.
struct MateNumbers {
    // The delegate holds a pointer to this object, so the destructor must remove the same object
    // and method pair; otherwise a later broadcast would call into a destroyed listener.
    MateNumbers() { MessageManager::AddListener<int>("OnHandleMateNum", Delegate<int>(this, &MateNumbers::OnHandleMateNum)); }
    ~MateNumbers() { MessageManager::RemoveListener<int>("OnHandleMateNum", Delegate<int>(this, &MateNumbers::OnHandleMateNum)); }
    void OnHandleMateNum(int count) { heard.push_back(count); }
    std::vector<int> heard;
};

} // namespace

TEST_F(HomeFlowTest, StartUpSpinsTheLoadingMarkForThreeSecondsThenShowsHomeWithTheLevelPlaced) {
    StartGame();
    ASSERT_TRUE(IsOpen(PanelType::LoadingPanel));
    // The baseline for the count of three further down: nothing is placed while the loading screen
    // is still up.
    EXPECT_TRUE(ItemConfigManager::Instance()->Items().empty());

    auto* mark = Panel<LoadingPanel>(PanelType::LoadingPanel)->Get<RectTransform>("Progress");
    ASSERT_NE(mark, nullptr);
    world->Advance(1.0f);
    // Clockwise at 100 degrees a second.
    const float turned = mark->localEulerAngles().z;
    // Clockwise turning lowers z, so one second gives -100 degrees, which is the same as 260.
    // Adding 720 keeps the argument of fmod positive whichever way the angle is reported, and the
    // tolerance of 3 degrees allows for about 0.03 s of frame timing.
    EXPECT_NEAR(std::fmod(turned + 720.0f, 360.0f), 260.0f, 3.0f);

    // One second has already passed, so this script ends at about 2.8 s and the next one at about
    // 3.1 s, one on each side of the three-second hand-over.
    EXPECT_EQ(Run("expect-active LoadingPanel/Progress true\n"
                  "wait 1.8\n"
                  "expect-active LoadingPanel/Progress true\n"),
              "");
    EXPECT_FALSE(IsOpen(PanelType::CommonPanel));
    EXPECT_EQ(Run("wait 0.3\n"
                  "expect-active LoadingPanel/Progress false\n"
                  "expect-active CommonPanel/BattleBtn true\n"
                  "expect-text GamePanel/Level Level 1\n"
                  "expect-text CommonPanel/GoldNum 0\n"),
              "");
    auto* bar = Panel<CommonPanel>(PanelType::CommonPanel);
    EXPECT_TRUE(bar->Get<Text>("BattleText")->enabled());
    EXPECT_FALSE(bar->Get<Text>("ShopText")->enabled());
    EXPECT_FALSE(bar->Get<Text>("EquipText")->enabled());
    // The first level waits behind the home screen: three towers, not yet running.
    EXPECT_EQ(ItemConfigManager::Instance()->Items().size(), 3u);
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady);
    EXPECT_EQ(GameCtrl::Instance()->PVPState, -1);
    EXPECT_EQ(Panel<CommonPanel>(PanelType::CommonPanel)->TabState(), CommonPanel::BattleTab);
    EXPECT_FALSE(capture->HasError("the panel type is not existLoadingPanel"));
}

TEST_F(HomeFlowTest, ClosingTheLoadingScreenEarlyStopsTheHandOver) {
    StartGame();
    world->Advance(1.0f);
    UIPanelManager::Instance()->ClosePanel(PanelType::LoadingPanel);
    // Runs on to about 4 s, well past the moment of the hand-over, so one still pending after the
    // close would show up in the checks below.
    world->Advance(3.0f);
    EXPECT_FALSE(IsOpen(PanelType::CommonPanel));
    EXPECT_TRUE(ItemConfigManager::Instance()->Items().empty());
}

TEST_F(HomeFlowTest, OpeningTheNavigationBarClicksOnceSelectsTheBattleTabAndRaisesIt) {
    StartAtHome();
    world->Advance(0.3f); // the tabs' moves take 0.2 s
    auto* battle = Panel<CommonPanel>(PanelType::CommonPanel)->Get<RectTransform>("Battle");
    auto* shop = Panel<CommonPanel>(PanelType::CommonPanel)->Get<RectTransform>("Shop");
    EXPECT_NEAR(battle->anchoredPosition().y, 34.0f, 0.01f);
    EXPECT_NEAR(shop->anchoredPosition().y, 0.0f, 0.01f);

    // Clearing the sounds makes the count of 1 belong to the reopening alone. Both panels are
    // closed first, so finding GamePanel open again shows that opening the bar brought it back.
    ForgetSounds();
    UIPanelManager::Instance()->ClosePanel(PanelType::CommonPanel);
    UIPanelManager::Instance()->ClosePanel(PanelType::GamePanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::CommonPanel);
    EXPECT_EQ(Played("UI_Click"), 1);
    EXPECT_TRUE(IsOpen(PanelType::GamePanel));

    // The shop tab: the tab lights and its page takes the battle content's place.
    EXPECT_EQ(Run("click CommonPanel/ShopBtn\nwait 0.3\n"), "");
    EXPECT_TRUE(IsOpen(PanelType::ShopPanel));
    EXPECT_FALSE(IsOpen(PanelType::GamePanel));
    EXPECT_TRUE(Panel<CommonPanel>(PanelType::CommonPanel)->Get<Text>("ShopText")->enabled());
    EXPECT_FALSE(Panel<CommonPanel>(PanelType::CommonPanel)->Get<Text>("BattleText")->enabled());
    EXPECT_NEAR(shop->anchoredPosition().y, 34.0f, 0.01f);
    EXPECT_NEAR(battle->anchoredPosition().y, 0.0f, 0.01f);
    // The selected tab is marked by the alpha of its button's image: 1 when selected, 0 when not.
    EXPECT_FLOAT_EQ(Panel<CommonPanel>(PanelType::CommonPanel)->Get<Button>("ShopBtn")->GetComponent<Image>()->color.a, 1.0f);
    EXPECT_FLOAT_EQ(Panel<CommonPanel>(PanelType::CommonPanel)->Get<Button>("BattleBtn")->GetComponent<Image>()->color.a, 0.0f);
    // The count runs on from the reopening: one click then, one for the shop tab.
    EXPECT_EQ(Played("UI_Click"), 2);
}

TEST_F(HomeFlowTest, TheEquipmentTabIsOfferedFromLevelTwentyOne) {
    // Levels 20 and 21 sit on either side of the threshold. Button and lock are checked as
    // opposites: at 20 the lock shows and the button does not, at 21 the reverse.
    for (const auto& [level, shown] : {std::pair{20, false}, std::pair{21, true}}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Fresh();
        Record(level);
        StartAtHome();
        EXPECT_EQ(Run(std::string("expect-active CommonPanel/EquipBtn ") + (shown ? "true" : "false") + "\n" +
                      "expect-active CommonPanel/EquipLock " + (shown ? "false" : "true") + "\n" +
                      "expect-text GamePanel/Level Level " + std::to_string(level) + "\n"),
                  "");
    }
}

TEST_F(HomeFlowTest, ThePVPLockAndThePointingHandFollowTheLevelAndTheFirstPress) {
    struct Case {
        int level;
        int pvpButtonState;
        bool locked;
        bool hand;
    };
    // The lock goes at level 18. The hand shows only in the case of level 18 with the entry not
    // yet pressed; at 19 it is absent even though the entry is still unpressed.
    for (const Case& c : {Case{17, 0, true, false}, Case{18, 0, false, true}, Case{18, 1, false, false},
                          Case{19, 0, false, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", PVP pressed " + std::to_string(c.pvpButtonState));
        Fresh();
        Record(c.level, c.pvpButtonState);
        StartAtHome();
        EXPECT_EQ(Run(std::string("expect-active GamePanel/Unlock ") + (c.locked ? "true" : "false") + "\n" +
                      "expect-active GamePanel/HandTrans " + (c.hand ? "true" : "false") + "\n"),
                  "");
        if (c.hand) {
            // Up to 1.2 in 0.3 s and back, again and again.
            const auto [smallest, largest] =
                ScaleRange(Panel<GamePanel>(PanelType::GamePanel)->Get<RectTransform>("HandTrans"), 1.2f);
            // The 1.2 s sampled hold two full cycles of 0.6 s, so both ends are passed wherever
            // the pulse stood at the start. The tolerance covers steps that land just beside a
            // turning point.
            EXPECT_NEAR(smallest, 1.0f, 0.02f);
            EXPECT_NEAR(largest, 1.2f, 0.02f);
        }
    }
}

TEST_F(HomeFlowTest, TheStartButtonAndTheStartAreaBothStartThePlacedLevel) {
    for (const std::string target : {"GamePanel/StartBtn", "GamePanel/StartObj"}) {
        SCOPED_TRACE(target);
        Fresh();
        const ScreenStandIn hud; // hears the battle's messages in the HUD's place
        StartAtHome();
        ForgetSounds();
        EXPECT_EQ(Run("click " + target + "\nwait 0.1\n"), "");
        EXPECT_FALSE(IsOpen(PanelType::GamePanel));
        EXPECT_FALSE(IsOpen(PanelType::CommonPanel));
        EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameRunning);
        EXPECT_EQ(Played("UI_Click"), 1);
        // Either outcome shows that the start asked for the battle panel: it is open, or the
        // attempt logged the error that names it.
        EXPECT_TRUE(capture->HasError("the panel type is not existBattlePanel") ||
                    UIPanelManager::Instance()->IsOpen(PanelType::BattlePanel));
    }
}

TEST_F(HomeFlowTest, TheStartButtonPulsesEndlessly) {
    StartAtHome();
    // The range has to reach both ends; a button at rest would return two equal values and fail
    // one of the checks.
    const auto [smallest, largest] =
        ScaleRange(Panel<GamePanel>(PanelType::GamePanel)->Get<Button>("StartBtn")->transform(), 3.0f);
    EXPECT_NEAR(largest, 1.1f, 0.01f);
    EXPECT_NEAR(smallest, 1.0f, 0.01f);
}

TEST_F(HomeFlowTest, APVPPressPreparesTheSameMatchItAnnouncesAndEndsTheHand) {
    // Level 18 with the entry unpressed is the case in which the hand shows, so its absence at the
    // end comes from the presses.
    Record(18, 0);
    StartAtHome();
    MateNumbers mates;
    std::set<int> seen;
    // Thirty presses make it very likely that each number turns up. If the three are equally
    // likely, the chance of missing one is about 3 x (2/3)^30, or 1 in 64,000.
    for (int press = 0; press < 30; ++press) {
        // The previous press left the PVP panel open and the home screen closed, so the button has
        // to be brought back before it can be pressed again.
        if (press > 0) {
            UIPanelManager::Instance()->ClosePanel(PanelType::PVPPanel);
            UIPanelManager::Instance()->OpenPanel(PanelType::CommonPanel);
        }
        ASSERT_EQ(Run("click GamePanel/PVPBtn\nwait 0.05\n"), "");
        // The list grows over the whole loop, so press + 1 means exactly one announcement for each
        // press. Asserting it also guards the calls to back() below, which need a non-empty list.
        ASSERT_EQ(mates.heard.size(), static_cast<std::size_t>(press + 1));
        EXPECT_EQ(GameCtrl::Instance()->PVPState, mates.heard.back());
        EXPECT_FALSE(IsOpen(PanelType::GamePanel));
        EXPECT_FALSE(IsOpen(PanelType::CommonPanel));
        seen.insert(mates.heard.back());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(UserDataManager::Instance()->PVPBtnState(), 1);
    // Each press opens the matchmaking screen.
    EXPECT_TRUE(IsOpen(PanelType::PVPPanel));
    EXPECT_FALSE(capture->HasError("the panel type is not existPVPPanel"));

    UIPanelManager::Instance()->OpenPanel(PanelType::CommonPanel);
    EXPECT_EQ(Run("expect-active GamePanel/HandTrans false\n"), "");
}

TEST_F(HomeFlowTest, TheLockOverALockedPVPEntryTakesThePress) {
    const auto Lock = [] {
        // Looks the lock up afresh at each call, so GamePanel must already be open. The cast is
        // needed because anchoredPosition belongs to RectTransform.
        return dynamic_cast<RectTransform*>(UiScript::Resolve("GamePanel/Unlock")->transform()->Find("Lock"));
    };
    Record(17);
    StartAtHome();
    MateNumbers mates;
    // The scripted player will not press the entry through the lock over it.
    EXPECT_EQ(Run("click GamePanel/PVPBtn\n"),
              "line 1: click GamePanel/PVPBtn: covered by Game/UIRoot/FirstLayer/GamePanel/Unlock (or time out)");
    ForgetSounds();
    // The resting place is taken before the press, since the shake moves the lock. It is compared
    // exactly, so the shake must end on the starting position and not merely near it.
    const glm::vec2 home = Lock()->anchoredPosition();
    EXPECT_EQ(Run("click GamePanel/Unlock\nwait 0.05\n"), "");
    EXPECT_TRUE(mates.heard.empty());
    // The lock answers: a click, a shake, and the tip with the level it opens at.
    EXPECT_EQ(Played("UI_Click"), 1);
    EXPECT_NE(Lock()->anchoredPosition(), home) << "the lock shakes";
    EXPECT_EQ(Run("expect-text TipPanel/Tip PVP opens at level 18\nwait 0.5\n"), "");
    EXPECT_EQ(Lock()->anchoredPosition(), home) << "and comes to rest where it was";
    // The equipment tab's lock answers the same way.
    ForgetSounds();
    EXPECT_EQ(Run("click CommonPanel/EquipLock\nwait 0.05\nexpect-text TipPanel/Tip Equipment opens at level 21\n"), "");
    EXPECT_EQ(Played("UI_Click"), 1);
    EXPECT_TRUE(IsOpen(PanelType::GamePanel));
    // Pressing the lock does not count as pressing the entry, so the stored state stays 0.
    EXPECT_EQ(UserDataManager::Instance()->PVPBtnState(), 0);
}

TEST_F(HomeFlowTest, TheNetworkButtonShowsOnlyOfflineAndTipsOnEveryPress) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    StartAtHome();
    // The tip must be gone after 1.2 s, so finding its text again shows that the second press
    // raised it anew.
    EXPECT_EQ(Run("expect-active GamePanel/WifiBtn true\n"
                  "click GamePanel/WifiBtn\n"
                  "expect-text TipPanel/Tip Network Unavailable!\n"
                  "wait 1.2\n"
                  "expect-active TipPanel/Tip false\n"
                  "click GamePanel/WifiBtn\n"
                  "expect-text TipPanel/Tip Network Unavailable!\n"
                  "expect-active GamePanel/WifiBtn true\n"),
              "");

    // Back online: a press puts the button away, and the next home screen has none.
    Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Run("click GamePanel/WifiBtn\nwait 0.1\nexpect-active GamePanel/WifiBtn false\n"), "");
    UIPanelManager::Instance()->OpenPanel(PanelType::CommonPanel);
    EXPECT_EQ(Run("expect-active GamePanel/WifiBtn false\n"), "");
}

TEST_F(HomeFlowTest, TheSettingsButtonOpensTheSettings) {
    StartAtHome();
    ForgetSounds();
    EXPECT_EQ(Run("click GamePanel/SettingBtn\nwait-until SettingPanel/MusicBtn 1\n"), "");
    EXPECT_EQ(Played("UI_Click"), 1);
    EXPECT_TRUE(IsOpen(PanelType::GamePanel));
}

TEST_F(HomeFlowTest, GoldAndThePlayerRefreshWhenTheirMessagesCome) {
    StartAtHome();
    UserDataManager::Instance()->UpdateGold(250);
    UserDataManager::Instance()->UpdatePlayerName("Ada");
    UserDataManager::Instance()->UpdateHeadID(3);
    // The name and head are stored before the broadcast, so the new values are there when the
    // listeners refresh.
    MessageManager::BroadMessage<>("OnHandleRefreshPlayer");
    // Head 3 is shown by the sprite Head_003, its number padded to three digits.
    EXPECT_EQ(Run("expect-text CommonPanel/GoldNum 250\nexpect-text CommonPanel/PlayerName Ada\n"
                  "expect-sprite CommonPanel/PlayerIcon Head_003\n"),
              "");
}
