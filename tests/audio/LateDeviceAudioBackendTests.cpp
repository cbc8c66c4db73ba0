#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Assets.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/LateDeviceAudioBackend.h"

namespace {

// At 1000 Hz mono one sample lasts a millisecond, so 0.1 seconds gives 100 samples and the length
// follows from the data alone.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->frequency = 1000;
    clip->channels = 1;
    clip->data.assign(static_cast<std::size_t>(seconds * 1000.0f), 0.25f);
    return clip;
}

// The stand-in over a silent "device" whose record shows what reached it.
struct Handover {
    LateDeviceAudioBackend late;
    // Not owned: null until Open, then pointing into the back end that late holds. Started reads
    // through it, so Open has to come first.
    SilentAudioBackend* device = nullptr;
    void Open() {
        auto silent = std::make_unique<SilentAudioBackend>();
        // The address is taken before the move, which leaves silent null.
        device = silent.get();
        late.Attach(std::move(silent));
    }
    std::vector<std::string> Started() const {
        std::vector<std::string> names;
        for (const auto& played : device->History()) {
            names.push_back(played.clip + (played.loop ? " loop" : ""));
        }
        return names;
    }
};

} // namespace

TEST(LateDeviceAudio, OnlyTheVoicesStillUnderWayStartOnTheDeviceOnce) {
    const auto music = Clip("music", 2.0f);
    const auto click = Clip("click", 0.1f);
    const auto swoosh = Clip("swoosh", 0.5f);
    const auto stopped = Clip("stopped", 1.0f);
    Handover h;
    const int musicVoice = h.late.Play(*music, 0.7f, true);
    const int clickVoice = h.late.Play(*click, 1.0f, false);
    const int swooshVoice = h.late.Play(*swoosh, 1.0f, false);
    const int stoppedVoice = h.late.Play(*stopped, 1.0f, false);
    // Stopped with its full second still to run, so only the stop can keep it out of the handover.
    h.late.Stop(stoppedVoice);
    h.late.Update(0.3f); // the click has ended, the swoosh has not
    // The two are music and swoosh: 0.3 s is past the click's 0.1 s but short of the swoosh's 0.5
    // s.
    EXPECT_EQ(h.late.WaitingVoices(), 2u);
    EXPECT_TRUE(h.late.IsPlaying(musicVoice));
    EXPECT_FALSE(h.late.IsPlaying(clickVoice));

    h.Open();
    // Comparing whole lists also fixes the order: voices start on the device in the order they
    // were played.
    EXPECT_EQ(h.Started(), (std::vector<std::string>{"music loop", "swoosh"}));
    EXPECT_EQ(h.late.WaitingVoices(), 0u);
    EXPECT_FLOAT_EQ(h.device->History()[0].volume, 0.7f);
    EXPECT_TRUE(h.late.IsPlaying(musicVoice));
    EXPECT_TRUE(h.late.IsPlaying(swooshVoice));
    EXPECT_FALSE(h.late.IsPlaying(clickVoice));

    // A second device changes nothing.
    h.late.Attach(std::make_unique<SilentAudioBackend>());
    EXPECT_EQ(h.Started().size(), 2u);
    EXPECT_EQ(h.late.Name(), "silent");
}

TEST(LateDeviceAudio, VolumePauseAndStopReachTheDeviceThroughTheOldHandles) {
    const auto music = Clip("music", 2.0f);
    Handover h;
    const int voice = h.late.Play(*music, 1.0f, true);
    h.late.SetVolume(voice, 0.4f);
    h.late.SetPaused(voice, true);
    EXPECT_FALSE(h.late.IsPlaying(voice));
    h.Open();
    // A paused voice is handed over too. The assertion also guards the History()[0] below.
    ASSERT_EQ(h.Started(), std::vector<std::string>{"music loop"});
    EXPECT_FLOAT_EQ(h.device->History()[0].volume, 0.4f);
    EXPECT_FALSE(h.late.IsPlaying(voice)) << "a paused voice stays paused on the device";
    h.late.Update(1.0f);
    h.late.SetPaused(voice, false);
    EXPECT_TRUE(h.late.IsPlaying(voice)) << "a paused voice is not forgotten";

    // A voice played after the handover gets a handle of its own, not the device's.
    const auto click = Clip("click", 0.1f);
    const int clickVoice = h.late.Play(*click, 1.0f, false);
    EXPECT_NE(clickVoice, voice);
    EXPECT_TRUE(h.late.IsPlaying(clickVoice));
    h.late.Update(0.2f);
    EXPECT_FALSE(h.late.IsPlaying(clickVoice));

    h.late.Stop(voice);
    EXPECT_FALSE(h.late.IsPlaying(voice));
    EXPECT_FALSE(h.device->IsPlaying(1));
}

