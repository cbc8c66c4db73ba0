#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/DynamicRenderScale.h"

namespace {

constexpr float Target = 1.0f / 60.0f;

// Feeds frames whose time follows the drawn pixels: fixed plus perPixel x scale².
float Settle(DynamicRenderScale& scaler, float fixed, float perPixel, int frames = 400) {
    for (int i = 0; i < frames; ++i) {
        const float scale = scaler.Scale();
        scaler.Update(fixed + perPixel * scale * scale);
    }
    return scaler.Scale();
}

} // namespace

TEST(DynamicRenderScale, LowersTheScaleUntilFramesFitTheTargetAndRaisesItWhenThereIsRoom) {
    DynamicRenderScale scaler;
    EXPECT_EQ(scaler.Scale(), 1.0f);
    // 35 ms at full scale, 3 ms of it not drawing: about 0.7 fits 16.7 ms.
    const float lowered = Settle(scaler, 0.003f, 0.032f);
    EXPECT_LT(lowered, 0.75f);
    EXPECT_GE(lowered, 0.6f);
    EXPECT_LE(0.003f + 0.032f * lowered * lowered, Target * 1.05f);
    // The load goes away: the scale climbs back to full.
    EXPECT_EQ(Settle(scaler, 0.003f, 0.006f), 1.0f);
}

TEST(DynamicRenderScale, StaysWithinItsLimitsAndIgnoresNonsense) {
    DynamicRenderScale::Settings settings;
    settings.minScale = 0.5f;
    settings.maxScale = 0.9f;
    DynamicRenderScale scaler(settings);
    EXPECT_FLOAT_EQ(scaler.Scale(), 0.9f);
    // Frames that no scale can make fit: it rests at the floor.
    EXPECT_FLOAT_EQ(Settle(scaler, 0.040f, 0.020f), 0.5f);
    EXPECT_FLOAT_EQ(Settle(scaler, 0.0f, 0.001f), 0.9f);
    for (const float nonsense : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        for (int i = 0; i < 100; ++i) {
            scaler.Update(nonsense);
        }
        EXPECT_FLOAT_EQ(scaler.Scale(), 0.9f);
    }
}

TEST(DynamicRenderScale, FramesOnTargetLeaveTheScaleAlone) {
    DynamicRenderScale scaler;
    Settle(scaler, 0.003f, 0.032f);
    const float settled = scaler.Scale();
    // Frames a little under the target, as the settled scale gives: no hunting.
    for (int i = 0; i < 600; ++i) {
        scaler.Update(Target * 0.9f);
        EXPECT_EQ(scaler.Scale(), settled);
    }
}

namespace {

// Feeds frames from a model of the frame time at each scale; the share of
// frames drawn at full scale.
template <typename Model>
float ShareAtFull(DynamicRenderScale& scaler, Model frameAt, int frames) {
    int full = 0;
    for (int i = 0; i < frames; ++i) {
        const float scale = scaler.Scale();
        full += scale == 1.0f ? 1 : 0;
        scaler.Update(frameAt(scale));
    }
    return static_cast<float>(full) / static_cast<float>(frames);
}

} // namespace

TEST(DynamicRenderScale, ADropThatDoesNotShortenTheFramesIsTakenBackAndTriedSeldomer) {
    struct Case {
        const char* name;
        float (*frameAt)(float scale);
    };
    const Case cases[] = {
        // The time goes elsewhere: no scale changes it.
        {"flat", [](float) { return 0.020f; }},
        // Fewer pixels save about what stretching them over the window costs.
        {"stretch", [](float scale) { return 0.004f + 0.0145f * scale * scale + (scale < 1.0f ? 0.0065f : 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicRenderScale scaler;
        // Each try costs one measurement at the lower scale, and the tries
        // grow further apart: over a minute at 60 frames a second nearly every
        // frame is drawn at full scale.
        EXPECT_GT(ShareAtFull(scaler, c.frameAt, 3600), 0.95f);
        EXPECT_EQ(scaler.Scale(), 1.0f);
    }
}

TEST(DynamicRenderScale, AfterADropThatDidNotPayALaterLoadOfPixelsStillLowersTheScale) {
    DynamicRenderScale scaler;
    ShareAtFull(scaler, [](float) { return 0.020f; }, 3600);
    EXPECT_EQ(scaler.Scale(), 1.0f);
    // Now the pixels are the cost: once the hold is over the scale comes down
    // and stays down, each drop shortening the frames.
    const float lowered = Settle(scaler, 0.003f, 0.032f, 4000);
    EXPECT_LT(lowered, 0.75f);
    EXPECT_LE(0.003f + 0.032f * lowered * lowered, Target * 1.05f);
}
