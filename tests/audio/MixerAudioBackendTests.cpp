// The mixer back end on SDL's dummy sound device: what it reports and what it
// actually mixes, read back from the mixer's output as it goes to the device.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Common.h"
#include "data/save/UserDataManager.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/LateDeviceAudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "services/AudioManager.h"
#include "support/TestWorld.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* variable, const char* value) : name(variable) {
        if (const char* old = std::getenv(variable)) {
            previous = old;
        }
        ::setenv(variable, value, 1);
    }
    ~ScopedEnv() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

std::shared_ptr<AudioClip> Tone(const std::string& name, float hertz, float seconds, int frequency = 22050,
                                int channels = 1, float amplitude = 0.5f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->frequency = frequency;
    clip->channels = channels;
    const int frames = static_cast<int>(seconds * static_cast<float>(frequency));
    for (int i = 0; i < frames; ++i) {
        const double phase = 2.0 * M_PI * hertz * i / frequency;
        for (int c = 0; c < channels; ++c) {
            clip->data.push_back(static_cast<float>(amplitude * std::sin(phase)));
        }
    }
    return clip;
}

bool WaitFor(const std::function<bool()>& condition, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The stand-in the window starts with, installed as the game's back end.
LateDeviceAudioBackend& InstallStandIn() {
    auto standIn = std::make_unique<LateDeviceAudioBackend>();
    LateDeviceAudioBackend& installed = *standIn;
    AudioBackend::Install(std::move(standIn));
    return installed;
}

double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Upward zero crossings a second.
double Pitch(const std::vector<float>& samples, int frequency) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            ++crossings;
        }
    }
    return crossings * static_cast<double>(frequency) / static_cast<double>(samples.size());
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!InstallMixerAudio()) {
            GTEST_SKIP() << "the dummy sound device cannot be opened";
        }
        mixer = dynamic_cast<MixerAudioBackend*>(&AudioBackend::Current());
        ASSERT_NE(mixer, nullptr);
        Uint16 format = 0;
        ASSERT_NE(Mix_QuerySpec(&deviceFrequency, &format, &deviceChannels), 0);
        ASSERT_EQ(format, AUDIO_F32SYS);
        Mix_SetPostMix(&MixerTest::Collect, this);
    }
    void TearDown() override {
        if (mixer != nullptr) {
            Mix_SetPostMix(nullptr, nullptr);
        }
        AudioBackend::Install(std::make_unique<SilentAudioBackend>());
    }

    // The first channel (or every channel, interleaved) of what the mixer
    // sends out after this call, skipping one buffer so that nothing mixed
    // before the call is counted.
    std::vector<float> Heard(double seconds, bool everyChannel = false) {
        std::unique_lock<std::mutex> lock(heardMutex);
        heard.clear();
        skipBuffers = 1;
        heardStride = everyChannel ? 1 : deviceChannels;
        wanted = static_cast<std::size_t>(seconds * deviceFrequency) * static_cast<std::size_t>(deviceChannels / heardStride);
        heardReady.wait_for(lock, std::chrono::seconds(5), [&] { return heard.size() >= wanted; });
        wanted = 0;
        EXPECT_GT(heard.size(), 0u) << "the mixer sent nothing to the device";
        return heard;
    }

    // Every channel of what the mixer sends out from its next buffer on, for
    // seconds, collected while the test goes on; FinishListening waits for it.
    void StartListening(double seconds) {
        std::lock_guard<std::mutex> lock(heardMutex);
        heard.clear();
        skipBuffers = 0;
        heardStride = 1;
        wanted = static_cast<std::size_t>(seconds * deviceFrequency) * static_cast<std::size_t>(deviceChannels);
    }
    double SecondsHeard() {
        std::lock_guard<std::mutex> lock(heardMutex);
        return static_cast<double>(heard.size()) / deviceChannels / deviceFrequency;
    }
    std::vector<float> FinishListening() {
        std::unique_lock<std::mutex> lock(heardMutex);
        heardReady.wait_for(lock, std::chrono::seconds(5), [&] { return heard.size() >= wanted; });
        wanted = 0;
        EXPECT_GT(heard.size(), 0u) << "the mixer sent nothing to the device";
        return heard;
    }

    static void Collect(void* self, Uint8* stream, int bytes) {
        auto* test = static_cast<MixerTest*>(self);
        std::lock_guard<std::mutex> lock(test->heardMutex);
        if (test->heard.size() >= test->wanted) {
            return;
        }
        if (test->skipBuffers > 0) {
            --test->skipBuffers;
            return;
        }
        const auto* samples = reinterpret_cast<const float*>(stream);
        const int count = bytes / static_cast<int>(sizeof(float));
        for (int i = 0; i < count && test->heard.size() < test->wanted; i += test->heardStride) {
            test->heard.push_back(samples[i]);
        }
        if (test->heard.size() >= test->wanted) {
            test->heardReady.notify_all();
        }
    }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    TestWorld world;
    MixerAudioBackend* mixer = nullptr;
    int deviceFrequency = 0;
    int deviceChannels = 0;

    std::mutex heardMutex;
    std::condition_variable heardReady;
    std::vector<float> heard;
    std::size_t wanted = 0;
    int skipBuffers = 0;
    int heardStride = 1;
};

