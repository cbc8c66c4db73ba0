/*
 * Drives the house-ad widgets of the loaded game scene with simulated taps and a scripted player,
 * and checks what is on screen and which callbacks have run. The fixture installs a local ad
 * network with short fixed timings, loads the scene and then adds the manager. The tests ask the
 * manager or PanelAds for an ad, let the world's clock run, and look widgets up by their path
 * under Game/UIRoot/HouseAds. Outcomes are read from counters captured by the callbacks, from
 * widget texts and from exact log lines.
 */
#include <gtest/gtest.h>

#include "core/PanelOpener.h"

#include "ads/AdManager.h"
#include "ads/HouseAdLayer.h"
#include "ads/sdk/LocalAdNetwork.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AdWiring.h"
#include "support/TestWorld.h"
#include "ui/BasePanel.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/script/UiScript.h"

namespace {

// The game's scene with the local ad network and its house ads, driven by the
// pointer through the UI like a player.
class HouseAdLayerTest : public ::testing::Test {
protected:
    TestWorld world;
    LogCapture log;
    std::shared_ptr<LocalAdNetwork> network;
    AdManager* manager = nullptr;

    // The reachability override comes first, so the loads do not depend on the network of the
    // machine running the tests. The network is installed before the scene and the manager exist,
    // so whatever they ask for goes to this one.
    void SetUp() override {
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        AdNetworkSettings settings;
        // Equal bounds leave no spread: a load answers after 0.5 s, which is why 0.6 s is enough
        // wherever a test waits for one.
        settings.loadLatencyMin = 0.5f;
        settings.loadLatencyMax = 0.5f;
        settings.interstitialCountdown = 2.0f;
        settings.rewardedCountdown = 3.0f;
        settings.rewardedSkipAfter = 1.0f;
        settings.bannerRefresh = 0.0f;
        network = std::make_shared<LocalAdNetwork>(settings);
        AdService::Install(network);
        SceneLoader::LoadScene(std::string(GAME_CONTENT_DIR) + "/Scenes/Game.scene");
        world.Step();
        // No hand-over to the home screen: the screens would switch the banner themselves.
        PanelOpener::Close(PanelType::LoadingPanel);
        manager = AdWiring::AddAdManager();
        world.Advance(3.0f); // the banner, rewarded and interstitial ads have loaded
    }

