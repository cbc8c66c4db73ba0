#pragma once
// A fresh world for one test: process-wide state reset, a private data folder,
// the game's components registered, the design screen size, quiet logs.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/GameComponents.h"
#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Paths.h"

class TestWorld {
public:
    TestWorld() : folder(MakeFolder()), prepared(Prepare(folder)) {}
    ~TestWorld() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& operator*() { return world; }
    World* operator->() { return &world; }
    World& Get() { return world; }
    const std::string& DataFolder() const { return folder; }

    // One frame of the given length (50 Hz by default: one fixed step a frame).
    void Step(float frameTime = 0.02f) {
        world.GetInput().BeginFrame();
        world.Step(frameTime);
        AudioBackend::Current().Update(frameTime);
    }
    void Advance(float seconds, float frameTime = 0.02f) {
        const float end = world.Time().time + seconds - 1e-5f;
        while (world.Time().time < end) {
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

    static bool Prepare(const std::string& dataFolder) {
        StaticReset::ResetAll();
        Paths::SetPersistentDataPath(dataFolder);
        Paths::SetDataPath(dataFolder);
        Paths::SetContentPath(GAME_CONTENT_DIR);
        Paths::SetStreamingAssetsPath(GAME_STREAMING_DIR);
        Screen::SetSize(720, 1560);
        RegisterGameComponents();
        return true;
    }

    // Declaration order is construction order: the folder and the reset come
    // before the world.
    std::string folder;
    bool prepared;
    World world;
};
