#pragma once
// Easing curves: map the linear progress of a tween (0 to 1) to the progress
// its value shows. The names and shapes are the usual Penner set, so an ease
// picked in a design note looks the same here.

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Every tween starts with this curve unless told otherwise.
constexpr Ease DefaultEase = Ease::OutQuad;

// The eased progress at t; t is clamped to 0..1. Every curve gives 0 at 0 and
// 1 at 1; Back and Elastic overshoot in between.
float EaseEvaluate(Ease ease, float t);
