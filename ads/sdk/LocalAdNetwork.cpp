/*
 * Plays an ad server inside the game, on a clock of its own that moves only in Tick. Loads become
 * timed jobs; when one falls due, the dice and settings decide between an error and an ad, and the
 * answer goes out through Raise. The ad and banner objects given to the game hold their state in
 * AdState and BannerState and call back into the network through weak references. Shows, presses
 * and closes change that state first, then raise events, and RefreshScreen derives from it what
 * the views draw. The network must be owned by a shared_ptr, because it hands out weak references
 * to itself.
 */
#include "ads/sdk/LocalAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "ads/sdk/MainThreadExecutor.h"
#include "engine/Language.h"
#include "engine/World.h"
#include "engine/platform/Reachability.h"

namespace {

constexpr const char* Currency = "USD";
constexpr const char* AdapterName = "LocalAdNetwork";
// The start-up notice comes this long after Initialize.
constexpr double InitializationLatency = 0.1;
// Design units per density-independent pixel of a 360 dp wide phone.
constexpr float DesignUnitsPerDp = 2.0f;

// What each format earns per impression, in millionths of a dollar.
std::int64_t PaidValue(AdFormat format) {
    // The amounts go into AdValue as they are: 400 is 0.0004 dollars for a banner, 15000 is 0.015
    // dollars for a rewarded ad.
    switch (format) {
    case AdFormat::Banner: return 400;
    case AdFormat::Interstitial: return 8000;
    case AdFormat::Rewarded: return 15000;
    case AdFormat::AppOpen: return 5000;
    }
    return 0;
}

// Each list needs at least one entry, because NextCreative takes its counter modulo the list's
// size. Ids must differ within a format: the screen copies a new creative only when the id has
// changed.
const std::vector<HouseCreative>& Creatives(AdFormat format) {
    static const std::vector<HouseCreative> banner = {
        {"banner-pvp", Translatable("PVP ARENA"), Translatable("Beat three rivals at once"), "HouseAd_Pvp"},
        {"banner-skins", Translatable("NEW SKINS"), Translatable("Ninjas and vikings are in"), "HouseAd_Skins"},
    };
    static const std::vector<HouseCreative> interstitial = {
        {"inter-campaign", Translatable("100 LEVELS"), Translatable("Take every tower on the map. Grey ones too."), "HouseAd_Campaign"},
        {"inter-pvp", Translatable("PVP ARENA"), Translatable("Climb the ladder against up to three rivals."), "HouseAd_Pvp"},
        {"inter-skins", Translatable("NEW SKINS"), Translatable("Astronauts, titans and mammoths wait in the armoury."), "HouseAd_Skins"},
    };
    static const std::vector<HouseCreative> rewarded = {
        {"reward-gold", Translatable("TRIPLE GOLD"), Translatable("Win a level, watch one ad, take home three times the gold."), "HouseAd_Gold"},
        {"reward-boost", Translatable("FASTER TROOPS"), Translatable("Your troops march 1.5 times as fast."), "HouseAd_Boost"},
    };
    static const std::vector<HouseCreative> appOpen = {
        {"open-welcome", Translatable("WELCOME BACK"), Translatable("Your towers are waiting, commander."), "HouseAd_Welcome"},
    };
    switch (format) {
    case AdFormat::Banner: return banner;
    case AdFormat::Interstitial: return interstitial;
    case AdFormat::Rewarded: return rewarded;
    case AdFormat::AppOpen: return appOpen;
    }
    return banner;
}

bool AllDigits(const std::string& text, size_t from, size_t count) {
    // Checked before the iterators are formed, as moving them past the end of the text would be
    // undefined.
    if (from + count > text.size()) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Calls a copy of the handler, so a handler that drops its own ad runs to its end.
template <class... A>
void Fire(const std::function<void(A...)>& handler, const std::decay_t<A>&... args) {
    const auto copy = handler;
    // An event nobody subscribed to is an empty function, and calling one throws.
    if (copy) {
        copy(args...);
    }
}

// Ticks the network once a frame on the real clock.
class NetworkClock : public WorldSystem {
public:
    NetworkClock(World& owner, std::weak_ptr<LocalAdNetwork> target) : world(owner), network(std::move(target)) {}
    void OnUpdate() override {
        // The clock holds the network weakly, so a replaced network can go away and its clock then
        // idles. The lock also keeps the network alive for the whole Tick, even if a handler
        // installs another one meanwhile.
        if (const auto current = network.lock()) {
            current->Tick(world.Time().unscaledDeltaTime);
        }
    }
    World& world;
    std::weak_ptr<LocalAdNetwork> network;
};

} // namespace

// ---------------------------------------------------------------------------
// The ads the network hands out.

struct LocalAdNetwork::AdState {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    HouseCreative creative;
    ResponseInfo response;
    // A moment on the network's own clock, not a duration: an ad loaded at 100 with an expiry of
    // 3600 can be shown until 3700.
    double expiresAt = 0.0;
    bool shown = false;
    bool destroyed = false;
    std::weak_ptr<LocalAdNetwork> network;
    // Lets the ad hand a shared reference to itself to the network. It is weak because a shared
    // one would keep the ad alive for good.
    std::weak_ptr<AdState> self;

