#pragma once
// The world the game runs in, with the game's wiring installed, and the frame
// step of every run without a window (the game's --headless loop, the battle
// runner, the tests and the benchmarks).

#include <functional>
#include <string>

#include "engine/World.h"

class GameWorld {
public:
    // The game's own world: the folders stay as the command line set them.
    GameWorld();
    // A world in the state of a fresh process, for tests and benchmarks: every
    // process-wide value reset, the player's data under dataFolder, the build's
    // content and tables, the design screen size.
    explicit GameWorld(const std::string& dataFolder);
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    World& Get() { return world; }

    // One frame without a window: the input's one-frame edges are cleared, feed
    // (when given) adds this frame's input, the world steps and the sound back end
    // advances by frameTime.
    void Step(float frameTime, const std::function<void(Input&)>& feed = nullptr) { StepFrame(world, frameTime, feed); }
    static void StepFrame(World& world, float frameTime, const std::function<void(Input&)>& feed = nullptr);

private:
    static bool Prepare();
    static bool PrepareFresh(const std::string& dataFolder);

    // Declaration order is construction order: the process state comes before the world.
    [[maybe_unused]] bool prepared;
    World world;
};