TEST(LateDeviceAudio, WithoutADeviceItKeepsTimeLikeTheSilentBackEnd) {
    const auto click = Clip("click", 0.1f);
    LateDeviceAudioBackend late;
    const int voice = late.Play(*click, 1.0f, false);
    EXPECT_TRUE(late.IsPlaying(voice));
    // A null device is accepted but attaches nothing, and the voice already playing carries on.
    late.Attach(nullptr);
    EXPECT_FALSE(late.Attached());
    late.Update(0.05f);
    EXPECT_TRUE(late.IsPlaying(voice));
    // Time adds up across updates: 0.05 + 0.06 = 0.11 s, just past the clip's 0.1 s.
    late.Update(0.06f);
    EXPECT_FALSE(late.IsPlaying(voice));
}

// The device opened on another thread: until it is ready the stand-in keeps
// time on the game's thread; the first update after hands the voices over
// and says so once, there.
TEST(LateDeviceAudio, ADeviceOpenedElsewhereIsTakenOverInTheFirstUpdateAfterItIsReady) {
    const auto music = Clip("music", 2.0f);
    const auto click = Clip("click", 0.1f);
    LateDeviceAudioBackend late;
    std::promise<std::unique_ptr<AudioBackend>> device;
    // One entry for each call of the callback, so the size shows how often it ran and the value
    // what it reported.
    std::vector<bool> said;
    late.AttachWhenReady(device.get_future(), [&said](bool opened) { said.push_back(opened); });
    EXPECT_TRUE(late.Opening());
    const int musicVoice = late.Play(*music, 0.5f, true);
    const int clickVoice = late.Play(*click, 1.0f, false);
    // This update must not block on the future: the promise is fulfilled further down, after this
    // call returns.
    late.Update(0.2f);
    EXPECT_FALSE(late.Attached());
    EXPECT_TRUE(late.IsPlaying(musicVoice));
    EXPECT_FALSE(late.IsPlaying(clickVoice)) << "time goes on while the device opens";
    EXPECT_TRUE(said.empty());

    auto silent = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend* opened = silent.get();
    // Joining at once means the device is ready before the next check, so only the missing update
    // can explain why it is not attached.
    std::thread([&device, &silent] { device.set_value(std::move(silent)); }).join();
    EXPECT_FALSE(late.Attached()) << "only the game's thread hands over";
    late.Update(0.1f);
    EXPECT_TRUE(late.Attached());
    EXPECT_FALSE(late.Opening());
    EXPECT_EQ(said, std::vector<bool>{true});
    // The click ended during the 0.2 s update, so music alone is started on the device.
    ASSERT_EQ(opened->History().size(), 1u);
    EXPECT_EQ(opened->History()[0].clip, "music");
    EXPECT_TRUE(late.IsPlaying(musicVoice));
    late.Update(0.1f);
    EXPECT_EQ(said.size(), 1u);

    // Attached, it takes no second device.
    std::promise<std::unique_ptr<AudioBackend>> another;
    // This promise is never fulfilled, so Opening being false shows the future was turned down
    // rather than waited on.
    late.AttachWhenReady(another.get_future(), [&said](bool opened) { said.push_back(opened); });
    EXPECT_FALSE(late.Opening());
}

TEST(LateDeviceAudio, NoDeviceFromElsewhereLeavesItPlayingSilently) {
    const auto click = Clip("click", 0.1f);
    LateDeviceAudioBackend late;
    std::promise<std::unique_ptr<AudioBackend>> device;
    std::vector<bool> said;
    late.AttachWhenReady(device.get_future(), [&said](bool opened) { said.push_back(opened); });
    // A null result means the opening failed: the next update reports false and ends the opening.
    device.set_value(nullptr);
    late.Update(0.01f);
    EXPECT_EQ(said, std::vector<bool>{false});
    EXPECT_FALSE(late.Attached());
    EXPECT_FALSE(late.Opening());
    const int voice = late.Play(*click, 1.0f, false);
    EXPECT_TRUE(late.IsPlaying(voice));
    late.Update(0.2f);
    EXPECT_FALSE(late.IsPlaying(voice));
}

// Before the window closes, a device still opening is waited for.
TEST(LateDeviceAudio, FinishingWaitsForTheDeviceStillOpening) {
    const auto music = Clip("music", 2.0f);
    LateDeviceAudioBackend late;
    const int voice = late.Play(*music, 1.0f, true);
    SilentAudioBackend* opened = nullptr;
    // The async policy forces a separate thread, and the sleep makes it likely that the device is
    // still opening when FinishOpening is called.
    late.AttachWhenReady(std::async(std::launch::async,
                                    [&opened]() -> std::unique_ptr<AudioBackend> {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                        auto silent = std::make_unique<SilentAudioBackend>();
                                        opened = silent.get();
                                        return silent;
                                    }),
                         {});
    // No Update runs in this test, so FinishOpening has to wait and also hand the voice over.
    // Waiting also puts the worker's write to opened before the reads below.
    late.FinishOpening();
    EXPECT_TRUE(late.Attached());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->History().size(), 1u);
    EXPECT_TRUE(late.IsPlaying(voice));
    // With nothing left to open, a second call returns and keeps the device.
    late.FinishOpening();
    EXPECT_TRUE(late.Attached());
}
