#pragma once
// Tweens of UI values that the engine's tween module does not know: an image's
// or a radial fill's fill amount, a canvas group's alpha, a graphic's colour
// and alpha. Like every tween factory, they play at once and die quietly with
// their target.
//
//   UiTweens::DOFillAmount(sceneMask, 0.75f, 0.2f);
//   UiTweens::DOFade(dialogGroup, 1.0f, 0.2f)->SetEase(Ease::OutQuad);

#include <glm/vec4.hpp>

#include "engine/tween/Tween.h"

class CanvasGroup;
class Graphic;
class Image;
class RadialFill;

namespace UiTweens {

TweenPtr DOFillAmount(Image* image, float endValue, float duration);
TweenPtr DOFillAmount(RadialFill* fill, float endValue, float duration);
TweenPtr DOFade(CanvasGroup* group, float endAlpha, float duration);
TweenPtr DOFade(Graphic* graphic, float endAlpha, float duration);
TweenPtr DOColor(Graphic* graphic, const glm::vec4& endColor, float duration);

} // namespace UiTweens
