#include "game/AdWiring.h"

#include "ads/AdManager.h"
#include "battle/InterstitialGate.h"
#include "engine/GameObject.h"
#include "engine/World.h"

AdManager* AdWiring::Install() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    GameObject* holder = GameObject::Find("Game/AdManager");
    if (holder == nullptr) {
        holder = world->CreateObject("AdManager");
        if (GameObject* root = GameObject::Find("Game")) {
            holder->transform()->SetParent(root->transform());
        } else {
            holder->persistent = true;
        }
    }
    AdManager* manager = holder->GetComponent<AdManager>();
    if (manager == nullptr) {
        manager = holder->AddComponent<AdManager>();
    }
    InterstitialGate::Install([](InterstitialGate::Continuation next) {
        if (AdManager* current = AdManager::Instance()) {
            current->ShowInterstitialAd(std::move(next));
            return;
        }
        next();
    });
    return manager;
}