struct Loudness {
    float peak = 0.0f;
    // Samples at or beyond full scale: what the sound card would clip.
    long clipped = 0;
};

Loudness Measure(const std::vector<float>& samples) {
    Loudness loudness;
    for (float sample : samples) {
        loudness.peak = std::max(loudness.peak, std::fabs(sample));
        loudness.clipped += std::fabs(sample) >= 1.0f ? 1 : 0;
    }
    return loudness;
}

} // namespace

TEST_F(MixerTest, InstallingTwiceKeepsTheOpenMixer) {
    EXPECT_EQ(AudioBackend::Current().Name(), "mixer");
    EXPECT_TRUE(InstallMixerAudio());
    EXPECT_EQ(&AudioBackend::Current(), mixer);
}

TEST_F(MixerTest, AClipPlaysUntilItsEndAndStopsOnRequest) {
    const auto blip = Tone("blip", 440.0f, 0.1f);
    const int voice = mixer->Play(*blip, 1.0f, false);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsPlaying(voice); })) << "a 0.1 s clip never ended";

    const auto hum = Tone("hum", 440.0f, 0.5f);
    const int humming = mixer->Play(*hum, 1.0f, false);
    EXPECT_GT(Rms(Heard(0.05)), 0.2);
    mixer->Stop(humming);
    EXPECT_FALSE(mixer->IsPlaying(humming));
    EXPECT_EQ(Rms(Heard(0.05)), 0.0);
}

TEST_F(MixerTest, ALoopingVoiceOutlastsItsClip) {
    const auto shortClip = Tone("short", 400.0f, 0.05f);
    const int looping = mixer->Play(*shortClip, 1.0f, true);
    const int once = mixer->Play(*shortClip, 1.0f, false);
    ASSERT_TRUE(WaitFor([&] { return !mixer->IsPlaying(once); }));

    // Four clip lengths of output later the loop is still there and audible.
    EXPECT_GT(Rms(Heard(0.2)), 0.2);
    EXPECT_TRUE(mixer->IsPlaying(looping));
}

TEST_F(MixerTest, VolumeAndPauseChangeWhatIsHeard) {
    const auto tone = Tone("tone", 440.0f, 0.1f);
    const int voice = mixer->Play(*tone, 1.0f, true);
    const double full = Rms(Heard(0.1));
    ASSERT_GT(full, 0.2);

    mixer->SetVolume(voice, 0.25f);
    EXPECT_NEAR(Rms(Heard(0.1)) / full, 0.25, 0.03);
    mixer->SetVolume(voice, 0.0f);
    EXPECT_EQ(Rms(Heard(0.05)), 0.0);
    mixer->SetVolume(voice, 1.0f);

    mixer->SetPaused(voice, true);
    EXPECT_FALSE(mixer->IsPlaying(voice));
    EXPECT_EQ(Rms(Heard(0.05)), 0.0);
    mixer->SetPaused(voice, false);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    EXPECT_NEAR(Rms(Heard(0.1)) / full, 1.0, 0.03);
}

