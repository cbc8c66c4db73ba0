/*
 * Keeps one banner and three full-screen slots (interstitial, rewarded, app open) filled from the
 * back end behind AdService::Sdk(). Start sets the back end up and, once it reports back, runs
 * StartupRequests on the main thread. The full-screen formats share one path: a load empties the
 * slot and sends a request, the answer passes through OnFullScreenLoaded, NoteLoad and
 * SubscribeFullScreen, and the ad's close event loads the next one. Update fires due retries and
 * replaces expired ads. Load answers check the alive token, while event handlers that need the
 * manager capture it directly, so OnDestroy has to clear them.
 */
#include "ads/AdManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/AdIdentifiers.h"
#include "ads/sdk/MainThreadExecutor.h"
#include "core/PanelOpener.h"
#include "core/MessageManager.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/Time.h"
#include "engine/World.h"

// The log lines of one full-screen format.
struct AdFormatTexts {
    // loadError, loaded and failedToOpen are prefixes too: the error or response text is appended
    // straight after them, so they must end in a blank. The rest, apart from paid, are complete
    // lines.
    const char* loading;
    const char* loadError;
    const char* nullLoad;
    const char* loaded;
    const char* paid; // followed by "{value} {currency}."
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* failedToOpen;
    const char* closed;
    const char* destroyed;
    const char* expired;
};

namespace {

// The strings are matched to the fields of AdFormatTexts by position alone. A field added or moved
// there must be added or moved in all three tables, or the compiler will accept lines logged under
// the wrong event.
constexpr AdFormatTexts InterstitialTexts{
    "Loading interstitial ad.",
    "Interstitial ad failed to load an ad with error : ",
    "Unexpected error: Interstitial load event fired with null ad and null error.",
    "Interstitial ad loaded with response : ",
    "Interstitial ad paid ",
    "Interstitial ad recorded an impression.",
    "Interstitial ad was clicked.",
    "Interstitial ad full screen content opened.",
    "Interstitial ad failed to open full screen content with error : ",
    "Interstitial ad full screen content closed.",
    "Destroying interstitial ad.",
    "Interstitial ad expired before it was shown.",
};

constexpr AdFormatTexts RewardedTexts{
    "Loading rewarded ad.",
    "Rewarded ad failed to load an ad with error : ",
    "Unexpected error: Rewarded load event fired with null ad and null error.",
    "Rewarded ad loaded with response : ",
    "Rewarded ad paid ",
    "Rewarded ad recorded an impression.",
    "Rewarded ad was clicked.",
    "Rewarded ad full screen content opened.",
    "Rewarded ad failed to open full screen content with error : ",
    "Rewarded ad full screen content closed.",
    "Destroying rewarded ad.",
    "Rewarded ad expired before it was shown.",
};

constexpr AdFormatTexts AppOpenTexts{
    "Loading app open ad.",
    "App open ad failed to load an ad with error : ",
    // With two blanks before "null": tools that watch the log look for this line as it is.
    "Unexpected error: App open ad load event fired with  null ad and null error.",
    "App open ad loaded with response : ",
    "App open ad paid ",
    "App open ad recorded an impression.",
    "App open ad was clicked.",
    "App open ad full screen content opened.",
    "App open ad failed to open full screen content with error : ",
    "App open ad full screen content closed.",
    "Destroying app open ad.",
    "App open ad expired before it was shown.",
};

// Handed out by reference so that Awake and OnDestroy can assign through it. The pointer lives
// outside any manager, which lets Existing() answer null without creating one.
AdManager*& Registered() {
    static ResettableValue<AdManager*> registered;
    return registered.value;
}

// Kept apart from the manager's members, so the wiring can install a shower before a manager
// exists.
AdManager::TipShower& InstalledTipShower() {
    static ResettableValue<AdManager::TipShower> shower;
    return shower.value;
}

// The developer key that opens the ad inspector.
constexpr KeyCode InspectorKey = KeyCode::F1;

// The prefix brings its own trailing blank and the full stop is added here, so the paid texts
// carry no punctuation.
std::string PaidText(const char* prefix, const AdValue& value) {
    return prefix + std::to_string(value.value) + " " + value.currencyCode + ".";
}

// An amount as people write it: 10, not 10.000000; 2.5 stays 2.5.
std::string AmountText(double amount) {
    // Infinity and NaN must not reach the cast to long long, which would be undefined for them.
    // The 1e15 limit keeps the value far inside that type's range; larger whole amounts fall
    // through to %g.
    if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15) {
        return std::to_string(static_cast<long long>(amount));
    }
    // %g keeps six significant digits and drops trailing zeros, so 2.5 gives "2.5" and 1234567.5
    // gives "1.23457e+06". The longest such text, sign and exponent included, fits easily in 32
    // characters.
    char text[32];
    std::snprintf(text, sizeof(text), "%g", amount);
    return text;
}

} // namespace

