#pragma once
// A tween of one value reached through a getter and a setter: a float, a
// glm::vec2 or a glm::vec3. The start value is read from the getter when the
// tween starts; each step eases from it towards the end value and hands the
// result to the setter.

#include <functional>

#include "engine/tween/Tween.h"

template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getterFunction, Setter setterFunction, T endValue, float seconds)
        : Tween(seconds), getter(std::move(getterFunction)), setter(std::move(setterFunction)), end(endValue) {}

    const T& StartValue() const { return start; }
    const T& EndValue() const { return end; }

protected:
    void CaptureStart() override {
        start = getter ? getter() : end;
        change = end - start;
    }

    void Apply(int loop, double inLoop, MoveMode) override {
        // The target may have gone between two steps of a sequence.
        if (!TargetAlive()) {
            KillQuietly();
            return;
        }
        if (!setter) {
            return;
        }
        float progress = EaseEvaluate(ease, LoopFraction(loop, inLoop));
        if (loopType == LoopType::Incremental) {
            progress += static_cast<float>(loop);
        }
        // The ends are set exactly: a finished tween shows its end value, not a sum.
        if (progress == 0.0f) {
            setter(start);
        } else if (progress == 1.0f) {
            setter(end);
        } else {
            setter(start + change * progress);
        }
    }

private:
    Getter getter;
    Setter setter;
    T start{};
    T end{};
    T change{};
};
