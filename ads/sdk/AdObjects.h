#pragma once
// The ads the back end hands out: a banner view and the three full-screen
// formats. Each carries the events the game subscribes to; the back end raises
// them (on the main thread once the game has asked for that, AdSdk.h).
//
// Ownership: whoever asked for an ad holds it (shared); the back end keeps only
// a weak reference, so an ad the game forgot raises nothing more.

#include <functional>

#include "ads/sdk/AdTypes.h"

struct FullScreenContentEvents {
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

// What interstitial, rewarded and app-open ads share.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual AdFormat Format() const = 0;
    // Loaded, not shown yet, not expired and not destroyed.
    virtual bool CanShowAd() const = 0;
    // Gives the ad back to the network; a destroyed ad raises no event.
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;

    FullScreenContentEvents events;
};

class InterstitialAd : public FullScreenAd {
public:
    // Covers the screen; closed (or failed to open) is raised later.
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // Like an interstitial; onReward runs when the player has earned the reward,
    // before the ad is closed. An ad closed earlier never calls it.
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
    virtual AdReward GetRewardItem() const = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

struct BannerViewEvents {
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
};

// A strip at a fixed place on the screen. A view can load again and again; it
// shows whatever it loaded last unless it is hidden.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;

    BannerViewEvents events;
};