// Each manager makes its own alive token, and so does a copy. A shared token would stay valid
// until both managers had let go of it, and callbacks would outlive the one that was destroyed.
AdManager::AdManager()
    : appID(AdIdentifiers::App), bannerID(AdIdentifiers::Banner), interstitialID(AdIdentifiers::Interstitial),
      rewardID(AdIdentifiers::Rewarded), openadID(AdIdentifiers::AppOpen), alive(std::make_shared<char>(0)) {}

// A copy carries the settings, never the other manager's ads.
AdManager::AdManager(const AdManager& other)
    : MonoSingleton<AdManager>(other), appID(other.appID), bannerID(other.bannerID),
      interstitialID(other.interstitialID), rewardID(other.rewardID), openadID(other.openadID),
      waitTime(other.waitTime), localClock(other.localClock), alive(std::make_shared<char>(0)) {}

AdManager::~AdManager() = default;

// The manager is the sole owner of the token and callbacks hold it weakly, so a single
// alive.reset() in OnDestroy silences them all at once. The return type is deduced, so this
// definition must stay above its first use in Start.
template <class F>
auto AdManager::WhileAlive(F callback) {
    return [token = std::weak_ptr<char>(alive), callback](auto&&... args) {
        if (!token.expired()) {
            callback(std::forward<decltype(args)>(args)...);
        }
    };
}

// A clock set through SetLocalClock replaces the system clock, both when an expiry time is stamped
// and when it is checked.
std::chrono::system_clock::time_point AdManager::Now() const {
    return localClock ? localClock() : std::chrono::system_clock::now();
}

// ---------------------------------------------------------------------------
// Start-up.

AdManager* AdManager::Existing() { return Registered(); }

void AdManager::Awake() {
    MonoSingleton<AdManager>::Awake();
    // The first manager to wake keeps the registration; a second one does not displace it.
    // OnDestroy mirrors this by clearing the entry only when it is its own.
    if (Registered() == nullptr) {
        Registered() = this;
    }
}

void AdManager::Start() {
    // The returned id is kept because OnDestroy needs it to remove the listener.
    focusListener = AppFocus::AddListener(WhileAlive([this](AppState state) { OnFocusChanged(state); }));

    MainThreadExecutor::Attach();
    AdSdk& sdk = AdService::Sdk();
    sdk.SetAppPauseOnBackground(true);
    sdk.SetRaiseAdEventsOnMainThread(true);
    // The notice may come from the network's own thread; the requests start on the main thread.
    sdk.Initialize([token = std::weak_ptr<char>(alive), this](const InitializationStatus&) {
        // The token is tested inside the queued task, not when the notice arrives. WhileAlive
        // would test it on the notifying thread, and the manager could still be destroyed before
        // the executor got round to the task.
        MainThreadExecutor::ExecuteInUpdate([token, this] {
            if (!token.expired()) {
                StartCoroutine(StartupRequests());
            }
        });
    });
}

// With the default waitTime of 1 the banner is requested at once, the rewarded ad after one second
// and the interstitial after two. The app-open ad is not part of this sequence; OnFocusChanged
// asks for it when the app goes to the background.
Routine AdManager::StartupRequests() {
    LoadBannerAd();
    co_await WaitForSeconds(waitTime);
    LoadRewardAd();
    co_await WaitForSeconds(waitTime);
    LoadInterstitialAd();
}

void AdManager::Update() {
    if (World::Current().GetInput().GetKeyDown(InspectorKey)) {
        OpenAdInspector();
    }
    // Both steps run each frame and cost only a few comparisons unless something is due.
    RunDueRetries();
    ReloadExpired();
}

