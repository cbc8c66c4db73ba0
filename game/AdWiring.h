#pragma once
// Puts the ad manager into the running game: its object under the scene root
// "Game", and the battle's interstitial seam, so that a decided board waits for
// the interstitial (or goes straight on when none is ready).

class AdManager;

class AdWiring {
public:
    // Needs the scene "Game" in the current world; creates the manager's object
    // once and returns the manager (null without a world).
    static AdManager* Install();
};
