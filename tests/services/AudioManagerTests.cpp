// Sound effects and their switch, the music operations and the shipped clips.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/Common.h"
#include "data/save/UserDataManager.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Paths.h"
#include "services/AudioManager.h"
#include "services/ServiceScene.h"
#include "support/TestWorld.h"

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildServiceScene();
        Common::BGAudioSource()->clip = Resources::LoadAudioClip("Audio/BGM");
    }
    AudioManager& Audio() { return *AudioManager::Instance(); }
    SilentAudioBackend& Backend() { return dynamic_cast<SilentAudioBackend&>(AudioBackend::Current()); }
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& played : Backend().History()) {
            names.push_back(played.clip);
        }
        return names;
    }

    TestWorld world;
};

} // namespace

TEST_F(AudioTest, WithSoundSwitchedOffNothingIsLoadedOrPlayed) {
    UserDataManager::Instance()->UpdateSound(0);
    Audio().PlayAudio("UI_Click");
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(Audio().IsCached("UI_Click"));

    UserDataManager::Instance()->UpdateSound(1);
    Audio().PlayAudio("UI_Click");
    EXPECT_EQ(Played(), std::vector<std::string>{"UI_Click"});
    EXPECT_TRUE(Audio().IsCached("UI_Click"));
}

TEST_F(AudioTest, TwoEffectsInOneFrameBothSound) {
    Audio().PlayAudio("Shot");
    Audio().PlayAudio("Shot");
    Audio().PlayAudio("Buidling_Up");
    EXPECT_EQ(Played(), (std::vector<std::string>{"Shot", "Shot", "Buidling_Up"}));
    world.Step();
    // While the effect source plays a clip of its own, effects still sound.
    Common::AudioClipSource()->clip = Resources::LoadAudioClip("Audio/GameWin");
    Common::AudioClipSource()->Play();
    Audio().PlayAudio("Soldier_Die");
    EXPECT_EQ(Played().back(), "Soldier_Die");
}

TEST_F(AudioTest, AClipNameWithoutAClipPlaysNothingAndIsToldOnceAsAWarning) {
    LogCapture capture;
    for (int i = 0; i < 20; ++i) {
        Audio().PlayAudio("No_Such_Clip");
    }
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(Audio().IsCached("No_Such_Clip"));
    EXPECT_EQ(capture.CountErrors(), 0);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].type, LogType::Warning);
    EXPECT_EQ(capture.Lines()[0].text, "the sound No_Such_Clip has no clip under Audio/, it stays silent");
}

