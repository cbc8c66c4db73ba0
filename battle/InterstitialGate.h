#pragma once
// The interstitial advertisement between a decided battle and its result. The ad
// manager installs itself as the shower; it calls the continuation when the ad
// closes, or at once when none can be shown. With no shower installed the
// continuation runs at once, as when no ad is ready.

#include <functional>

class InterstitialGate {
public:
    using Continuation = std::function<void()>;
    using Shower = std::function<void(Continuation)>;

    static void Install(Shower shower);
    static bool IsInstalled();
    static void ShowInterstitial(Continuation continuation);
};
