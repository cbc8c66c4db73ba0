// The shipped sounds as a player meets them: a download-friendly size and
// music at a comfortable level under the effects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Resources.h"
#include "support/TestWorld.h"

namespace {

double Rms(const AudioClip& clip) {
    double sum = 0.0;
    for (float sample : clip.data) {
        sum += static_cast<double>(sample) * sample;
    }
    return clip.data.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip.data.size()));
}

float Peak(const AudioClip& clip) {
    float peak = 0.0f;
    for (float sample : clip.data) {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

} // namespace

TEST(ShippedAudio, AllClipsTogetherStayNearSixHundredKilobytes) {
    TestWorld world;
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Paths::ContentPath() + "/Resources/Audio")) {
        total += entry.file_size();
    }
    EXPECT_GT(total, 0u);
    EXPECT_LE(total, 640u * 1024u);
}

TEST(ShippedAudio, TheMusicSitsComfortablyUnderTheEffects) {
    TestWorld world;
    const auto music = Resources::LoadAudioClip("Audio/BGM");
    const auto click = Resources::LoadAudioClip("Audio/UI_Click");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(click, nullptr);

    // The scene plays the music at 0.6.
    const double level = 20.0 * std::log10(Rms(*music) * 0.6);
    EXPECT_GT(level, -30.0) << "too quiet to hear over a phone speaker";
    EXPECT_LT(level, -14.0) << "too loud for music under the effects";
    EXPECT_LT(Rms(*music) * 0.6, Rms(*click));
    // Headroom, so that effects over the music do not clip.
    EXPECT_LT(Peak(*music), 0.9f);
}
