/*
 * Leads from the home screen into a campaign battle or a PVP match, and fits the waiting board
 * between the widgets. OnAwaken binds the widgets and a frame hook, Init starts the start button's
 * pulse, and OnOpenPanel sets what depends on the saved level, the network and the sign-in. The
 * hook calls FrameBoard, which measures the towers and, through BoardCovers, the widgets in front
 * of them, and hands both to Common::FrameBoardAround. Both ways into play first close this panel
 * and the navigation bar.
 */
#include "ui/panels/home/GamePanel.h"

#include <algorithm>
#include <limits>

#include "battle/GameCtrl.h"
#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/FrameHook.h"
#include "engine/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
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
                                  "PVP opens at level " + std::to_string(PVPFromLevel));
    }
    if (EventTriggerListener* listener = EventTriggerListener::Get(startObj)) {
        listener->OnEventPointerDown.AddListener([this](PointerEventData&) { OnHandleStart(); });
    }
    // The board is placed after the screen opens at start-up, and again after a battle.
    if (panelObj != nullptr) {
        panelObj->AddComponent<FrameHook>()->Set([this] { FrameBoard(); });
    }
}

namespace {

constexpr const char* AreaName = "AttackArea";

// The screen rectangle of what a widget shows: every visible graphic in it.
bool ShownRect(const GameObject* widget, const Camera& ui, Rect& shown) {
    if (widget == nullptr || !widget->activeInHierarchy()) {
        return false;
    }
    // The bounds start inside out, so the first corner replaces both. If no graphic counts they
    // stay that way, and the test below returns false with shown left untouched.
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const Graphic* graphic : widget->GetComponentsInChildren<Graphic>(false)) {
        const auto* rect = dynamic_cast<const RectTransform*>(graphic->transform());
        if (rect == nullptr || !graphic->enabled() || graphic->color.a <= 0.0f) {
            continue;
        }
        for (const glm::vec3& corner : rect->GetWorldCorners()) {
            const glm::vec2 at(ui.WorldToScreenPoint(corner));
            low = glm::min(low, at);
            high = glm::max(high, at);
        }
    }
    if (high.x < low.x) {
        return false;
    }
    shown = {low.x, low.y, high.x - low.x, high.y - low.y};
    return true;
}

// A tower's shape: the world corners of the boxes of its parts as they show now
// (its body, not the faint disc of an arrow tower's reach on the ground).
std::vector<glm::vec3> TowerShape(const GameObject& tower) {
    std::vector<glm::vec3> corners;
    for (const MeshRenderer* part : tower.GetComponentsInChildren<MeshRenderer>(false)) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: a part named AttackArea2 is left out too.
        if (part->gameObject()->name().rfind(AreaName, 0) == 0) {
            continue;
        }
        const glm::vec3 half = part->mesh.size * 0.5f;
        for (int i = 0; i < 8; ++i) {
            // Each bit of i picks the sign of one axis: i = 5 is binary 101, which gives +x, -y,
            // +z. The eight values cover every corner of the box around the part's own origin.
            const glm::vec3 local((i & 1) != 0 ? half.x : -half.x, (i & 2) != 0 ? half.y : -half.y,
                                  (i & 4) != 0 ? half.z : -half.z);
            corners.push_back(part->transform()->TransformPoint(local));
        }
    }
    return corners;
}

} // namespace

