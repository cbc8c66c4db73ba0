/*
 * Wires buttons with a click sound and builds an endless pulse; both helpers accept null and then
 * do nothing.
 */
#include "ui/panels/common/PanelButtons.h"

#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "services/AudioManager.h"

namespace PanelButtons {

void OnClick(Button* button, std::function<void()> handler) {
    if (button == nullptr) {
        return;
    }
    // The sound plays even for an empty handler, which is checked before the call.
    button->onClick.AddListener([handler = std::move(handler)] {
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

} // namespace PanelButtons
