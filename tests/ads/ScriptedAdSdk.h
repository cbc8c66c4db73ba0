/*
 * Records the calls the ad manager makes as text in one list and parks the callbacks passed with
 * them, so the code under test stops at each asynchronous step until the test moves it on. A load
 * adds its callback to a queue for its format; a fill builds an ad, takes the oldest callback off
 * that queue, runs it and returns the same ad for the test to inspect. A fill therefore needs an
 * earlier, still unanswered load of its format. Initialization and the inspector each have one
 * slot, which the test invokes directly.
 */
#pragma once
// A back end the test drives by hand: it records what the ad manager asks for,
// keeps the load answers until the test gives them, and hands out ads whose
// events the test raises itself (on the main thread, as the real one would).

#include <memory>
#include <string>
#include <vector>

#include "ads/sdk/AdSdk.h"

// Base is the SDK's ad interface, so a pointer to a scripted ad converts to the type a load
// callback expects. Show stays with the derived classes because the rewarded form takes a handler.
template <class Base>
class ScriptedAd : public Base {
public:
    AdFormat Format() const override { return format; }
    // Once Destroy has run the ad stays unshowable, even while canShow is true. Clearing canShow
    // alone gives an ad that cannot be shown yet was not destroyed.
    bool CanShowAd() const override { return canShow && !destroyed; }
    void Destroy() override { destroyed = true; }
    ResponseInfo GetResponseInfo() const override { return response; }

    // The default suits interstitials; the other two formats overwrite it in their constructors.
    AdFormat format = AdFormat::Interstitial;
    bool canShow = true;
    bool destroyed = false;
    int shows = 0;
    ResponseInfo response{"scripted-1", "ScriptedAdapter", "creative-1"};
};

class ScriptedInterstitial : public ScriptedAd<InterstitialAd> {
public:
    void Show() override { ++shows; }
};

class ScriptedAppOpen : public ScriptedAd<AppOpenAd> {
public:
    ScriptedAppOpen() { format = AdFormat::AppOpen; }
    void Show() override { ++shows; }
};

class ScriptedRewarded : public ScriptedAd<RewardedAd> {
public:
    ScriptedRewarded() { format = AdFormat::Rewarded; }
    void Show(std::function<void(const AdReward&)> handler) override {
        ++shows;
        // The handler is kept, not run: the user earns the reward when the test calls onReward. A
        // second Show replaces the first handler.
        onReward = std::move(handler);
    }
    AdReward GetRewardItem() const override { return {10.0, "coins"}; }
    std::function<void(const AdReward&)> onReward;
};

class ScriptedBanner : public BannerView {
public:
    void LoadAd(const AdRequest&) override { ++loads; }
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
    void Destroy() override { destroyed = true; }
    ResponseInfo GetResponseInfo() const override { return response; }

    int loads = 0;
    int shows = 0;
    int hides = 0;
    bool destroyed = false;
    ResponseInfo response;
};

class ScriptedAdSdk : public AdSdk {
public:
    void SetAppPauseOnBackground(bool pause) override { calls.push_back(pause ? "pause on" : "pause off"); }
    void SetRaiseAdEventsOnMainThread(bool raise) override {
        calls.push_back(raise ? "main thread on" : "main thread off");
    }
    void Initialize(InitializationCallback onComplete) override {
        calls.push_back("initialize");
        // A repeated Initialize overwrites the callback held here, while calls still lists both.
        initialized = std::move(onComplete);
    }
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override {
        calls.push_back("banner " + adUnitId);
        bannerSize = size;
        bannerPosition = position;
        // Just the latest banner is kept here; an earlier one lives on if its caller holds it.
        banner = std::make_shared<ScriptedBanner>();
        return banner;
    }
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest&, LoadCallback<InterstitialAd> onLoaded) override {
        calls.push_back("load interstitial " + adUnitId);
        interstitialLoads.push_back(std::move(onLoaded));
    }
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest&, LoadCallback<RewardedAd> onLoaded) override {
        calls.push_back("load rewarded " + adUnitId);
        rewardedLoads.push_back(std::move(onLoaded));
    }
    void LoadAppOpenAd(const std::string& adUnitId, const AdRequest&, LoadCallback<AppOpenAd> onLoaded) override {
        calls.push_back("load app open " + adUnitId);
        appOpenLoads.push_back(std::move(onLoaded));
    }
    void OpenAdInspector(InspectorCallback onClosed) override {
        calls.push_back("inspector");
        inspectorClosed = std::move(onClosed);
    }

    // Answers the oldest open load of a format with a fresh ad.
    std::shared_ptr<ScriptedInterstitial> FillInterstitial() { return Fill<ScriptedInterstitial>(interstitialLoads); }
    std::shared_ptr<ScriptedRewarded> FillRewarded() { return Fill<ScriptedRewarded>(rewardedLoads); }
    std::shared_ptr<ScriptedAppOpen> FillAppOpen() { return Fill<ScriptedAppOpen>(appOpenLoads); }

    template <class Ad>
    static void Answer(std::vector<AdSdk::LoadCallback<Ad>>& loads, std::shared_ptr<Ad> ad,
                       std::optional<AdError> error) {
        // The callback leaves the queue before it runs, so it may start another load at once: with
        // one load waiting, the new one ends up as the single entry instead of being erased.
        auto onLoaded = std::move(loads.front());
        loads.erase(loads.begin());
        onLoaded(std::move(ad), std::move(error));
    }

    // Whole strings are compared, so a load is counted by its full text including the ad unit id.
    int Count(const std::string& call) const {
        int count = 0;
        for (const std::string& c : calls) {
            count += c == call ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> calls;
    InitializationCallback initialized;
    InspectorCallback inspectorClosed;
    std::shared_ptr<ScriptedBanner> banner;
    AdSize bannerSize;
    AdPosition bannerPosition = AdPosition::Top;
    std::vector<LoadCallback<InterstitialAd>> interstitialLoads;
    std::vector<LoadCallback<RewardedAd>> rewardedLoads;
    std::vector<LoadCallback<AppOpenAd>> appOpenLoads;

private:
    template <class Concrete, class Ad>
    std::shared_ptr<Concrete> Fill(std::vector<AdSdk::LoadCallback<Ad>>& loads) {
        auto ad = std::make_shared<Concrete>();
        // Ad is spelled out because deduction would see Concrete in one argument and Ad in the
        // other. Passing a copy of the pointer keeps the ad alive for the return even if the
        // callback drops it.
        Answer<Ad>(loads, ad, std::nullopt);
        return ad;
    }
};
