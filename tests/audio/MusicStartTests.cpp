// The background music at start-up: it follows the player's music switch.

#include <gtest/gtest.h>

#include <vector>

#include "data/save/UserDataManager.h"
#include "engine/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "services/AudioManager.h"
#include "support/TestWorld.h"

TEST(MusicStart, TheSceneStartsTheMusicOnlyWhenTheSwitchIsOn) {
    struct Case {
        int music;
        bool heard;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE("music switch " + std::to_string(c.music));
        TestWorld world;
        UserDataManager::Instance()->UpdateMusic(c.music);
        ASSERT_EQ(SceneLoader::LoadScene(Paths::ContentPath() + "/Scenes/Game.scene").size(), 1u);
        auto& backend = dynamic_cast<SilentAudioBackend&>(AudioBackend::Current());
        // Nothing sounds before the scene's first frame.
        EXPECT_TRUE(backend.History().empty());

        world.Step();
        std::vector<SilentAudioBackend::Played> music;
        for (const auto& played : backend.History()) {
            if (played.clip == "BGM") {
                music.push_back(played);
            }
        }
        EXPECT_EQ(AudioManager::Instance()->IsAudioPlaying(), c.heard);
        ASSERT_EQ(music.size(), c.heard ? 1u : 0u);
        if (c.heard) {
            EXPECT_TRUE(music[0].loop);
            EXPECT_FLOAT_EQ(music[0].volume, 0.6f);
        }

        // Still on after a while: the music loops rather than ending.
        world.Advance(25.0f);
        EXPECT_EQ(AudioManager::Instance()->IsAudioPlaying(), c.heard);
    }
}