// A clip keeps its pitch and loudness whatever its rate and layout.
TEST_F(MixerTest, ClipsOfEveryRateAndLayoutSoundAsRecorded) {
    struct Case {
        int frequency;
        int channels;
    };
    for (const Case& c : {Case{11025, 1}, Case{22050, 1}, Case{44100, 2}, Case{48000, 1}}) {
        SCOPED_TRACE(std::to_string(c.frequency) + " Hz, " + std::to_string(c.channels) + " channels");
        const auto clip = Tone("tone" + std::to_string(c.frequency), 441.0f, 1.0f, c.frequency, c.channels);
        const int voice = mixer->Play(*clip, 1.0f, true);
        ASSERT_NE(voice, 0);
        const auto heardNow = Heard(0.25);
        EXPECT_NEAR(Pitch(heardNow, deviceFrequency), 441.0, 441.0 * 0.02);
        EXPECT_NEAR(Rms(heardNow), 0.5 / std::sqrt(2.0), 0.03);
        mixer->Stop(voice);
    }
}

TEST_F(MixerTest, ManyOneShotsOverlapUntilEveryChannelIsBusy) {
    const auto shot = Tone("shot", 300.0f, 3.0f, 22050, 1, 0.02f);
    std::set<int> voices;
    for (int i = 0; i < MixerAudioBackend::Voices; ++i) {
        voices.insert(mixer->Play(*shot, 1.0f, false));
    }
    EXPECT_EQ(voices.size(), static_cast<std::size_t>(MixerAudioBackend::Voices));
    EXPECT_EQ(voices.count(0), 0u);
    for (int voice : voices) {
        EXPECT_TRUE(mixer->IsPlaying(voice));
    }
    EXPECT_EQ(mixer->ConvertedClips(), 1u);

    // A full mixer drops the newest sound and keeps the others.
    EXPECT_EQ(mixer->Play(*shot, 1.0f, false), 0);
    for (int voice : voices) {
        EXPECT_TRUE(mixer->IsPlaying(voice));
    }
    EXPECT_GT(Rms(Heard(0.05)), 0.02);

    mixer->Stop(*voices.begin());
    EXPECT_NE(mixer->Play(*shot, 1.0f, false), 0);
}

TEST_F(MixerTest, AFinishedVoiceNoLongerReachesItsChannel) {
    const auto blip = Tone("blip", 440.0f, 0.03f);
    const int old = mixer->Play(*blip, 1.0f, false);
    ASSERT_TRUE(WaitFor([&] { return !mixer->IsPlaying(old); }));
    const auto tone = Tone("tone", 440.0f, 0.1f);
    const int current = mixer->Play(*tone, 1.0f, true);

    mixer->Stop(old);
    mixer->SetPaused(old, true);
    mixer->SetVolume(old, 0.0f);
    EXPECT_FALSE(mixer->IsPlaying(old));
    EXPECT_TRUE(mixer->IsPlaying(current));
    EXPECT_GT(Rms(Heard(0.05)), 0.2);
}

