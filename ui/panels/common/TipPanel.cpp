/*
 * Shows one tip line at a time: opening hides it, the broadcast message reveals it and starts its
 * rise, and the end of the rise closes the panel.
 */
#include "ui/panels/common/TipPanel.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

void TipPanel::OnAwaken() {
    tipText = Get<Text>("Tip");
    tipRectTrans = Get<RectTransform>("TipMask");
    Listen<std::string>("OnHandleTipMessage", Delegate<std::string>(this, &TipPanel::OnHandleTipMessage));
}

void TipPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    if (tipRectTrans != nullptr) {
        // Hidden until a message comes, which is why senders open first and broadcast second.
        tipRectTrans->gameObject()->SetActive(false);
    }
}

void TipPanel::OnHandleTipMessage(std::string tip) {
    if (tipRectTrans == nullptr || tipText == nullptr) {
        return;
    }
    tipRectTrans->gameObject()->SetActive(true);
    tipText->SetText(tip);
    if (tipTweener && tipTweener->IsActive()) {
        tipTweener->Kill();
    }
    // A new tip starts again from height zero, keeping its horizontal place.
    tipRectTrans->SetAnchoredPosition({tipRectTrans->anchoredPosition().x, 0.0f});
    tipTweener = Tweens::DOAnchorPosY(tipRectTrans, RiseHeight, RiseTime);
    tipTweener->OnComplete([this] {
        tipTweener = nullptr;
        BasePanel::ClosePanel();
    });
}
