#pragma once
// A world with the game scene, its tables and the screens: the panel manager
// is the battle's panel service, rewarded advertisements are scripted, and a
// scripted player (with the automatic player on the board, when asked) runs
// frame by frame as the game's loop does.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/AutoPlayer.h"
#include "battle/GameCtrl.h"
#include "core/Common.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/ui/EventSystem.h"
#include "game/BattleRunner.h"
#include "game/GameWorld.h"
#include "support/TestWorld.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/script/UiScript.h"

class BattleScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BattleRunner::PrepareGame());
        InstallPanelService();
        // These battles start straight away: the loading screen never hands over.
        Panels()->ClosePanel(PanelType::LoadingPanel);
        EventSystem::Get(); // on the input's pointer path from the first frame
        // Rewarded advertisements: watched to the end while adReady, else none ready.
        PanelAds::Install(
            [this](PanelAds::CallBack onReward, PanelAds::CallBack onFail) {
                ++adsAsked;
                if (adReady) {
                    onReward();
                } else if (onFail) {
                    onFail();
                }
            },
            nullptr);
        // The daily sign-in was offered today already: it would cover every return home.
        User()->UpdateOpenSignTimestamp();
        // The start-up's own lines (no loading screen in these tests) are not the screens' business.
        capture.Clear();
    }

    UserDataManager* User() { return UserDataManager::Instance(); }
    UIPanelManager* Panels() { return UIPanelManager::Instance(); }
    template <class T>
    T* Panel(PanelType type) {
        return Panels()->GetPanel<T>(type);
    }

    // Places the level and starts it the way the home screen's start button
    // does: the battle screen first, then the game flow.
    void StartLevel(int level) {
        User()->SetLevelID(level);
        GameCtrl::Instance()->GameReady(-1);
        world.Step();
        StartPlaced();
    }
    void StartPlaced() {
        Panels()->OpenPanel(PanelType::BattlePanel);
        GameCtrl::Instance()->GameState = GameState::GameStart;
        GameCtrl::Instance()->GameStart();
    }

    // Runs the script frame by frame; the automatic player plays while a battle runs.
    UiScript::Status Run(const std::string& text, bool autoplay, double limit = 900.0) {
        // One frame first, so that panels opened just now are laid out where the clicks go.
        world.Step(1.0f / 60.0f);
        UiScript script;
        EXPECT_TRUE(script.LoadText(text)) << script.Failure();
        const double end = world->Time().time + limit;
        while (script.status() == UiScript::Status::Running && world->Time().time < end) {
            GameWorld::StepFrame(*world, 1.0f / 60.0f, [&](Input& input) {
                script.BeforeFrame(*world);
                if (autoplay && GameCtrl::Instance()->GameState == GameState::GameRunning) {
                    player.Feed(input, world->Time().time);
                }
            });
            script.AfterFrame(*world);
        }
        failure = script.Failure();
        return script.status();
    }

    // The sound effects played since the last call.
    static std::vector<std::string> TakeSounds() {
        auto& backend = dynamic_cast<SilentAudioBackend&>(AudioBackend::Current());
        std::vector<std::string> names;
        for (const auto& played : backend.History()) {
            names.push_back(played.clip);
        }
        backend.ClearHistory();
        return names;
    }

    TestWorld world;
    LogCapture capture;
    AutoPlayer player{1}; // one player for the whole test, so its gestures go on between scripts
    bool adReady = true;
    int adsAsked = 0;
    std::string failure;
};
