/*
 * Keeps the battle's list of towers and decides how the battle ends. GameInit fills the list and
 * hands each tower its index and the mouse callback, GameStart sends the first tower messages, and
 * ItemUpdaten then updates the towers each frame and broadcasts the player's share of troops. A
 * tower that changes colour calls CheckVictory; the first decision is stored in outcome and handed
 * over after a delay and an interstitial. battleSerial ties that delayed work to its battle, so a
 * new GameInit cancels it.
 */
#include "battle/ItemConfigManager.h"

#include <string>

#include <glm/geometric.hpp>

#include "battle/GameCtrl.h"
#include "battle/InterstitialGate.h"
#include "battle/ItemArrow.h"
#include "battle/ItemConfig.h"
#include "battle/ItemPlayer.h"
#include "core/Common.h"
#include "core/MessageManager.h"
#include "data/save/UserDataManager.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/timer/Timers.h"

namespace {

constexpr int SightLayerMask = (1 << 7) | (1 << 10);
// Sent every frame; kept as a string so the name is not built again each time.
const std::string BloodMessage = "OnHandleBloodMessage";

// Destroyed towers are not counted. match is a plain function pointer, so only lambdas without
// captures can be passed.
int CountColor(const std::vector<ObjectRef<ItemConfig>>& items, bool (*match)(int color)) {
    int count = 0;
    for (const auto& ref : items) {
        if (const ItemConfig* tower = ref.Get(); tower != nullptr && match(tower->ItemType())) {
            ++count;
        }
    }
    return count;
}

} // namespace

ItemConfig* ItemConfigManager::GetItem(int index) const {
    if (index < 0 || index >= static_cast<int>(itemArr.size())) {
        return nullptr;
    }
    return itemArr[static_cast<size_t>(index)].Get();
}

void ItemConfigManager::GameClear() {
    for (const auto& ref : itemArr) {
        if (ItemConfig* tower = ref.Get()) {
            tower->Dispose();
        }
    }
    itemArr.clear();
    ParkStrayUnits();
}

// Units of a cut or trimmed road belong to no road any more; left alone they
// would march into the next board.
void ItemConfigManager::ParkStrayUnits() {
    Transform* parent = Common::LevelPlayerTrans();
    if (parent == nullptr) {
        return;
    }
    // Goes backwards, so a child that leaves this parent when disposed of does not shift the ones
    // still to be visited. The IsAlive tests pass over units and arrows already put away.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        GameObject* child = parent->GetChild(i)->gameObject();
        if (auto* unit = child->GetComponent<ItemPlayer>(); unit != nullptr && unit->IsAlive) {
            unit->Dispose();
        }
        if (auto* arrow = child->GetComponent<ItemArrow>(); arrow != nullptr && arrow->IsAlive) {
            arrow->Dispose();
        }
    }
}

void ItemConfigManager::GameInit() {
    itemArr.clear();
    // A new board: a hand-over still pending belongs to a battle that is gone.
    ++battleSerial;
    outcome = BattleOutcome();
    outcome.pvp = GameCtrl::Instance()->PVPState != -1;
    outcome.levelID = GameCtrl::Instance()->LevelID();

    Transform* container = Common::LevelTowerTrans();
    if (container == nullptr) {
        return;
    }
    const std::vector<ItemConfig*> towers = container->gameObject()->GetComponentsInChildren<ItemConfig>();
    for (size_t i = 0; i < towers.size(); ++i) {
        ItemConfig* tower = towers[i];
        // The index a tower gets is its position in itemArr; GetItem and the mouse callback rely
        // on the two staying equal.
        tower->InitMouseCallBack(static_cast<int>(i), ItemConfig::IntTwoCallBack(this, &ItemConfigManager::OnHandleMouseState));
        itemArr.emplace_back(tower);
    }
}

void ItemConfigManager::GameStart() {
    for (const auto& ref : itemArr) {
        if (ItemConfig* tower = ref.Get()) {
            // A tower's first message also starts its clock for laying roads, so opponents count
            // their wait from here.
            tower->SendTowerDataMessage();
        }
    }
}

float ItemConfigManager::BloodShare() const { return totalValue > 0.0f ? blueValue / totalValue : 0.0f; }

void ItemConfigManager::ItemUpdaten() {
    totalValue = 0.0f;
    blueValue = 0.0f;
    for (size_t i = 0; i < itemArr.size(); ++i) {
        ItemConfig* tower = itemArr[i].Get();
        if (tower == nullptr) {
            continue;
        }
        tower->OnUpdaten();
        // Added after the tower's own update, so growth in this frame counts. Grey troops are part
        // of the total: 30 blue and 10 grey give a share of 0.75.
        totalValue += static_cast<float>(tower->BloodValue());
        if (tower->ItemType() == ItemConfig::PlayerColor) {
            blueValue += static_cast<float>(tower->BloodValue());
        }
    }
    MessageManager::BroadMessage<float>(BloodMessage, BloodShare());
}

