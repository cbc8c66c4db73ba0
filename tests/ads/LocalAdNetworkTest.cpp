/*
 * Tests the local ad network below the level of widgets: loading, showing, closing, the banner,
 * the inspector and the sources of its settings, and beside it the route-table check and the
 * hand-over of work to the main thread. Loads answer through callbacks after a simulated latency,
 * so a test starts a request, advances the world and then reads the variables its callback filled.
 * What would be on screen is read from the network's Screen() state, and PressClose and PressAd
 * stand in for the player. Use swaps in a new network with other settings, and requests made
 * afterwards through the fixture go to that one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "ads/AdManager.h"
#include "ads/sdk/LocalAdNetwork.h"
#include "ads/sdk/MainThreadExecutor.h"
#include "engine/Log.h"
#include "engine/platform/Reachability.h"
#include "support/TestWorld.h"

namespace {

constexpr const char* UnitId = "house-pub-0000000000000000/0000000002";

// Base settings that the tests copy and change. The latency has no spread and the countdowns
// differ per format, so the times below can be worked out exactly: an interstitial can be closed
// after 2 s, a rewarded ad skipped after 1 s and paid after 3 s.
AdNetworkSettings QuickSettings() {
    AdNetworkSettings settings;
    settings.loadLatencyMin = 0.5f;
    settings.loadLatencyMax = 0.5f;
    settings.interstitialCountdown = 2.0f;
    settings.rewardedCountdown = 3.0f;
    settings.rewardedSkipAfter = 1.0f;
    settings.appOpenCountdown = 1.0f;
    settings.bannerRefresh = 0.0f;
    return settings;
}

class LocalAdNetworkTest : public ::testing::Test {
protected:
    TestWorld world;
    LogCapture log;
    std::shared_ptr<LocalAdNetwork> network;

    void SetUp() override {
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        Use(QuickSettings());
    }
    // Installs a new network in place of the current one. Pass false for initialise when the test
    // wants a network that is not ready, or when an AdManager is to initialise it.
    void Use(const AdNetworkSettings& settings, bool initialise = true) {
        network = std::make_shared<LocalAdNetwork>(settings);
        AdService::Install(network);
        network->SetRaiseAdEventsOnMainThread(true);
        if (initialise) {
            network->Initialize(nullptr);
            // Gives the initialisation time to finish. A load on a network that was never
            // initialised is answered with error code 0, as the load table shows.
            world.Advance(0.2f);
        }
    }
    // Refers to the network's current state, so each call sees the latest frame and, after Use,
    // the new network.
    const HouseAdScreen::FullScreen& Shown() const { return network->Screen().fullScreen; }

    // Loads an interstitial and waits for the answer.
    std::shared_ptr<InterstitialAd> LoadInterstitial(std::optional<AdError>* errorOut = nullptr) {
        std::shared_ptr<InterstitialAd> loaded;
        bool answered = false;
        network->LoadInterstitialAd(UnitId, AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            loaded = std::move(ad);
            answered = true;
            if (errorOut != nullptr) {
                *errorOut = error;
            }
        });
        // The cap turns a load that never answers into a failed expectation instead of an endless
        // loop.
        for (int frame = 0; frame < 200 && !answered; ++frame) {
            world.Step();
        }
        EXPECT_TRUE(answered);
        return loaded;
    }

    // Copies the texts logged from an index onwards. Taking the log's size before an action and
    // passing it here leaves out what the setup logged; an index at the end gives an empty list.
    std::vector<std::string> Lines(size_t from) const {
        std::vector<std::string> lines;
        for (size_t i = from; i < log.Lines().size(); ++i) {
            lines.push_back(log.Lines()[i].text);
        }
        return lines;
    }
};

TEST_F(LocalAdNetworkTest, ARewardedAdLoadsShowsCountsDownAndGrantsItsRewardThroughTheManager) {
    // Left uninitialised, because the manager created next brings the network up itself.
    Use(QuickSettings(), false);
    AdManager* manager = world->CreateObject("AdManager")->AddComponent<AdManager>();
    world.Advance(3.0f); // initialised; banner, rewarded and interstitial requested and answered
    ASSERT_TRUE(manager->HasRewardedAd());
    ASSERT_TRUE(manager->HasInterstitialAd());
    EXPECT_TRUE(network->PausesAppOnBackground());
    EXPECT_TRUE(network->RaisesEventsOnMainThread());

    int granted = 0;
    const size_t from = log.Lines().size();
    manager->ShowRewardedAd([&] { ++granted; });
    world.Step();
    ASSERT_TRUE(Shown().showing);
    EXPECT_EQ(Shown().format, AdFormat::Rewarded);
    EXPECT_FALSE(Shown().closable);
    // A refused press returns false and leaves the ad as it was.
    EXPECT_FALSE(network->PressClose()) << "no way out in the first second";
    world.Advance(1.0f);
    EXPECT_TRUE(Shown().closable) << "skippable now, for nothing";
    EXPECT_FALSE(Shown().rewardEarned);
    // 3 s less 1 s. The tolerance takes up the frame stepped after the show and the rounding of
    // frame times.
    EXPECT_NEAR(Shown().remaining, 2.0f, 0.03f);
    world.Advance(2.0f);
    EXPECT_TRUE(Shown().rewardEarned);
    EXPECT_FLOAT_EQ(Shown().remaining, 0.0f);
    EXPECT_EQ(granted, 1) << "granted when the countdown ran out, with the ad still on screen";
    EXPECT_TRUE(network->PressClose());
    // The screen is free as soon as the press is accepted, while the closed event reaches the
    // manager in the step that follows.
    EXPECT_FALSE(Shown().showing);
    world.Step();
    EXPECT_EQ(granted, 1);
    // The order matters as much as the lines: the reward comes before the close, and the close
    // makes the manager request the next ad.
    EXPECT_EQ(Lines(from), (std::vector<std::string>{
                               "Showing rewarded ad.", "Rewarded ad full screen content opened.",
                               "Rewarded ad recorded an impression.", "Rewarded ad paid 15000 USD.",
                               "Rewarded ad granted a reward: 1 Reward", "Rewarded ad full screen content closed.",
                               "Loading rewarded ad."}));
}

TEST_F(LocalAdNetworkTest, ARewardedAdSkippedBeforeItsCountdownEndsGrantsNothing) {
    std::shared_ptr<RewardedAd> ad;
    network->LoadRewardedAd(UnitId, AdRequest{}, [&](std::shared_ptr<RewardedAd> loaded, std::optional<AdError>) {
        ad = std::move(loaded);
    });
    world.Advance(0.6f);
    ASSERT_TRUE(ad);
    int rewards = 0;
    int closed = 0;
    // Handlers are set before Show, so no event of this showing can be missed.
    ad->events.OnAdFullScreenContentClosed = [&] { ++closed; };
    ad->Show([&](const AdReward&) { ++rewards; });
    // After 2 s the ad may be skipped, from 1 s on, but has not paid, which takes 3 s.
    world.Advance(2.0f);
    EXPECT_TRUE(network->PressClose());
    // Brings the total to 4 s, beyond the end of the countdown, so a reward still running for the
    // closed ad would show up.
    world.Advance(2.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";
}

TEST_F(LocalAdNetworkTest, AnInterstitialMayBeClosedOnlyOnceItsCountdownHasRunOut) {
    const auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    int closed = 0;
    int clicked = 0;
    ad->events.OnAdFullScreenContentClosed = [&] { ++closed; };
    ad->events.OnAdClicked = [&] { ++clicked; };
    ad->Show();
    world.Step();
    EXPECT_TRUE(network->PressAd());
    // Together with the single frame before it this stays just under the 2 s countdown, so the
    // press is refused; the next 0.1 s carries it over.
    world.Advance(1.9f);
    EXPECT_FALSE(network->PressClose());
    world.Advance(0.1f);
    EXPECT_TRUE(network->PressClose());
    world.Step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(clicked, 1);
}

// Runs the same load with both ways of delivering events and compares the frame in which the
// network settled it with the frame in which the callback ran.
TEST_F(LocalAdNetworkTest, EventsReachTheGameInTheFrameAfterTheNetworkDecidesThem) {
    for (const bool mainThread : {true, false}) {
        SCOPED_TRACE(mainThread ? "on the main thread" : "at once");
        network->SetRaiseAdEventsOnMainThread(mainThread);
        int answeredFrame = -1;
        network->LoadInterstitialAd(UnitId, AdRequest{},
                                    [&](std::shared_ptr<InterstitialAd>, std::optional<AdError>) {
                                        answeredFrame = world->Time().frameCount;
                                    });
        int decidedFrame = -1;
        for (int frame = 0; frame < 100 && answeredFrame < 0; ++frame) {
            world.Step();
            // Opening the page brings its rows up to date, and closing it at once leaves it free
            // to be opened again in the next frame. Row 1 is the interstitial.
            network->OpenAdInspector(nullptr); // the inspector's rows show the network's own view
            network->CloseInspector();
            if (decidedFrame < 0 && network->Screen().inspector.rows[1].state == "loaded") {
                decidedFrame = world->Time().frameCount;
            }
        }
        ASSERT_GE(decidedFrame, 0);
        // If the load is settled in frame 40, the callback runs in frame 41 when events go through
        // the main thread's queue, and in frame 40 when they are raised directly.
        EXPECT_EQ(answeredFrame, mainThread ? decidedFrame + 1 : decidedFrame);
    }
}

// One way a load can end: the change made to the quick settings, the state of network and
// connection, the unit asked for and the answer expected.
struct LoadCase {
    const char* name;
    std::function<void(AdNetworkSettings&)> tweak;
    bool reachable;
    bool initialised;
    const char* unitId;
    int errorCode; // -1: the load fills
};

// Error codes by cause: 0 for a server failure or a network that is not initialised, 1 for a
// malformed unit id, 2 for no connection, 3 for no ad to give, which includes a network switched
// off. Rates of 0 and 1 take chance out of the cases.
TEST_F(LocalAdNetworkTest, ALoadFillsOrFailsByTheNetworksSettingsAndState) {
    const std::vector<LoadCase> cases = {
        {"fills", [](AdNetworkSettings&) {}, true, true, UnitId, -1},
        {"no fill", [](AdNetworkSettings& s) { s.fillRate = 0.0f; }, true, true, UnitId, 3},
        {"switched off", [](AdNetworkSettings& s) { s.mode = AdNetworkMode::Off; }, true, true, UnitId, 3},
        {"unreachable", [](AdNetworkSettings&) {}, false, true, UnitId, 2},
        {"server failure", [](AdNetworkSettings& s) { s.loadFailureRate = 1.0f; }, true, true, UnitId, 0},
        {"malformed unit", [](AdNetworkSettings&) {}, true, true, "ca-app-pub-123/45", 1},
        {"not initialised", [](AdNetworkSettings&) {}, true, false, UnitId, 0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetworkSettings settings = QuickSettings();
        c.tweak(settings);
        Use(settings, c.initialised);
        // Set after Use, so it decides the load of this case and not the initialisation just done.
        Reachability::SetOverride(c.reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                              : NetworkReachability::NotReachable);
        std::optional<AdError> error;
        bool answered = false;
        std::shared_ptr<InterstitialAd> ad;
        network->LoadInterstitialAd(c.unitId, AdRequest{}, [&](std::shared_ptr<InterstitialAd> loaded, std::optional<AdError> e) {
            ad = std::move(loaded);
            error = e;
            answered = true;
        });
        // 0.45 s is short of the 0.5 s latency and the next 0.1 s goes past it. Failures keep to
        // this as well: even a malformed unit id is not answered at once.
        world.Advance(0.45f);
        EXPECT_FALSE(answered) << "the answer takes its latency";
        world.Advance(0.1f);
        ASSERT_TRUE(answered);
        if (c.errorCode < 0) {
            EXPECT_FALSE(error);
            ASSERT_TRUE(ad);
            EXPECT_TRUE(ad->CanShowAd());
            EXPECT_FALSE(ad->GetResponseInfo().Empty());
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, c.errorCode) << error->message;
            EXPECT_FALSE(ad);
        }
    }
}

TEST_F(LocalAdNetworkTest, AShowFailsForAnExpiredAShownOrAnUnluckyAd) {
    AdNetworkSettings settings = QuickSettings();
    settings.adExpiry = 3.0f;
    Use(settings);
    std::vector<std::string> failures;
    const auto watch = [&](const std::shared_ptr<InterstitialAd>& ad) {
        // The messages of all watched ads go into one list, so the comparison at the end also
        // checks the order in which the shows failed.
        ad->events.OnAdFullScreenContentFailed = [&](const AdError& error) { failures.push_back(error.message); };
    };

    const auto expired = LoadInterstitial();
    watch(expired);
    // Takes the ad to its expiry of 3 s. It is still held here, but CanShowAd turns false and Show
    // reports the failure through the event.
    world.Advance(3.0f);
    EXPECT_FALSE(expired->CanShowAd());
    expired->Show();
    world.Step();

    const auto once = LoadInterstitial();
    watch(once);
    once->Show();
    // Loading goes on while another ad covers the screen; it is the show that is refused.
    const auto meanwhile = LoadInterstitial();
    watch(meanwhile);
    meanwhile->Show(); // the first still covers the screen
    // Completes the first ad's 2 s countdown so that it can be closed. With the screen free again,
    // its second Show fails for having been shown and not for a covered screen.
    world.Advance(2.0f);
    network->PressClose();
    once->Show();
    world.Step();

    settings.showFailureRate = 1.0f;
    // Changes the network already in use instead of installing another. At a rate of 1 no show
    // succeeds, though the load before it still fills.
    network->SetSettings(settings);
    const auto unlucky = LoadInterstitial();
    watch(unlucky);
    unlucky->Show();
    world.Step();
    EXPECT_FALSE(Shown().showing);
    EXPECT_EQ(failures, (std::vector<std::string>{"The ad has expired.", "Another full-screen ad is being shown.",
                                                  "The ad has already been shown.", "The ad could not be displayed."}));
}

TEST_F(LocalAdNetworkTest, ADestroyedAdLeavesTheScreenAndRaisesNothing) {
    const auto ad = LoadInterstitial();
    int events = 0;
    ad->events.OnAdFullScreenContentOpened = [&] { ++events; };
    ad->events.OnAdFullScreenContentClosed = [&] { ++events; };
    ad->Show();
    // Destroyed in the same frame as the show. Events here are delivered a frame later, so the
    // opened event must be dropped even though the show was accepted.
    ad->Destroy();
    world.Advance(0.5f);
    EXPECT_FALSE(Shown().showing);
    EXPECT_EQ(events, 0);
}

TEST_F(LocalAdNetworkTest, TheBannerShowsAtTheBottomRecordsOneImpressionPerCreativeAndRefreshes) {
    AdNetworkSettings settings = QuickSettings();
    settings.bannerRefresh = 10.0f;
    Use(settings);
    const auto banner = network->CreateBannerView(UnitId, AdSize::Banner(), AdPosition::Bottom);
    int loaded = 0;
    int impressions = 0;
    banner->events.OnBannerAdLoaded = [&] { ++loaded; };
    banner->events.OnAdImpressionRecorded = [&] { ++impressions; };
    banner->LoadAd(AdRequest{});
    EXPECT_FALSE(network->Screen().banner.visible);
    world.Advance(0.6f);
    // A reference into the screen state, which follows later changes. The creative's id is copied
    // into a string below so that it can be compared after the refresh.
    const HouseAdScreen::Banner& strip = network->Screen().banner;
    EXPECT_TRUE(strip.visible) << "a loaded banner shows until it is hidden";
    EXPECT_EQ(strip.position, AdPosition::Bottom);
    EXPECT_FLOAT_EQ(strip.width, 640.0f);
    EXPECT_FLOAT_EQ(strip.height, 100.0f);
    const std::string first = strip.creative.id;
    banner->Hide();
    world.Step();
    EXPECT_FALSE(network->Screen().banner.visible);
    banner->Show();
    world.Step();
    EXPECT_TRUE(network->Screen().banner.visible);
    EXPECT_EQ(impressions, 1) << "showing the same creative again is no new impression";
    // 10 s until the refresh, 0.5 s for the new load and a little over. The second creative then
    // counts as one more load and one more impression.
    world.Advance(10.6f);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(impressions, 2);
    EXPECT_NE(network->Screen().banner.creative.id, first);
    banner->Destroy();
    world.Step();
    EXPECT_FALSE(network->Screen().banner.visible);
}

TEST_F(LocalAdNetworkTest, TheInspectorListsEveryFormatWithItsStateAndReportsItsClose) {
    const auto ad = LoadInterstitial();
    std::vector<std::optional<AdError>> closes;
    network->OpenAdInspector([&](std::optional<AdError> error) { closes.push_back(error); });
    world.Step();
    const HouseAdScreen::Inspector& page = network->Screen().inspector;
    ASSERT_TRUE(page.open);
    ASSERT_EQ(page.rows.size(), 4u);
    EXPECT_EQ(page.rows[0].format, AdFormat::Banner);
    EXPECT_EQ(page.rows[0].state, "none");
    EXPECT_EQ(page.rows[1].format, AdFormat::Interstitial);
    EXPECT_EQ(page.rows[1].state, "loaded");
    EXPECT_EQ(page.rows[1].adUnitId, UnitId);
    EXPECT_EQ(page.rows[1].requests, 1);
    EXPECT_EQ(page.rows[1].fills, 1);
    EXPECT_EQ(page.networkState, "ready, mode on, online");
    // The page is still open, so this request fails with code 9 and leaves the first one standing.
    // Its error is therefore the first entry in closes; the first request is answered without an
    // error once the page is closed.
    network->OpenAdInspector([&](std::optional<AdError> error) { closes.push_back(error); });
    EXPECT_TRUE(network->CloseInspector());
    world.Step();
    ASSERT_EQ(closes.size(), 2u);
    ASSERT_TRUE(closes[0]) << "a second open while it is open fails";
    EXPECT_EQ(closes[0]->code, 9);
    EXPECT_FALSE(closes[1]);
    EXPECT_FALSE(network->Screen().inspector.open);
}

// One combination of settings file and command-line mode with the values that must come out of it.
struct SettingsCase {
    const char* name;
    const char* file; // nullptr: no file
    const char* commandLine;
    AdNetworkMode mode;
    float fillRate;
    float rewardedCountdown;
    bool logsError;
};

TEST_F(LocalAdNetworkTest, SettingsComeFromTheModeThenTheFileThenTheCommandLinesMode) {
    // A mode brings its own fill rate: 1 for on, 0.6 for flaky, 0 for off. The file's 0.8 replaces
    // flaky's 0.6, but "on" from the command line sets the rate back to 1 while the file's
    // countdown of 5 stays. One bad value rejects the whole file: with a fillRate of 2 the valid
    // countdown of 5 is lost too, and the default of 15 remains.
    const std::vector<SettingsCase> cases = {
        {"defaults", nullptr, "", AdNetworkMode::On, 1.0f, 15.0f, false},
        {"command line only", nullptr, "flaky", AdNetworkMode::Flaky, 0.6f, 15.0f, false},
        {"file", R"({"mode": "flaky", "fillRate": 0.8, "rewardedCountdown": 5})", "", AdNetworkMode::Flaky, 0.8f,
         5.0f, false},
        {"command line over the file's mode", R"({"mode": "flaky", "fillRate": 0.8, "rewardedCountdown": 5})", "on",
         AdNetworkMode::On, 1.0f, 5.0f, false},
        {"off stays off", R"({"rewardedCountdown": 4})", "off", AdNetworkMode::Off, 0.0f, 4.0f, false},
        {"damaged file", R"({"mode": "sometimes")", "", AdNetworkMode::On, 1.0f, 15.0f, true},
        {"a value out of range", R"({"fillRate": 2, "rewardedCountdown": 5})", "", AdNetworkMode::On, 1.0f, 15.0f,
         true},
        {"negative seconds", R"({"rewardedCountdown": -1})", "", AdNetworkMode::On, 1.0f, 15.0f, true},
        {"a banner refresh of a nanosecond", R"({"bannerRefresh": 1e-9, "rewardedCountdown": 5})", "",
         AdNetworkMode::On, 1.0f, 15.0f, true},
        {"no banner refresh", R"({"bannerRefresh": 0, "rewardedCountdown": 5})", "", AdNetworkMode::On, 1.0f, 5.0f,
         false},
        {"a file far too large", nullptr, "", AdNetworkMode::On, 1.0f, 15.0f, true},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = AdNetworkSettings::DefaultFilePath();
        // The path is the same for each case, so the file of the one before has to go first, above
        // all for the cases that expect none.
        std::filesystem::remove(path);
        if (c.file != nullptr) {
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the network reads it.
            std::ofstream(path) << c.file;
        } else if (std::string(c.name) == "a file far too large") {
            // Sound JSON, padded past what a settings file may hold.
            std::ofstream(path) << "{\"rewardedCountdown\": 5" << std::string(1 << 20, ' ') << "}";
        }
        // Cleared per case, so the error count below belongs to this installation alone.
        log.Clear();
        const auto installed = AdService::InstallLocalNetwork(c.commandLine);
        EXPECT_EQ(AdService::LocalNetwork(), installed);
        const AdNetworkSettings& settings = installed->Settings();
        EXPECT_EQ(settings.mode, c.mode);
        EXPECT_FLOAT_EQ(settings.fillRate, c.fillRate);
        EXPECT_FLOAT_EQ(settings.rewardedCountdown, c.rewardedCountdown);
        EXPECT_EQ(log.CountErrors(), c.logsError ? 1 : 0);
        // rfind with position 0 tests for a prefix. It picks the nanosecond case and not "no
        // banner refresh", whose 0 is a valid value.
        if (c.logsError && std::string(c.name).rfind("a banner", 0) == 0) {
            EXPECT_TRUE(log.HasError("the ad network settings are not usable, the defaults are kept: \"bannerRefresh\" "
                                     "wants 0 (no refresh) or seconds from 10 to 86400: " + path));
        }
        if (c.logsError && std::string(c.name) == "a file far too large") {
            EXPECT_NE(log.Errors()[0].find("is larger than 65536 bytes"), std::string::npos) << log.Errors()[0];
        }
    }
}

// The internet counts as reachable when an interface other than lo has an all-zero destination,
// the default route, and the lowest flag bit, which marks a route as up. 0003 has that bit and
// 0002 does not. The interface's name then tells a mobile connection such as rmnet0 from a local
// one, and a table with just the header or with unreadable rows means not reachable.
TEST(ReachabilityTest, TheRouteTableSaysWhetherTheInternetCanBeReached) {
    const char* header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
    const std::vector<std::pair<std::string, NetworkReachability>> cases = {
        {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n", NetworkReachability::ReachableViaLocalAreaNetwork},
        {"rmnet0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", NetworkReachability::NotReachable},
        {"eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\n", NetworkReachability::NotReachable},
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n", NetworkReachability::NotReachable},
        {"", NetworkReachability::NotReachable},
        {"garbage\n", NetworkReachability::NotReachable},
    };
    for (const auto& [table, expected] : cases) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Reachability::FromRouteTable((header + table).c_str()), expected);
    }
}

TEST(MainThreadExecutorTest, WorkHandedOverRunsInTheNextFramesUpdateFromAnyThread) {
    TestWorld world;
    // Attached before the first step, so that the world's frames run the work handed over.
    MainThreadExecutor::Attach();
    std::vector<std::string> ran;
    world.Step();
    MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back("main"); });
    std::thread other([&] { MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back("other"); }); });
    // Joined before RunDue, so the other thread's work is certain to be queued. The thread itself
    // never touches ran; its lambda runs here, on the main thread.
    other.join();
    MainThreadExecutor::RunDue(); // the same frame: nothing is due yet from the main thread
    EXPECT_EQ(ran, std::vector<std::string>{"other"});
    world.Step();
    // Work handed over by the main thread waits for the next frame, while work from another thread
    // is due at the next run. That is why "other" comes first although "main" was queued before
    // it.
    EXPECT_EQ(ran, (std::vector<std::string>{"other", "main"}));
    EXPECT_EQ(MainThreadExecutor::PendingCount(), 0);
}

} // namespace
