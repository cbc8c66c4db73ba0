#include <gtest/gtest.h>

#include "ScriptedAdSdk.h"
#include "ads/AdManager.h"
#include "battle/BattleBoard.h"
#include "game/AdWiring.h"

namespace {

// A decided board hands its result over through the ad manager's interstitial.
class AdBattleTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    BattleBoard board;
    AdManager* manager = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        AdService::Install(sdk);
        manager = AdWiring::AddAdManager();
        board.world.Step();
        sdk->initialized({true, "ready"});
        board.world.Step();
        MessageManager::AddListener<bool>("SetFailObjState", Delegate<bool>::FromCallable([this](bool defeat) {
            events.push_back(std::string("result ") + (defeat ? "defeat" : "victory"));
        }));
    }
    // The player takes the last grey tower: a campaign victory.
    void DecideBoard() {
        board.PlaceAndStart({Item({-10, 0, 0}, 5, 0), Item({10, 0, 0}, 5, 2)});
        board.Tower(1)->UpdateBlood(10, 0);
        ASSERT_TRUE(ItemConfigManager::Instance()->Outcome().decided);
    }
    int InterstitialLoads() const {
        return sdk->Count(std::string("load interstitial ") + manager->InterstitialID());
    }
};

TEST_F(AdBattleTest, TheManagerLivesUnderTheSceneRoot) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(AdManager::Instance(), manager);
    EXPECT_EQ(manager->gameObject(), GameObject::Find("Game/AdManager"));
    EXPECT_EQ(AdManager::Existing(), manager);
    EXPECT_EQ(AdWiring::AddAdManager(), manager) << "adding it twice keeps the one manager";
}

TEST_F(AdBattleTest, ABoardDecidedBeforeTheFirstInterstitialHasLoadedGoesStraightToItsResult) {
    EXPECT_EQ(InterstitialLoads(), 0) << "the interstitial is the start-up's last request";
    DecideBoard();
    board.world.Advance(0.9f);
    EXPECT_TRUE(events.empty()) << "the hand-over waits its second";
    board.world.Advance(0.2f);
    EXPECT_EQ(events, std::vector<std::string>{"result victory"});
}

TEST_F(AdBattleTest, AfterTheInterstitialClosesTheNextIsRequestedBeforeTheResultOpens) {
    board.world.Advance(2.1f);
    const auto ad = sdk->FillInterstitial();
    MessageManager::AddListener<bool>("SetFailObjState", Delegate<bool>::FromCallable([this](bool) {
        events.push_back("interstitial loads " + std::to_string(InterstitialLoads()));
    }));
    DecideBoard();
    board.world.Advance(1.1f);
    EXPECT_EQ(ad->shows, 1);
    board.world.Advance(5.0f);
    EXPECT_TRUE(events.empty()) << "the result waits while the ad covers the screen";
    ad->events.OnAdFullScreenContentClosed();
    EXPECT_EQ(events, (std::vector<std::string>{"result victory", "interstitial loads 2"}));
}

TEST_F(AdBattleTest, AnInterstitialThatFailsToOpenStillLeadsToTheResult) {
    board.world.Advance(2.1f);
    const auto ad = sdk->FillInterstitial();
    DecideBoard();
    board.world.Advance(1.1f);
    ASSERT_EQ(ad->shows, 1);
    ad->events.OnAdFullScreenContentFailed(AdError{8, "The ad could not be displayed."});
    EXPECT_EQ(events, std::vector<std::string>{"result victory"});
    EXPECT_EQ(InterstitialLoads(), 1);
}

} // namespace
