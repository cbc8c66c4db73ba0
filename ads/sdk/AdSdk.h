#pragma once
// The advertising back end the game talks to, and the locator that holds the
// current one. The game's own back end is the local ad network
// (LocalAdNetwork.h); tests install a scripted one behind the same interface.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/sdk/AdObjects.h"
#include "ads/sdk/AdTypes.h"

class AdSdk {
public:
    template <class Ad>
    using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;
    using InitializationCallback = std::function<void(const InitializationStatus&)>;
    using InspectorCallback = std::function<void(std::optional<AdError> error)>;

    virtual ~AdSdk() = default;

    // Pause the app while an ad covers it (only honoured by iOS devices).
    virtual void SetAppPauseOnBackground(bool pause) = 0;
    // Raise ad events on the game's main thread, in a later frame, instead of
    // wherever the network decides them.
    virtual void SetRaiseAdEventsOnMainThread(bool raise) = 0;
    // Starts the network; onComplete may be called from any thread.
    virtual void Initialize(InitializationCallback onComplete) = 0;

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    // Each load answers once, with an ad or with an error.
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedAd> onLoaded) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               LoadCallback<AppOpenAd> onLoaded) = 0;

    // The developer page of formats and their states; onClosed gets an error
    // when it could not open.
    virtual void OpenAdInspector(InspectorCallback onClosed) = 0;
};

class LocalAdNetwork;

// The service locator of the advertising back end.
class AdService {
public:
    // The current back end: the local ad network unless another was installed.
    static AdSdk& Sdk();
    static std::shared_ptr<AdSdk> Shared();
    // Replaces the back end (tests, a platform build); null brings back the default.
    static void Install(std::shared_ptr<AdSdk> sdk);
    // Installs the local ad network with the settings file of the persistent
    // data folder and the command line's mode, if it gave one.
    static std::shared_ptr<LocalAdNetwork> InstallLocalNetwork(const std::string& commandLineMode = "");
    // The current back end when it is the local network; null otherwise.
    static std::shared_ptr<LocalAdNetwork> LocalNetwork();
};
