/*
 * Builds ready-made tweens and hands them to the current world's manager. The factories wrap a
 * getter and a setter into a ValueTween and pass it through Run, which registers it and ties it to
 * its target. Nothing moves inside these calls: the first step comes with a manager update, so
 * settings chained onto the result still count. Without a world, or for a missing transform or
 * rectangle, the caller gets a killed tween instead of null. The control calls at the end look the
 * manager up without adding one.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace {
// T is deduced when the arguments already are std::function objects. Callers that pass lambdas
// have to name it, because deduction does not look through the conversion.
template <class T>
TweenPtr MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    return std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration);
}

// The angle equal to degrees (mod 360) that lies closest to reference.
float NearestAngle(float degrees, float reference) {
    // The remainder lies between -180 and 180. For 350 degrees and a reference of 10, 340 becomes
    // -20 and the result is -10.
    return reference + std::remainder(degrees - reference, 360.0f);
}

// What a factory hands back for a missing object: a tween that has already
// ended, so that the caller's chained settings and checks still work.
TweenPtr Ended(float duration) {
    Log::Error("a tween cannot run on a null object");
    TweenPtr tween = MakeValue<float>({}, {}, 0.0f, duration);
    // Killed without completing first, so the empty getter and setter are not called. It was not
    // added to a manager either.
    tween->Kill();
    return tween;
}
// The current world's manager if it has one: asking about tweens adds none.
TweenManager* Existing() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->GetSystem<TweenManager>() : nullptr;
}
} // namespace

// Adding gives the tween its world and SetTarget its id. TargetAlive needs both, because a tween
// with a target but no world counts as dead. Without a target the tween runs until it ends or is
// killed.
TweenPtr Tweens::Run(TweenPtr tween, Object* target) {
    TweenManager* manager = TweenManager::Get();
    if (manager == nullptr) {
        // Nothing would ever step it: hand back a tween that has already ended.
        tween->Kill();
        return tween;
    }
    manager->Add(tween);
    if (target != nullptr) {
        tween->SetTarget(target);
    }
    return tween;
}

// No target is set here, so whatever the getter and setter refer to must outlive the tween unless
// the caller chains SetTarget.
TweenPtr Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration) {
    return Run(MakeValue(std::move(getter), std::move(setter), endValue, duration), nullptr);
}

TweenPtr Tweens::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue,
                    float duration) {
    return Run(MakeValue(std::move(getter), std::move(setter), endValue, duration), nullptr);
}

TweenPtr Tweens::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue,
                    float duration) {
    return Run(MakeValue(std::move(getter), std::move(setter), endValue, duration), nullptr);
}

// Unlike the transform and rectangle factories, this one accepts a null target and then runs
// without one.
TweenPtr Tweens::DOFloat(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                         float endValue, float duration) {
    return Run(MakeValue(std::move(getter), std::move(setter), endValue, duration), target);
}

TweenPtr Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    // The start is a copy of from, so the tween begins there however late it starts.
    return Run(MakeValue<float>([from] { return from; }, std::move(onValue), to, duration), nullptr);
}

TweenPtr Tweens::Value(glm::vec2 from, glm::vec2 to, float duration, std::function<void(glm::vec2)> onValue) {
    return Run(MakeValue<glm::vec2>([from] { return from; }, std::move(onValue), to, duration), nullptr);
}

TweenPtr Tweens::Value(glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> onValue) {
    return Run(MakeValue<glm::vec3>([from] { return from; }, std::move(onValue), to, duration), nullptr);
}

// --- transforms ------------------------------------------------------------------

TweenPtr Tweens::DOScale(Transform* transform, float endScale, float duration) {
    // One number scales all three axes: 2 becomes (2, 2, 2).
    return DOScale(transform, glm::vec3(endScale), duration);
}

TweenPtr Tweens::DOScale(Transform* transform, glm::vec3 endScale, float duration) {
    if (transform == nullptr) {
        return Ended(duration);
    }
    // The lambdas hold a bare pointer. It is the target passed to Run that lets MoveTo end the
    // tween before they would touch a destroyed transform.
    return Run(MakeValue<glm::vec3>([transform] { return transform->localScale(); },
                                    [transform](glm::vec3 value) { transform->SetLocalScale(value); }, endScale,
                                    duration),
               transform);
}

// The start position is read when the tween starts, not here, so a move appended to a sequence
// sets out from where the one before it ended.
TweenPtr Tweens::DOLocalMove(Transform* transform, glm::vec3 endPosition, float duration) {
    if (transform == nullptr) {
        return Ended(duration);
    }
    return Run(MakeValue<glm::vec3>([transform] { return transform->localPosition(); },
                                    [transform](glm::vec3 value) { transform->SetLocalPosition(value); },
                                    endPosition, duration),
               transform);
}

TweenPtr Tweens::DOMove(Transform* transform, glm::vec3 endPosition, float duration) {
    if (transform == nullptr) {
        return Ended(duration);
    }
    return Run(MakeValue<glm::vec3>([transform] { return transform->position(); },
                                    [transform](glm::vec3 value) { transform->SetPosition(value); }, endPosition,
                                    duration),
               transform);
}

TweenPtr Tweens::DOLocalRotate(Transform* transform, glm::vec3 endEulerAngles, float duration) {
    if (transform == nullptr) {
        return Ended(duration);
    }
    // The start angles are read as the turn nearest to the end, so that going
    // from 350 to 10 degrees is a turn of 20, not of 340.
    auto getter = [transform, endEulerAngles] {
        glm::vec3 angles = transform->localEulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            // The end stays as given and the start shifts, so the start may leave the range of 0
            // to 360. A full turn comes to nothing this way: from 10 to 370 the start is read as
            // 370.
            angles[axis] = NearestAngle(angles[axis], endEulerAngles[axis]);
        }
        return angles;
    };
    return Run(MakeValue<glm::vec3>(getter, [transform](glm::vec3 value) { transform->SetLocalEulerAngles(value); },
                                    endEulerAngles, duration),
               transform);
}

// --- UI rectangles --------------------------------------------------------------------

TweenPtr Tweens::DOAnchorPos(RectTransform* rect, glm::vec2 endPosition, float duration) {
    if (rect == nullptr) {
        return Ended(duration);
    }
    return Run(MakeValue<glm::vec2>([rect] { return rect->anchoredPosition(); },
                                    [rect](glm::vec2 value) { rect->SetAnchoredPosition(value); }, endPosition,
                                    duration),
               rect);
}

TweenPtr Tweens::DOAnchorPosX(RectTransform* rect, float endX, float duration) {
    if (rect == nullptr) {
        return Ended(duration);
    }
    return Run(MakeValue<float>([rect] { return rect->anchoredPosition().x; },
                                [rect](float value) {
                                    // The other axis is read afresh at each call, so a
                                    // DOAnchorPosY on the same rectangle can run alongside without
                                    // either undoing the other.
                                    rect->SetAnchoredPosition({value, rect->anchoredPosition().y});
                                },
                                endX, duration),
               rect);
}

TweenPtr Tweens::DOAnchorPosY(RectTransform* rect, float endY, float duration) {
    if (rect == nullptr) {
        return Ended(duration);
    }
    return Run(MakeValue<float>([rect] { return rect->anchoredPosition().y; },
                                [rect](float value) {
                                    // Writes back the current x, not the one from the start of the
                                    // tween, for the same reason as in DOAnchorPosX.
                                    rect->SetAnchoredPosition({rect->anchoredPosition().x, value});
                                },
                                endY, duration),
               rect);
}

TweenPtr Tweens::DOSizeDelta(RectTransform* rect, glm::vec2 endSize, float duration) {
    if (rect == nullptr) {
        return Ended(duration);
    }
    return Run(MakeValue<glm::vec2>([rect] { return rect->sizeDelta(); },
                                    [rect](glm::vec2 value) { rect->SetSizeDelta(value); }, endSize, duration),
               rect);
}

// --- sequences and control -------------------------------------------------------------

SequencePtr Tweens::Sequence() {
    // The leading colons are needed because this function's own name hides the class.
    auto sequence = std::make_shared<::Sequence>();
    // The sequence is registered while still empty, so its items must go in before its first step,
    // which locks the timeline. Left empty, it has no length and completes on that step.
    Run(sequence, nullptr);
    return sequence;
}

// Ids are compared exactly: a tween made by DOScale carries the transform's id, so passing the
// object that owns the transform does not match it. Tweens inside a sequence are left out too.
int Tweens::Kill(Object* target, bool complete) {
    TweenManager* manager = Existing();
    return manager != nullptr && target != nullptr ? manager->KillTarget(target->GetInstanceID(), complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* manager = Existing();
    // Without a manager there is nothing to kill, and the answer is 0.
    return manager != nullptr ? manager->KillAll(complete) : 0;
}

bool Tweens::IsTweening(Object* target) {
    TweenManager* manager = Existing();
    // The null test has to come before GetInstanceID, which would otherwise be called on a missing
    // object.
    return manager != nullptr && target != nullptr && manager->IsTweening(target->GetInstanceID());
}

int Tweens::PlayingCount() {
    TweenManager* manager = Existing();
    // A sequence counts as one, however many of its children are moving, because the manager skips
    // nested tweens.
    return manager != nullptr ? manager->PlayingCount() : 0;
}
