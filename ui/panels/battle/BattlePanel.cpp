#include "ui/panels/battle/BattlePanel.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/ItemPlayer.h"
#include "core/Common.h"
#include "core/GameTools.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/render/TeamPalette.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/common/PanelClicks.h"

namespace {

// The level-one hint: the hand rises from a tower of the player's towards the
// one to conquer. The level-two hint: the hand swipes across a road to cut it.
constexpr glm::vec2 DragHintStart{40.0f, -300.0f};
constexpr float DragHintEndY = 70.0f;
constexpr float DragHintTime = 2.0f;
constexpr glm::vec2 SwipeHintStart{-200.0f, -200.0f};
constexpr float SwipeHintEndX = 200.0f;
constexpr float SwipeHintTime = 1.0f;

void KillTween(TweenPtr& tween) {
    if (tween) {
        tween->Kill();
        tween = nullptr;
    }
}

} // namespace

void BattlePanel::OnAwaken() {
    backBtn = Get<Button>("BackBtn");
    bombBtn = Get<Button>("BombBtn");
    boostBtn = Get<Button>("BoostBtn");
    goldNumText = Get<Text>("GoldNum");
    levelText = Get<Text>("LevelText");
    blueImage = Get<Image>("Blue");
    towerTrans = Get<RectTransform>("Towers");
    handTrans = Get<RectTransform>("HandTrans");

    // The bomb is not armed yet: its press only clicks.
    PanelClicks::OnClickSounded(bombBtn, nullptr);
    PanelClicks::OnClickSounded(backBtn, [this] { OnHandleBack(); });
    PanelClicks::OnClickSounded(boostBtn, [this] { OnHandleBoost(); });
    Listen<float>("OnHandleBloodMessage", Delegate<float>(this, &BattlePanel::OnHandleBloodMessage));
    Listen<>("OnHandleDisposeRoad", Delegate<>(this, &BattlePanel::OnHandleDisposeRoad));
}

void BattlePanel::Init() {
    towerDic.clear();
    Listen<TowerData>("OnHandleTowerData", Delegate<TowerData>(this, &BattlePanel::OnHandleTowerData));
    if (boostBtn != nullptr) {
        PanelClicks::Pulse(boostBtn->transform());
    }
}

void BattlePanel::OnOpenPanel() {
    PanelAds::ShowBanner(true);
    BasePanel::OnOpenPanel();
    UserDataManager* user = UserDataManager::Instance();
    if (goldNumText != nullptr) {
        goldNumText->SetText(std::to_string(user->TotalGold()));
    }
    // The labels of the last battle go before the towers of this one report.
    GameTools::ClearAllChildImmediate(towerTrans);
    towerDic.clear();
    towerLevels.clear();
    framedTowers = 0;
    shareMarkTeams = {-1};
    RefreshShareMarks();
    if (boostBtn != nullptr) {
        boostBtn->gameObject()->SetActive(true);
    }
    if (levelText != nullptr) {
        const bool campaign = GameCtrl::Instance()->PVPState == -1;
        levelText->SetEnabled(campaign);
        // Its plate goes with it, so a PVP match shows no empty chip.
        if (Transform* plate = levelText->transform()->parent()) {
            plate->gameObject()->SetActive(campaign);
        }
        if (campaign) {
            // The level on the board: the player's own, or a developer's trial level.
            levelText->SetText("Level " + std::to_string(GameCtrl::Instance()->LevelID()));
        }
    }
    // The hints belong to the boards they teach on: a trial of another level shows none.
    if (OnTutorialBoard(1) && user->NewPlayer() == 1) {
        StartDragHint();
    } else if (handTrans != nullptr) {
        handTrans->gameObject()->SetActive(false);
    }
}

void BattlePanel::StartDragHint() {
    KillTween(handleTweener);
    if (handTrans == nullptr) {
        return;
    }
    handTrans->gameObject()->SetActive(true);
    handTrans->SetAnchoredPosition(DragHintStart);
    handleTweener = Tweens::DOAnchorPosY(handTrans, DragHintEndY, DragHintTime)->SetLoops(-1, LoopType::Restart);
    handleTweener->OnUpdate([this] {
        if (PlayerHasRoad()) {
            // The player laid a road: the hint has done its work.
            KillTween(handleTweener);
            handTrans->gameObject()->SetActive(false);
            UserDataManager::Instance()->UpdateNewPlayer(2);
            return;
        }
        // Out of the way while the player drags; back when a drag ends without a road.
        handTrans->gameObject()->SetActive(!ItemConfig::IsDragging);
    });
}

