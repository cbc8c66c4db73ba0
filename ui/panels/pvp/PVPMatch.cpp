#include "ui/panels/pvp/PVPMatch.h"

#include "battle/GameCtrl.h"
#include "core/MessageManager.h"
#include "engine/Random.h"
#include "ui/UIPanelManager.h"

namespace PVPMatch {

int Start() {
    const int opponents = Random::Range(MinOpponents, MaxOpponents + 1);
    GameCtrl::Instance()->GameReady(opponents);
    // Opened before the broadcast: the screen subscribes when it is first made.
    UIPanelManager::Instance()->OpenPanel(PanelType::PVPPanel);
    MessageManager::BroadMessage<int>("OnHandleMateNum", opponents);
    return opponents;
}

} // namespace PVPMatch