TEST_F(MixerTest, ConvertedClipsStayWithinTheLimitAndAnEvictedClipPlaysAgain) {
    // The music loops under it all and is never let go while it plays.
    const auto music = Tone("music", 220.0f, 0.5f, 22050, 2, 0.2f);
    const int musicVoice = mixer->Play(*music, 1.0f, true);
    ASSERT_NE(musicVoice, 0);
    // Clips made on the fly, one after another, far more than the limit.
    const int count = static_cast<int>(MixerAudioBackend::MaxConvertedClips) + 12;
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < count; ++i) {
        clips.push_back(Tone("blip" + std::to_string(i), 660.0f, 0.005f));
        const int voice = mixer->Play(*clips.back(), 0.1f, false);
        ASSERT_NE(voice, 0);
        ASSERT_TRUE(WaitFor([&] { return !mixer->IsPlaying(voice); }));
        EXPECT_LE(mixer->ConvertedClips(), MixerAudioBackend::MaxConvertedClips + 1) << i;
    }
    EXPECT_EQ(mixer->ConvertedClips(), MixerAudioBackend::MaxConvertedClips);
    EXPECT_TRUE(mixer->IsPlaying(musicVoice));

    // The first blips were let go: the first is converted again from its clip when
    // it plays again (its clip now holds a longer tone, which a stale copy would not).
    mixer->Stop(musicVoice);
    ASSERT_TRUE(WaitFor([&] { return Mix_Playing(-1) == 0; }));
    auto again = clips.front();
    again->data = Tone("again", 441.0f, 1.0f)->data;
    const int voice = mixer->Play(*again, 1.0f, true);
    ASSERT_NE(voice, 0);
    const auto heardNow = Heard(0.25);
    EXPECT_NEAR(Pitch(heardNow, deviceFrequency), 441.0, 441.0 * 0.02);
    EXPECT_NEAR(Rms(heardNow), 0.5 / std::sqrt(2.0), 0.03);
    mixer->Stop(voice);
    EXPECT_EQ(mixer->ConvertedClips(), MixerAudioBackend::MaxConvertedClips);
}

TEST_F(MixerTest, AClipThatCannotBeConvertedIsReportedOnceAndPlaysNothing) {
    auto empty = std::make_shared<AudioClip>();
    empty->name = "empty";
    auto noRate = Tone("noRate", 440.0f, 0.1f);
    noRate->frequency = 0;
    for (const auto& clip : {empty, noRate}) {
        LogCapture capture;
        EXPECT_EQ(mixer->Play(*clip, 1.0f, false), 0);
        EXPECT_EQ(mixer->Play(*clip, 1.0f, true), 0);
        EXPECT_EQ(capture.Errors(),
                  std::vector<std::string>{"the audio clip cannot be played on the sound device: " + clip->name});
    }
}

TEST_F(MixerTest, TheGameMusicSoundsFromTheFirstFrame) {
    UserDataManager::Instance()->UpdateMusic(1);
    ASSERT_EQ(SceneLoader::LoadScene(Paths::ContentPath() + "/Scenes/Game.scene").size(), 1u);
    world.Step();
    EXPECT_TRUE(AudioManager::Instance()->IsAudioPlaying());
    EXPECT_GT(Rms(Heard(0.5)), 0.02);
}