TEST_F(AudioTest, AClipThatCannotBeDecodedIsToldOnceAndStaysSilent) {
    struct Case {
        std::string name;
        std::string extension;
        std::string error;
    };
    for (const Case& c : {Case{"BrokenWav", ".wav", "malformed audio clip Audio/BrokenWav.wav: not a readable WAV file"},
                          Case{"BrokenOgg", ".ogg",
                               "malformed audio clip Audio/BrokenOgg.ogg: not a readable Ogg Vorbis file"}}) {
        SCOPED_TRACE(c.name);
        const std::string folder = world.DataFolder() + "/content";
        std::filesystem::create_directories(folder + "/Resources/Audio");
        std::ofstream(folder + "/Resources/Audio/" + c.name + c.extension, std::ios::binary)
            << "RIFF OggS but nothing a decoder wants";
        Paths::SetContentPath(folder);
        LogCapture capture;
        for (int i = 0; i < 20; ++i) {
            Audio().PlayAudio(c.name);
        }
        EXPECT_TRUE(Played().empty());
        EXPECT_EQ(capture.Errors(), std::vector<std::string>{c.error});
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
}

namespace {
// Puts a copy of a fixture clip into a content folder of the test's own.
void ContentClip(TestWorld& world, const std::string& fixture, const std::string& name) {
    const std::string folder = world.DataFolder() + "/content";
    std::filesystem::create_directories(folder + "/Resources/Audio");
    std::filesystem::copy_file(std::string(GAME_TEST_FIXTURES) + "/audio/" + fixture,
                               folder + "/Resources/Audio/" + name, std::filesystem::copy_options::overwrite_existing);
    Paths::SetContentPath(folder);
}
} // namespace

// A run without a sound device reads a clip's file only once something asks
// about the clip: the music it loops silently is never read, and the position
// asked for afterwards is the one a clip read at once would have reached.
TEST_F(AudioTest, ASoundReadWhenUsedIsNotReadForASilentLoopAndKeepsTheSameTime) {
    ContentClip(world, "StereoLoop.ogg", "Tune.ogg");
    const auto atOnce = Resources::LoadAudioClip("Audio/Tune");
    ASSERT_NE(atOnce, nullptr);
    ASSERT_TRUE(atOnce->IsRead());
    ASSERT_GT(atOnce->length(), 0.0f);
    ASSERT_LT(atOnce->length(), 1.0f);
    Resources::ClearCache();
    Resources::ReadSoundsWhenUsed(true);

    AudioSource* music = Common::BGAudioSource();
    music->clip = Resources::LoadAudioClip("Audio/Tune");
    ASSERT_NE(music->clip, nullptr);
    EXPECT_FALSE(music->clip->IsRead());
    // Beside it, the same tune read at once keeps time the usual way.
    AudioSource* beside = Common::AudioClipSource();
    beside->clip = atOnce;
    beside->loop = true;
    Audio().Play(1.0f);
    beside->Play();
    world.Advance(2.5f);
    EXPECT_TRUE(Audio().IsAudioPlaying());
    EXPECT_FALSE(music->clip->IsRead());

    // The question reads it: the same clip as one read at once, at the
    // position the loop has come to.
    const float played = Audio().PlayingTime();
    EXPECT_TRUE(music->clip->IsRead());
    EXPECT_EQ(music->clip->length(), atOnce->length());
    EXPECT_EQ(music->clip->channels, atOnce->channels);
    EXPECT_EQ(music->clip->frequency, atOnce->frequency);
    EXPECT_EQ(music->clip->Samples(), atOnce->Samples());
    EXPECT_GT(beside->time(), 0.0f);
    EXPECT_NEAR(played, beside->time(), 1e-4f);
    // From there it runs on frame by frame, as the other does.
    world.Advance(0.25f);
    EXPECT_NEAR(Audio().PlayingTime(), beside->time(), 1e-4f);
}

// A file that turns out to be no clip when it is first used is told then,
// once, and the clip plays as silence.
TEST_F(AudioTest, ASoundReadWhenUsedThatIsNoClipIsToldAtItsFirstUseAndStaysSilent) {
    const std::string folder = world.DataFolder() + "/content";
    std::filesystem::create_directories(folder + "/Resources/Audio");
    std::ofstream(folder + "/Resources/Audio/BrokenOgg.ogg", std::ios::binary) << "OggS but nothing a decoder wants";
    Paths::SetContentPath(folder);
    Resources::ReadSoundsWhenUsed(true);

    LogCapture capture;
    const auto clip = Resources::LoadAudioClip("Audio/BrokenOgg");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(capture.Lines().empty());
    for (int i = 0; i < 20; ++i) {
        Audio().PlayAudio("BrokenOgg");
    }
    world.Step();
    EXPECT_EQ(clip->length(), 0.0f);
    EXPECT_EQ(clip->samples(), 0);
    EXPECT_FALSE(clip->IsCompressed());
    EXPECT_TRUE(clip->Samples().empty());
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"malformed audio clip Audio/BrokenOgg.ogg: not a readable Ogg Vorbis file"});
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_FALSE(Common::AudioClipSource()->isPlaying());
}

