/*
 * Maps linear progress to eased progress with one closed formula per curve. EaseEvaluate clamps
 * the input, settles both ends itself and then picks the formula; InOutPower and OutBounce serve
 * the curves that share a shape. Nothing is stored between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float Pi = 3.14159265358979323846f;
constexpr float BackOvershoot = 1.70158f;
constexpr float BackInOutOvershoot = BackOvershoot * 1.525f;
// A factor in radians, not a length: with 10t in the sine, one full wave takes 3 / 10 = 0.3 of the
// progress.
constexpr float ElasticPeriod = 2.0f * Pi / 3.0f;
constexpr float ElasticInOutPeriod = 2.0f * Pi / 4.5f;

// Four parabolas of equal steepness that meet at height 1. Since n is d squared, the first reaches
// 1 at t = 1/d; the later ones are shifted to their low points, at 0.75, 0.9375 and 0.984375.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The "in-out" form of a power curve: speeds up to the middle, slows down after.
float InOutPower(float t, float power) {
    // The factor makes the halves meet at 0.5: for power 3 the first nears 4 * 0.125 and the
    // second starts at 1 - 0.5.
    if (t < 0.5f) {
        return std::pow(2.0f, power - 1.0f) * std::pow(t, power);
    }
    return 1.0f - std::pow(-2.0f * t + 2.0f, power) * 0.5f;
}
} // namespace

float EaseEvaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The curves below are exact at the ends except where floating point says
    // otherwise; a finished tween must land on its end value.
    if (t <= 0.0f) {
        // InExpo's formula would give 2^-10 here, about 0.001.
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * Pi * 0.5f);
    case Ease::OutSine: return std::sin(t * Pi * 0.5f);
    case Ease::InOutSine: return -(std::cos(Pi * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return InOutPower(t, 2.0f);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return InOutPower(t, 3.0f);
    case Ease::InQuart: return std::pow(t, 4.0f);
    case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart: return InOutPower(t, 4.0f);
    case Ease::InQuint: return std::pow(t, 5.0f);
    case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint: return InOutPower(t, 5.0f);
    case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                        : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) * 0.5f;
    // Dips to about -0.1 near t = 0.42 before it rises; OutBack is the same curve turned round,
    // peaking near 1.1.
    case Ease::InBack: return (BackOvershoot + 1.0f) * t * t * t - BackOvershoot * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (BackOvershoot + 1.0f) * u * u * u + BackOvershoot * u * u;
    }
    // Each half is scaled by 0.5, so the larger constant is what keeps the overshoot at about 0.1.
    case Ease::InOutBack: {
        constexpr float c = BackInOutOvershoot;
        if (t < 0.5f) {
            return (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) * 0.5f;
        }
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
    }
    case Ease::InElastic: return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * ElasticPeriod);
    case Ease::OutElastic: return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * ElasticPeriod) + 1.0f;
    case Ease::InOutElastic: {
        // Shared by both halves: at t = 0.5 the wave is -1, so both give 0.5 and join without a
        // jump.
        const float wave = std::sin((20.0f * t - 11.125f) * ElasticInOutPeriod);
        return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * wave) * 0.5f
                        : std::pow(2.0f, -20.0f * t + 10.0f) * wave * 0.5f + 1.0f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        // Each half is a full bounce at half size: t = 0.25 gives (1 - OutBounce(0.5)) / 2, about
        // 0.117.
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}
