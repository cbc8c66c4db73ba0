#pragma once
// A fresh world for one test: process-wide state reset, a private data folder,
// the game's wiring installed, the design screen size, quiet logs.

#include <unistd.h>

#include <filesystem>
#include <string>

// The set-up's own pieces, which many tests use directly.
#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Paths.h"
#include "game/GameWorld.h"

class TestWorld {
public:
    TestWorld() : folder(MakeFolder()), world(folder) {}
    ~TestWorld() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& operator*() { return world.Get(); }
    World* operator->() { return &world.Get(); }
    World& Get() { return world.Get(); }
    const std::string& DataFolder() const { return folder; }

    // One frame of the given length (50 Hz by default: one fixed step a frame).
    void Step(float frameTime = 0.02f) { world.Step(frameTime); }
    // Frames until the game seconds have passed; real seconds while the game's
    // clock is stopped (a full-screen ad), as World::Advance counts them.
    void Advance(float seconds, float frameTime = 0.02f) {
        const TimeState& clock = world.Get().Time();
        const double end = clock.time + seconds - 1e-5;
        const double realEnd = clock.unscaledTime + seconds - 1e-5;
        while (clock.time < end && !(clock.timeScale <= 0.0f && clock.unscaledTime >= realEnd)) {
            Step(frameTime);
        }
    }

private:
    static std::string MakeFolder() {
        static int counter = 0;
        const auto path = std::filesystem::temp_directory_path() /
                          ("towerconquest-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path.string();
    }

    // Declaration order is construction order: the folder comes before the world.
    std::string folder;
    GameWorld world;
};
