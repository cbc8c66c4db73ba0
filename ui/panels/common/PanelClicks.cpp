/*
 * Helpers that wire clicks and animate widgets. OnClickSounded wraps the handler and passes it
 * through OnClick, and AnswerLocked builds on that to make a locked entry shake and explain
 * itself. The tweens run on the transforms passed in, which the lambdas hold as plain pointers.
 */
#include "ui/panels/common/PanelClicks.h"

#include <cmath>
#include <memory>

#include "core/MessageManager.h"
#include "core/PanelOpener.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "services/AudioManager.h"

namespace {

constexpr float ShakeTime = 0.4f;
constexpr float ShakeWidth = 12.0f; // design units
constexpr float Pi = 3.14159265f;

} // namespace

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
    return Tweens::DOScale(transform, PulseScale, 1.0f)->SetLoops(-1, LoopType::Yoyo);
}

TweenPtr PopIn(Transform* transform) {
    if (transform == nullptr) {
        return nullptr;
    }
    // Ends whatever tween still runs on the transform, so two scales don't compete.
    Tweens::Kill(transform);
    transform->SetLocalScale(glm::vec3(0.9f));
    return Tweens::DOScale(transform, 1.0f, 0.2f)->SetEase(Ease::OutBack);
}

void AnswerLocked(GameObject* entry, RectTransform* lock, const std::string& tip) {
    if (entry == nullptr) {
        return;
    }
    // Presses reach the entry through its picture, so that must accept raycasts.
    if (auto* picture = entry->GetComponent<Image>()) {
        picture->raycastTarget = true;
    }
    Button* button = entry->GetComponent<Button>();
    if (button == nullptr) {
        button = entry->AddComponent<Button>();
    }
    // Home is read once at wiring, not at the press: a press during a shake would otherwise take a
    // displaced position as home.
    const glm::vec2 home = lock != nullptr ? lock->anchoredPosition() : glm::vec2(0.0f);
    OnClickSounded(button, [lock, home, tip] {
        if (lock != nullptr) {
            Tweens::Kill(lock);
            // A damped wobble from side to side, three times, ending where it began.
            auto progress = std::make_shared<float>(0.0f);
            Tweens::DOFloat(
                lock, [progress] { return *progress; },
                [lock, home, progress](float t) {
                    *progress = t;
                    // Three full sine periods, fading linearly. At t = 1/12 the sine is 1 and the
                    // swing 12 * 11/12 = 11 units; at t = 1 it is zero.
                    const float swing = std::sin(t * 6.0f * Pi) * ShakeWidth * (1.0f - t);
                    lock->SetAnchoredPosition(home + glm::vec2(swing, 0.0f));
                },
                1.0f, ShakeTime)
                ->OnComplete([lock, home] { lock->SetAnchoredPosition(home); });
        }
        PanelOpener::Open(PanelType::TipPanel);
        MessageManager::BroadMessage<std::string>("OnHandleTipMessage", tip);
    });
}

} // namespace PanelClicks
