#pragma once
// Puts the ad manager into the game. The battle's interstitial gate goes through
// the manager whenever the scene has one (InstallGameWiring installs it, for the
// game, the tests and the benchmarks alike); the game itself adds the manager to
// its scene, so that runs without one (the headless battle runner, most tests)
// hand their results over at once, as before.

class AdManager;

class AdWiring {
public:
    // The interstitial gate: the manager's ShowInterstitialAd when there is a
    // manager, the continuation at once when there is none.
    static void InstallGate();
    // The manager's object "AdManager" under the scene root "Game" (made once);
    // the screens' banner and rewarded buttons (PanelAds) go through it, its tip
    // through the tip panel; and, when the back end is the local ad network, the
    // layer that draws its house ads above every panel. Returns the manager,
    // null without a world.
    static AdManager* AddAdManager();
};