    virtual ~AdState() = default;
    virtual FullScreenContentEvents& Events() = 0;

    // Tells only whether this ad is still good. Show can fail all the same, when another
    // full-screen ad is up or the failure die says so.
    bool Showable() const {
        const auto owner = network.lock();
        return owner != nullptr && !destroyed && !shown && owner->Now() < expiresAt;
    }
    void ShowWith(std::function<void(const AdReward&)> onReward) {
        const auto owner = network.lock();
        const auto me = self.lock();
        // A destroyed ad, or one whose network is gone, does nothing here and raises no failure
        // event; the other refusals are decided and reported by the network's Show.
        if (owner != nullptr && me != nullptr && !destroyed) {
            owner->Show(me, std::move(onReward));
        }
    }
    void DestroyAd() {
        if (destroyed) {
            return;
        }
        // The network takes the ad off the screen before the flag is set. A second call returns
        // above, so the inspector's row is not touched again.
        if (const auto owner = network.lock()) {
            owner->DestroyAd(*this);
        }
        destroyed = true;
    }
};

namespace {

// Joins the interface the game sees with the state the network works on. Events leads back to the
// interface's own event set, so the network can raise events for an ad without knowing its
// concrete type.
template <class Base>
class LocalFullScreenAd : public Base, public LocalAdNetwork::AdState {
public:
    AdFormat Format() const override { return format; }
    bool CanShowAd() const override { return Showable(); }
    void Destroy() override { DestroyAd(); }
    ResponseInfo GetResponseInfo() const override { return response; }
    FullScreenContentEvents& Events() override { return Base::events; }
};

class LocalInterstitialAd : public LocalFullScreenAd<InterstitialAd> {
public:
    void Show() override { ShowWith({}); }
};

class LocalAppOpenAd : public LocalFullScreenAd<AppOpenAd> {
public:
    void Show() override { ShowWith({}); }
};

class LocalRewardedAd : public LocalFullScreenAd<RewardedAd> {
public:
    void Show(std::function<void(const AdReward&)> onReward) override { ShowWith(std::move(onReward)); }
    // The network reads the same method when the countdown ends and when it fills the screen, so
    // the announced and the granted reward agree.
    AdReward GetRewardItem() const override { return {1.0, "Reward"}; }
};

} // namespace

struct LocalAdNetwork::BannerState {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    AdRequest request;
    std::optional<HouseCreative> creative;
    ResponseInfo response;
    double loadedAt = 0.0;
    bool loading = false;
    bool hidden = false;
    bool destroyed = false;
    bool impressionRecorded = false;
    std::weak_ptr<LocalAdNetwork> network;
    // Filled in by CreateBannerView; without it LoadWith and ShowBanner would do nothing.
    std::weak_ptr<BannerState> self;

    virtual ~BannerState() = default;
    virtual BannerViewEvents& Events() = 0;

    // A creative stays in place while the next one loads, and also when that load fails, so a
    // refresh doesn't blank the strip.
    bool Visible() const { return creative.has_value() && !hidden && !destroyed; }

