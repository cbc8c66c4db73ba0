#pragma once
// Plays one whole battle without a window: a campaign level or a PVP match,
// started through the game flow, with the automatic player on the blue side (or
// nobody), run frame by frame until the board is decided or the time cap passes.
// Used by `game --headless --battle N --autoplay` and `--pvp K`, the tests and
// the benchmark.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

struct BattleRequest {
    int level = 1;             // campaign level; used when pvpOpponents is 0
    int pvpOpponents = 0;      // 1 to 3 for a PVP match
    int pvpBoard = 0;          // the PVP board to play by id; 0: the seed picks one (seeded), else a random draw
    bool autoplay = true;      // false: the blue side does nothing
    bool seeded = false;       // seed the random generator with seed first
    std::uint64_t seed = 1;
    float timeLimit = 600.0f;  // game seconds; a battle still open then counts as a defeat
    int frameLimit = 0;        // battle frames to play at most (0: no limit); stops like the time cap
    float frameTime = 1.0f / 60.0f;
    // Called after every frame of the battle with the game seconds since its start
    // (tests and tools watch the board through it).
    std::function<void(double sinceStart)> onFrame;
    std::ostream* trace = nullptr; // one JSON line per game second (BattleTrace); not owned
    // After the decision, play on until the game hands over to its result screen
    // (the board cleared, the result panel open). A headless process that only
    // reports the line leaves it out: nobody would see that screen.
    bool toResultScreen = true;
};

struct BattleReport {
    bool placed = false;       // the level was found and its towers placed
    bool decided = false;      // the board was decided before the time cap
    bool victory = false;
    float time = 0.0f;         // game seconds from the start to the decision (or to the cap)
    int frames = 0;
    bool frameLimited = false; // stopped by the frame limit before the board was decided
    float blueShare = 0.0f;    // the player's share of all troops at the decision
    float lowestShare = 1.0f;  // the smallest share the player held from the tenth second on
    int blueTroops = 0;        // the player's troops at the decision
    std::string line;          // "level 1: victory in 84.2 s", "pvp 3: defeat in 131.0 s"
};

class BattleRunner {
public:
    // Loads the scene "Game" into the current world unless it is there, and steps
    // frames until the static tables the battle needs have arrived. False (logged)
    // when the scene or the tables cannot be had.
    static bool PrepareGame();

    // Runs the battle in the current world as a trial: the player's saved level is
    // neither used nor written, whatever the outcome.
    static BattleReport Run(const BattleRequest& request);

    // "level N: victory in T s" for the request and its report.
    static std::string Describe(const BattleRequest& request, const BattleReport& report);
};

// The headless entry point for the command line: needs a current world (the
// scene "Game" is loaded when missing). Prints the report's line on standard
// output; returns 0 once a battle was played, 1 when it could not be placed.
int RunHeadlessBattle(const BattleRequest& request);