void AdManager::ReloadExpired() {
    // A stored ad the game never asked to show that can no longer be shown has
    // expired: a fresh one is requested at once, so the format is not left empty
    // until a restart. An ad whose show failed was asked, and is left alone.
    const auto expired = [](const FullScreenAd* ad, const FullScreenAd* asked) {
        // The asked pointer is only compared, never followed, so it may outlive the ad it came
        // from.
        return ad != nullptr && ad != asked && !ad->CanShowAd();
    };
    // The load empties the slot before it sends the request, so the next frame finds no expired ad
    // here and does not ask again while the answer is on its way.
    if (expired(_interstitialAd.get(), interstitialAsked)) {
        Log::Info(InterstitialTexts.expired);
        LoadInterstitialAd();
    }
    if (expired(_rewardedAd.get(), rewardedAsked)) {
        Log::Info(RewardedTexts.expired);
        LoadRewardAd();
    }
    if (expired(_appOpenAd.get(), appOpenAsked)) {
        Log::Info(AppOpenTexts.expired);
        LoadAppOpenAd();
    }
}

void AdManager::NoteLoad(LoadRetry& retry, bool filled) {
    if (filled) {
        // Clears both fields: at returns to -1, which cancels a retry still waiting, and wait to
        // 0, so the next failure starts again at two seconds.
        retry = LoadRetry{};
    } else {
        ScheduleRetry(retry);
    }
}

void AdManager::ScheduleRetry(LoadRetry& retry) {
    // A wait of 0 means no failure since the last fill. Successive failures give 2, 4, 8, 16, 32
    // and 64 seconds, and the doubled 128 is then cut back to 64.
    retry.wait = retry.wait <= 0.0f ? FirstRetryWait : std::min(retry.wait * 2.0f, LongestRetryWait);
    // Measured on unscaled time, since HoldGameClock sets the time scale to 0 while an ad covers
    // the screen and a scaled clock would stop the countdown.
    retry.at = Time::unscaledTime() + static_cast<double>(retry.wait);
}

void AdManager::RunDueRetries() {
    const double now = Time::unscaledTime();
    const auto due = [now](LoadRetry& retry) {
        // A negative time means that no retry is planned.
        if (retry.at < 0.0 || now < retry.at) {
            return false;
        }
        // Cleared before the load starts, so each planned retry fires once and a failure reported
        // during the load call can store a new time without losing it. The wait is left as it is,
        // because the next failure doubles it.
        retry.at = -1.0;
        return true;
    };
    if (due(interstitialRetry)) {
        LoadInterstitialAd();
    }
    if (due(rewardedRetry)) {
        LoadRewardAd();
    }
    if (due(appOpenRetry)) {
        LoadAppOpenAd();
    }
}

void AdManager::OnDestroy() {
    AppFocus::RemoveListener(focusListener);
    // If the manager goes while an ad covers the screen, the close event that would restart the
    // clock is dropped below, so the time scale is given back here.
    HoldGameClock(false);
    // From here on, load answers still in flight find their token expired and do nothing.
    alive.reset();
    // Nothing the back end still raises may reach a manager that is gone.
    if (_bannerView) {
        // The handlers capture the manager without a token, so they are removed before Destroy,
        // which might otherwise raise one of them.
        _bannerView->events = {};
        _bannerView->Destroy();
        _bannerView.reset();
    }
    for (FullScreenAd* ad : {static_cast<FullScreenAd*>(_interstitialAd.get()),
                             static_cast<FullScreenAd*>(_rewardedAd.get()),
                             static_cast<FullScreenAd*>(_appOpenAd.get())}) {
        if (ad != nullptr) {
            // Same order as for the banner: handlers off first, then Destroy.
            ad->events = {};
            ad->Destroy();
        }
    }
    _interstitialAd.reset();
    _rewardedAd.reset();
    _appOpenAd.reset();
    interCallBack = nullptr;
    if (Registered() == this) {
        Registered() = nullptr;
    }
    MonoSingleton<AdManager>::OnDestroy();
}

// ---------------------------------------------------------------------------
// Banner.

void AdManager::CreateBannerView() {
    // An existing view is silenced and destroyed first, so no more than one banner view is held at
    // a time.
    if (_bannerView) {
        _bannerView->events = {};
        _bannerView->Destroy();
        _bannerView.reset();
    }
    _bannerView = AdService::Sdk().CreateBannerView(bannerID, AdSize::Banner(), AdPosition::Bottom);
    if (_bannerView) {
        SubscribeBanner(*_bannerView);
    }
    Log::Info("Banner view created.");
}