    void LoadWith(const AdRequest& adRequest) {
        const auto owner = network.lock();
        const auto me = self.lock();
        if (owner == nullptr || me == nullptr || destroyed) {
            return;
        }
        request = adRequest;
        owner->LoadBanner(me);
    }
    void ShowBanner() {
        if (destroyed) {
            return;
        }
        // Only the step from unseen to seen is passed on. Show on a banner with nothing loaded
        // just clears the hidden flag; the load's own answer then reports the first sight.
        const bool wasVisible = Visible();
        hidden = false;
        const auto owner = network.lock();
        const auto me = self.lock();
        if (!wasVisible && Visible() && owner != nullptr && me != nullptr) {
            owner->BannerBecameVisible(me);
        }
    }
    void DestroyBanner() {
        destroyed = true;
        // Without a creative the banner no longer counts as visible, and the refresh below takes
        // it off the screen data or puts another visible banner in its place.
        creative.reset();
        if (const auto owner = network.lock()) {
            owner->UpdateBannerScreen();
        }
    }
};

namespace {

class LocalBannerView : public BannerView, public LocalAdNetwork::BannerState {
public:
    void LoadAd(const AdRequest& adRequest) override { LoadWith(adRequest); }
    void Show() override { ShowBanner(); }
    // Sets the flag only; the strip leaves the screen at the next refresh, which is at the latest
    // the next Tick.
    void Hide() override { hidden = true; }
    void Destroy() override { DestroyBanner(); }
    ResponseInfo GetResponseInfo() const override { return response; }
    BannerViewEvents& Events() override { return events; }
};

} // namespace

// ---------------------------------------------------------------------------
// The network.

LocalAdNetwork::LocalAdNetwork(AdNetworkSettings value) : settings(value), dice(value.seed) {
    // Creates all four rows in advance, so the inspector also lists formats that nobody has asked
    // for yet.
    for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
        rows[format].format = format;
    }
}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::SetAppPauseOnBackground(bool pause) { pauseOnBackground = pause; }

void LocalAdNetwork::SetRaiseAdEventsOnMainThread(bool raise) { raiseOnMainThread = raise; }

void LocalAdNetwork::SetViews(std::shared_ptr<HouseAdViews> value) {
    views = std::move(value);
    // New views get the present state at once instead of waiting for the next Tick.
    RefreshScreen();
}

const std::vector<HouseCreative>& LocalAdNetwork::HouseCreatives(AdFormat format) { return Creatives(format); }

bool LocalAdNetwork::IsUnitId(const std::string& id) {
    // prefix-0123456789012345/0123456789
    const size_t slash = id.rfind('/');
    // Before the slash there must be room for a hyphen and 16 digits, after it exactly 10 digits.
    // In "x-0123456789012345/0123456789" the slash is at 18, the length is 29, which is 18 + 11,
    // and the digits start at 2, right after the hyphen.
    if (slash == std::string::npos || slash < 17 || id.size() != slash + 11) {
        return false;
    }
    const size_t account = slash - 16;
    return id[account - 1] == '-' && AllDigits(id, account, 16) && AllDigits(id, slash + 1, 10);
}

void LocalAdNetwork::EnsureTicking() {
    MainThreadExecutor::Attach();
    // Without a world there is nothing to hang the clock on, and jobs wait. The entry points of
    // the network call this again each time, so the clock is attached by the first call that finds
    // a world.
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return;
    }
    NetworkClock* clock = world->GetSystem<NetworkClock>();
    if (clock == nullptr) {
        world->AddSystem<NetworkClock>(*world, weak_from_this());
    } else if (clock->network.lock().get() != this) {
        // Another network was installed in this world before: this one takes over the clock.
        clock->network = weak_from_this();
    }
}

void LocalAdNetwork::Schedule(double delay, std::function<void()> run) {
    // Jobs carry an absolute due time, and a negative delay counts as none. The running number
    // keeps jobs with the same due time in the order they were scheduled.
    jobs.push_back({now + std::max(0.0, delay), nextJobOrder++, std::move(run)});
}

void LocalAdNetwork::Raise(std::function<void()> event) {
    if (raiseOnMainThread) {
        MainThreadExecutor::ExecuteInUpdate(std::move(event));
        return;
    }
    // Here the handler runs in the middle of the calling network method and may call straight back
    // into the network. That is why callers finish the state change that belongs to an event
    // before they raise it.
    event();
}