// Music cut short on the disk: the part that is there loads and decodes in
// full, with the length it really has.
TEST_F(AudioTest, AnOggFileCutShortPlaysThePartThatIsThere) {
    const auto shipped = Resources::LoadAudioClip("Audio/BGM");
    ASSERT_NE(shipped, nullptr);
    std::ifstream in(Resources::FindFile("Audio/BGM", {".ogg"}), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string folder = world.DataFolder() + "/content";
    std::filesystem::create_directories(folder + "/Resources/Audio");
    std::ofstream(folder + "/Resources/Audio/Cut.ogg", std::ios::binary) << whole.substr(0, whole.size() / 3 + 17);
    Paths::SetContentPath(folder);

    LogCapture capture;
    const auto cut = Resources::LoadAudioClip("Audio/Cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_NEAR(cut->length(), shipped->length() / 3.0f, shipped->length() / 20.0f);
    EXPECT_EQ(cut->Samples().size(), static_cast<std::size_t>(cut->samples()) * static_cast<std::size_t>(cut->channels));
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST_F(AudioTest, TheGoldChangePlaysTheCoinSound) {
    UserDataManager::Instance()->UpdateGold(5);
    EXPECT_EQ(Played(), std::vector<std::string>{"Coin_Change"});
}

TEST_F(AudioTest, MusicPlaysLoopsPausesAndStops) {
    AudioSource* music = Common::BGAudioSource();
    Audio().Play(1.5f);
    EXPECT_TRUE(Audio().IsAudioPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->pitch(), 1.5f);
    world.Advance(1.0f);
    EXPECT_NEAR(Audio().PlayingTime(), 1.5f, 0.05f);

    Audio().Pause();
    EXPECT_FALSE(Audio().IsAudioPlaying());
    const float pausedAt = Audio().PlayingTime();
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(Audio().PlayingTime(), pausedAt);

    Audio().SetPlayingTime(12.0f);
    EXPECT_FLOAT_EQ(Audio().PlayingTime(), 12.0f);

    music->SetVolume(0.3f);
    Audio().Stop();
    EXPECT_FALSE(Audio().IsAudioPlaying());
    EXPECT_FLOAT_EQ(music->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    EXPECT_FLOAT_EQ(Audio().PlayingTime(), 0.0f);
}

TEST_F(AudioTest, TheMusicLoopsAroundItsClip) {
    Audio().Play(1.0f);
    const float length = Common::BGAudioSource()->clip->length();
    Audio().SetPlayingTime(length - 0.1f);
    world.Advance(0.3f);
    EXPECT_TRUE(Audio().IsAudioPlaying());
    EXPECT_NEAR(Audio().PlayingTime(), 0.2f, 0.05f);
}

TEST(AudioWithoutScene, MissingSourcesAreReportedAndEverythingStaysSilent) {
    TestWorld world;
    LogCapture capture;
    AudioManager::Instance()->PlayAudio("UI_Click");
    AudioManager::Instance()->Play(1.0f);
    AudioManager::Instance()->Stop();
    EXPECT_FALSE(AudioManager::Instance()->IsAudioPlaying());
    EXPECT_EQ(AudioManager::Instance()->PlayingTime(), 0.0f);
    EXPECT_TRUE(capture.HasError("the music source is missing, the music stays silent"));
    EXPECT_TRUE(capture.HasError("the sound source is missing, the sound effects stay silent"));
    EXPECT_TRUE(dynamic_cast<SilentAudioBackend&>(AudioBackend::Current()).History().empty());
}

TEST_F(AudioTest, ACopyOfAClipThatStillRingsPlaysSofter) {
    const float shot = Resources::LoadAudioClip("Audio/Shot")->length();
    struct Case {
        std::string when;
        float afterLast; // seconds since the previous start
        float volume;
    };
    // One frame: the copies add up sample by sample, so each gets less, and
    // n of them together are as loud as the square root of n.
    for (const Case& c : {Case{"first", 0.0f, 1.0f}, Case{"second in the frame", 0.0f, std::sqrt(2.0f) - 1.0f},
                          Case{"third in the frame", 0.0f, std::sqrt(3.0f) - std::sqrt(2.0f)},
                          // A frame later the three still ring; the new one does not add up with them.
                          Case{"next frame", 1.0f / 60.0f, 0.5f},
                          // Once they have all rung out, full volume again.
                          Case{"after the ring-out", shot + 0.05f, 1.0f}}) {
        SCOPED_TRACE(c.when);
        if (c.afterLast > 0.0f) {
            world.Advance(c.afterLast);
        }
        Audio().PlayAudio("Shot");
        EXPECT_NEAR(Backend().History().back().volume, c.volume, 1e-4f);
    }
    // Another clip is not part of the crowd.
    Audio().PlayAudio("Soldier_Die");
    EXPECT_FLOAT_EQ(Backend().History().back().volume, 1.0f);
}

TEST(ShippedClips, EveryEffectIsShortAndAudibleAndStartsAndEndsInSilence) {
    TestWorld world;
    const std::vector<std::string> effects = {"UI_Click", "Coin_Change", "coin",        "GameWin",  "GameLose",
                                              "Shot",     "Buidling_Up", "Soldier_Die", "Tank_Die"};
    for (const std::string& name : effects) {
        SCOPED_TRACE(name);
        const auto clip = Resources::LoadAudioClip("Audio/" + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frequency, 44100);
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 1.5f);
        const std::vector<float>& samples = clip->Samples();
        double sum = 0.0;
        for (float sample : samples) {
            sum += static_cast<double>(sample) * sample;
        }
        EXPECT_GT(std::sqrt(sum / static_cast<double>(samples.size())), 0.02) << "not silence";
        // No click: the clip rises from silence over its first quarter of a
        // millisecond and has faded out over its last millisecond.
        const auto channelCount = static_cast<std::size_t>(clip->channels);
        const std::size_t quarterMs = 11 * channelCount;
        const std::size_t lastMs = 44 * channelCount;
        ASSERT_GT(samples.size(), quarterMs + lastMs);
        EXPECT_EQ(samples.front(), 0.0f);
        EXPECT_EQ(samples.back(), 0.0f);
        float peak = 0.0f;
        float onset = 0.0f;
        float ending = 0.0f;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float level = std::fabs(samples[i]);
            peak = std::max(peak, level);
            onset = i < quarterMs ? std::max(onset, level) : onset;
            ending = i >= samples.size() - lastMs ? std::max(ending, level) : ending;
        }
        EXPECT_LT(onset, 0.3f * peak);
        EXPECT_LT(ending, 0.1f * peak);
    }
}