void AdManager::SubscribeBanner(BannerView& banner) {
    BannerViewEvents& events = banner.events;
    events.OnBannerAdLoaded = [this] {
        // Reads the member when the event arrives instead of capturing the view, so a view already
        // released gives an empty response text.
        const std::string response = _bannerView ? _bannerView->GetResponseInfo().ToString() : "";
        Log::Info("Banner view loaded an ad with response : " + response);
    };
    events.OnBannerAdLoadFailed = [](const AdError& error) {
        Log::Error("Banner view failed to load an ad with error : " + error.ToString());
    };
    events.OnAdPaid = [](const AdValue& value) { Log::Info(PaidText("Banner view paid ", value)); };
    events.OnAdImpressionRecorded = [] { Log::Info("Banner view recorded an impression."); };
    events.OnAdClicked = [] { Log::Info("Banner view was clicked."); };
    events.OnAdFullScreenContentOpened = [] { Log::Info("Banner view full screen content opened."); };
    events.OnAdFullScreenContentClosed = [] { Log::Info("Banner view full screen content closed."); };
}

void AdManager::LoadBannerAd() {
    // The view is made on first use and then kept: a later call requests a new ad into the same
    // view, whereas the full-screen formats drop their ad object before each load.
    if (!_bannerView) {
        CreateBannerView();
    }
    const AdRequest request;
    Log::Info("Loading banner ad.");
    if (_bannerView) {
        _bannerView->LoadAd(request);
    }
}

void AdManager::ShowBanner(bool state) {
    if (!_bannerView) {
        return;
    }
    Log::Info(std::string("Showing banner view.") + (state ? "True" : "False"));
    if (state) {
        // A repeated switch-on stops here without a second Show. Switching off has no such check,
        // so Hide is passed on each time.
        if (bannerState) {
            return;
        }
        bannerState = true;
        _bannerView->Show();
        return;
    }
    bannerState = false;
    _bannerView->Hide();
}

void AdManager::DestroyBannerAd() {
    if (!_bannerView) {
        return;
    }
    Log::Info("Destroying banner view.");
    _bannerView->Destroy();
    _bannerView.reset();
}

// ---------------------------------------------------------------------------
// Full-screen formats.

template <class Ad>
void AdManager::OnFullScreenLoaded(std::shared_ptr<Ad>& slot, const AdFormatTexts& texts, std::shared_ptr<Ad> ad,
                                   const std::optional<AdError>& error) {
    // On an error, or on an answer with neither ad nor error, the slot is left as it was. The
    // caller works out from the slot and the error whether the load counts as filled.
    if (error) {
        Log::Error(texts.loadError + error->ToString());
        return;
    }
    if (!ad) {
        Log::Error(texts.nullLoad);
        return;
    }
    Log::Info(texts.loaded + ad->GetResponseInfo().ToString());
    // The comparison with the new ad prevents destroying the very object that is about to be
    // stored.
    if (slot && slot != ad) {
        // Two loads crossed: the newer answer wins and the older ad goes back.
        slot->Destroy();
    }
    slot = std::move(ad);
}

void AdManager::SubscribeFullScreen(FullScreenAd& ad, const AdFormatTexts& texts, CallBack onClosed,
                                    CallBack onFailed) {
    FullScreenContentEvents& events = ad.events;
    // The handlers copy the text pointers. These point to string literals, which live as long as
    // the program, so they stay valid however late an event comes.
    const char* paid = texts.paid;
    events.OnAdPaid = [paid](const AdValue& value) { Log::Info(PaidText(paid, value)); };
    events.OnAdImpressionRecorded = [text = texts.impression] { Log::Info(text); };
    events.OnAdClicked = [text = texts.clicked] { Log::Info(text); };
    events.OnAdFullScreenContentOpened = [this, text = texts.opened] {
        Log::Info(text);
        // The clock stops on the opened event and not when Show is called, so a show that never
        // opens does not freeze the game.
        HoldGameClock(true);
    };
    events.OnAdFullScreenContentFailed = [this, text = texts.failedToOpen, onFailed](const AdError& error) {
        Log::Error(text + error.ToString());
        // Does nothing if the ad failed before it opened, because the clock was not held then.
        HoldGameClock(false);
        if (onFailed) {
            onFailed();
        }
    };
    events.OnAdFullScreenContentClosed = [this, text = texts.closed, onClosed] {
        Log::Info(text);
        // The clock runs again before onClosed, so a continuation that starts the next screen
        // finds the game's own time scale.
        HoldGameClock(false);
        if (onClosed) {
            onClosed();
        }
    };
}

