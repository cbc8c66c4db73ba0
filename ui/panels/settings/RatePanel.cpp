/*
 * Runs a dialog whose star buttons change only what is lit and remembered, while the score button
 * records the rating state and opens the store page. OnAwaken finds the widgets and wires the
 * clicks; opening and closing then switch the banner on and off as a pair. Both ways out, score
 * and close, pass through ClosePanel.
 */
#include "ui/panels/settings/RatePanel.h"

#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "services/AtlasManager.h"
#include "services/AudioManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/common/PanelClicks.h"

std::string RatePanel::StoreAddress() { return std::string(GAME_STORE_PAGE) + Application::identifier(); }

void RatePanel::OnAwaken() {
    closeBtn = Get<Button>("CloseBtn");
    scoreBtn = Get<Button>("ScoreBtn");
    starTrans = Get<RectTransform>("Star");
    PanelClicks::OnClick(closeBtn, [this] { OnHandleClose(); });
    PanelClicks::OnClick(scoreBtn, [this] { OnHandleScore(); });
    // Without the Star object the array stays empty, so the loops here and in SelectStars do
    // nothing.
    if (starTrans != nullptr) {
        starBtnArr = starTrans->gameObject()->GetComponentsInChildren<Button>(true);
    }
    for (std::size_t i = 0; i < starBtnArr.size(); ++i) {
        // Captured by value, so each button keeps its own one-based count: index 2 selects 3
        // stars.
        const int count = static_cast<int>(i) + 1;
        PanelClicks::OnClick(starBtnArr[i], [this, count] {
            AudioManager::Instance()->PlayAudio("UI_Click");
            SelectStars(count);
        });
    }
}

void RatePanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    PanelClicks::PopIn(Get<RectTransform>("Dialog"));
    PanelAds::ShowBanner(true);
}

void RatePanel::ClosePanel() {
    PanelAds::ShowBanner(false);
    BasePanel::ClosePanel();
}

void RatePanel::SelectStars(int count) {
    selected = count;
    for (std::size_t i = 0; i < starBtnArr.size(); ++i) {
        if (auto* image = starBtnArr[i]->GetComponent<Image>()) {
            // With count 3, indexes 0 to 2 are lit and the rest unlit, so choosing fewer stars
            // also darkens the later ones.
            const bool lit = static_cast<int>(i) < count;
            image->SetSprite(AtlasManager::Instance()->LoadSprite("Rate", lit ? "Star_001a" : "Star_001b"));
        }
    }
}

void RatePanel::OnHandleScore() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    UserDataManager::Instance()->UpdateRateState(1);
    ClosePanel();
    Browser::OpenAddress(StoreAddress());
}

void RatePanel::OnHandleClose() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    ClosePanel();
}