// Collects what is on show at the moment of the call: a widget that is missing, inactive or fully
// transparent adds nothing, so the result may be empty.
std::vector<Rect> GamePanel::BoardCovers() const {
    std::vector<Rect> covers;
    const Camera* ui = Common::UICamera();
    if (ui == nullptr || panelObj == nullptr) {
        return covers;
    }
    const auto add = [&](const BasePanel* panel, const char* name) {
        Transform* found = panel != nullptr && panel->panelObj != nullptr ? panel->panelObj->transform()->Find(name) : nullptr;
        Rect shown;
        if (found == nullptr || !ShownRect(found->gameObject(), *ui, shown)) {
            return;
        }
        if (startBtn != nullptr && found == startBtn->transform()) {
            // The start button pulses: it keeps clear of the board at its largest.
            const float grow = PanelClicks::PulseScale / std::max(found->localScale().x, 0.01f);
            // The measured size already holds the current scale, so it is divided out before the
            // peak is applied: a button of 200 caught at scale 1.1 measures 220, goes back to 200
            // and then takes PulseScale. The floor of 0.01 keeps the division finite at scale
            // zero.
            const glm::vec2 size = shown.size() * grow;
            shown = {shown.center().x - size.x * 0.5f, shown.center().y - size.y * 0.5f, size.x, size.y};
        }
        covers.push_back(shown);
    };
    for (const char* name : {"LevelChip", "SettingBtn", "SignBtn", "PVPBtn", "WifiBtn", "StartBtn"}) {
        add(this, name);
    }
    const BasePanel* bar = UIPanelManager::Instance()->GetPanel(PanelType::CommonPanel);
    if (bar != nullptr && bar->panelObj != nullptr && bar->panelObj->activeInHierarchy()) {
        add(bar, "Top");
        add(bar, "Bottom");
    }
    return covers;
}

void GamePanel::FrameBoard() {
    Transform* towers = Common::LevelTowerTrans();
    if (towers == nullptr || towers->childCount() == 0 || !IsOpen()) {
        return;
    }
    const glm::ivec2 screen(Screen::width(), Screen::height());
    // The first tower's instance id stands for the board, so a rebuilt board with the same count
    // is framed again. The test above returns before the key is stored, so a board placed while
    // the panel is closed is framed once it opens.
    const int first = towers->GetChild(0)->gameObject()->GetInstanceID();
    if (first == framedTower && towers->childCount() == framedTowers && screen == framedScreen) {
        return;
    }
    framedTower = first;
    framedTowers = towers->childCount();
    framedScreen = screen;

    // The whole window is the fallback when no canvas is found; otherwise the nearest canvas above
    // the panel gives the frame. Its refresh has to come before BoardCovers, which measures the
    // widgets' corners.
    Rect frame{0.0f, 0.0f, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    for (Transform* at = panelObj->transform(); at != nullptr; at = at->parent()) {
        if (Canvas* canvas = at->gameObject()->GetComponent<Canvas>()) {
            canvas->Refresh(); // the widgets where they are drawn now
            frame = canvas->frame();
            break;
        }
    }
    std::vector<std::vector<glm::vec3>> shapes;
    for (int i = 0; i < towers->childCount(); ++i) {
        const GameObject* tower = towers->GetChild(i)->gameObject();
        if (tower->activeInHierarchy()) {
            shapes.push_back(TowerShape(*tower));
        }
    }
    Common::FrameBoardAround(shapes, BoardCovers(), frame);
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
        levelText->SetText("Level " + std::to_string(level));
    }
    if (wifiBtn != nullptr) {
        wifiBtn->gameObject()->SetActive(!Reachability::IsReachable());
    }
    if (unlockObj != nullptr) {
        unlockObj->SetActive(level < PVPFromLevel);
    }
    if (handTrans != nullptr) {
        // The old loop is killed before the scale is set back to 1; left running, it would go on
        // changing the scale of a hand that is hidden or about to get a new loop.
        if (handTween) {
            handTween->Kill();
            handTween = nullptr;
        }
        // True just at level 18 with the entry not yet pressed: at 19 the hand is gone even if
        // nobody pressed it, and OnHandlePVP stores 1 to end it sooner.
        const bool point = level == PVPFromLevel && user->PVPBtnState() == 0;
        handTrans->gameObject()->SetActive(point);
        // The yoyo swings between the scale it starts from and 1.2, so a start left at 1.15 would
        // shrink the swing.
        handTrans->SetLocalScale(glm::vec3(1.0f));
        if (point) {
            handTween = Tweens::DOScale(handTrans, glm::vec3(1.2f), 0.3f)->SetLoops(-1, LoopType::Yoyo);
        }
    }
    // Once a run, the first time home shows: a save that could not be read.
    if (const std::string notice = user->TakeSaveNotice(); !notice.empty()) {
        // The tip panel is opened before the text is sent, so that it is there to hear the
        // message.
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
    // Closing this panel first makes IsOpen false, so a second call from the same gesture returns
    // at the top.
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

// Asks for the network again at each press, as it may have changed since OnOpenPanel: still
// offline, it tells the player and keeps the button; back online, it just takes the button away.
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
