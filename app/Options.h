#pragma once
// The game's command line, as main reads it.

#include <string>

struct Options {
    bool headless = false;
    int frames = 0;
    double seconds = 0.0;
    std::string dataDir;
    std::string contentDir;
    bool realtime = false;
    long long seed = -1;
    int battle = 0;
    int pvp = 0;
    int pvpBoard = 0; // a PVP board to play by id (its thousands give the opponents)
    bool autoplay = false;
    std::string logFile;
    // A script of UI commands to run, and a panel to open at start.
    std::string script;
    std::string panel;
    std::string tip;
    // The local ad network's mode: "off", "on" or "flaky"; empty: its settings file decides.
    std::string ads;
    // Window only: shows this ad as soon as it has loaded (interstitial, rewarded, app-open, inspector).
    std::string adPreview;
    std::string levelFile; // a level record to play as its campaign level
    std::string traceFile; // one JSON line per game second of the battle
    std::string date;      // the calendar clock's start, "YYYY-MM-DD[THH:MM]" local time
    std::string colourBlind; // "on" or "off": sets the settings screen's colour-blind switch; empty leaves it
    // Window only.
    std::string screenshot;
    int windowWidth = 0;
    int windowHeight = 0;
    bool hidden = false;
    bool devOverlay = false;
    bool gles = false; // draw through OpenGL ES 3.0, as the phone build does
    // Developer runs: the painting screen over the board, a scene of its own
    // instead of the game ("Debug"), and the debug drawings switched on.
    bool paint = false;
    std::string scene;
    bool debugDraw = false;
    // The board's render scale, 0.25 to 1; 0 lets it follow the frame time.
    float renderScale = 0.0f;
};