// Compressed music is decoded as it plays: nothing is converted whole, and
// volume, pause, loop, end and stop behave as for any other voice.
TEST_F(MixerTest, CompressedMusicPlaysAPieceAtATime) {
    std::ifstream in(std::string(GAME_TEST_FIXTURES) + "/audio/StereoLoop.ogg", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto music = std::make_shared<AudioClip>();
    music->name = "music";
    ASSERT_TRUE(music->LoadOgg(std::move(bytes)));
    const double recorded = Rms(music->Decode());

    const int voice = mixer->Play(*music, 1.0f, true);
    ASSERT_NE(voice, 0);
    EXPECT_EQ(mixer->StreamedVoices(), 1);
    EXPECT_EQ(mixer->ConvertedClips(), 0u);
    // Twice round the 0.75 s loop: still playing, as loud as recorded.
    EXPECT_NEAR(Rms(Heard(1.5, true)), recorded, recorded * 0.1);
    mixer->Update(0.1f);
    EXPECT_TRUE(mixer->IsPlaying(voice));

    mixer->SetVolume(voice, 0.25f);
    EXPECT_NEAR(Rms(Heard(0.75, true)) / recorded, 0.25, 0.03);
    mixer->SetPaused(voice, true);
    ASSERT_TRUE(WaitFor([&] {
        mixer->Update(0.01f);
        return Mix_Paused(-1) == 1;
    }));
    EXPECT_FALSE(mixer->IsPlaying(voice));
    EXPECT_EQ(Rms(Heard(0.05)), 0.0);
    mixer->SetPaused(voice, false);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    EXPECT_GT(Rms(Heard(0.1, true)), recorded * 0.1);
    mixer->Stop(voice);
    EXPECT_FALSE(mixer->IsPlaying(voice));

    // Once through, it ends like a clip.
    const int once = mixer->Play(*music, 1.0f, false);
    ASSERT_NE(once, 0);
    EXPECT_TRUE(mixer->IsPlaying(once));
    EXPECT_TRUE(WaitFor([&] {
        mixer->Update(0.01f);
        return !mixer->IsPlaying(once);
    })) << "a 0.75 s streamed clip never ended";
    EXPECT_TRUE(WaitFor([&] { return Mix_Playing(-1) == 0; }));
}

// A voice that starts, pauses, resumes and stops in the middle of its sound
// never makes the output jump: each of these fades over a few milliseconds.
TEST_F(MixerTest, StartPauseResumeAndStopFadeInsteadOfClicking) {
    auto level = std::make_shared<AudioClip>();
    level->name = "level";
    level->frequency = 44100;
    level->channels = 1;
    level->data.assign(4410, 0.5f); // a steady level: any cut would be a step of 0.5

    StartListening(0.5);
    const int voice = mixer->Play(*level, 1.0f, true);
    ASSERT_NE(voice, 0);
    ASSERT_TRUE(WaitFor([&] { return SecondsHeard() >= 0.1; }));
    mixer->SetPaused(voice, true);
    EXPECT_FALSE(mixer->IsPlaying(voice));
    ASSERT_TRUE(WaitFor([&] { return SecondsHeard() >= 0.2; }));
    mixer->Update(0.0f);
    mixer->SetPaused(voice, false);
    EXPECT_TRUE(mixer->IsPlaying(voice));
    ASSERT_TRUE(WaitFor([&] { return SecondsHeard() >= 0.3; }));
    mixer->Stop(voice);
    EXPECT_FALSE(mixer->IsPlaying(voice));
    const std::vector<float> heardNow = FinishListening();

    float steepest = 0.0f;
    long silent = 0;
    for (std::size_t i = 2; i < heardNow.size(); i += 2) {
        steepest = std::max(steepest, std::fabs(heardNow[i] - heardNow[i - 2]));
        silent += heardNow[i] == 0.0f ? 1 : 0;
    }
    EXPECT_NEAR(Measure(heardNow).peak, 0.5f, 1e-4f);
    EXPECT_LT(steepest, 0.01f);
    // Silence before the start, during the pause and after the stop.
    EXPECT_GT(silent, 44100 / 10);
}

// Voices that add up far past full scale come out under it: the sum is
// limited, not clipped, and a quiet voice afterwards is heard as it is.
TEST_F(MixerTest, APileOfLoudVoicesIsLimitedNotClipped) {
    const auto loud = Tone("loud", 220.0f, 0.6f, 44100, 2, 0.8f);
    for (int i = 0; i < 16; ++i) {
        ASSERT_NE(mixer->Play(*loud, 1.0f, false), 0);
    }
    mixer->TakeLoudestMix();
    const Loudness pile = Measure(Heard(0.3, true));
    EXPECT_GT(mixer->TakeLoudestMix(), 8.0f) << "the voices should add up far past full scale";
    EXPECT_EQ(pile.clipped, 0);
    EXPECT_LE(pile.peak, 0.9f);
    EXPECT_GT(pile.peak, 0.85f) << "limited to just under full scale, not muffled";

    ASSERT_TRUE(WaitFor([&] { return Mix_Playing(-1) == 0; }));
    const auto quiet = Tone("quiet", 441.0f, 1.0f, 44100, 1, 0.3f);
    const int voice = mixer->Play(*quiet, 1.0f, true);
    // Once the pile has gone the limiter lets go again: the quiet voice is heard at its own level.
    ASSERT_TRUE(WaitFor([&] { return Measure(Heard(0.05)).peak > 0.29f; }));
    EXPECT_NEAR(Rms(Heard(0.2)), 0.3 / std::sqrt(2.0), 0.01);
    mixer->Stop(voice);
}

// The loudest moment of a big battle, played the way the game plays it: over
// the music, waves of deaths, shots and hits in single frames, each wave
// starting while the last still rings.
TEST_F(MixerTest, TheBusiestMomentOfABattleNeverClips) {
    UserDataManager::Instance()->UpdateMusic(1);
    UserDataManager::Instance()->UpdateSound(1);
    ASSERT_EQ(SceneLoader::LoadScene(Paths::ContentPath() + "/Scenes/Game.scene").size(), 1u);
    world.Step();
    ASSERT_TRUE(AudioManager::Instance()->IsAudioPlaying());
    EXPECT_GT(Rms(Heard(0.1)), 0.02) << "the music should be playing under the battle";

    struct Burst {
        const char* clip;
        int count;
    };
    const std::vector<Burst> wave = {{"Soldier_Die", 16}, {"Tank_Die", 6}, {"Shot", 10}, {"Buidling_Up", 8}};
    // A second of output, a wave every quarter of it.
    StartListening(1.0);
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(WaitFor([&] { return SecondsHeard() >= 0.25 * frame; }));
        for (int i = 0; i < 16; ++i) {
            for (const Burst& burst : wave) {
                if (i < burst.count) {
                    AudioManager::Instance()->PlayAudio(burst.clip);
                }
            }
        }
        world.Step();
    }
    const Loudness battle = Measure(FinishListening());
    EXPECT_EQ(battle.clipped, 0);
    EXPECT_LT(battle.peak, 0.9f);
    EXPECT_GT(battle.peak, 0.5f) << "a battle this size should be loud";
}