void AdManager::HoldGameClock(bool hold) {
    // Holding twice would save the 0 set by the first hold as the scale to return to, and the game
    // would stay frozen. With a scale of 2, a hold saves 2 and sets 0, a second hold is ignored,
    // and the release puts 2 back.
    if (hold == gameClockHeld || World::CurrentOrNull() == nullptr) {
        return;
    }
    gameClockHeld = hold;
    if (hold) {
        heldTimeScale = Time::timeScale();
        Time::SetTimeScale(0.0f);
    } else {
        Time::SetTimeScale(heldTimeScale);
    }
}

void AdManager::LoadInterstitialAd() {
    // A stored ad is given up before its successor is requested, so the slot is empty until the
    // answer arrives and ShowInterstitialAd then runs its callback at once.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    Log::Info(InterstitialTexts.loading);
    AdService::Sdk().LoadInterstitialAd(
        interstitialID, AdRequest{},
        WhileAlive([this](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            // Remembers the slot's ad so that a failed answer, which leaves the slot alone, can be
            // told from a new one. The asked mark must go with a new ad: the allocator may reuse
            // the old address, and the new ad would then pass for one already asked to show.
            const FullScreenAd* before = _interstitialAd.get();
            OnFullScreenLoaded(_interstitialAd, InterstitialTexts, std::move(ad), error);
            if (_interstitialAd.get() != before) {
                interstitialAsked = nullptr; // a new ad: not asked yet
            }
            NoteLoad(interstitialRetry, _interstitialAd && !error);
            if (_interstitialAd && !error) {
                SubscribeFullScreen(*_interstitialAd, InterstitialTexts, [this] { OnInterstitialClosed(); },
                                    [this] { OnInterstitialFailed(); });
            }
        }));
}

void AdManager::OnInterstitialClosed() {
    // The next interstitial is on its way before the game goes on.
    LoadInterstitialAd();
    // The continuation is moved out and the member cleared before it runs, because it may call
    // ShowInterstitialAd itself and store a new one, which clearing afterwards would wipe. The
    // explicit nullptr is needed since a moved-from std::function has no guaranteed state.
    const CallBack next = std::move(interCallBack);
    interCallBack = nullptr;
    if (next) {
        next();
    }
}

void AdManager::OnInterstitialFailed() {
    // The end of a board must still reach its result screen; nothing is reloaded.
    const CallBack next = std::move(interCallBack);
    interCallBack = nullptr;
    if (next) {
        next();
    }
}

void AdManager::ShowInterstitialAd(CallBack _callBack) {
    // Stored before Show, because the close and failure handlers take the continuation from this
    // member.
    interCallBack = std::move(_callBack);
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        // Marked before Show, so that an ad whose show fails is not mistaken by ReloadExpired for
        // one that expired unseen.
        interstitialAsked = _interstitialAd.get();
        _interstitialAd->Show();
        return;
    }
    // Nothing can be shown, so the game goes on immediately. The continuation is taken out first
    // for the same reason as in OnInterstitialClosed.
    const CallBack next = std::move(interCallBack);
    interCallBack = nullptr;
    if (next) {
        next();
    }
}

void AdManager::DestroyInterstitialAd() {
    if (!_interstitialAd) {
        return;
    }
    Log::Info(InterstitialTexts.destroyed);
    _interstitialAd->Destroy();
    _interstitialAd.reset();
}

void AdManager::LoadRewardAd() {
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    Log::Info(RewardedTexts.loading);
    AdService::Sdk().LoadRewardedAd(
        rewardID, AdRequest{}, WhileAlive([this](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
            const FullScreenAd* before = _rewardedAd.get();
            OnFullScreenLoaded(_rewardedAd, RewardedTexts, std::move(ad), error);
            if (_rewardedAd.get() != before) {
                rewardedAsked = nullptr; // a new ad: not asked yet
            }
            NoteLoad(rewardedRetry, _rewardedAd && !error);
            if (_rewardedAd && !error) {
                // Closing loads the next ad whether or not the reward was earned. A failed show
                // has no handler of its own here: it is logged, the clock is released and the slot
                // is left alone.
                SubscribeFullScreen(*_rewardedAd, RewardedTexts, [this] { LoadRewardAd(); }, nullptr);
            }
        }));
}