double LocalAdNetwork::Roll() {
    // splitmix64: the same draws on every standard library.
    dice += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = dice;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the upper 53 bits, as many as a double holds exactly, which gives a number from 0 up
    // to but not including 1. A chance of 0 therefore cannot hit and a chance of 1 cannot miss.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

float LocalAdNetwork::LoadLatency() {
    // Uses one draw of the dice for each load. With 0.3 to 0.8 and a draw of 0.5 the answer comes
    // after 0.55 seconds.
    const double span = settings.loadLatencyMax - settings.loadLatencyMin;
    return settings.loadLatencyMin + static_cast<float>(span * Roll());
}

HouseCreative LocalAdNetwork::NextCreative(AdFormat format) {
    const auto& list = Creatives(format);
    int& next = nextCreative[format];
    // Each format goes round its own list: with two rewarded creatives, the third filled load
    // brings the first one again. Failed loads don't advance the counter.
    const HouseCreative creative = list[static_cast<size_t>(next) % list.size()];
    ++next;
    return creative;
}

ResponseInfo LocalAdNetwork::NextResponse(const HouseCreative& creative) {
    // One counter serves all formats, so no two ads of a network share a response id.
    return {"house-" + std::to_string(++nextResponse), AdapterName, creative.id};
}

InspectorRow& LocalAdNetwork::Row(AdFormat format) { return rows[format]; }

// Runs when the answer is due, not when the load is requested, so a connection lost in between
// still fails the load. The three checks before the dice use no draws. In the flaky preset 0.8 of
// the loads get past the failure die and 0.6 of those fill, so about 48 in 100 bring an ad.
std::optional<AdError> LocalAdNetwork::DecideLoad(const std::string& adUnitId) {
    if (!initialized) {
        return AdError{0, "Internal error: the ad network has not been initialised."};
    }
    if (!IsUnitId(adUnitId)) {
        return AdError{1, "Invalid request: the ad unit id \"" + adUnitId + "\" is malformed."};
    }
    if (!Reachability::IsReachable()) {
        return AdError{2, "Network error: no fill while the network is unreachable."};
    }
    // Draw both dice every time, so one setting does not shift the other's draws.
    const double failure = Roll();
    const double fill = Roll();
    if (settings.mode == AdNetworkMode::Off) {
        return AdError{3, "No fill."};
    }
    if (failure < settings.loadFailureRate) {
        return AdError{0, "Internal error: the ad server did not answer."};
    }
    if (fill >= settings.fillRate) {
        return AdError{3, "No fill."};
    }
    return std::nullopt;
}

void LocalAdNetwork::Initialize(InitializationCallback onComplete) {
    EnsureTicking();
    if (initialized) {
        // Even a network that is ready answers through a job, so the callback doesn't run inside
        // Initialize.
        Schedule(0.0, [onComplete] {
            if (onComplete) {
                onComplete({true, "The local ad network is ready."});
            }
        });
        return;
    }
    initializing = true;
    // The job may hold a bare pointer to the network: the network owns its jobs, and they run only
    // within its own Tick.
    Schedule(InitializationLatency, [this, onComplete] {
        initialized = true;
        initializing = false;
        RefreshScreen();
        if (!onComplete) {
            return;
        }
        // A real network reports from its own thread; so does this one, and
        // waits for the report so the run stays repeatable.
        const InitializationStatus status{true, "The local ad network is ready."};
        // The references to the callback and the status are valid because the thread is joined
        // before they go out of scope. The thread running Tick stands still until then, so
        // onComplete must not wait for it.
        std::thread reporter([&onComplete, &status] { onComplete(status); });
        reporter.join();
    });
}

// Shared by the three full-screen formats: Ad is the interface the callback receives, Concrete the
// class that is built. The latency is drawn now, while the outcome and the creative are decided
// when the job falls due.
template <class Ad, class Concrete>
void LocalAdNetwork::Load(AdFormat format, const std::string& adUnitId, LoadCallback<Ad> onLoaded) {
    EnsureTicking();
    InspectorRow& row = Row(format);
    row.adUnitId = adUnitId;
    row.state = "loading";
    ++row.requests;
    Schedule(LoadLatency(), [this, format, adUnitId, onLoaded] {
        InspectorRow& answered = Row(format);
        if (const auto error = DecideLoad(adUnitId)) {
            ++answered.failures;
            answered.state = "failed: " + error->message;
            Raise([onLoaded, error] { Fire<std::shared_ptr<Ad>, std::optional<AdError>>(onLoaded, nullptr, error); });
            return;
        }
        auto ad = std::make_shared<Concrete>();
        ad->format = format;
        ad->adUnitId = adUnitId;
        ad->creative = NextCreative(format);
        ad->response = NextResponse(ad->creative);
        ad->expiresAt = now + (format == AdFormat::AppOpen ? settings.appOpenExpiry : settings.adExpiry);
        ad->network = weak_from_this();
        ad->self = ad;
        ++answered.fills;
        answered.state = "loaded";
        // A weak reference for the inspector and DestroyAd, which need to know whether an ad is
        // the newest of its format.
        latest[format] = ad;
        // The event owns the ad until the callback has run. If the callback keeps no copy, the ad
        // is gone afterwards.
        Raise([onLoaded, ad] {
            Fire<std::shared_ptr<Ad>, std::optional<AdError>>(onLoaded, ad, std::nullopt);
        });
    });
}

void LocalAdNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                        LoadCallback<InterstitialAd> onLoaded) {
    Load<InterstitialAd, LocalInterstitialAd>(AdFormat::Interstitial, adUnitId, std::move(onLoaded));
}

void LocalAdNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest&, LoadCallback<RewardedAd> onLoaded) {
    Load<RewardedAd, LocalRewardedAd>(AdFormat::Rewarded, adUnitId, std::move(onLoaded));
}

void LocalAdNetwork::LoadAppOpenAd(const std::string& adUnitId, const AdRequest&, LoadCallback<AppOpenAd> onLoaded) {
    Load<AppOpenAd, LocalAppOpenAd>(AdFormat::AppOpen, adUnitId, std::move(onLoaded));
}

namespace {

// Raises one event of a full-screen ad unless the ad is gone or destroyed by then.
template <class Pick>
std::function<void()> AdEvent(const std::shared_ptr<LocalAdNetwork::AdState>& ad, Pick pick) {
    // The check comes when the event runs, not when it is raised, because a queued event may find
    // that the ad has changed in between. A waiting event doesn't keep the ad alive.
    return [weak = std::weak_ptr<LocalAdNetwork::AdState>(ad), pick] {
        const auto alive = weak.lock();
        if (alive != nullptr && !alive->destroyed) {
            pick(alive->Events());
        }
    };
}

// Does for banners what AdEvent does for full-screen ads: a banner destroyed after the event was
// raised hears nothing of it.
template <class Pick>
std::function<void()> BannerEvent(const std::shared_ptr<LocalAdNetwork::BannerState>& banner, Pick pick) {
    return [weak = std::weak_ptr<LocalAdNetwork::BannerState>(banner), pick] {
        const auto alive = weak.lock();
        if (alive != nullptr && !alive->destroyed) {
            pick(alive->Events());
        }
    };
}

} // namespace

void LocalAdNetwork::Show(const std::shared_ptr<AdState>& ad, std::function<void(const AdReward&)> onReward) {
    EnsureTicking();
    std::optional<AdError> error;
    // The die comes last, so a show refused for another reason uses no draw. Every failure leaves
    // the ad unshown and drops onReward; after codes 7 and 8 the game may call Show on the same ad
    // again.
    if (ad->shown) {
        error = AdError{5, "The ad has already been shown."};
    } else if (now >= ad->expiresAt) {
        error = AdError{6, "The ad has expired."};
    } else if (showing) {
        error = AdError{7, "Another full-screen ad is being shown."};
    } else if (Roll() < settings.showFailureRate) {
        error = AdError{8, "The ad could not be displayed."};
    }
    if (error) {
        Raise(AdEvent(ad, [error](FullScreenContentEvents& events) {
            Fire<const AdError&>(events.OnAdFullScreenContentFailed, *error);
        }));
        return;
    }
    ad->shown = true;
    // This is a shared reference, so an ad the game lets go of stays alive while it is on the
    // screen.
    showing = Showing{ad, 0.0f, std::move(onReward)};
    shownAt = now;
    InspectorRow& row = Row(ad->format);
    row.state = "showing";
    ++row.impressions;
    // The three events are raised one by one and each checks the ad anew: a handler that destroys
    // the ad on opening stops the impression and the paid event.
    Raise(AdEvent(ad, [](FullScreenContentEvents& events) { Fire<>(events.OnAdFullScreenContentOpened); }));
    Raise(AdEvent(ad, [](FullScreenContentEvents& events) { Fire<>(events.OnAdImpressionRecorded); }));
    const AdValue paid{PaidValue(ad->format), Currency};
    Raise(AdEvent(ad, [paid](FullScreenContentEvents& events) { Fire<const AdValue&>(events.OnAdPaid, paid); }));
    RefreshScreen();
}

