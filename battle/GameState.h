#pragma once
// The states of the game flow.

enum class GameState : int {
    None = 0,
    GameReady = 1,   // a battle is placed and waits for its start
    GameStart = 2,   // set by the screens just before they start the battle
    GameRunning = 3, // towers update, roads can be laid and cut
    GameEnd = 4,     // decided or over
    GamePause = 5,
    GameDie = 6,
    GameRevive = 7,
    GameResume = 8,  // turns into GameRunning
    GameDiamond = 9,
    GameRestart = 10,
};
