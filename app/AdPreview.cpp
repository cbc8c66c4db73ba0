/*
 * Polls the ad manager each frame until the wanted ad is ready, shows it once, and does nothing
 * after that.
 */
#include "app/AdPreview.h"

#include "ads/AdManager.h"
#include "engine/Log.h"

void AdPreview::AfterStep() {
    AdManager* manager = AdManager::Existing();
    if (shown || wanted.empty() || manager == nullptr) {
        return;
    }
    if (wanted == "interstitial" && manager->HasInterstitialAd()) {
        manager->ShowInterstitialAd([] { Log::Info("the previewed interstitial closed"); });
    } else if (wanted == "rewarded" && manager->HasRewardedAd()) {
        manager->ShowRewardedAd([] { Log::Info("the previewed rewarded ad granted its reward"); });
    } else if (wanted == "app-open" && manager->HasInterstitialAd()) {
        // The app-open ad is fetched on the way out; the preview fetches it once the start-up is done.
        manager->LoadAppOpenAd();
        // A second stage of the same wish: later frames wait for the loaded ad instead of asking
        // for it again.
        wanted = "app-open-loading";
        return;
    } else if (wanted == "app-open-loading" && manager->HasAppOpenAd()) {
        manager->ShowAppOpenAd();
    } else if (wanted == "inspector" && manager->HasInterstitialAd()) {
        manager->OpenAdInspector();
    } else {
        // Not ready yet: shown stays false, so the next frame tries again.
        return;
    }
    shown = true;
}
