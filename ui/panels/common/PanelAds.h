#pragma once
// How the screens reach advertising: the banner on dialog-like screens and the
// rewarded advertisements behind the bonus buttons. The ad manager is plugged
// in behind these calls by the game's wiring; with none, no advertisement is
// ever ready, which is what a player without a network sees.

#include <functional>

namespace PanelAds {

using CallBack = std::function<void()>;

// What plays a rewarded advertisement: calls onReward when it was watched to
// the end, onFail (when given) when none could be shown.
using RewardedShower = std::function<void(CallBack onReward, CallBack onFail)>;
using BannerShower = std::function<void(bool show)>;

void ShowBanner(bool show);
void ShowRewardedAd(CallBack onReward, CallBack onFail = nullptr);

// The wiring installs the ad manager here; tests install scripted ones.
void Install(RewardedShower rewarded, BannerShower banner);
bool IsBannerShown();

} // namespace PanelAds