    GameObject* Widget(const std::string& path) const { return GameObject::Find("Game/UIRoot/HouseAds/" + path); }
    // False stands for a missing object as well as for one that is inactive, itself or through a
    // parent.
    bool Shown(const std::string& path) const {
        GameObject* object = Widget(path);
        return object != nullptr && object->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        GameObject* object = Widget(path);
        const Text* text = object != nullptr ? object->GetComponent<Text>() : nullptr;
        return text != nullptr ? text->text() : "<none>";
    }
    // A tap in the middle of a widget, as the window feeds it, then a frame.
    void Tap(const std::string& path) {
        // The assertion returns from Tap alone. The calling test goes on, with the failure
        // recorded.
        GameObject* object = Widget(path);
        ASSERT_NE(object, nullptr) << path;
        Canvas* canvas = GameObject::Find("Game/UIRoot")->GetComponent<Canvas>();
        canvas->Refresh();
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre: (100, 40) and
        // (300, 100) give (200, 70).
        const auto corners = dynamic_cast<RectTransform*>(object->transform())->GetWorldCorners();
        const glm::vec2 at = canvas->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        // Press and release are both fed before the step, so a single frame of 0.02 s sees the
        // whole tap.
        world->GetInput().BeginFrame();
        world->GetInput().PointerDown(at);
        world->GetInput().PointerUp(at);
        world->Step(0.02f);
    }
    // The scripted player over the house ads, frame by frame; the failure, or "" when it held.
    std::string Run(const std::string& text, float limit = 30.0f) {
        // A new script per call means its line numbers start again at 1, and the expected failure
        // texts below count on that.
        UiScript script;
        if (!script.LoadText(text)) {
            return script.Failure();
        }
        // On the real clock: the game's stands still while an ad shows.
        const double end = world->Time().unscaledTime + limit;
        // The script acts before the step and looks again after it, so what it checks already
        // reflects the frame its own input went into.
        while (script.status() == UiScript::Status::Running && world->Time().unscaledTime < end) {
            script.BeforeFrame(*world);
            world->Step(0.02f);
            script.AfterFrame(*world);
        }
        return script.status() == UiScript::Status::Passed ? std::string() : script.Failure();
    }
    // Matches the whole text of a line, not a part of it, and searches everything captured since
    // the fixture was built, SetUp included.
    bool Logged(const std::string& line) const {
        for (const LogLine& entry : log.Lines()) {
            if (entry.text == line) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(HouseAdLayerTest, ARewardedAdCountsDownOnScreenAndItsRewardComesOnlyAtTheEnd) {
    ASSERT_TRUE(manager->HasRewardedAd());
    int granted = 0;
    manager->ShowRewardedAd([&] { ++granted; }); // a screen's rewarded button
    world.Step();
    ASSERT_TRUE(Shown("FullScreen"));
    // One frame has gone by and the label still reads 3. Below, after the tap's 0.02 s and a full
    // second, less than 2 s are left and it reads 2: the seconds are not cut down to the whole
    // number beneath.
    EXPECT_EQ(TextOf("FullScreen/Card/Countdown/Seconds"), "3");
    EXPECT_FALSE(Shown("FullScreen/CloseBtn")) << "no way out in the first second";
    EXPECT_EQ(TextOf("FullScreen/Card/Note"), "Watch to the end for your reward");

    Tap("FullScreen/Card");
    EXPECT_TRUE(Logged("Rewarded ad was clicked."));
    world.Advance(1.0f);
    EXPECT_TRUE(Shown("FullScreen/CloseBtn"));
    EXPECT_TRUE(Shown("FullScreen/Skip")) << "closing now forfeits the reward, and the ad says so";
    EXPECT_EQ(TextOf("FullScreen/Card/Countdown/Seconds"), "2");

    // With the second before it this passes the 3 s countdown. The reward is due here, while the
    // ad is still up, and the close button stays as the way out.
    world.Advance(2.0f);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(TextOf("FullScreen/Card/Note"), "Reward earned!");
    EXPECT_FALSE(Shown("FullScreen/Skip"));
    EXPECT_FALSE(Shown("FullScreen/Card/Countdown"));
    Tap("FullScreen/CloseBtn");
    world.Step();
    EXPECT_FALSE(Shown("FullScreen"));
    EXPECT_TRUE(Logged("Rewarded ad full screen content closed."));
    // Counted again after the close, since closing must not grant the reward a second time.
    EXPECT_EQ(granted, 1);
}

TEST_F(HouseAdLayerTest, ARewardedAdClosedThroughItsButtonBeforeTheEndGrantsNothing) {
    int granted = 0;
    manager->ShowRewardedAd([&] { ++granted; });
    // 1.5 s lies between the 1 s after which the ad may be skipped and the 3 s at which it pays.
    world.Advance(1.5f);
    Tap("FullScreen/CloseBtn");
    // Runs on past the moment the countdown would have ended, so a reward granted late by the
    // closed ad would be caught.
    world.Advance(3.0f);
    EXPECT_FALSE(Shown("FullScreen"));
    EXPECT_EQ(granted, 0);
}

TEST_F(HouseAdLayerTest, TheInterstitialCoversTheScreenUntilItsCloseButtonAppearsAndIsPressed) {
    int continued = 0;
    manager->ShowInterstitialAd([&] { ++continued; });
    world.Step();
    ASSERT_TRUE(Shown("FullScreen"));
    EXPECT_FALSE(Shown("FullScreen/Card/Note"));
    EXPECT_TRUE(Shown("FullScreen/Card/Countdown"));
    EXPECT_FALSE(Shown("FullScreen/Card/Action"));
    // The countdown is over, but the game's continuation waits for the close: the count is still 0
    // here and becomes 1 after the press on the button.
    world.Advance(2.0f);
    EXPECT_EQ(continued, 0);
    // The countdown's place now asks the player in, and a press on it is a press on the ad.
    EXPECT_FALSE(Shown("FullScreen/Card/Countdown"));
    ASSERT_TRUE(Shown("FullScreen/Card/Action"));
    EXPECT_EQ(TextOf("FullScreen/Card/Action/Label"), "Play now");
    // Corner 0 is the lower and corner 2 the upper one. The action must lie wholly between the
    // card's bottom edge and the body's, with less than a sixth of the card's height below it:
    // under 100 for a card 600 high.
    const auto card = dynamic_cast<RectTransform*>(Widget("FullScreen/Card")->transform())->GetWorldCorners();
    const auto action = dynamic_cast<RectTransform*>(Widget("FullScreen/Card/Action")->transform())->GetWorldCorners();
    const auto body = dynamic_cast<RectTransform*>(Widget("FullScreen/Card/Body")->transform())->GetWorldCorners();
    EXPECT_GT(action[0].y, card[0].y);
    EXPECT_LT(action[2].y, body[0].y);
    EXPECT_LT(action[0].y - card[0].y, (card[2].y - card[0].y) / 6.0f) << "the card's foot stays filled";
    Tap("FullScreen/Card/Action");
    EXPECT_TRUE(Logged("Interstitial ad was clicked."));
    Tap("FullScreen/CloseBtn");
    world.Step();
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(Shown("FullScreen"));
}

TEST_F(HouseAdLayerTest, TheBannerIsAStripAlongTheBottomThatTheScreensSwitch) {
    ASSERT_TRUE(Shown("Banner")) << "a loaded banner shows until a screen hides it";
    auto* rect = dynamic_cast<RectTransform*>(Widget("Banner")->transform());
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, AdManager::BannerWidth);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, AdManager::BannerHeight);
    Canvas* canvas = GameObject::Find("Game/UIRoot")->GetComponent<Canvas>();
    const auto corners = rect->GetWorldCorners();
    // Screen y runs upwards from 0 at the bottom edge; half a pixel is allowed for rounding.
    EXPECT_NEAR(canvas->WorldToScreenPoint(corners[0]).y, 0.0f, 0.5f) << "it sits on the screen's bottom edge";
    EXPECT_FALSE(TextOf("Banner/Headline").empty());
    Tap("Banner");
    EXPECT_TRUE(Logged("Banner view was clicked."));
    manager->ShowBanner(false);
    world.Step();
    EXPECT_FALSE(Shown("Banner"));
    manager->ShowBanner(true);
    world.Step();
    EXPECT_TRUE(Shown("Banner"));
}

TEST_F(HouseAdLayerTest, TheInspectorPageListsEveryFormatAndClosesFromItsButton) {
    manager->OpenAdInspector();
    world.Step();
    ASSERT_TRUE(Shown("Inspector"));
    EXPECT_EQ(TextOf("Inspector/Page/Network"), "Network: ready, mode on, online");
    const auto rows = Widget("Inspector/Page/Rows")->transform()->childCount();
    // One row per ad format, whether or not an ad of it is loaded.
    EXPECT_EQ(rows, 4);
    Tap("Inspector/Page/CloseBtn");
    world.Step();
    EXPECT_FALSE(Shown("Inspector"));
    // Looked for after the close, because the network answers an inspector request when the page
    // is closed, not when it opens.
    EXPECT_TRUE(Logged("Ad Inspector opened successfully."));
}

TEST_F(HouseAdLayerTest, TheScreensButtonsReachTheManagerAndItsTipReachesTheTipPanel) {
    int granted = 0;
    // Throws away the ad loaded in SetUp, so the request from the screen finds none. It must then
    // end in a tip, without running the reward callback.
    manager->DestroyRewardAd();
    PanelAds::ShowRewardedAd([&] { ++granted; }); // a rewarded button with no ad loaded
    world.Step();
    EXPECT_EQ(granted, 0);
    EXPECT_FALSE(Shown("FullScreen"));
    ASSERT_TRUE(UIPanelManager::Instance()->IsOpen(PanelType::TipPanel));
    BasePanel* tip = UIPanelManager::Instance()->GetPanel(PanelType::TipPanel);
    EXPECT_EQ(tip->Get<Text>("Tip")->text(), "Rewarded ad is not ready yet.");

    manager->LoadRewardAd();
    // Just past the 0.5 s load latency, so the same call now finds an ad to show.
    world.Advance(0.6f);
    PanelAds::ShowRewardedAd([&] { ++granted; });
    world.Step();
    EXPECT_TRUE(Shown("FullScreen"));
    PanelAds::ShowBanner(false);
    world.Step();
    EXPECT_FALSE(Shown("Banner"));
    EXPECT_FALSE(manager->BannerState());
}

TEST_F(HouseAdLayerTest, EveryWidgetAndPictureOfTheLayerIsFound) {
    manager->ShowInterstitialAd([] {});
    manager->OpenAdInspector();
    world.Advance(0.5f);
    int pictures = 0;
    for (Image* image : GameObject::Find("Game/UIRoot/HouseAds")->GetComponentsInChildren<Image>(true)) {
        pictures += image->sprite() != nullptr ? 1 : 0; // looked up now, as the first drawing would
    }
    EXPECT_GE(pictures, 12);
    // The whole error list is compared, so a lookup that logs an error fails the test. The one
    // entry expected is the manager's own line for opening the inspector, which it logs as an
    // error.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Open ad Inspector."});
}

} // namespace

TEST_F(HouseAdLayerTest, TheScriptedPlayerWaitsForTheCloseButtonPressesItAndSeesTheAdGone) {
    int continued = 0;
    EXPECT_EQ(Run("expect-active Game/UIRoot/HouseAds/FullScreen false\n"
                  "expect-active Game/UIRoot/HouseAds/FullScreen/CloseBtn false\n"),
              "")
        << "hidden house-ad widgets are found and read as not shown";
    // SetUp stops short of the home screen, so the panel is opened here to give the script a
    // button that lies beneath the ad.
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
    // A new player's daily sign-in comes up over home: out of the way first.
    if (UIPanelManager::Instance()->IsOpen(PanelType::SignPanel)) {
        UIPanelManager::Instance()->ClosePanel(PanelType::SignPanel);
    }
    EXPECT_EQ(Run("wait-until GamePanel/SettingBtn 2\n"), "");
    manager->ShowInterstitialAd([&] { ++continued; });
    world.Step();
    EXPECT_EQ(Run("expect-active Game/UIRoot/HouseAds/FullScreen/CloseBtn true\n"),
              "line 1: expect-active Game/UIRoot/HouseAds/FullScreen/CloseBtn true: "
              "Game/UIRoot/HouseAds/FullScreen/CloseBtn is not shown");
    // The ad covers the screen beneath: a press meant for it is refused, naming what is in the way.
    EXPECT_EQ(Run("click GamePanel/SettingBtn\n"),
              "line 1: click GamePanel/SettingBtn: covered by Game/UIRoot/HouseAds/FullScreen");
    // The close button appears in the frame the countdown ends; the press that follows closes the ad.
    EXPECT_EQ(Run("wait-until Game/UIRoot/HouseAds/FullScreen/CloseBtn 5\n"
                  "click Game/UIRoot/HouseAds/FullScreen/CloseBtn\n"
                  "wait 0.1\n"
                  "expect-active Game/UIRoot/HouseAds/FullScreen false\n"),
              "");
    EXPECT_EQ(continued, 1);
}
