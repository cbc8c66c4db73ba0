/*
 * Forwards the screens' advertising calls to whichever handlers Install was given. The handlers
 * and the banner flag sit in one static that the StaticReset hook empties. With no rewarded
 * handler, a request fails at once and shows a tip.
 */
#include "ui/panels/common/PanelAds.h"

#include <string>

#include "core/MessageManager.h"
#include "engine/StaticReset.h"
#include "ui/UIPanelManager.h"

namespace {

struct Shower {
    PanelAds::RewardedShower rewarded;
    PanelAds::BannerShower banner;
    bool bannerShown = false;
};

// The hook is registered by a static initialiser, so it is added once, at the first call.
Shower& Current() {
    static Shower shower;
    static const bool registered = [] {
        StaticReset::Register([] { Current() = Shower{}; });
        return true;
    }();
    (void)registered;
    return shower;
}

} // namespace

namespace PanelAds {

void ShowBanner(bool show) {
    // The flag keeps the last request even with no handler installed.
    Current().bannerShown = show;
    if (Current().banner) {
        Current().banner(show);
    }
}

bool IsBannerShown() { return Current().bannerShown; }

void ShowRewardedAd(CallBack onReward, CallBack onFail) {
    if (Current().rewarded) {
        Current().rewarded(std::move(onReward), std::move(onFail));
        return;
    }
    // Nothing can play an advertisement: say so, as when none has loaded.
    if (onFail) {
        onFail();
    }
    UIPanelManager::Instance()->OpenPanel(PanelType::TipPanel);
    MessageManager::BroadMessage<std::string>("OnHandleTipMessage", std::string("Rewarded ad is not ready yet."));
}

void Install(RewardedShower rewarded, BannerShower banner) {
    Current().rewarded = std::move(rewarded);
    Current().banner = std::move(banner);
}

} // namespace PanelAds
