/*
 * Drives one AdManager on a scripted ad network and checks the requests it makes, the callbacks it
 * runs and the lines it logs. The fixture runs the first frame; RunStartUp() then reports the
 * network as started and passes enough world time for the three start-up requests. From there a
 * test answers a pending request, fires the ad's events by hand and compares the outcome. World
 * time moves only by stepping, and app-open expiry uses a clock the test sets, so no test sleeps.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "ScriptedAdSdk.h"
#include "ads/AdManager.h"
#include "ads/sdk/MainThreadExecutor.h"
#include "core/PanelOpener.h"
#include "core/MessageManager.h"
#include "engine/Log.h"
#include "engine/platform/AppFocus.h"
#include "support/TestWorld.h"

namespace {

using namespace std::chrono_literals;

// Every panel the manager opens, in order, into a shared list of events.
class PanelRecorder : public PanelService {
public:
    // Keeps a reference, not a copy, so panel entries and tips land in one list in the order they
    // happen. The list must outlive the recorder.
    explicit PanelRecorder(std::vector<std::string>& log) : events(log) {}
    void Open(PanelType type) override { events.push_back(std::string("open ") + PanelTypeName(type)); }
    void Close(PanelType type) override { events.push_back(std::string("close ") + PanelTypeName(type)); }

private:
    std::vector<std::string>& events;
};

class AdManagerTest : public ::testing::Test {
protected:
    TestWorld world;
    LogCapture log;
    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    AdManager* manager = nullptr;
    // The manager reads this through the lambda given to SetLocalClock(), so raising it ages a
    // loaded app-open ad at once, without stepping the world.
    std::chrono::system_clock::time_point clock = std::chrono::system_clock::time_point{} + 1000h;

    // The order counts: the scripted SDK has to be installed and the clock replaced before the
    // first Step(), in which the manager starts to use the network.
    void SetUp() override {
        AdService::Install(sdk);
        manager = world->CreateObject("AdManager")->AddComponent<AdManager>();
        manager->SetLocalClock([this] { return clock; });
        world.Step(); // the first frame: options and initialisation
    }

    // The network reports that it has started; the requests begin a frame later.
    void StartNetwork() {
        // Calls the callback the manager handed over when it initialised the network in the
        // fixture's first frame. The call alone requests nothing; the Step() after it does.
        sdk->initialized({true, "ready"});
        world.Step();
    }
    // Banner, rewarded and interstitial requested.
    void RunStartUp() {
        StartNetwork();
        // The requests come at about 0, 1 and 2 seconds, so 2.1 seconds covers the two gaps with a
        // few frames to spare.
        world.Advance(2.1f);
    }

    // The log lines from a point on, errors marked "E ".
    std::vector<std::string> Lines(size_t from = 0) const {
        // A test notes log.Lines().size() before an action and passes it as from, so that only the
        // lines caused by that action are compared.
        std::vector<std::string> lines;
        for (size_t i = from; i < log.Lines().size(); ++i) {
            const LogLine& line = log.Lines()[i];
            lines.push_back((line.type == LogType::Error ? "E " : "") + line.text);
        }
        return lines;
    }
};

TEST_F(AdManagerTest, TheStartUpRequestsBannerRewardedAndInterstitialOneSecondApartOnceTheNetworkHasStarted) {
    // These three calls come from the fixture's first frame, and both settings are made before the
    // network is initialised.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"pause on", "main thread on", "initialize"}));
    world.Advance(3.0f);
    EXPECT_EQ(sdk->calls.size(), 3u) << "nothing is requested before the network has started";

    // The notice comes from the network's own thread and is handed to the main thread.
    std::thread reporter([this] { sdk->initialized({true, "ready"}); });
    reporter.join();
    // The reporting thread has ended and there is still no fourth call: the notice only queued
    // work, which the next Step() carries out on the main thread.
    EXPECT_EQ(sdk->calls.size(), 3u);
    std::vector<std::pair<std::string, float>> requests;
    const float start = world->Time().time;
    while (world->Time().time < start + 2.5f) {
        // Compares the number of calls before and after each frame, so every request gets the time
        // of the frame that made it. The loop runs to 2.5 seconds, past the last expected request,
        // so that an extra one would show up.
        const size_t before = sdk->calls.size();
        world.Step();
        for (size_t i = before; i < sdk->calls.size(); ++i) {
            requests.emplace_back(sdk->calls[i], world->Time().time - start);
        }
    }
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].first, std::string("banner ") + manager->BannerID());
    EXPECT_EQ(requests[1].first, std::string("load rewarded ") + manager->RewardID());
    EXPECT_EQ(requests[2].first, std::string("load interstitial ") + manager->InterstitialID());
    // The banner is requested in the first frame after the notice, one step of 0.02 seconds.
    EXPECT_NEAR(requests[0].second, 0.02f, 1e-4f);
    // A one-second wait can end only on a frame, so the gap may be off by one frame of 0.02
    // seconds; 0.021 allows for that and for rounding.
    EXPECT_NEAR(requests[1].second - requests[0].second, 1.0f, 0.021f);
    EXPECT_NEAR(requests[2].second - requests[1].second, 1.0f, 0.021f);
    EXPECT_EQ(sdk->banner->loads, 1);
    EXPECT_EQ(sdk->bannerSize.width, AdSize::Banner().width);
    EXPECT_EQ(sdk->bannerSize.height, AdSize::Banner().height);
    EXPECT_EQ(sdk->bannerPosition, AdPosition::Bottom);
    EXPECT_TRUE(sdk->appOpenLoads.empty()) << "the app-open format is not part of the start-up";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Banner view created.", "Loading banner ad.", "Loading rewarded ad.",
                                                 "Loading interstitial ad."}));
}

TEST_F(AdManagerTest, TheIdentifiersHaveTheAccountQualifiedForm) {
    // regex_match has to match the whole text. Ad units separate the two numbers with a slash,
    // while the application's identifier uses a tilde.
    const std::regex unit("[a-z-]+-pub-[0-9]{16}/[0-9]{10}");
    EXPECT_TRUE(std::regex_match(manager->AppID(), std::regex("[a-z-]+-pub-[0-9]{16}~[0-9]{10}")));
    for (const std::string& id : {manager->BannerID(), manager->InterstitialID(), manager->RewardID(),
                                  manager->OpenadID()}) {
        EXPECT_TRUE(std::regex_match(id, unit)) << id;
    }
}

TEST_F(AdManagerTest, TwoBannerShowsShowItOnceAndEveryHideGoesThrough) {
    manager->ShowBanner(true);
    EXPECT_TRUE(log.Lines().empty()) << "no banner view yet: nothing happens, nothing is logged";
    RunStartUp();
    const size_t from = log.Lines().size();
    // Traced through the five calls: show (1), show again (swallowed), hide (1), hide again (2),
    // show (2). Each call is logged, including the swallowed one.
    manager->ShowBanner(true);
    manager->ShowBanner(true);
    manager->ShowBanner(false);
    manager->ShowBanner(false);
    manager->ShowBanner(true);
    EXPECT_EQ(sdk->banner->shows, 2);
    EXPECT_EQ(sdk->banner->hides, 2);
    EXPECT_TRUE(manager->BannerState());
    EXPECT_EQ(Lines(from), (std::vector<std::string>{"Showing banner view.True", "Showing banner view.True",
                                                     "Showing banner view.False", "Showing banner view.False",
                                                     "Showing banner view.True"}));
}

TEST_F(AdManagerTest, AClosedInterstitialRequestsTheNextOneBeforeTheContinuationRuns) {
    RunStartUp();
    const auto first = sdk->FillInterstitial();
    // The value -1 means the continuation has not run. Both values are captured inside the
    // continuation, because checking them afterwards would not prove that the request and the
    // destruction came first.
    int loadsWhenContinued = -1;
    bool firstDestroyedWhenContinued = false;
    manager->ShowInterstitialAd([&] {
        loadsWhenContinued = sdk->Count(std::string("load interstitial ") + manager->InterstitialID());
        firstDestroyedWhenContinued = first->destroyed;
    });
    EXPECT_EQ(first->shows, 1);
    EXPECT_EQ(loadsWhenContinued, -1) << "the continuation waits for the ad to close";
    EXPECT_TRUE(manager->HasPendingInterstitialCallBack());
    first->events.OnAdFullScreenContentClosed();
    // The start-up's request plus the replacement made on closing.
    EXPECT_EQ(loadsWhenContinued, 2);
    EXPECT_TRUE(firstDestroyedWhenContinued);
    EXPECT_FALSE(manager->HasPendingInterstitialCallBack());
}

TEST_F(AdManagerTest, WithNoInterstitialReadyTheContinuationRunsAtOnce) {
    int continued = 0;
    // Three different reasons for having nothing to show, and in each the continuation must run
    // inside the call itself, or the game would wait for an ad that never opens.
    manager->ShowInterstitialAd([&] { ++continued; }); // the network has not even started
    EXPECT_EQ(continued, 1);
    RunStartUp();
    manager->ShowInterstitialAd([&] { ++continued; }); // requested, not loaded
    EXPECT_EQ(continued, 2);
    // No frame is stepped between refusing the ad and asking for it, so the per-frame replacement
    // of expired ads plays no part here.
    sdk->FillInterstitial()->canShow = false;
    manager->ShowInterstitialAd([&] { ++continued; }); // loaded, but the network will not show it
    EXPECT_EQ(continued, 3);
    EXPECT_FALSE(manager->HasPendingInterstitialCallBack());
}

TEST_F(AdManagerTest, AnInterstitialThatFailsToOpenStillLeadsToTheContinuationAndRequestsNothing) {
    RunStartUp();
    const auto ad = sdk->FillInterstitial();
    int continued = 0;
    manager->ShowInterstitialAd([&] { ++continued; });
    const size_t from = log.Lines().size();
    // Counts every call to the network, not just interstitial loads, so a request for another
    // format would be noticed too.
    const int loads = static_cast<int>(sdk->calls.size());
    ad->events.OnAdFullScreenContentFailed(AdError{8, "The ad could not be displayed."});
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(static_cast<int>(sdk->calls.size()), loads);
    EXPECT_EQ(Lines(from), (std::vector<std::string>{
                               "E Interstitial ad failed to open full screen content with error : Code 8: The ad could "
                               "not be displayed."}));
}

TEST_F(AdManagerTest, ANewInterstitialCallReplacesTheContinuationStillPending) {
    RunStartUp();
    const auto ad = sdk->FillInterstitial();
    std::vector<std::string> ran;
    // The manager holds one pending continuation. The second call overwrites the first, which is
    // dropped without running, and closing the ad runs only the second.
    manager->ShowInterstitialAd([&] { ran.push_back("first"); });
    manager->ShowInterstitialAd([&] { ran.push_back("second"); });
    ad->events.OnAdFullScreenContentClosed();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

class RewardedTest : public AdManagerTest {
protected:
    std::vector<std::string> events;
    int granted = 0;
    int failed = 0;

    // The base SetUp() comes first because it creates the manager that Press() uses. The panel
    // recorder and the tip listener then write to the same list, which makes their relative order
    // testable.
    void SetUp() override {
        AdManagerTest::SetUp();
        PanelOpener::Install(std::make_unique<PanelRecorder>(events));
        MessageManager::AddListener<std::string>(
            "OnHandleTipMessage",
            Delegate<std::string>::FromCallable([this](std::string tip) { events.push_back("tip " + tip); }));
    }
    void Press() {
        manager->ShowRewardedAd([this] { ++granted; }, [this] { ++failed; });
    }
};

TEST_F(RewardedTest, WithNoAdLoadedTheButtonShowsTheTipAndGrantsNothing) {
    Press(); // before the network started
    RunStartUp();
    Press(); // requested, not loaded
    // Pressed without a frame in between, so the ad is still stored when the manager finds that it
    // cannot be shown.
    sdk->FillRewarded()->canShow = false;
    Press(); // loaded, not showable
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(failed, 3);
    // The panel is opened before the tip is sent, once for each press.
    const std::vector<std::string> once = {"open TipPanel", "tip Rewarded ad is not ready yet."};
    EXPECT_EQ(events, (std::vector<std::string>{once[0], once[1], once[0], once[1], once[0], once[1]}));
}

TEST_F(RewardedTest, TheRewardRunsTheContinuationFirstAndThenIsLogged) {
    RunStartUp();
    const auto ad = sdk->FillRewarded();
    const size_t from = log.Lines().size();
    // The continuation writes a line of its own, so the log shows that it ran before the manager's
    // line about the reward.
    manager->ShowRewardedAd([this] {
        ++granted;
        Log::Info("the bonus is paid");
    });
    EXPECT_EQ(ad->shows, 1);
    // Showing the ad pays nothing; only the network's reward callback does, and closing the ad
    // afterwards does not pay again.
    EXPECT_EQ(granted, 0);
    ad->onReward({10.0, "coins"});
    EXPECT_EQ(granted, 1);
    ad->events.OnAdFullScreenContentClosed();
    EXPECT_EQ(Lines(from), (std::vector<std::string>{"Showing rewarded ad.", "the bonus is paid",
                                                     "Rewarded ad granted a reward: 10 coins",
                                                     "Rewarded ad full screen content closed.",
                                                     "Loading rewarded ad."}));
    EXPECT_TRUE(events.empty()) << "no tip when an ad was there";
}

TEST_F(RewardedTest, ARewardedAdClosedEarlyOrFailingToOpenRunsNoContinuation) {
    RunStartUp();
    auto ad = sdk->FillRewarded();
    Press();
    ad->events.OnAdFullScreenContentClosed();
    EXPECT_EQ(granted, 0);
    // One request from the start-up and one from closing. The FillRewarded() below answers the
    // second, so the failing case works with a fresh ad.
    EXPECT_EQ(sdk->Count(std::string("load rewarded ") + manager->RewardID()), 2) << "the next one is requested";

    ad = sdk->FillRewarded();
    Press();
    ad->events.OnAdFullScreenContentFailed(AdError{8, "The ad could not be displayed."});
    EXPECT_EQ(granted, 0);
    // The failure callback is meant for a press with no ad to show. An ad that was available but
    // failed to open runs neither callback and shows no tip.
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sdk->Count(std::string("load rewarded ") + manager->RewardID()), 2) << "a failed show reloads nothing";
}

// The age is how far the clock moves between loading and showing.
struct AppOpenCase {
    const char* name;
    std::chrono::seconds age;
    bool shown;
};

// The limit is exclusive: an ad aged exactly four hours is refused, one second less is still
// shown.
TEST_F(AdManagerTest, AnAppOpenAdIsShownOnlyWithinFourHoursOfLoading) {
    const std::vector<AppOpenCase> cases = {
        {"fresh", 0s, true},
        {"just under four hours", 4h - 1s, true},
        {"four hours", 4h, false},
        {"over four hours", 4h + 1s, false},
    };
    RunStartUp();
    for (const AppOpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round loads a new ad, because the clock is never set back. The second case, for
        // example, loads at 1000h, expires at 1004h and is shown at 1003h 59m 59s.
        manager->LoadAppOpenAd();
        const auto ad = sdk->FillAppOpen();
        EXPECT_EQ(manager->AppOpenExpireTime(), clock + 4h);
        clock += c.age;
        const size_t from = log.Lines().size();
        manager->ShowAppOpenAd();
        EXPECT_EQ(ad->shows, c.shown ? 1 : 0);
        EXPECT_EQ(Lines(from), std::vector<std::string>{c.shown ? "Showing app open ad." : "E App open ad is not ready yet."});
    }
}

TEST_F(AdManagerTest, TheWindowsFocusReachesTheAppStateAndTheForegroundShowsTheAppOpenAd) {
    RunStartUp();
    const size_t from = log.Lines().size();
    // The start-up requests no app-open ad, so this first trip to the background creates the
    // request that FillAppOpen() answers. The expected lines put the request before the state
    // change.
    AppFocus::Publish(AppState::Background); // the first time away also fetches an app-open ad
    const auto ad = sdk->FillAppOpen();
    AppFocus::Publish(AppState::Foreground);
    EXPECT_EQ(ad->shows, 1);
    // Closing the shown ad asks for the next one, which accounts for the last expected line.
    ad->events.OnAdFullScreenContentClosed();
    EXPECT_EQ(Lines(from),
              (std::vector<std::string>{"Loading app open ad.", "App State changed to : Background",
                                        "App open ad loaded with response : "
                                        "{ResponseId: scripted-1, Adapter: ScriptedAdapter, Creative: creative-1}",
                                        "App State changed to : Foreground", "Showing app open ad.",
                                        "App open ad full screen content closed.", "Loading app open ad."}));
}

TEST_F(AdManagerTest, TheDeveloperKeyOpensTheAdInspectorAndItsCloseIsLogged) {
    RunStartUp();
    const size_t from = log.Lines().size();
    world->GetInput().BeginFrame();
    world->GetInput().KeyDown(KeyCode::F1);
    world->Step(0.02f);
    ASSERT_TRUE(sdk->inspectorClosed);
    // No error means the inspector closed normally. The success line comes from this closing
    // callback, which is why the second round, closed with an error, has only the failure line.
    sdk->inspectorClosed(std::nullopt);
    manager->OpenAdInspector();
    sdk->inspectorClosed(AdError{9, "The ad inspector is already open."});
    // All four lines carry the error mark, the opening and success notices included, so the
    // developer's key leaves them at error level.
    EXPECT_EQ(Lines(from), (std::vector<std::string>{
                               "E Open ad Inspector.", "E Ad Inspector opened successfully.", "E Open ad Inspector.",
                               "E ad Inspector failed to open with error: Code 9: The ad inspector is already open."}));
}

// Each full-screen format's log lines, event by event.
struct FormatLines {
    const char* name;
    std::function<void(AdManager&)> load;
    std::function<void(AdManager&)> destroy;
    // Answers the pending load with an error, an ad or neither, and returns the ad or null. It
    // lets one loop drive three formats whose request queues have different types.
    std::function<FullScreenAd*(ScriptedAdSdk&, std::optional<AdError>, bool)> answer;
    std::vector<std::string> expected;
};

template <class Ad, class Concrete>
FullScreenAd* AnswerWith(std::vector<AdSdk::LoadCallback<Ad>>& loads, std::optional<AdError> error, bool withAd,
                         std::vector<std::shared_ptr<FullScreenAd>>& keep) {
    // Ad is the interface the load callback expects, Concrete the scripted class behind it.
    // Without withAd the pointer is null, which gives the failure answers.
    std::shared_ptr<Concrete> ad = withAd ? std::make_shared<Concrete>() : nullptr;
    // The caller gets a raw pointer and fires events through it, so keep holds a share of the ad
    // for the rest of the test, whatever the manager does with its own.
    keep.push_back(ad);
    ScriptedAdSdk::Answer<Ad>(loads, ad, error);
    return ad.get();
}

TEST_F(AdManagerTest, EveryFullScreenEventIsLoggedWithItsFormatsText) {
    RunStartUp();
    // With the queues emptied, each answer in the loop can only go to the request the loop has
    // just made.
    sdk->interstitialLoads.clear(); // the start-up's requests stay unanswered
    sdk->rewardedLoads.clear();
    std::vector<std::shared_ptr<FullScreenAd>> keep;
    // The expected lines follow the loop: a load that fails with an error, a load answered with
    // neither ad nor error, then a filled load and its events. Texts are compared exactly, down to
    // the double space in the app-open line.
    const std::vector<FormatLines> formats = {
        {"interstitial", [](AdManager& m) { m.LoadInterstitialAd(); }, [](AdManager& m) { m.DestroyInterstitialAd(); },
         [&keep](ScriptedAdSdk& s, std::optional<AdError> e, bool a) {
             return AnswerWith<InterstitialAd, ScriptedInterstitial>(s.interstitialLoads, e, a, keep);
         },
         {"Loading interstitial ad.", "E Interstitial ad failed to load an ad with error : Code 3: No fill.",
          "Loading interstitial ad.", "E Unexpected error: Interstitial load event fired with null ad and null error.",
          "Loading interstitial ad.",
          "Interstitial ad loaded with response : {ResponseId: scripted-1, Adapter: ScriptedAdapter, Creative: creative-1}",
          "Interstitial ad paid 8000 USD.", "Interstitial ad recorded an impression.", "Interstitial ad was clicked.",
          "Interstitial ad full screen content opened.",
          "E Interstitial ad failed to open full screen content with error : Code 8: Nope.",
          "Destroying interstitial ad."}},
        {"rewarded", [](AdManager& m) { m.LoadRewardAd(); }, [](AdManager& m) { m.DestroyRewardAd(); },
         [&keep](ScriptedAdSdk& s, std::optional<AdError> e, bool a) {
             return AnswerWith<RewardedAd, ScriptedRewarded>(s.rewardedLoads, e, a, keep);
         },
         {"Loading rewarded ad.", "E Rewarded ad failed to load an ad with error : Code 3: No fill.",
          "Loading rewarded ad.", "E Unexpected error: Rewarded load event fired with null ad and null error.",
          "Loading rewarded ad.",
          "Rewarded ad loaded with response : {ResponseId: scripted-1, Adapter: ScriptedAdapter, Creative: creative-1}",
          "Rewarded ad paid 8000 USD.", "Rewarded ad recorded an impression.", "Rewarded ad was clicked.",
          "Rewarded ad full screen content opened.",
          "E Rewarded ad failed to open full screen content with error : Code 8: Nope.", "Destroying rewarded ad."}},
        {"app open", [](AdManager& m) { m.LoadAppOpenAd(); }, [](AdManager& m) { m.DestroyAppOpenAd(); },
         [&keep](ScriptedAdSdk& s, std::optional<AdError> e, bool a) {
             return AnswerWith<AppOpenAd, ScriptedAppOpen>(s.appOpenLoads, e, a, keep);
         },
         {"Loading app open ad.", "E App open ad failed to load an ad with error : Code 3: No fill.",
          "Loading app open ad.", "E Unexpected error: App open ad load event fired with  null ad and null error.",
          "Loading app open ad.",
          "App open ad loaded with response : {ResponseId: scripted-1, Adapter: ScriptedAdapter, Creative: creative-1}",
          "App open ad paid 8000 USD.", "App open ad recorded an impression.", "App open ad was clicked.",
          "App open ad full screen content opened.",
          "E App open ad failed to open full screen content with error : Code 8: Nope.", "Destroying app open ad."}},
    };
    for (const FormatLines& format : formats) {
        SCOPED_TRACE(format.name);
        const size_t from = log.Lines().size();
        format.load(*manager);
        format.answer(*sdk, AdError{3, "No fill."}, false);
        format.load(*manager);
        format.answer(*sdk, std::nullopt, false);
        format.load(*manager);
        FullScreenAd* ad = format.answer(*sdk, std::nullopt, true);
        // The amount is logged as it arrives, 8000, without conversion to whole units of the
        // currency.
        ad->events.OnAdPaid(AdValue{8000, "USD"});
        ad->events.OnAdImpressionRecorded();
        ad->events.OnAdClicked();
        ad->events.OnAdFullScreenContentOpened();
        // Fired after the opened event only to get its line; the sequence as a whole is not one a
        // real ad would go through.
        ad->events.OnAdFullScreenContentFailed(AdError{8, "Nope."});
        format.destroy(*manager);
        format.destroy(*manager); // nothing left: nothing logged
        EXPECT_EQ(Lines(from), format.expected);
    }
    // No frame passes during the loop, so this shows that a failed load is not repeated on the
    // spot. The later, timed retry is tested further down.
    EXPECT_TRUE(sdk->interstitialLoads.empty() && sdk->rewardedLoads.empty() && sdk->appOpenLoads.empty())
        << "a failed load is not retried";
}

TEST_F(AdManagerTest, EveryBannerEventIsLogged) {
    RunStartUp();
    // Distinct values, so the loaded line proves that the manager reads the response from the
    // banner itself.
    sdk->banner->response = {"scripted-7", "ScriptedAdapter", "strip"};
    const size_t from = log.Lines().size();
    BannerViewEvents& events = sdk->banner->events;
    // Seven events give seven lines, and the two destroy calls add just one, because the second
    // finds no banner view left.
    events.OnBannerAdLoaded();
    events.OnBannerAdLoadFailed(AdError{2, "Network error."});
    events.OnAdPaid(AdValue{400, "USD"});
    events.OnAdImpressionRecorded();
    events.OnAdClicked();
    events.OnAdFullScreenContentOpened();
    events.OnAdFullScreenContentClosed();
    manager->DestroyBannerAd();
    manager->DestroyBannerAd();
    EXPECT_TRUE(sdk->banner->destroyed);
    EXPECT_FALSE(manager->HasBannerView());
    EXPECT_EQ(Lines(from),
              (std::vector<std::string>{
                  "Banner view loaded an ad with response : {ResponseId: scripted-7, Adapter: ScriptedAdapter, "
                  "Creative: strip}",
                  "E Banner view failed to load an ad with error : Code 2: Network error.", "Banner view paid 400 USD.",
                  "Banner view recorded an impression.", "Banner view was clicked.",
                  "Banner view full screen content opened.", "Banner view full screen content closed.",
                  "Destroying banner view."}));
}

TEST_F(AdManagerTest, AnAnswerArrivingAfterTheManagerIsGoneTouchesNothing) {
    RunStartUp();
    // Takes the callback out of the queue, as a network would hold on to it, so that it can be
    // called after the manager has been destroyed.
    auto pending = std::move(sdk->interstitialLoads.front());
    sdk->interstitialLoads.clear();
    world->DestroyImmediate(manager->gameObject());
    // Taken after the destruction, so lines logged by the teardown itself are not counted against
    // the late answer.
    const size_t from = log.Lines().size();
    // The answer carries a valid ad, the case in which a callback would be most tempted to store
    // it in the manager that no longer exists.
    pending(std::make_shared<ScriptedInterstitial>(), std::nullopt);
    EXPECT_TRUE(Lines(from).empty());
}

} // namespace

namespace {

// Seconds from now until the format's next load request, stepping the world; -1 when none comes.
template <class Ad>
double SecondsToNextLoad(TestWorld& world, std::vector<AdSdk::LoadCallback<Ad>>& loads, double limit = 100.0) {
    // Gives 0 when a request is already waiting. A found request is at most about one step of 0.05
    // seconds late, which the callers' tolerance of 0.1 covers. The default limit of 100 seconds
    // leaves room for the longest expected wait of 64.
    const double start = world->Time().unscaledTime;
    while (loads.empty() && world->Time().unscaledTime - start < limit) {
        world.Step(0.05f);
    }
    return loads.empty() ? -1.0 : world->Time().unscaledTime - start;
}

} // namespace

TEST_F(AdManagerTest, AFailedLoadIsTriedAgainLaterAndLaterUpToAMinuteAndAFillStartsOver) {
    RunStartUp();
    const AdError noFill{3, "No fill."};
    struct Case {
        const char* format;
        std::function<bool()> pending;
        std::function<void()> fail;
        std::function<void()> fill;
        std::function<double()> wait;
    };
    const Case cases[] = {
        {"interstitial", [&] { return !sdk->interstitialLoads.empty(); },
         [&] { ScriptedAdSdk::Answer<InterstitialAd>(sdk->interstitialLoads, nullptr, noFill); },
         [&] { sdk->FillInterstitial(); }, [&] { return SecondsToNextLoad(world, sdk->interstitialLoads); }},
        {"rewarded", [&] { return !sdk->rewardedLoads.empty(); },
         [&] { ScriptedAdSdk::Answer<RewardedAd>(sdk->rewardedLoads, nullptr, noFill); },
         [&] { sdk->FillRewarded(); }, [&] { return SecondsToNextLoad(world, sdk->rewardedLoads); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The start-up's request is still unanswered here. For the rewarded case that holds even
        // after the minutes of world time spent on the interstitial.
        ASSERT_TRUE(c.pending());
        // The wait doubles with each failure in a row, from 2 seconds up to 64, and stays there:
        // the seventh failure waits 64 again instead of 128.
        for (const double expected : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0}) {
            const size_t before = log.Lines().size();
            c.fail();
            // Compared before time moves on: the failure writes its one line and the planned retry
            // is not announced.
            EXPECT_EQ(log.Lines().size(), before + 1) << "the failure's own line, as before";
            // The wait ends with a new request in the queue, which the next round's fail() or the
            // fill() after the loop answers.
            EXPECT_NEAR(c.wait(), expected, 0.1);
        }
        c.fill();
        world.Step();
        EXPECT_FALSE(c.pending()) << "a filled load asks for nothing more";
    }
    // A fill starts the count over: the next interstitial's load fails and waits two seconds again.
    manager->LoadInterstitialAd();
    ASSERT_FALSE(sdk->interstitialLoads.empty());
    ScriptedAdSdk::Answer<InterstitialAd>(sdk->interstitialLoads, nullptr, noFill);
    // If the fill had not reset the count, the wait would be 64 seconds. That is still inside the
    // helper's limit, so the comparison would fail with the real number.
    EXPECT_NEAR(SecondsToNextLoad(world, sdk->interstitialLoads), 2.0, 0.1);
}

// A stored ad that expires before anyone shows it is replaced at once, with the
// format's own request line; one the game tried to show and that failed to open
// is left as it was (the failed show asks for nothing).
TEST_F(AdManagerTest, AnAdThatExpiresBeforeItIsShownIsReplacedWhenItExpires) {
    // Leaves interstitial and rewarded requests pending. The app-open format is not in the
    // start-up, so its request is made by hand to put all three in the same state.
    RunStartUp();
    manager->LoadAppOpenAd();
    // A filled ad, and the switch that makes the network refuse to show it (its expiry).
    struct Filled {
        // The shared pointer keeps the ad alive, which in turn keeps showable valid, since it
        // points to a field inside that same ad.
        std::shared_ptr<FullScreenAd> ad;
        bool* showable;
    };
    // Generic so that it sees the concrete scripted type and can take the address of canShow
    // before the ad is stored as a plain FullScreenAd.
    const auto filled = [](auto ad) { return Filled{ad, &ad->canShow}; };
    struct Case {
        const char* format;
        std::function<Filled()> fill;
        std::function<size_t()> pending;
        std::function<void()> show;
        std::vector<std::string> lines;
    };
    // The interstitial and rewarded cases pass null for the continuation, so the manager also has
    // to cope with having nothing to run when the show fails.
    const Case cases[] = {
        {"interstitial", [&] { return filled(sdk->FillInterstitial()); }, [&] { return sdk->interstitialLoads.size(); },
         [&] { manager->ShowInterstitialAd(nullptr); },
         {"Interstitial ad expired before it was shown.", "Loading interstitial ad."}},
        {"rewarded", [&] { return filled(sdk->FillRewarded()); }, [&] { return sdk->rewardedLoads.size(); },
         [&] { manager->ShowRewardedAd(nullptr); }, {"Rewarded ad expired before it was shown.", "Loading rewarded ad."}},
        {"app open", [&] { return filled(sdk->FillAppOpen()); }, [&] { return sdk->appOpenLoads.size(); },
         [&] { manager->ShowAppOpenAd(); }, {"App open ad expired before it was shown.", "Loading app open ad."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Filled first = c.fill();
        // The control: many frames pass with a showable ad in store, and the check made each frame
        // must not ask for another.
        world.Advance(1.0f);
        ASSERT_EQ(c.pending(), 0u) << "a stored ad that can still be shown is kept";

        *first.showable = false;
        const size_t from = log.Lines().size();
        // A single frame is enough to notice the expiry, log it and send the request.
        world.Step();
        EXPECT_EQ(Lines(from), c.lines);
        EXPECT_EQ(c.pending(), 1u) << "the expired ad's replacement is on its way";
        // The replacement is still unanswered in this frame, and the count must stay at 1 rather
        // than grow with every frame.
        world.Step();
        EXPECT_EQ(c.pending(), 1u) << "asked for once";

        // The replacement fills; the game shows it and the show fails: nothing more is asked.
        const Filled next = c.fill();
        // Shown while it still can be, and only then made unshowable. From now on the ad counts as
        // used, so the check that replaced the first ad must leave this one alone, also after its
        // show has failed.
        c.show();
        *next.showable = false;
        next.ad->events.OnAdFullScreenContentFailed(AdError{8, "The ad could not be displayed."});
        world.Advance(1.0f);
        EXPECT_EQ(c.pending(), 0u) << "a failed show requests nothing";
    }
}
