#include "game/AdWiring.h"

#include "ads/AdManager.h"
#include "ads/HouseAdLayer.h"
#include "ads/sdk/LocalAdNetwork.h"
#include "battle/InterstitialGate.h"
#include "engine/GameObject.h"
#include "engine/World.h"

void AdWiring::InstallGate() {
    InterstitialGate::Install([](InterstitialGate::Continuation next) {
        if (AdManager* manager = AdManager::Existing()) {
            manager->ShowInterstitialAd(std::move(next));
            return;
        }
        next();
    });
}

AdManager* AdWiring::AddAdManager() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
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
    if (const auto network = AdService::LocalNetwork()) {
        // The house ads draw in the scene's canvas, after every panel layer.
        HouseAdLayer::Attach(network, GameObject::Find("Game/UIRoot"));
    }
    return manager;
}
