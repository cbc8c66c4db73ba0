/*
 * Runs a real battle board together with the ad manager on a scripted ad network, and checks two
 * meeting points: the result of a decided board waits for the interstitial, and a full-screen ad
 * freezes the battle. The fixture brings the manager up and records each result message in events.
 * The tests then move world time, fill the pending ad requests and fire the ad's events by hand,
 * so the order of those steps is what each test is about.
 */
#include <gtest/gtest.h>

#include "ScriptedAdSdk.h"
#include "ads/AdManager.h"
#include "battle/BattleBoard.h"
#include "game/AdWiring.h"

#include <functional>

namespace {

// A decided board hands its result over through the ad manager's interstitial.
class AdBattleTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    BattleBoard board;
    AdManager* manager = nullptr;
    std::vector<std::string> events;

    // The scripted SDK is installed before the manager is added. The first Step() lets the manager
    // hand over its initialized callback, which the test then calls; the second Step() lets the
    // manager act on that notice.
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
        // The last argument is the colour code, 0 for blue and 2 for grey. The hit of 10 from
        // colour 0 exceeds the grey tower's 5 troops, so blue holds both towers and the board is
        // decided.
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
    // Only one frame has passed since the network started, and the interstitial is requested about
    // two seconds after that.
    EXPECT_EQ(InterstitialLoads(), 0) << "the interstitial is the start-up's last request";
    DecideBoard();
    board.world.Advance(0.9f);
    EXPECT_TRUE(events.empty()) << "the hand-over waits its second";
    board.world.Advance(0.2f);
    EXPECT_EQ(events, std::vector<std::string>{"result victory"});
}

TEST_F(AdBattleTest, AfterTheInterstitialClosesTheNextIsRequestedBeforeTheResultOpens) {
    // Long enough for the start-up to reach its interstitial request, which FillInterstitial()
    // then answers.
    board.world.Advance(2.1f);
    const auto ad = sdk->FillInterstitial();
    // This listener is added after the fixture's, and the expected list has its entry second. It
    // counts the loads at the moment the result arrives: the start-up's one plus the one made on
    // closing gives 2.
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
    // Still the start-up's single request: a failed show asks for no replacement, unlike a closed
    // ad.
    EXPECT_EQ(InterstitialLoads(), 1);
}

// What moves on a board: every tower's troops, every unit's place, the game clock.
struct BoardPicture {
    std::vector<int> troops;
    std::vector<glm::vec3> units;
    double clock = 0.0;
    // Exact comparison of floating-point values is intended: a frozen board must keep the very
    // same positions and clock, not merely close ones.
    bool operator==(const BoardPicture& other) const {
        return troops == other.troops && units == other.units && clock == other.clock;
    }
};

// Towers are read by index until Tower() returns null. Inactive units are left out, so only those
// in play are compared.
BoardPicture Picture(BattleBoard& board) {
    BoardPicture picture;
    for (int i = 0; board.Tower(i) != nullptr; ++i) {
        picture.troops.push_back(board.Tower(i)->BloodValue());
    }
    for (Transform* unit : Common::LevelPlayerTrans()->children()) {
        if (unit->gameObject()->activeInHierarchy()) {
            picture.units.push_back(unit->position());
        }
    }
    picture.clock = board.world->Time().time;
    return picture;
}

TEST_F(AdBattleTest, AFullScreenAdStopsTheBattleBeneathAndItGoesOnWhereItStopped) {
    board.world.Advance(2.1f);
    const auto rewarded = sdk->FillRewarded();
    const auto interstitial = sdk->FillInterstitial();
    // Blue sends troops down a long road to a grey tower.
    board.PlaceAndStart({Item({0, 0, -10}, 20, 0), Item({0, 0, 30}, 30, 2), Item({12, 0, 10}, 20, 1)});
    ASSERT_NE(board.Tower(0)->LayRoadTo(board.Tower(1)), nullptr);
    // Gives the troops time to leave the tower but not to finish the long road, so there is
    // movement for the ad to stop.
    board.world.Advance(2.1f);
    ASSERT_FALSE(Picture(board).units.empty()) << "a unit on the road";

    struct Case {
        const char* format;
        std::function<void()> show;
        std::function<FullScreenContentEvents&()> events;
    };
    const Case cases[] = {
        {"rewarded", [&] { manager->ShowRewardedAd([] {}); }, [&]() -> FullScreenContentEvents& { return rewarded->events; }},
        {"interstitial", [&] { manager->ShowInterstitialAd([] {}); },
         [&]() -> FullScreenContentEvents& { return interstitial->events; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        c.show();
        // The opened and closed events are fired by hand; the board is pictured after the opening,
        // so the four seconds that follow must change nothing.
        c.events().OnAdFullScreenContentOpened();
        const BoardPicture before = Picture(board);
        board.world.Advance(4.0f);
        EXPECT_TRUE(Picture(board) == before) << "nothing on the board moves while the ad shows";
        EXPECT_GE(board.world->Time().unscaledTime, 4.0) << "while the real clock runs on";
        c.events().OnAdFullScreenContentClosed();
        board.world.Advance(2.0f);
        const BoardPicture after = Picture(board);
        // Four seconds passed under the ad and two after it, yet the game clock may gain only the
        // two; the tolerance leaves room for whole frames.
        EXPECT_NEAR(after.clock - before.clock, 2.0, 0.05) << "the game's clock goes on from where it stopped";
        EXPECT_FALSE(after.troops == before.troops && after.units == before.units) << "and so does the battle";
    }
}

} // namespace
