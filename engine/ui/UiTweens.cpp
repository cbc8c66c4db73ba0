/*
 * Builds tweens for UI values from a getter, a setter and an end value handed to Tweens::DOFloat.
 * Each passes its target along as the first argument, and the lambdas hold only a raw pointer, so
 * the tween must not call them once the target is gone.
 */
#include "engine/ui/UiTweens.h"

#include <memory>

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RadialFill.h"

namespace UiTweens {

TweenPtr DOFillAmount(Image* image, float endValue, float duration) {
    return Tweens::DOFloat(
        image, [image] { return image->fillAmount(); }, [image](float value) { image->SetFillAmount(value); }, endValue,
        duration);
}

TweenPtr DOFillAmount(RadialFill* fill, float endValue, float duration) {
    return Tweens::DOFloat(
        fill, [fill] { return fill->fillAmount(); }, [fill](float value) { fill->SetFillAmount(value); }, endValue,
        duration);
}

TweenPtr DOFade(CanvasGroup* group, float endAlpha, float duration) {
    return Tweens::DOFloat(
        group, [group] { return group->alpha; }, [group](float value) { group->alpha = value; }, endAlpha, duration);
}

// Only the alpha is written, so the red, green and blue can change meanwhile. DOColor writes all
// four components and would compete with this for the alpha.
TweenPtr DOFade(Graphic* graphic, float endAlpha, float duration) {
    return Tweens::DOFloat(
        graphic, [graphic] { return graphic->color.a; }, [graphic](float value) { graphic->color.a = value; },
        endAlpha, duration);
}

// The getter and setter are separate lambdas, so the start colour is shared between them. For a
// component going from 0.2 to 1.0, a mix of 0.25 gives 0.2 + 0.8 * 0.25 = 0.4.
TweenPtr DOColor(Graphic* graphic, const glm::vec4& endColor, float duration) {
    // A mix from 0 to 1; the tween reads its start once, when it starts (after
    // its delay), which is when the start colour is taken.
    auto start = std::make_shared<glm::vec4>(graphic->color);
    return Tweens::DOFloat(
        graphic,
        [graphic, start] {
            *start = graphic->color;
            return 0.0f;
        },
        [graphic, start, endColor](float mix) { graphic->color = *start + (endColor - *start) * mix; }, 1.0f,
        duration);
}

} // namespace UiTweens
