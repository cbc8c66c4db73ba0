/*
 * Routes the game's ad requests to the ad manager through installed callbacks. The callbacks look
 * the manager up when they run instead of keeping a pointer, so the gate can be installed before
 * AddAdManager has created one.
 */
#include "game/AdWiring.h"

#include "ads/AdManager.h"
#include "ads/HouseAdLayer.h"
#include "ads/sdk/LocalAdNetwork.h"
#include "battle/InterstitialGate.h"
#include "core/MessageManager.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"

void AdWiring::InstallGate() {
    InterstitialGate::Install([](InterstitialGate::Continuation next) {
        if (AdManager* manager = AdManager::Existing()) {
            manager->ShowInterstitialAd(std::move(next));
            return;
        }
        // The move above happens only on the branch that returns, so next is still intact here and
        // the battle's flow goes on without an ad.
        next();
    });
}

AdManager* AdWiring::AddAdManager() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    // A repeated call ends here, so it adds no second holder, hooks or house ad layer.
    if (AdManager* existing = AdManager::Existing()) {
        return existing;
    }
    GameObject* holder = world->CreateObject(AdManager::Name);
    if (GameObject* root = GameObject::Find("Game")) {
        holder->transform()->SetParent(root->transform());
    } else {
        holder->persistent = true;
    }
    AdManager* manager = holder->AddComponent<AdManager>();

    // The screens' banner and rewarded buttons go through the manager, and its
    // tip through the panel manager's tip panel.
    PanelAds::Install(
        [](PanelAds::CallBack onReward, PanelAds::CallBack onFail) {
            AdManager::Instance()->ShowRewardedAd(std::move(onReward), std::move(onFail));
        },
        [](bool show) { AdManager::Instance()->ShowBanner(show); });
    AdManager::SetTipShower([](const std::string& tip) {
        // The panel opens before the broadcast because the tip's text travels only in the message,
        // not in the OpenPanel call.
        UIPanelManager::Instance()->OpenPanel(PanelType::TipPanel);
        MessageManager::BroadMessage<std::string>("OnHandleTipMessage", tip);
    });
    if (const auto network = AdService::LocalNetwork()) {
        // The house ads draw in the scene's canvas, after every panel layer.
        HouseAdLayer::Attach(network, GameObject::Find("Game/UIRoot"));
    }
    return manager;
}
