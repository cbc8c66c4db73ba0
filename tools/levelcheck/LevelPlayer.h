#pragma once
// Plays every campaign level and every PVP board headless with the automatic
// player, once per seed, and sums up each board: how often it was won, how
// long the battles took, how close the player came to losing, and a difficulty
// figure from those. Boards can be shared out over several worker processes.

#include <string>
#include <vector>

#include "battle/LevelConfig.h"

struct BoardRun {
    int seed = 0;
    bool decided = false;
    bool victory = false;
    float time = 0.0f;
    float lowestShare = 1.0f;
    int blueTroops = 0;
};

struct BoardResult {
    int id = 0;        // level number, or the PVP board's id
    int opponents = 0; // 0 for a campaign level
    std::vector<BoardRun> runs;

    int Wins() const;
    int Stalls() const;
    float WinRate() const;
    // Battles won and played in each block of ten seeds, counted from firstSeed.
    struct SeedBlock {
        int firstSeed = 0;
        int wins = 0;
        int played = 0;
    };
    std::vector<SeedBlock> Blocks(int firstSeed) const;
    // Whether every block of ten seeds was won at least at the bar, with every
    // seed played and no battle stalled.
    bool Passes(int firstSeed, int seeds, float bar) const;
    float MedianTime() const; // over the won battles; 0 with none won
    float LongestTime() const;
    float MedianLowestShare() const;
    int MedianTroops() const;
    // Seconds of battle, weighted by how far behind the player fell, and a
    // hundred for every lost battle in ten.
    float Difficulty() const;
};

struct PlayOptions {
    int seeds = 3;
    int firstSeed = 1; // the boards are played for seeds firstSeed to firstSeed + seeds - 1
    int jobs = 1;
    float timeLimit = 600.0f;
    std::vector<int> only; // level numbers and PVP board ids to play; empty: every board
};

// Plays the boards in the world the caller prepared. With jobs > 1 the boards
// are shared out over that many forked workers.
std::vector<BoardResult> PlayBoards(const std::vector<LevelConfig>& campaign, const std::vector<LevelConfig>& pvp,
                                    const PlayOptions& options);

// Seeds in a block of the win bar.
constexpr int SeedBlockSize = 10;

// "level 12: 10/10 won, median 85.2 s, longest 120.3 s, lowest share 0.41, difficulty 30.1"
std::string DescribeResult(const BoardResult& result);
