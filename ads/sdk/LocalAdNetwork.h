#pragma once
// The game's own ad network: it serves house ads (the game advertising itself)
// and behaves like a remote network. Loads answer after a latency, fill or not,
// may fail; shows may fail; loaded ads expire; nothing fills while the internet
// is unreachable. Full-screen ads count down: an interstitial or app-open ad
// can be closed once its countdown has run out, a rewarded ad grants its
// reward only when its countdown has run to the end and may be skipped earlier
// for nothing. Events are decided on the network's clock and raised on the
// main thread in the next frame (once the game has asked for that).
//
// The network keeps time on the frame loop's real clock (a world system ticks
// it), so the game's time scale does not slow an ad down.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/sdk/AdNetworkSettings.h"
#include "ads/sdk/AdSdk.h"
#include "ads/sdk/HouseAdScreen.h"

class LocalAdNetwork : public AdSdk, public std::enable_shared_from_this<LocalAdNetwork> {
public:
    explicit LocalAdNetwork(AdNetworkSettings settings = AdNetworkSettings{});
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    // The back end's operations (AdSdk.h).
    void SetAppPauseOnBackground(bool pause) override;
    void SetRaiseAdEventsOnMainThread(bool raise) override;
    void Initialize(InitializationCallback onComplete) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            LoadCallback<InterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        LoadCallback<RewardedAd> onLoaded) override;
    void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                       LoadCallback<AppOpenAd> onLoaded) override;
    void OpenAdInspector(InspectorCallback onClosed) override;

    // The player's presses, from the views. Each returns whether it did anything.
    // The close button: closes the full-screen ad once it may be closed.
    bool PressClose();
    // A tap on the ad itself (the full-screen ad, else the banner).
    bool PressAd();
    bool CloseInspector();

    // Advances the network's clock by real seconds and decides what is due.
    void Tick(float seconds);
    double Now() const { return now; }

    const HouseAdScreen& Screen() const { return screen; }
    bool IsInitialized() const { return initialized; }
    bool PausesAppOnBackground() const { return pauseOnBackground; }
    bool RaisesEventsOnMainThread() const { return raiseOnMainThread; }
    const AdNetworkSettings& Settings() const { return settings; }
    void SetSettings(const AdNetworkSettings& value) { settings = value; }
    // Who draws the screen; none in headless runs.
    void SetViews(std::shared_ptr<HouseAdViews> value);

    // An ad unit id of the account-qualified form: a prefix ending in "-", 16
    // digits, "/" and 10 digits.
    static bool IsUnitId(const std::string& id);
    // The house ads the network serves for a format, in the order it serves them.
    static const std::vector<HouseCreative>& HouseCreatives(AdFormat format);

    // The shared parts of the ads, known only to the network's own source.
    struct AdState;
    struct BannerState;

private:
    struct Job {
        double due;
        std::uint64_t order;
        std::function<void()> run;
    };
    struct Showing {
        std::shared_ptr<AdState> ad;
        float elapsed = 0.0f;
        std::function<void(const AdReward&)> onReward;
        bool rewardEarned = false;
    };

    template <class Ad, class Concrete>
    void Load(AdFormat format, const std::string& adUnitId, LoadCallback<Ad> onLoaded);

    void Schedule(double delay, std::function<void()> run);
    // Hands an event to the game: in the next frame on the main thread, or at once.
    void Raise(std::function<void()> event);
    void EnsureTicking();
    // The reason a load does not fill, or nothing when it does.
    std::optional<AdError> DecideLoad(const std::string& adUnitId);
    double Roll();
    float LoadLatency();
    HouseCreative NextCreative(AdFormat format);
    ResponseInfo NextResponse(const HouseCreative& creative);
    InspectorRow& Row(AdFormat format);

    void Show(const std::shared_ptr<AdState>& ad, std::function<void(const AdReward&)> onReward);
    float Countdown(AdFormat format) const;
    bool Closable() const;
    void Close();
    void DestroyAd(AdState& ad);
    void LoadBanner(const std::shared_ptr<BannerState>& banner);
    void BannerBecameVisible(const std::shared_ptr<BannerState>& banner);
    void RefreshScreen();
    void RefreshInspector();
    void UpdateBannerScreen();

    AdNetworkSettings settings;
    std::uint64_t dice;
    double now = 0.0;
    bool initialized = false;
    bool initializing = false;
    bool pauseOnBackground = false;
    bool raiseOnMainThread = false;
    std::vector<Job> jobs;
    std::uint64_t nextJobOrder = 0;
    std::optional<Showing> showing;
    double shownAt = 0.0;
    // The last full-screen ad each format handed out, for the inspector.
    std::map<AdFormat, std::weak_ptr<AdState>> latest;
    std::vector<std::weak_ptr<BannerState>> banners;
    InspectorCallback inspectorClosed;
    std::map<AdFormat, InspectorRow> rows;
    std::map<AdFormat, int> nextCreative;
    int nextResponse = 0;
    HouseAdScreen screen;
    std::shared_ptr<HouseAdViews> views;
};
