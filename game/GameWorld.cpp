/*
 * Builds the world and drives it frame by frame without a window. Both constructors do their
 * process-wide set-up while initialising prepared, so the wiring is in place before the world
 * member is constructed.
 */
#include "game/GameWorld.h"

#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Paths.h"
#include "game/GameWiring.h"

namespace {
// The design resolution of the portrait screen.
constexpr int DesignWidth = 720;
constexpr int DesignHeight = 1560;
} // namespace

GameWorld::GameWorld() : prepared(Prepare()) {}

GameWorld::GameWorld(const std::string& dataFolder) : prepared(PrepareFresh(dataFolder)) {}

bool GameWorld::Prepare() {
    InstallGameWiring();
    return true;
}

bool GameWorld::PrepareFresh(const std::string& dataFolder) {
    // The reset comes first, so that it cannot undo the paths and screen size set below.
    StaticReset::ResetAll();
    Paths::SetPersistentDataPath(dataFolder);
    Paths::SetDataPath(dataFolder);
    Paths::SetContentPath(GAME_CONTENT_DIR);
    Paths::SetBuiltResourcesPath(GAME_BUILT_RESOURCES_DIR);
    Paths::SetStreamingAssetsPath(GAME_STREAMING_DIR);
    Screen::SetSize(DesignWidth, DesignHeight);
    return Prepare();
}

void GameWorld::StepFrame(World& world, float frameTime, const std::function<void(Input&)>& feed) {
    // Clearing after feed would wipe the key presses it has just added.
    world.GetInput().BeginFrame();
    if (feed) {
        feed(world.GetInput());
    }
    world.Step(frameTime);
    AudioBackend::Current().Update(frameTime);
}