void ItemConfigManager::OnHandleMouseState(int index, int state) {
    if (state == 0) {
        // Only the press is remembered here; the later state 1 names the tower of the release, and
        // the two together give source and target.
        dragIndex = index;
        return;
    }
    if (state != 1 || dragIndex == -1) {
        return;
    }
    ItemConfig* source = GetItem(dragIndex);
    if (source == nullptr) {
        return;
    }
    // Released on the tower it started from: the dragged road is dropped.
    if (index == dragIndex) {
        source->DisposeRoad();
    } else if (ItemConfig* target = GetItem(index)) {
        source->SetRoadTarget(target);
    }
}

ItemConfig* ItemConfigManager::FindItem(int index) {
    ItemConfig* source = GetItem(index);
    if (source == nullptr) {
        return nullptr;
    }
    ItemConfig* enemy = nullptr;
    float enemyDistance = 0.0f;
    ItemConfig* ally = nullptr;
    for (size_t i = 0; i < itemArr.size(); ++i) {
        ItemConfig* target = itemArr[i].Get();
        if (target == nullptr || target == source) {
            continue;
        }
        RaycastHit hit;
        // The first thing hit on the way must be the target itself, so another tower or an
        // obstacle on the masked layers in between blocks the sight.
        if (!Physics::Linecast(source->TransPos(), target->TransPos(), hit, SightLayerMask) ||
            hit.transform() != target->transform()) {
            continue;
        }
        if (source->GetRoadIndex(target->InstanceID()) != -1) {
            continue;
        }
        if (target->ItemType() != source->ItemType()) {
            const glm::vec3 offset = target->TransPos() - source->TransPos();
            // The squared distance is enough for comparing: an offset of (3, 0, 4) gives 25, and
            // no root is needed.
            const float distance = glm::dot(offset, offset);
            if (enemy == nullptr || distance < enemyDistance) {
                enemy = target;
                enemyDistance = distance;
            }
        } else if (target->GetRoadIndex(source->InstanceID()) == -1) {
            ally = target;
        }
    }
    // An ally is chosen only when no tower of another colour, grey included, is in sight and still
    // without a road from here.
    return enemy != nullptr ? enemy : ally;
}

void ItemConfigManager::CheckVictory() {
    const int total = static_cast<int>(itemArr.size());
    const int player = CountColor(itemArr, [](int color) { return color == ItemConfig::PlayerColor; });
    // With 4 blue towers and 1 grey one left, the campaign goes on, as it needs all towers blue,
    // while a PVP battle is won, as grey is no opponent.
    if (GameCtrl::Instance()->PVPState == -1) {
        if (player == 0) {
            // The flag here means defeat, while in ShowRankPanel it means victory; hence the
            // negation where ShowCelebratePanel calls Decide.
            ShowCelebratePanel(true);
        } else if (player == total) {
            ShowCelebratePanel(false);
        }
        return;
    }
    const int opponents = CountColor(
        itemArr, [](int color) { return color != ItemConfig::PlayerColor && color != ItemConfig::GreyColor; });
    if (player == 0) {
        ShowRankPanel(false);
    } else if (opponents == 0) {
        ShowRankPanel(true);
    }
}

// The first decision of a battle stands; captures by units still in flight
// while the result is pending do not turn it.
bool ItemConfigManager::Decide(bool playerWon) {
    if (outcome.decided) {
        return false;
    }
    outcome.decided = true;
    outcome.playerWon = playerWon;
    outcome.pvp = GameCtrl::Instance()->PVPState != -1;
    outcome.levelID = GameCtrl::Instance()->LevelID();
    outcome.decisionTime = Time::time();
    outcome.frameOfDecision = Time::frameCount();
    // Ends the running state at once, so CanLayRoad refuses new roads while the result is pending.
    // The observer below already sees the ended state.
    GameCtrl::Instance()->GameState = GameState::GameEnd;
    if (outcomeObserver) {
        outcomeObserver(outcome);
    }
    return true;
}

void ItemConfigManager::ShowCelebratePanel(bool state) {
    if (Decide(!state)) {
        HandOver(false, state, battleSerial);
    }
}

void ItemConfigManager::ShowRankPanel(bool state) {
    if (Decide(state)) {
        HandOver(true, state, battleSerial);
    }
}

void ItemConfigManager::HandOver(bool pvp, bool state, int battle) {
    Timers::Register(waitTime, [this, pvp, state, battle] {
        // Checked here and again after the interstitial, because a new board may be set up during
        // either wait.
        if (battle != battleSerial) {
            return;
        }
        InterstitialGate::ShowInterstitial([this, pvp, state, battle] {
            if (battle != battleSerial) {
                return;
            }
            if (!pvp && !state) {
                GameCtrl::Instance()->RecordCampaignWin();
            }
            outcome.handOverTime = Time::time();
            // Copied first, so the observer gets this battle's result even if the calls below lead
            // to a GameInit, which resets outcome.
            const BattleOutcome handed = outcome;
            GameCtrl::Instance()->OnHandleGameState(GameState::GameEnd);
            MessageManager::BroadMessage<bool>(pvp ? "OnHandleRankState" : "SetFailObjState", state);
            if (outcomeObserver) {
                outcomeObserver(handed);
            }
        });
    });
}
