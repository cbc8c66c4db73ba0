#pragma once
// The game from its first frame, for the tests of the screens: the real scene,
// the real panel table and templates, a scripted player pressing widgets by path
// through the event system, and what the screens sounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "support/TestWorld.h"
#include "ui/UIPanelManager.h"
#include "ui/script/UiScript.h"

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() { Fresh(); }

    // A new process state and world, for each case of a table.
    void Fresh() {
        capture.reset();
        world.reset();
        world.emplace();
        capture.emplace();
        seen = 0;
        // The daily sign-in was already offered today, so that it does not cover the home
        // screen of every test; the sign-in's own tests move the clock to a new day.
        UserDataManager::Instance()->UpdateOpenSignTimestamp();
    }

    // The player's record as it stands before the game starts.
    void Record(int level, int pvpButtonState = 0) {
        UserDataManager* user = UserDataManager::Instance();
        user->SetLevelID(level);
        user->UpdatePVPBtnState(pvpButtonState);
    }

    // Loads the scene: its first frame opens the loading screen.
    void StartGame() {
        ASSERT_EQ(SceneLoader::LoadScene(Paths::ContentPath() + "/Scenes/Game.scene").size(), 1u);
        world->Step();
    }

    // Through the loading screen's three seconds to the home screen.
    void StartAtHome() {
        StartGame();
        world->Advance(3.1f);
        ASSERT_TRUE(UIPanelManager::Instance()->IsOpen(PanelType::GamePanel));
    }

    // Runs the script frame by frame as the game's loop does; the failure, or "" when it held.
    std::string Run(const std::string& text, float limit = 60.0f) {
        UiScript script;
        if (!script.LoadText(text)) {
            return script.Failure();
        }
        World& game = world->Get();
        const float end = game.Time().time + limit;
        while (script.status() == UiScript::Status::Running && game.Time().time < end) {
            GameWorld::StepFrame(game, 0.02f, [&](Input&) { script.BeforeFrame(game); });
            script.AfterFrame(game);
        }
        return script.status() == UiScript::Status::Passed ? std::string() : script.Failure() + " (or time out)";
    }

    // How often the effect clip was started since the last call.
    int Played(const std::string& clip) {
        const auto& history = dynamic_cast<SilentAudioBackend&>(AudioBackend::Current()).History();
        const auto count = std::count_if(history.begin() + static_cast<long>(seen), history.end(),
                                         [&](const SilentAudioBackend::Played& p) { return p.clip == clip; });
        return static_cast<int>(count);
    }
    void ForgetSounds() { seen = dynamic_cast<SilentAudioBackend&>(AudioBackend::Current()).History().size(); }

    template <class T>
    T* Panel(PanelType type) {
        return UIPanelManager::Instance()->GetPanel<T>(type);
    }
    bool IsOpen(PanelType type) { return UIPanelManager::Instance()->IsOpen(type); }

    std::optional<TestWorld> world;
    std::optional<LogCapture> capture;

private:
    std::size_t seen = 0;
};
