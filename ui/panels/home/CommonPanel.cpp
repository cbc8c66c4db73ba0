/*
 * Runs the home screen's bar by keeping one tab selected and that tab's page open. OnAwaken binds
 * the widgets, the clicks and two messages; OnOpenPanel then refreshes gold, name and avatar,
 * chooses between the equipment button and its lock, and ends in the battle tab's own handler. The
 * tab handlers mark their tab through SetTabState, close the other pages and open their own last.
 * Widgets may be missing, so the refresh methods test the pointers before they use them.
 */
#include "ui/panels/home/CommonPanel.h"

#include "data/catalogue/ConfigData.h"
#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AtlasManager.h"
#include "services/AudioManager.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelClicks.h"

void CommonPanel::OnAwaken() {
    battleRectTrans = Get<RectTransform>("Battle");
    shopRectTrans = Get<RectTransform>("Shop");
    equipRectTrans = Get<RectTransform>("Equip");
    goldNumText = Get<Text>("GoldNum");
    diamondNumText = Get<Text>("DiamondNum");
    battleText = Get<Text>("BattleText");
    shopText = Get<Text>("ShopText");
    equipText = Get<Text>("EquipText");
    playerNameText = Get<Text>("PlayerName");
    battleBtn = Get<Button>("BattleBtn");
    shopBtn = Get<Button>("ShopBtn");
    equipBtn = Get<Button>("EquipBtn");
    playerBtn = Get<Button>("PlayerBtn");
    playerIconImage = Get<Image>("PlayerIcon");
    equipLockObj = Get<GameObject>("EquipLock");
    if (equipLockObj != nullptr) {
        // The text takes its number from the constant that OnOpenPanel tests, so the level named
        // to the player and the level that opens the tab stay the same.
        PanelClicks::AnswerLocked(equipLockObj, dynamic_cast<RectTransform*>(equipLockObj->transform()),
                                  "Equipment opens at level " + std::to_string(EquipFromLevel));
    }

    PanelClicks::OnClick(shopBtn, [this] { OnHandleShop(); });
    PanelClicks::OnClick(battleBtn, [this] { OnHandleBattle(); });
    PanelClicks::OnClick(equipBtn, [this] { OnHandleEquip(); });
    PanelClicks::OnClick(playerBtn, [this] { OnHandlePlayer(); });
    // OnOpenPanel calls the same two handlers directly, so the bar is right when it opens and the
    // messages cover changes after that.
    Listen<>("OnHandleRefreshPlayer", Delegate<>(this, &CommonPanel::OnHandleRefreshPlayer));
    Listen<>("OnHandleGoldMessage", Delegate<>(this, &CommonPanel::OnHandleGoldMessage));
}

void CommonPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    OnHandleGoldMessage();
    // At level 20 the lock shows and the button is off; from 21 on it is the reverse. Both follow
    // this one flag, so they are not on together.
    const bool equipOpen = UserDataManager::Instance()->LevelID() >= EquipFromLevel;
    if (equipBtn != nullptr) {
        equipBtn->gameObject()->SetActive(equipOpen);
    }
    // Before then the tab's place shows a lock, so the bar does not look broken.
    if (equipLockObj != nullptr) {
        equipLockObj->SetActive(!equipOpen);
    }
    OnHandleRefreshPlayer();
    // Going through the handler gives the bar a selected tab and an open page each time it opens,
    // whatever tab was left selected before.
    OnHandleBattle();
}

void CommonPanel::OnHandleGoldMessage() {
    if (goldNumText != nullptr) {
        goldNumText->SetText(std::to_string(UserDataManager::Instance()->TotalGold()));
    }
}

void CommonPanel::OnHandleRefreshPlayer() {
    UserDataManager* user = UserDataManager::Instance();
    if (playerNameText != nullptr) {
        playerNameText->SetText(user->PlayerName());
    }
    if (playerIconImage != nullptr) {
        const std::string icon = ConfigData::Instance()->GetHeadIcon(user->HeadID());
        if (!icon.empty()) {
            playerIconImage->SetSprite(AtlasManager::Instance()->LoadSprite("Head", icon));
        }
    }
}

// Changes only the look of the bar; the handlers open and close the pages. It sets all three tabs,
// so it needs no memory of the last one: from battle to shop, the shop tab rises to 34, battle
// sinks to 0 and equipment stays at 0.
void CommonPanel::SetTabState(int state) {
    tabState = state;
    struct TabWidgets {
        int tab;
        Button* button;
        Text* label;
        RectTransform* rect;
    };
    const TabWidgets tabs[] = {{ShopTab, shopBtn, shopText, shopRectTrans},
                               {BattleTab, battleBtn, battleText, battleRectTrans},
                               {EquipTab, equipBtn, equipText, equipRectTrans}};
    for (const TabWidgets& tab : tabs) {
        const bool selected = tab.tab == state;
        if (tab.button != nullptr) {
            if (auto* image = tab.button->GetComponent<Image>()) {
                image->color = selected ? glm::vec4(1.0f) : glm::vec4(0.0f);
            }
        }
        if (tab.label != nullptr) {
            tab.label->SetEnabled(selected);
        }
        if (tab.rect != nullptr) {
            // A quick second press ends the first move where it stands.
            Tweens::Kill(tab.rect);
            Tweens::DOAnchorPosY(tab.rect, selected ? topValue : 0.0f, topTime);
        }
    }
}

void CommonPanel::OnHandleBattle() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    SetTabState(BattleTab);
    CloseTabPage(PanelType::EquipPanel);
    CloseTabPage(PanelType::ShopPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
}

void CommonPanel::OnHandleShop() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    SetTabState(ShopTab);
    // Closed without the check in CloseTabPage: opening the bar has run OnHandleBattle, so
    // GamePanel was opened before a tab can be pressed.
    UIPanelManager::Instance()->ClosePanel(PanelType::GamePanel);
    CloseTabPage(PanelType::EquipPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::ShopPanel);
}

void CommonPanel::OnHandleEquip() {
    SetTabState(EquipTab);
    UIPanelManager::Instance()->ClosePanel(PanelType::GamePanel);
    CloseTabPage(PanelType::ShopPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::EquipPanel);
}

void CommonPanel::CloseTabPage(PanelType page) {
    // Nothing to close before the page was first opened.
    if (UIPanelManager::Instance()->GetLogic(page) != nullptr) {
        UIPanelManager::Instance()->ClosePanel(page);
    }
}

void CommonPanel::OnHandlePlayer() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    UIPanelManager::Instance()->OpenPanel(PanelType::CharacterPanel);
}
