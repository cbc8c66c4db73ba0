#pragma once
// The first frame of the game: the managers the rest of the game relies on are
// created in a fixed order, the loading screen is asked for and the music starts.

class GameStartup {
public:
    // Called once, by the root component's Start. Creates, in this order: the
    // frame-loop dispatcher (so that later registrations find it), the
    // configuration loader, the asset-bundle manager, the configuration catalogue
    // (which starts fetching its six tables) and the game flow controller; then
    // opens the loading panel. Every other manager is created on first use.
    static void OnStarten();
    // Whether the sequence has run in this process (since the last reset).
    static bool HasRun();
};
