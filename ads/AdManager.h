#pragma once
// The game's one gateway to the advertising back end. It starts the network,
// loads a banner, a rewarded and an interstitial ad one second apart, keeps at
// most one loaded ad per format and loads the next one when a full-screen ad
// closes. The screens decide when ads appear:
//
//   AdManager::Instance()->ShowBanner(true);                   // a screen opens
//   AdManager::Instance()->ShowInterstitialAd([] { ... });     // runs when it closes, or at once
//   AdManager::Instance()->ShowRewardedAd([] { GrantBonus(); }); // only once the reward is earned
//
// While an interstitial, rewarded or app-open ad covers the screen the game's
// clock stands still (time scale 0), so the battle beneath waits and goes on
// where it stopped once the ad closes; the ads count down on the real clock.
//
// A full-screen load that fails is tried again after 2, 4, 8 ... at most 64 s,
// and a stored ad that expires before it is shown is replaced when it expires.
//
// Every advertising event is written to the log. Everything runs on the main
// thread; the network's start-up notice is handed to its main-thread executor.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/sdk/AdSdk.h"
#include "core/MonoSingleton.h"
#include "engine/platform/AppFocus.h"

struct AdFormatTexts;

class AdManager : public MonoSingleton<AdManager> {
public:
    static constexpr const char* Name = "AdManager";
    using CallBack = std::function<void()>;
    using LocalClock = std::function<std::chrono::system_clock::time_point()>;
    using TipShower = std::function<void(const std::string& tip)>;

    // The rewarded ad's answer when none is ready.
    static constexpr const char* RewardNotReadyTip = "Rewarded ad is not ready yet.";
    // The banner strip along the bottom of the canvas, in design units: screens
    // that show it keep their buttons above it.
    static constexpr float BannerWidth = 640.0f;
    static constexpr float BannerHeight = 100.0f;

    AdManager();
    AdManager(const AdManager& other);
    ~AdManager() override;

    // The manager of the scene, or null when it has none; unlike Instance() it
    // never makes one.
    static AdManager* Existing();
    // How the manager shows its tip line. Without one it opens TipPanel through
    // core's panel port and broadcasts "OnHandleTipMessage"; the game's wiring
    // puts the panel manager's tip panel here. Null brings back that default.
    static void SetTipShower(TipShower shower);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CreateBannerView();
    void LoadBannerAd();
    // Screens switch the banner on when they open and off when they close.
    void ShowBanner(bool state);
    void DestroyBannerAd();

    void LoadInterstitialAd();
    // _callBack runs when the interstitial closes or fails to open, or at once
    // when none can be shown. A new call replaces a continuation still pending.
    void ShowInterstitialAd(CallBack _callBack);
    void DestroyInterstitialAd();

    void LoadRewardAd();
    // _callBack runs when the player has earned the reward, and never when the
    // ad is closed early or fails to open. With no ad ready: _fail runs and the
    // tip "Rewarded ad is not ready yet." is shown.
    void ShowRewardedAd(CallBack _callBack, CallBack _fail = nullptr);
    void DestroyRewardAd();

    void LoadAppOpenAd();
    // Shows the app-open ad when one is loaded and younger than four hours.
    void ShowAppOpenAd();
    void DestroyAppOpenAd();

    void OnAppStateChanged(AppState state);
    void OpenAdInspector();

    // What the manager holds (the inspector, tests).
    bool HasBannerView() const { return _bannerView != nullptr; }
    bool BannerState() const { return bannerState; }
    bool HasInterstitialAd() const { return _interstitialAd != nullptr; }
    bool HasRewardedAd() const { return _rewardedAd != nullptr; }
    bool HasAppOpenAd() const { return _appOpenAd != nullptr; }
    bool HasPendingInterstitialCallBack() const { return static_cast<bool>(interCallBack); }
    std::chrono::system_clock::time_point AppOpenExpireTime() const { return appOpenExpireTime; }
    const std::string& AppID() const { return appID; }
    const std::string& BannerID() const { return bannerID; }
    const std::string& InterstitialID() const { return interstitialID; }
    const std::string& RewardID() const { return rewardID; }
    const std::string& OpenadID() const { return openadID; }
    float WaitTime() const { return waitTime; }

    // The wall clock the app-open expiry is measured on; tests move it.
    void SetLocalClock(LocalClock clock) { localClock = std::move(clock); }

private:
    Routine StartupRequests();
    void OnFocusChanged(AppState state);
    void ShowTip(const std::string& text);
    std::chrono::system_clock::time_point Now() const;
    // Wraps a callback from the back end so it does nothing once the manager is gone.
    template <class F>
    auto WhileAlive(F callback);
    template <class Ad>
    void OnFullScreenLoaded(std::shared_ptr<Ad>& slot, const AdFormatTexts& texts, std::shared_ptr<Ad> ad,
                            const std::optional<AdError>& error);
    void SubscribeFullScreen(FullScreenAd& ad, const AdFormatTexts& texts, CallBack onClosed, CallBack onFailed);
    void SubscribeBanner(BannerView& banner);
    void OnInterstitialClosed();
    void OnInterstitialFailed();
    // Stops the game's clock while a full-screen ad shows, and gives it back its pace.
    void HoldGameClock(bool hold);
    // A full-screen format whose load failed tries again after 2, 4, 8 ... at most
    // 64 real seconds; a load that fills starts the count again.
    struct LoadRetry {
        double at = -1.0;
        float wait = 0.0f;
    };
    static constexpr float FirstRetryWait = 2.0f;
    static constexpr float LongestRetryWait = 64.0f;
    static void ScheduleRetry(LoadRetry& retry);
    static void NoteLoad(LoadRetry& retry, bool filled);
    void RunDueRetries();
    // Replaces a stored full-screen ad that expired before it was shown.
    void ReloadExpired();
    // The ad of each format the game last asked to show (compared, never used):
    // an ad that cannot be shown and was never asked to has expired.
    const FullScreenAd* interstitialAsked = nullptr;
    const FullScreenAd* rewardedAsked = nullptr;
    const FullScreenAd* appOpenAsked = nullptr;
    LoadRetry interstitialRetry;
    LoadRetry rewardedRetry;
    LoadRetry appOpenRetry;
    bool gameClockHeld = false;
    float heldTimeScale = 1.0f;

    std::string appID;
    std::string bannerID;
    std::string interstitialID;
    std::string rewardID;
    std::string openadID;
    const std::chrono::hours APPOPEN_TIMEOUT{4};
    std::chrono::system_clock::time_point appOpenExpireTime;
    std::shared_ptr<AppOpenAd> _appOpenAd;
    std::shared_ptr<BannerView> _bannerView;
    std::shared_ptr<InterstitialAd> _interstitialAd;
    std::shared_ptr<RewardedAd> _rewardedAd;
    CallBack interCallBack;
    float waitTime = 1.0f;
    bool bannerState = false;

    LocalClock localClock;
    int focusListener = 0;
    // Callbacks held by the back end check it before they touch the manager.
    std::shared_ptr<char> alive;
};