float LocalAdNetwork::Countdown(AdFormat format) const {
    switch (format) {
    case AdFormat::Interstitial: return settings.interstitialCountdown;
    case AdFormat::Rewarded: return settings.rewardedCountdown;
    case AdFormat::AppOpen: return settings.appOpenCountdown;
    case AdFormat::Banner: return 0.0f;
    }
    return 0.0f;
}

bool LocalAdNetwork::Closable() const {
    if (!showing) {
        return false;
    }
    const float countdown = Countdown(showing->ad->format);
    if (showing->ad->format == AdFormat::Rewarded) {
        // A rewarded ad can be left early, but not later than its countdown's end: with a skip
        // after 2 and a countdown of 15 the button comes at 2 seconds, with a countdown of 1
        // already at 1.
        return showing->rewardEarned || showing->elapsed >= std::min(settings.rewardedSkipAfter, countdown);
    }
    return showing->elapsed >= countdown;
}

bool LocalAdNetwork::PressClose() {
    if (!showing || !Closable()) {
        return false;
    }
    Close();
    return true;
}

void LocalAdNetwork::Close() {
    // Keeps the ad alive past the reset below, which may drop the last other reference.
    const std::shared_ptr<AdState> ad = showing->ad;
    // The screen is freed and the row set before the event goes out, so a handler may show the
    // next ad at once. Otherwise that show would fail with code 7, or its "showing" state would be
    // overwritten.
    showing.reset();
    Row(ad->format).state = "shown";
    Raise(AdEvent(ad, [](FullScreenContentEvents& events) { Fire<>(events.OnAdFullScreenContentClosed); }));
    RefreshScreen();
}

bool LocalAdNetwork::PressAd() {
    if (showing) {
        Raise(AdEvent(showing->ad, [](FullScreenContentEvents& events) { Fire<>(events.OnAdClicked); }));
        return true;
    }
    // Looks from the newest banner backwards, as UpdateBannerScreen does, so the press goes to the
    // banner that is drawn.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
        const auto banner = it->lock();
        if (banner != nullptr && banner->Visible()) {
            Raise(BannerEvent(banner, [](BannerViewEvents& events) { Fire<>(events.OnAdClicked); }));
            return true;
        }
    }
    return false;
}

void LocalAdNetwork::DestroyAd(AdState& ad) {
    if (showing && showing->ad.get() == &ad) {
        // A destroyed ad leaves the screen without a word.
        showing.reset();
    }
    const auto it = latest.find(ad.format);
    // Only the newest ad of a format may change its row; destroying an older one must not hide the
    // state of the ad that followed it.
    if (it != latest.end() && it->second.lock().get() == &ad) {
        Row(ad.format).state = "destroyed";
    }
    RefreshScreen();
}

void LocalAdNetwork::OpenAdInspector(InspectorCallback onClosed) {
    EnsureTicking();
    std::optional<AdError> error;
    if (!initialized) {
        error = AdError{0, "Internal error: the ad network has not been initialised."};
    } else if (screen.inspector.open) {
        error = AdError{9, "The ad inspector is already open."};
    }
    if (error) {
        Raise([onClosed, error] { Fire<std::optional<AdError>>(onClosed, error); });
        return;
    }
    // Kept until CloseInspector. A refused call gets its error above and leaves the callback of
    // the page already open in place.
    inspectorClosed = std::move(onClosed);
    screen.inspector.open = true;
    RefreshScreen();
}

bool LocalAdNetwork::CloseInspector() {
    if (!screen.inspector.open) {
        return false;
    }
    screen.inspector.open = false;
    // The callback is taken out and the member cleared before the event is raised, so a handler
    // that opens the inspector again can store a new callback without losing it.
    InspectorCallback onClosed = std::move(inspectorClosed);
    inspectorClosed = nullptr;
    Raise([onClosed] { Fire<std::optional<AdError>>(onClosed, std::nullopt); });
    RefreshScreen();
    return true;
}

