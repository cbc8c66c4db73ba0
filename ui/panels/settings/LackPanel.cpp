#include "ui/panels/settings/LackPanel.h"

#include "data/save/UserDataManager.h"
#include "engine/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "services/AudioManager.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/common/PanelClicks.h"

void LackPanel::OnAwaken() {
    closeBtn = Get<Button>("CloseBtn");
    adBtn = Get<Button>("ADBtn");
    hideBtn = Get<Button>("HideBtn");
    PanelClicks::OnClick(closeBtn, [this] { ClosePanel(); });
    PanelClicks::OnClick(hideBtn, [this] { ClosePanel(); });
    PanelClicks::OnClick(adBtn, [this] { OnHandleAd(); });
}

void LackPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    PanelClicks::PopIn(Get<RectTransform>("Dialog"));
    PanelAds::ShowBanner(true);
}

void LackPanel::ClosePanel() {
    PanelAds::ShowBanner(false);
    BasePanel::ClosePanel();
}

void LackPanel::OnHandleAd() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    // The advertisement may end after this view is gone: the reward looks the panel up again.
    PanelAds::ShowRewardedAd([] {
        auto* panel = UIPanelManager::Instance()->GetPanel<LackPanel>(PanelType::LackPanel);
        // A reward that arrives after the panel closed pays nothing more.
        if (panel == nullptr || !panel->IsOpen()) {
            return;
        }
        panel->ClosePanel();
        UserDataManager::Instance()->UpdateGold(RewardGold);
    });
}