TEST(MixerFallback, WithoutADeviceTheGamePlaysSilently) {
    TestWorld world;
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    LogCapture capture;
    EXPECT_FALSE(InstallMixerAudio());
    EXPECT_EQ(AudioBackend::Current().Name(), "silent");
    std::vector<std::string> warnings;
    for (const LogLine& line : capture.Lines()) {
        if (line.type == LogType::Warning) {
            warnings.push_back(line.text);
        }
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"no sound device: playing silently"});
    EXPECT_EQ(capture.CountErrors(), 0);

    // The silent back end still serves the game.
    const auto clip = Resources::LoadAudioClip("Audio/UI_Click");
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(AudioBackend::Current().Play(*clip, 1.0f, false), 0);
}

// The window opens the device after its first frame: music the set-up started
// before then plays once the device is there, started once.
TEST(MixerLateDevice, MusicStartedBeforeTheDeviceOpensPlaysOnIt) {
    TestWorld world;
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LateDeviceAudioBackend* late = &InstallStandIn();
    const auto music = Tone("music", 220.0f, 0.5f);
    const int voice = late->Play(*music, 0.8f, true);
    ASSERT_NE(voice, 0);
    late->Update(1.0f);
    EXPECT_TRUE(late->IsPlaying(voice));

    if (!InstallMixerAudio()) {
        AudioBackend::Install(std::make_unique<SilentAudioBackend>());
        GTEST_SKIP() << "the dummy sound device cannot be opened";
    }
    EXPECT_EQ(&AudioBackend::Current(), late) << "the handles the game holds stay with the stand-in";
    EXPECT_EQ(late->Name(), "mixer");
    EXPECT_TRUE(InstallMixerAudio()) << "a second call keeps the open device";
    EXPECT_EQ(Mix_Playing(-1), 1) << "the music starts on the device once";
    late->Update(0.1f);
    EXPECT_TRUE(late->IsPlaying(voice));

    late->Stop(voice);
    late->Update(0.1f);
    EXPECT_FALSE(late->IsPlaying(voice));
    // The channel fades out briefly, then goes quiet.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Mix_Playing(-1) != 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Mix_Playing(-1), 0);
    AudioBackend::Install(std::make_unique<SilentAudioBackend>());
}