bool BattlePanel::OnTutorialBoard(int level) {
    const GameCtrl* game = GameCtrl::Instance();
    return game->PVPState == -1 && game->LevelID() == level;
}

bool BattlePanel::PlayerHasRoad() {
    for (const auto& tower : ItemConfigManager::Instance()->Items()) {
        if (tower.Get() != nullptr && tower.Get()->ItemType() == 0 && tower.Get()->RoadNum() > 0) {
            return true;
        }
    }
    return false;
}

void BattlePanel::ClosePanel() {
    PanelAds::ShowBanner(false);
    KillTween(handleTweener);
    BasePanel::ClosePanel();
}

void BattlePanel::OnHandleBloodMessage(float share) {
    if (blueImage != nullptr) {
        blueImage->SetFillAmount(share);
    }
    UserDataManager* user = UserDataManager::Instance();
    if (share >= SwipeHintShare && OnTutorialBoard(2) && user->NewPlayer() == 2) {
        user->UpdateNewPlayer(3);
        if (handTrans == nullptr) {
            return;
        }
        handTrans->SetAnchoredPosition(SwipeHintStart);
        handTrans->gameObject()->SetActive(true);
        KillTween(handleTweener);
        handleTweener = Tweens::DOAnchorPosX(handTrans, SwipeHintEndX, SwipeHintTime)->SetLoops(-1, LoopType::Restart);
    }
}

void BattlePanel::OnHandleDisposeRoad() {
    UserDataManager* user = UserDataManager::Instance();
    if (user->NewPlayer() != 3) {
        return;
    }
    user->UpdateNewPlayer(4);
    HideHand();
}

void BattlePanel::HideHand() {
    KillTween(handleTweener);
    if (handTrans != nullptr) {
        handTrans->gameObject()->SetActive(false);
    }
}

namespace {

// The colour of the tower with this identity, -1 when it is gone.
int TowerColour(int instanceID) {
    for (const auto& tower : ItemConfigManager::Instance()->Items()) {
        if (tower.Get() != nullptr && tower.Get()->InstanceID() == instanceID) {
            return tower.Get()->ItemType();
        }
    }
    return -1;
}

} // namespace

void BattlePanel::OnHandleTowerData(TowerData towerData) {
    TowerInfo* label = nullptr;
    if (const auto it = towerDic.find(towerData.instanceID); it != towerDic.end()) {
        label = it->second.get();
        label->UpdateTower(towerData);
    } else {
        label = towerDic.emplace(towerData.instanceID, std::make_unique<TowerInfo>(towerData, towerTrans))
                    .first->second.get();
    }
    // A capture sends the tower's data too, so the emblem follows the new owner.
    label->SetTeam(TowerColour(towerData.instanceID));
    RefreshShareMarks();
    // A new tower, a new level of a tower (its label rises) or a new window shape: frame again.
    const glm::ivec2 screen(Screen::width(), Screen::height());
    if (towerDic.size() != framedTowers || screen != framedScreen || towerData.level != towerLevels[towerData.instanceID]) {
        towerLevels[towerData.instanceID] = towerData.level;
        FrameBoard();
    }
}

