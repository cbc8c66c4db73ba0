#include "ui/panels/common/PanelClicks.h"

#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "services/AudioManager.h"

namespace PanelClicks {

void OnClick(Button* button, std::function<void()> handler) {
    if (button != nullptr) {
        button->onClick.AddListener(std::move(handler));
    }
}

void OnClickSounded(Button* button, std::function<void()> handler) {
    OnClick(button, [handler = std::move(handler)] {
        AudioManager::Instance()->PlayAudio("UI_Click");
        if (handler) {
            handler();
        }
    });
}

TweenPtr Pulse(Transform* transform) {
    if (transform == nullptr) {
        return nullptr;
    }
    return Tweens::DOScale(transform, 1.1f, 1.0f)->SetLoops(-1, LoopType::Yoyo);
}

TweenPtr PopIn(Transform* transform) {
    if (transform == nullptr) {
        return nullptr;
    }
    Tweens::Kill(transform);
    transform->SetLocalScale(glm::vec3(0.9f));
    return Tweens::DOScale(transform, 1.0f, 0.2f)->SetEase(Ease::OutBack);
}

} // namespace PanelClicks
