#include "engine/render/DynamicRenderScale.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames shorter than this share of the target leave room to draw more pixels.
constexpr float RaiseBelow = 0.75f;
// Frames longer than this share of the target call for fewer pixels.
constexpr float LowerAbove = 1.05f;

} // namespace

DynamicRenderScale::DynamicRenderScale(const Settings& chosen) : settings(chosen) {
    settings.minScale = std::clamp(settings.minScale, 0.1f, 1.0f);
    settings.maxScale = std::clamp(settings.maxScale, settings.minScale, 1.0f);
    settings.settleFrames = std::max(1, settings.settleFrames);
    scale = settings.maxScale;
}

void DynamicRenderScale::SetScale(float value) {
    // Whole steps, so the drawing target is not made anew for every hair of change.
    const float stepped = std::round(value / Step) * Step;
    scale = std::clamp(stepped, settings.minScale, settings.maxScale);
}

float DynamicRenderScale::Update(float frameSeconds) {
    if (!(frameSeconds >= 0.0f) || !std::isfinite(frameSeconds)) {
        return scale;
    }
    sum += frameSeconds;
    if (++measured < settings.settleFrames) {
        return scale;
    }
    average = sum / static_cast<float>(measured);
    sum = 0.0f;
    measured = 0;
    if (judging) {
        judging = false;
        if (average > averageBefore * (1.0f - MinGain)) {
            // Fewer pixels did not shorten the frames: back to where it was,
            // and no drop for a while.
            scale = droppedFrom;
            holding = nextHold;
            nextHold = std::min(nextHold * 2, LongestHold);
            return scale;
        }
        nextHold = FirstHold;
    }
    if (holding > 0) {
        --holding;
    }
    const float target = settings.targetSeconds;
    if (average > target * LowerAbove && scale > settings.minScale && holding == 0) {
        // Drawing time follows the pixel count, the square of the scale; at
        // least one step down, at most a third of the scale at once.
        const float wanted = scale * std::sqrt(target / average);
        const float from = scale;
        SetScale(std::max(std::min(wanted, scale - Step), scale * (2.0f / 3.0f)));
        if (scale < from) {
            judging = true;
            droppedFrom = from;
            averageBefore = average;
        }
    } else if (average < target * RaiseBelow && scale < settings.maxScale) {
        SetScale(scale + Step);
    }
    return scale;
}
