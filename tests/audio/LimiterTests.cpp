// The limiter on the mixed output, fed signals of known shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Limiter.h"

namespace {

constexpr int Rate = 44100;

// Interleaved stereo frames of one shape on both channels.
std::vector<float> Stereo(int frames, const std::function<float(int)>& shape) {
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        samples.push_back(shape(i));
        samples.push_back(shape(i) * 0.5f);
    }
    return samples;
}

float Sine(int i, float hertz, float amplitude) {
    return amplitude * static_cast<float>(std::sin(2.0 * M_PI * hertz * i / Rate));
}

// Runs the signal through in buffers of the size the mixer uses.
std::vector<float> Limit(Limiter& limiter, std::vector<float> samples, std::size_t bufferFrames = 1024) {
    for (std::size_t at = 0; at < samples.size() / 2; at += bufferFrames) {
        limiter.Process(samples.data() + at * 2, std::min(bufferFrames, samples.size() / 2 - at));
    }
    return samples;
}

float Peak(const std::vector<float>& samples, std::size_t from = 0) {
    float peak = 0.0f;
    for (std::size_t i = from; i < samples.size(); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

} // namespace

TEST(Limiter, NothingLeavesAboveTheCeiling) {
    struct Case {
        std::string name;
        std::function<float(int)> shape;
    };
    const std::vector<Case> cases = {
        {"a sine three times full scale", [](int i) { return Sine(i, 440.0f, 3.0f); }},
        {"a square wave jumping between -2 and 2", [](int i) { return (i / 50) % 2 == 0 ? 2.0f : -2.0f; }},
        {"lone clicks of 5 in silence", [](int i) { return i % 3000 == 1500 ? 5.0f : 0.0f; }},
        {"a quiet tone with sudden loud bursts",
         [](int i) { return Sine(i, 300.0f, (i / 4410) % 3 == 0 ? 4.0f : 0.2f); }},
        {"a low rumble under a high whistle, both loud",
         [](int i) { return Sine(i, 50.0f, 1.2f) + Sine(i, 5000.0f, 0.9f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limiter limiter(2, Rate);
        const std::vector<float> out = Limit(limiter, Stereo(Rate, c.shape), 512);
        EXPECT_LE(Peak(out), 0.891f + 1e-5f);
        EXPECT_GT(Peak(out), 0.5f) << "limited, not silenced";
    }
}

TEST(Limiter, AQuietSignalPassesUntouchedOnlyLater) {
    Limiter limiter(2, Rate);
    const std::vector<float> in = Stereo(4000, [](int i) { return Sine(i, 440.0f, 0.8f); });
    const std::vector<float> out = Limit(limiter, in, 333);
    const std::size_t delay = static_cast<std::size_t>(limiter.Latency() - 1) * 2;
    for (std::size_t i = 0; i < delay; ++i) {
        ASSERT_EQ(out[i], 0.0f) << i;
    }
    for (std::size_t i = delay; i < out.size(); ++i) {
        ASSERT_EQ(out[i], in[i - delay]) << i;
    }
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

TEST(Limiter, TheGainComesBackSmoothlyAfterALoudMoment) {
    Limiter limiter(2, Rate);
    // A tenth of a second at twice full scale, then a quiet tone.
    std::vector<float> out = Limit(limiter, Stereo(Rate / 10, [](int i) { return Sine(i, 200.0f, 2.0f); }));
    EXPECT_NEAR(limiter.Gain(), 0.891f / 2.0f, 0.01f);

    std::vector<float> gains;
    for (int block = 0; block < 40; ++block) {
        Limit(limiter, Stereo(Rate / 40, [](int i) { return Sine(i, 200.0f, 0.3f); }));
        gains.push_back(limiter.Gain());
    }
    // Never a jump: each 25 ms wins back only a little, and after a second the gain is whole again.
    for (std::size_t i = 1; i < gains.size(); ++i) {
        EXPECT_GE(gains[i], gains[i - 1]);
        EXPECT_LT(gains[i] - gains[i - 1], 0.1f) << "block " << i;
    }
    EXPECT_GT(gains.back(), 0.97f);
    EXPECT_LT(gains[3], 0.8f) << "the gain should not snap back at once";
}

TEST(Limiter, ALoudFrameIsLoweredBeforeItArrivesWithoutAStep) {
    // Silence-level hum, then a sudden loud tone: the gain must already be down
    // when the first loud sample leaves, and it must get there in small steps.
    Limiter limiter(1, Rate);
    std::vector<float> in(2000, 0.0f);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = i < 1000 ? 0.1f : 4.0f;
    }
    std::vector<float> out = in;
    std::vector<float> gainAt;
    for (float& sample : out) {
        limiter.Process(&sample, 1);
        gainAt.push_back(limiter.Gain());
    }
    EXPECT_LE(Peak(out), 0.891f + 1e-5f);
    const float steepest = [&] {
        float worst = 0.0f;
        for (std::size_t i = 1; i < gainAt.size(); ++i) {
            worst = std::max(worst, gainAt[i - 1] - gainAt[i]);
        }
        return worst;
    }();
    // From 1 to about 0.22 over the look-ahead, not in one frame.
    EXPECT_LT(steepest, 2.0f / static_cast<float>(limiter.Latency()));
}