// ---------------------------------------------------------------------------
// Banners.

std::shared_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                             AdPosition position) {
    EnsureTicking();
    auto banner = std::make_shared<LocalBannerView>();
    banner->adUnitId = adUnitId;
    banner->size = size;
    banner->position = position;
    banner->network = weak_from_this();
    banner->self = std::static_pointer_cast<BannerState>(banner);
    // Banners the game has let go of are cleared out here, as the list holds only weak references.
    // The new one goes to the end, which makes it the first choice for the strip.
    banners.erase(std::remove_if(banners.begin(), banners.end(), [](const auto& weak) { return weak.expired(); }),
                  banners.end());
    banners.push_back(banner->self);
    Row(AdFormat::Banner).adUnitId = adUnitId;
    return banner;
}

void LocalAdNetwork::LoadBanner(const std::shared_ptr<BannerState>& banner) {
    EnsureTicking();
    InspectorRow& row = Row(AdFormat::Banner);
    row.adUnitId = banner->adUnitId;
    row.state = "loading";
    ++row.requests;
    // Keeps Tick from asking for another refresh in every frame until the answer has come.
    banner->loading = true;
    Schedule(LoadLatency(), [this, weak = std::weak_ptr<BannerState>(banner)] {
        const auto target = weak.lock();
        if (target == nullptr || target->destroyed) {
            return;
        }
        target->loading = false;
        InspectorRow& answered = Row(AdFormat::Banner);
        if (const auto error = DecideLoad(target->adUnitId)) {
            ++answered.failures;
            answered.state = "failed: " + error->message;
            Raise(BannerEvent(target, [error](BannerViewEvents& events) {
                Fire<const AdError&>(events.OnBannerAdLoadFailed, *error);
            }));
            return;
        }
        ++answered.fills;
        answered.state = "loaded";
        target->creative = NextCreative(AdFormat::Banner);
        target->response = NextResponse(*target->creative);
        target->loadedAt = now;
        // A fresh creative earns its own impression, so the mark has to be cleared before the
        // visibility check below.
        target->impressionRecorded = false;
        Raise(BannerEvent(target, [](BannerViewEvents& events) { Fire<>(events.OnBannerAdLoaded); }));
        // A hidden banner records no impression now; ShowBanner does that once the player can see
        // it.
        if (target->Visible()) {
            BannerBecameVisible(target);
        }
        RefreshScreen();
    });
}

void LocalAdNetwork::BannerBecameVisible(const std::shared_ptr<BannerState>& banner) {
    if (banner->impressionRecorded) {
        return;
    }
    // One impression for each creative the player gets to see.
    banner->impressionRecorded = true;
    ++Row(AdFormat::Banner).impressions;
    Raise(BannerEvent(banner, [](BannerViewEvents& events) { Fire<>(events.OnAdImpressionRecorded); }));
    const AdValue paid{PaidValue(AdFormat::Banner), Currency};
    Raise(BannerEvent(banner, [paid](BannerViewEvents& events) { Fire<const AdValue&>(events.OnAdPaid, paid); }));
    RefreshScreen();
}

void LocalAdNetwork::UpdateBannerScreen() {
    HouseAdScreen::Banner& strip = screen.banner;
    // There is one strip, and the newest visible banner gets it. When none is visible only this
    // flag changes and the other fields keep their old values, so views must check it first.
    strip.visible = false;
    for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
        const auto banner = it->lock();
        if (banner == nullptr || !banner->Visible()) {
            continue;
        }
        strip.visible = true;
        strip.position = banner->position;
        // The standard banner of 320 by 50 becomes 640 by 100 design units.
        strip.width = static_cast<float>(banner->size.width) * DesignUnitsPerDp;
        strip.height = static_cast<float>(banner->size.height) * DesignUnitsPerDp;
        // Copied only when it changes: the screen is refreshed every frame.
        if (strip.creative.id != banner->creative->id) {
            strip.creative = *banner->creative;
        }
        return;
    }
}

// ---------------------------------------------------------------------------
// The clock.