void AdManager::ShowRewardedAd(CallBack _callBack, CallBack _fail) {
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        Log::Info("Showing rewarded ad.");
        rewardedAsked = _rewardedAd.get();
        // The callback travels with this one Show call and is not kept in the manager, unlike the
        // interstitial's continuation. It runs before the reward is logged.
        _rewardedAd->Show([callBack = std::move(_callBack)](const AdReward& reward) {
            if (callBack) {
                callBack();
            }
            Log::Info("Rewarded ad granted a reward: " + AmountText(reward.amount) + " " + reward.type);
        });
        return;
    }
    if (_fail) {
        _fail();
    }
    ShowTip(RewardNotReadyTip);
}

void AdManager::SetTipShower(TipShower shower) { InstalledTipShower() = std::move(shower); }

void AdManager::ShowTip(const std::string& text) {
    // A std::function holding nothing tests false, so SetTipShower(nullptr) leads back to the
    // panel below.
    if (const TipShower& shower = InstalledTipShower()) {
        shower(text);
        return;
    }
    // The tip panel subscribes when it is first opened, so it opens first.
    PanelOpener::Open(PanelType::TipPanel);
    MessageManager::BroadMessage<std::string>("OnHandleTipMessage", text);
}

void AdManager::DestroyRewardAd() {
    if (!_rewardedAd) {
        return;
    }
    Log::Info(RewardedTexts.destroyed);
    _rewardedAd->Destroy();
    _rewardedAd.reset();
}

void AdManager::LoadAppOpenAd() {
    if (_appOpenAd) {
        _appOpenAd->Destroy();
        _appOpenAd.reset();
    }
    Log::Info(AppOpenTexts.loading);
    AdService::Sdk().LoadAppOpenAd(
        openadID, AdRequest{}, WhileAlive([this](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
            const FullScreenAd* before = _appOpenAd.get();
            OnFullScreenLoaded(_appOpenAd, AppOpenTexts, std::move(ad), error);
            if (_appOpenAd.get() != before) {
                appOpenAsked = nullptr; // a new ad: not asked yet
            }
            NoteLoad(appOpenRetry, _appOpenAd && !error);
            if (_appOpenAd && !error) {
                // Stamped once, when the ad arrives. An ad loaded at 10:00 may be shown until just
                // before 14:00 and is refused from 14:00 on.
                appOpenExpireTime = Now() + APPOPEN_TIMEOUT;
                SubscribeFullScreen(*_appOpenAd, AppOpenTexts, [this] { LoadAppOpenAd(); }, nullptr);
            }
        }));
}

void AdManager::ShowAppOpenAd() {
    // The back end's own answer and the four-hour limit must both allow the show; either one can
    // refuse it.
    if (_appOpenAd && _appOpenAd->CanShowAd() && Now() < appOpenExpireTime) {
        Log::Info("Showing app open ad.");
        appOpenAsked = _appOpenAd.get();
        _appOpenAd->Show();
        return;
    }
    Log::Error("App open ad is not ready yet.");
}

void AdManager::DestroyAppOpenAd() {
    if (!_appOpenAd) {
        return;
    }
    Log::Info(AppOpenTexts.destroyed);
    _appOpenAd->Destroy();
    _appOpenAd.reset();
}

// ---------------------------------------------------------------------------
// The app's state and the inspector.

void AdManager::OnFocusChanged(AppState state) {
    // The first app-open ad is fetched while the player is away, so it can
    // greet them when they come back.
    if (state == AppState::Background && !_appOpenAd) {
        // Skipped when an ad is already held, so going to the background repeatedly does not throw
        // away a loaded ad.
        LoadAppOpenAd();
    }
    OnAppStateChanged(state);
}

void AdManager::OnAppStateChanged(AppState state) {
    Log::Info(std::string("App State changed to : ") + AppStateName(state));
    // Only a return to the foreground shows an ad. If none is ready, ShowAppOpenAd logs that and
    // the player carries on without one.
    if (state == AppState::Foreground) {
        ShowAppOpenAd();
    }
}

void AdManager::OpenAdInspector() {
    Log::Error("Open ad Inspector.");
    AdService::Sdk().OpenAdInspector(WhileAlive([](std::optional<AdError> error) {
        if (error) {
            Log::Error("ad Inspector failed to open with error: " + error->ToString());
            return;
        }
        Log::Error("Ad Inspector opened successfully.");
    }));
}
