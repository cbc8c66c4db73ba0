/*
 * Subscribes to four battle messages on construction and unsubscribes on destruction, both through
 * Listen. Only the troop share is stored; the tower and result handlers take their message and
 * drop it.
 */
#include "game/ScreenStandIn.h"

#include "battle/TowerData.h"
#include "core/MessageManager.h"

ScreenStandIn::ScreenStandIn() { Listen(true); }

ScreenStandIn::~ScreenStandIn() { Listen(false); }

void ScreenStandIn::OnHandleTowerData(TowerData) {}

void ScreenStandIn::OnHandleResult(bool) {}

void ScreenStandIn::Listen(bool on) {
    // Built the same way for adding and removing, so that a removal names the same object and
    // method. The result delegate serves two messages and must be removed from both.
    const Delegate<float> blood(this, &ScreenStandIn::OnHandleBloodMessage);
    const Delegate<TowerData> tower(this, &ScreenStandIn::OnHandleTowerData);
    const Delegate<bool> result(this, &ScreenStandIn::OnHandleResult);
    if (on) {
        MessageManager::AddListener<float>("OnHandleBloodMessage", blood);
        MessageManager::AddListener<TowerData>("OnHandleTowerData", tower);
        MessageManager::AddListener<bool>("SetFailObjState", result);
        MessageManager::AddListener<bool>("OnHandleRankState", result);
    } else {
        MessageManager::RemoveListener<float>("OnHandleBloodMessage", blood);
        MessageManager::RemoveListener<TowerData>("OnHandleTowerData", tower);
        MessageManager::RemoveListener<bool>("SetFailObjState", result);
        MessageManager::RemoveListener<bool>("OnHandleRankState", result);
    }
}
