#include "ui/panels/home/GamePanel.h"

#include "battle/GameCtrl.h"
#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/platform/Reachability.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"
#include "ui/EventTriggerListener.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelClicks.h"
#include "ui/panels/pvp/PVPMatch.h"

void GamePanel::OnAwaken() {
    levelText = Get<Text>("Level");
    startBtn = Get<Button>("StartBtn");
    settingBtn = Get<Button>("SettingBtn");
    signBtn = Get<Button>("SignBtn");
    pvpBtn = Get<Button>("PVPBtn");
    wifiBtn = Get<Button>("WifiBtn");
    startObj = Get<GameObject>("StartObj");
    unlockObj = Get<GameObject>("Unlock");
    signDot = Get<GameObject>("SignDot");
    handTrans = Get<RectTransform>("HandTrans");

    PanelClicks::OnClick(startBtn, [this] { OnHandleStart(); });
    PanelClicks::OnClick(settingBtn, [this] { OnHandleSetting(); });
    PanelClicks::OnClick(signBtn, [this] { OnHandleSign(); });
    PanelClicks::OnClick(wifiBtn, [this] { OnHandleWifi(); });
    PanelClicks::OnClick(pvpBtn, [this] { OnHandlePVP(); });
    if (unlockObj != nullptr) {
        Transform* lock = unlockObj->transform()->Find("Lock");
        PanelClicks::AnswerLocked(unlockObj, lock != nullptr ? dynamic_cast<RectTransform*>(lock) : nullptr,
                                  "PVP opens at level {0}", {std::to_string(PVPFromLevel)});
    }
    if (EventTriggerListener* listener = EventTriggerListener::Get(startObj)) {
        listener->OnEventPointerDown.AddListener([this](PointerEventData&) { OnHandleStart(); });
    }
}

void GamePanel::Init() {
    if (startBtn != nullptr) {
        startTween = PanelClicks::Pulse(startBtn->transform());
    }
}

void GamePanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    UserDataManager* user = UserDataManager::Instance();
    const int level = user->LevelID();
    if (levelText != nullptr) {
        levelText->SetText("Level {0}", {std::to_string(level)});
    }
    if (wifiBtn != nullptr) {
        wifiBtn->gameObject()->SetActive(!Reachability::IsReachable());
    }
    if (unlockObj != nullptr) {
        unlockObj->SetActive(level < PVPFromLevel);
    }
    if (handTrans != nullptr) {
        if (handTween) {
            handTween->Kill();
            handTween = nullptr;
        }
        const bool point = level == PVPFromLevel && user->PVPBtnState() == 0;
        handTrans->gameObject()->SetActive(point);
        handTrans->SetLocalScale(glm::vec3(1.0f));
        if (point) {
            handTween = Tweens::DOScale(handTrans, glm::vec3(1.2f), 0.3f)->SetLoops(-1, LoopType::Yoyo);
        }
    }
    // Once a run, the first time home shows: a save that could not be read.
    if (const std::string notice = user->TakeSaveNotice(); !notice.empty()) {
        UIPanelManager::Instance()->OpenPanel(PanelType::TipPanel);
        MessageManager::BroadMessage<std::string>("OnHandleTipMessage", notice);
    }
    RefreshSignDot();
    if (user->OpenSignState()) {
        user->UpdateOpenSignTimestamp();
        UIPanelManager::Instance()->OpenPanel(PanelType::SignPanel);
    }
}

void GamePanel::RefreshSignDot() {
    if (signDot != nullptr) {
        signDot->SetActive(UserDataManager::Instance()->SignDayState());
    }
}

void GamePanel::OnHandleSign() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    UIPanelManager::Instance()->OpenPanel(PanelType::SignPanel);
}

void GamePanel::OnHandleStart() {
    // A press on the start area and a click of the button in one gesture start once.
    if (!IsOpen()) {
        return;
    }
    AudioManager::Instance()->PlayAudio("UI_Click");
    ClosePanel();
    UIPanelManager::Instance()->ClosePanel(PanelType::CommonPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::BattlePanel);
    GameCtrl* game = GameCtrl::Instance();
    game->GameState = GameState::GameStart;
    game->GameStart();
}

void GamePanel::OnHandlePVP() {
    UserDataManager::Instance()->UpdatePVPBtnState(1);
    UIPanelManager::Instance()->ClosePanel(PanelType::CommonPanel);
    ClosePanel();
    PVPMatch::Start();
}

void GamePanel::OnHandleWifi() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    if (!Reachability::IsReachable()) {
        UIPanelManager::Instance()->OpenPanel(PanelType::TipPanel);
        MessageManager::BroadMessage<std::string>("OnHandleTipMessage", std::string(NetworkTip));
        return;
    }
    if (wifiBtn != nullptr) {
        wifiBtn->gameObject()->SetActive(false);
    }
}

void GamePanel::OnHandleSetting() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    UIPanelManager::Instance()->OpenPanel(PanelType::SettingPanel);
}
