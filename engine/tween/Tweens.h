#pragma once
// Making tweens. Every factory returns a tween that is already playing on the
// current world's tween manager; keep the handle to control it, or let it go.
//
//   Tweens::DOScale(panel, 1.0f, 0.3f)->SetEase(Ease::OutBack)->OnComplete(done);
//   Tweens::DOAnchorPosY(hand, 70.0f, 2.0f)->SetLoops(-1, LoopType::Restart);
//   Tweens::Kill(label->transform());
//
// Tweens on a transform take it as their target: they die quietly with it.

#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

class Object;
class RectTransform;
class Transform;

class Tweens {
public:
    // A value reached through a getter and a setter, eased to endValue.
    static TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                       float duration);
    static TweenPtr To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                       glm::vec2 endValue, float duration);
    static TweenPtr To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                       glm::vec3 endValue, float duration);
    // The same for a float of some object (a fill amount, a volume), bound to it.
    static TweenPtr DOFloat(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                            float endValue, float duration);
    // A value from an explicit start to an end, handed to onValue at every step.
    static TweenPtr Value(float from, float to, float duration, std::function<void(float)> onValue);
    static TweenPtr Value(glm::vec2 from, glm::vec2 to, float duration, std::function<void(glm::vec2)> onValue);
    static TweenPtr Value(glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> onValue);

    // Transforms: local scale, local and world position, local rotation.
    static TweenPtr DOScale(Transform* transform, float endScale, float duration);
    static TweenPtr DOScale(Transform* transform, glm::vec3 endScale, float duration);
    static TweenPtr DOLocalMove(Transform* transform, glm::vec3 endPosition, float duration);
    static TweenPtr DOMove(Transform* transform, glm::vec3 endPosition, float duration);
    // Euler angles in degrees; each axis turns the short way round.
    static TweenPtr DOLocalRotate(Transform* transform, glm::vec3 endEulerAngles, float duration);

    // UI rectangles: anchored position (or one axis of it) and size delta.
    static TweenPtr DOAnchorPos(RectTransform* rect, glm::vec2 endPosition, float duration);
    static TweenPtr DOAnchorPosX(RectTransform* rect, float endX, float duration);
    static TweenPtr DOAnchorPosY(RectTransform* rect, float endY, float duration);
    static TweenPtr DOSizeDelta(RectTransform* rect, glm::vec2 endSize, float duration);

    // An empty sequence, playing.
    static SequencePtr Sequence();

    // Kills every tween bound to the target; returns how many.
    static int Kill(Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(Object* target);
    static int PlayingCount();

private:
    static TweenPtr Run(TweenPtr tween, Object* target);
};