void LocalAdNetwork::Tick(float seconds) {
    now += std::max(0.0f, seconds);

    // Due jobs in the order they fall due; a job may schedule more.
    for (;;) {
        auto next = jobs.end();
        for (auto it = jobs.begin(); it != jobs.end(); ++it) {
            // The small tolerance makes up for rounding in the summed frame times, so a job isn't
            // put off by a frame for a tiny remainder.
            if (it->due <= now + 1e-9 &&
                (next == jobs.end() || it->due < next->due || (it->due == next->due && it->order < next->order))) {
                next = it;
            }
        }
        if (next == jobs.end()) {
            break;
        }
        // The job is moved out and erased before it runs, because it may schedule others and so
        // invalidate the iterator. The search then starts afresh, and a new job without delay
        // still runs in this Tick.
        std::function<void()> run = std::move(next->run);
        jobs.erase(next);
        run();
    }

    if (showing) {
        // Measured from the moment of showing instead of being summed up, so float errors don't
        // gather. Shown at 100 with a countdown of 15, the reward is due in the first Tick that
        // reaches 115.
        showing->elapsed = static_cast<float>(now - shownAt);
        const AdFormat format = showing->ad->format;
        if (format == AdFormat::Rewarded && !showing->rewardEarned && showing->elapsed >= Countdown(format)) {
            // Set before the reward is raised, so it is granted once per show. The reward travels
            // as an event of the ad, so a destroyed ad grants nothing.
            showing->rewardEarned = true;
            const auto onReward = showing->onReward;
            const AdReward reward = LocalRewardedAd().GetRewardItem();
            Raise(AdEvent(showing->ad, [onReward, reward](FullScreenContentEvents&) {
                Fire<const AdReward&>(onReward, reward);
            }));
        }
    }

    if (settings.bannerRefresh > 0.0f) {
        for (const auto& weak : banners) {
            const auto banner = weak.lock();
            if (banner != nullptr && banner->Visible() && !banner->loading &&
                now - banner->loadedAt >= settings.bannerRefresh) {
                // LoadBanner only schedules a job and leaves the banner list alone, so calling it
                // inside this loop is allowed.
                LoadBanner(banner);
            }
        }
    }
    RefreshScreen();
}

void LocalAdNetwork::RefreshScreen() {
    UpdateBannerScreen();

    HouseAdScreen::FullScreen& full = screen.fullScreen;
    if (showing) {
        const AdFormat format = showing->ad->format;
        full.showing = true;
        full.format = format;
        if (full.creative.id != showing->ad->creative.id) {
            full.creative = showing->ad->creative;
        }
        full.countdown = Countdown(format);
        // A frame seldom ends exactly on the countdown: 15.2 seconds into a countdown of 15 this
        // gives 0 rather than a negative rest.
        full.remaining = std::max(0.0f, full.countdown - showing->elapsed);
        full.closable = Closable();
        full.rewardEarned = showing->rewardEarned;
        full.reward = format == AdFormat::Rewarded ? LocalRewardedAd().GetRewardItem() : AdReward{};
    } else if (full.showing) {
        full = HouseAdScreen::FullScreen{};
    }

    HouseAdScreen::Inspector& inspector = screen.inspector;
    // The inspector's rows are rebuilt only while the page is open; the open flag itself lives in
    // the screen data and is set by OpenAdInspector and CloseInspector.
    if (inspector.open) {
        RefreshInspector();
    }
    if (views) {
        views->Present(screen);
    }
}

void LocalAdNetwork::RefreshInspector() {
    HouseAdScreen::Inspector& inspector = screen.inspector;
    inspector.networkState = std::string(initialized ? "ready" : initializing ? "starting" : "not started") +
                             ", mode " + AdNetworkSettings::ModeName(settings.mode) + ", " +
                             (Reachability::IsReachable() ? "online" : "offline");
    inspector.rows.clear();
    for (auto& [format, row] : rows) {
        InspectorRow shown = row;
        const auto it = latest.find(format);
        const auto ad = it != latest.end() ? it->second.lock() : nullptr;
        if (ad != nullptr && row.state == "loaded" && now >= ad->expiresAt) {
            // Expiry is worked out for display only, as no job marks an ad when its time runs out.
            // The stored row keeps saying "loaded".
            shown.state = "expired";
        }
        inspector.rows.push_back(shown);
    }
}