namespace {

// A widget's rectangle on the screen, in pixels from the lower left: min and max corners.
bool ScreenRect(const GameObject* object, glm::vec2& low, glm::vec2& high) {
    const auto* rect = object != nullptr ? dynamic_cast<const RectTransform*>(object->transform()) : nullptr;
    const Camera* ui = Common::UICamera();
    if (rect == nullptr || ui == nullptr || !object->activeInHierarchy()) {
        return false;
    }
    low = glm::vec2(std::numeric_limits<float>::max());
    high = glm::vec2(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : rect->GetWorldCorners()) {
        const glm::vec2 at(ui->WorldToScreenPoint(corner));
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    return true;
}

} // namespace

void BattlePanel::FrameBoard() {
    framedTowers = towerDic.size();
    framedScreen = glm::ivec2(Screen::width(), Screen::height());
    if (towerDic.empty() || panelObj == nullptr || Screen::height() <= 0) {
        return;
    }
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // The canvas' frame: the whole window, or the portrait band of a wide one.
    Rect frame{0.0f, 0.0f, screen.x, screen.y};
    float unit = screen.y / DesignHeight;
    for (Transform* at = panelObj->transform(); at != nullptr; at = at->parent()) {
        if (Canvas* canvas = at->gameObject()->GetComponent<Canvas>()) {
            canvas->Refresh(); // the widgets where they are drawn now
            frame = canvas->frame();
            unit = canvas->scaleFactor();
            break;
        }
    }
    // How far a label and its points reach around the point it stands on.
    glm::vec2 reachLow(0.0f);
    glm::vec2 reachHigh(0.0f);
    const TowerInfo& sample = *towerDic.begin()->second;
    if (GameObject* label = sample.Object()) {
        glm::vec2 anchor;
        glm::vec2 unused;
        ScreenRect(label, anchor, unused);
        anchor = (anchor + unused) * 0.5f;
        for (const RectTransform* part : label->GetComponentsInChildren<RectTransform>(true)) {
            glm::vec2 low;
            glm::vec2 high;
            if (ScreenRect(part->gameObject(), low, high)) {
                reachLow = glm::min(reachLow, low - anchor);
                reachHigh = glm::max(reachHigh, high - anchor);
            }
        }
    }
    // The free band: below every widget along the top, above every one along the bottom and the banner.
    float top = frame.max().y;
    float bottom = frame.min().y;
    for (const char* name : {"BackBtn", "LevelChip", "Gold", "ShareBar", "BombBtn", "BoostBtn"}) {
        GameObject* widget = panelObj->transform()->Find(name) != nullptr ? panelObj->transform()->Find(name)->gameObject() : nullptr;
        glm::vec2 low;
        glm::vec2 high;
        if (!ScreenRect(widget, low, high)) {
            continue;
        }
        if (low.y + high.y > screen.y) {
            top = std::min(top, low.y);
        } else {
            bottom = std::max(bottom, high.y);
        }
    }
    bottom = std::max(bottom, frame.min().y + BannerHeight * unit);
    const float gap = LabelGap * unit;
    const glm::vec4 freeRect(frame.min().x - reachLow.x + gap, bottom - reachLow.y + gap,
                             frame.max().x - reachHigh.x - gap, top - reachHigh.y - gap);
    std::vector<glm::vec3> points;
    points.reserve(towerDic.size());
    for (const auto& [id, label] : towerDic) {
        points.push_back(label->Data().pos);
    }
    Common::FrameBoard(points, freeRect);
    for (const auto& [id, label] : towerDic) {
        label->Replace();
    }
}

void BattlePanel::RefreshShareMarks() {
    std::vector<int> teams;
    if (TeamPalette::IsColourBlind()) {
        // Opponents in colour order, the neutral grey last.
        for (const int colour : {1, 3, 4, 2}) {
            for (const auto& tower : ItemConfigManager::Instance()->Items()) {
                if (tower.Get() != nullptr && tower.Get()->ItemType() == colour) {
                    teams.push_back(colour);
                    break;
                }
            }
        }
    }
    if (teams == shareMarkTeams && panelObj != nullptr) {
        return;
    }
    shareMarkTeams = teams;
    if (panelObj == nullptr) {
        return;
    }
    Transform* bar = panelObj->transform()->Find("ShareBar");
    if (bar == nullptr) {
        return;
    }
    if (Transform* player = bar->Find("PlayerMark")) {
        player->gameObject()->SetActive(TeamPalette::IsColourBlind());
    }
    // The right end: the nearest the end is the first.
    for (size_t i = 0;; ++i) {
        Transform* mark = bar->Find("RivalMark" + std::to_string(i));
        if (mark == nullptr) {
            break;
        }
        const bool shown = i < teams.size();
        mark->gameObject()->SetActive(shown);
        if (auto* image = mark->gameObject()->GetComponent<Image>(); shown && image != nullptr) {
            image->SetSprite("Game", std::string("Emblem_") + TeamPalette::EmblemName(teams[i]));
        }
    }
}

const TowerInfo* BattlePanel::Label(int instanceID) const {
    const auto it = towerDic.find(instanceID);
    return it != towerDic.end() ? it->second.get() : nullptr;
}

void BattlePanel::OnHandleBack() {
    UIPanelManager::Instance()->ClosePanel(PanelType::BattlePanel);
    GameCtrl::Instance()->GameReady(-1);
    UIPanelManager::Instance()->OpenPanel(PanelType::CommonPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
}

void BattlePanel::OnHandleBoost() {
    PanelAds::ShowRewardedAd([this] {
        ItemPlayer::SpeedRate = BoostSpeedRate;
        if (boostBtn != nullptr) {
            boostBtn->gameObject()->SetActive(false);
        }
    });
}
