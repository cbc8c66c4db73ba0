// The shipped sounds as a player meets them: a download-friendly size, music
// at a comfortable level under the effects, long enough not to tire, and a
// loop whose end runs on into its start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Resources.h"
#include "engine/platform/Paths.h"
#include "support/TestWorld.h"

namespace {

double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

} // namespace

TEST(ShippedAudio, AllClipsTogetherStayUnderTwoAndAHalfMegabytes) {
    TestWorld world;
    std::uintmax_t total = 0;
    for (const std::string& root : {Paths::ResourcesPath(), Paths::BuiltResourcesPath()}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/Audio", error)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".wav" || extension == ".ogg") {
                total += entry.file_size();
            }
        }
    }
    EXPECT_GT(total, 0u);
    EXPECT_LE(total, 2560u * 1024u);
}

TEST(ShippedAudio, TheMusicSitsComfortablyUnderTheEffects) {
    TestWorld world;
    const auto music = Resources::LoadAudioClip("Audio/BGM");
    const auto click = Resources::LoadAudioClip("Audio/UI_Click");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(click, nullptr);
    const std::vector<float>& tune = music->Samples();

    // The scene plays the music at 0.6.
    const double level = 20.0 * std::log10(Rms(tune) * 0.6);
    EXPECT_GT(level, -30.0) << "too quiet to hear over a phone speaker";
    EXPECT_LT(level, -14.0) << "too loud for music under the effects";
    EXPECT_LT(Rms(tune) * 0.6, Rms(click->Samples()));
    // Headroom, so that effects over the music have room before the limiter.
    EXPECT_LT(Peak(tune), 0.9f);
}

TEST(ShippedAudio, TheMusicIsAMinuteAndAHalfOfStereoAtCdRate) {
    TestWorld world;
    const auto music = Resources::LoadAudioClip("Audio/BGM");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsCompressed());
    EXPECT_EQ(music->frequency, 44100);
    EXPECT_EQ(music->channels, 2);
    EXPECT_GE(music->length(), 90.0f);
    EXPECT_EQ(music->Samples().size(), static_cast<std::size_t>(music->samples()) * 2);
    // Not one loud bar and the rest near silence: every ten seconds carry the tune.
    const std::vector<float>& tune = music->Samples();
    const std::size_t tenSeconds = 441000 * 2;
    for (std::size_t at = 0; at + tenSeconds <= tune.size(); at += tenSeconds) {
        const std::vector<float> part(tune.begin() + static_cast<long>(at), tune.begin() + static_cast<long>(at + tenSeconds));
        EXPECT_GT(20.0 * std::log10(Rms(part)), -26.0) << "from " << at / 88200 << " s";
    }
}

// The join of the loop: the step from the last sample to the first is no
// larger than the steps the music itself takes around it, on both channels.
TEST(ShippedAudio, TheMusicLoopsWithoutASeam) {
    TestWorld world;
    const auto music = Resources::LoadAudioClip("Audio/BGM");
    ASSERT_NE(music, nullptr);
    const std::vector<float>& tune = music->Samples();
    const int channels = music->channels;
    const std::size_t frames = static_cast<std::size_t>(music->samples());
    const std::size_t around = 4410; // a tenth of a second each side of the join
    ASSERT_GT(frames, 2 * around);
    for (int c = 0; c < channels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        auto at = [&](std::size_t frame) { return tune[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]; };
        float ownSteps = 0.0f;
        for (std::size_t f = 1; f < around; ++f) {
            ownSteps = std::max(ownSteps, std::fabs(at(f) - at(f - 1)));
            ownSteps = std::max(ownSteps, std::fabs(at(frames - f) - at(frames - f - 1)));
        }
        const float join = std::fabs(at(0) - at(frames - 1));
        EXPECT_GT(ownSteps, 0.0f) << "the music should be sounding at the join";
        EXPECT_LE(join, ownSteps);
        // And the slope runs on: the step across the join is like the steps beside it.
        const float before = at(frames - 1) - at(frames - 2);
        const float across = at(0) - at(frames - 1);
        const float after = at(1) - at(0);
        EXPECT_LT(std::fabs(across - (before + after) / 2.0f), ownSteps / 2.0f);
    }
}