// The window opens the device on a worker thread: the game's thread goes on
// with the stand-in, and the music it started plays on the device once it is
// there, taken over in an update.
TEST(MixerLateDevice, ADeviceOpenedBesideTheGameTakesTheMusicOver) {
    TestWorld world;
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LateDeviceAudioBackend* late = &InstallStandIn();
    const auto music = Tone("music", 220.0f, 0.5f);
    const int voice = late->Play(*music, 0.8f, true);
    std::vector<bool> said;
    ASSERT_TRUE(StartMixerAudioBeside([&said](bool opened) { said.push_back(opened); }));
    EXPECT_FALSE(StartMixerAudioBeside()) << "one device at a time";
    ASSERT_TRUE(WaitFor([&] {
        late->Update(0.01f);
        return !late->Opening();
    }));
    ASSERT_EQ(said.size(), 1u);
    if (!said[0]) {
        AudioBackend::Install(std::make_unique<SilentAudioBackend>());
        GTEST_SKIP() << "the dummy sound device cannot be opened";
    }
    EXPECT_EQ(late->Name(), "mixer");
    EXPECT_EQ(Mix_Playing(-1), 1) << "the music starts on the device once";
    EXPECT_TRUE(late->IsPlaying(voice));
    EXPECT_TRUE(InstallMixerAudio()) << "the open device is kept";
    EXPECT_FALSE(StartMixerAudioBeside());
    late->Stop(voice);
    EXPECT_FALSE(late->IsPlaying(voice));
    AudioBackend::Install(std::make_unique<SilentAudioBackend>());
}

// As the game ends the device closes, even one still being opened beside it:
// nothing is mixed any more while the game's objects go.
TEST(MixerLateDevice, TheDeviceClosesWhenTheGameEndsEvenWhileItIsOpening) {
    TestWorld world;
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    InstallStandIn();
    const auto music = Tone("music", 220.0f, 0.5f);
    const int voice = AudioBackend::Current().Play(*music, 0.8f, true);
    ASSERT_NE(voice, 0);
    std::vector<bool> said;
    ASSERT_TRUE(StartMixerAudioBeside([&said](bool opened) { said.push_back(opened); }));

    CloseMixerAudio();
    ASSERT_EQ(said.size(), 1u) << "the opening was waited for and its end said";
    EXPECT_EQ(AudioBackend::Current().Name(), "silent");
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the device is closed";
    EXPECT_FALSE(AudioBackend::Current().IsPlaying(voice));
    AudioBackend::Current().Stop(voice);
    CloseMixerAudio();
    EXPECT_EQ(AudioBackend::Current().Name(), "silent");
}

TEST(MixerLateDevice, WithoutADeviceBesideTheGameItSaysSoOnceAndPlaysSilently) {
    TestWorld world;
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    LateDeviceAudioBackend* late = &InstallStandIn();
    LogCapture capture;
    ASSERT_TRUE(StartMixerAudioBeside());
    EXPECT_FALSE(InstallMixerAudio()) << "waits for the device being opened, and tries no second time";
    late->Update(0.01f);
    EXPECT_FALSE(late->Attached());
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines().empty() ? "" : capture.Lines()[0].text, "no sound device: playing silently");
    const auto clip = Tone("click", 440.0f, 0.1f);
    EXPECT_NE(late->Play(*clip, 1.0f, false), 0);
    AudioBackend::Install(std::make_unique<SilentAudioBackend>());
}
