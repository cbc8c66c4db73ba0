#include "game/GameStartup.h"

#include "assets/AssetBundleManager.h"
#include "battle/GameCtrl.h"
#include "core/MonoUpdateManager.h"
#include "core/PanelOpener.h"
#include "data/catalogue/ConfigData.h"
#include "data/catalogue/ConfigManager.h"
#include "data/save/ColourBlindMode.h"
#include "data/save/UserDataManager.h"
#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "services/AudioManager.h"

namespace {
bool& Ran() {
    static ResettableValue<bool> ran;
    return ran.value;
}
} // namespace

bool GameStartup::HasRun() { return Ran(); }

void GameStartup::OnStarten() {
    Ran() = true;
    // The board is drawn as the player last left the colour-blind switch.
    ColourBlindMode::Apply();
    MonoUpdateManager::Instance()->Startup();
    ConfigManager::Instance()->StartUp();
    AssetBundleManager::Instance()->StartUp();
    ConfigData::Instance()->StartUp();
    GameCtrl::Instance()->StartUp();
    // Unseen (a headless battle played straight away) the loading screen would
    // be closed before anybody could see it.
    if (!Screen::unseen) {
        PanelOpener::Open(PanelType::LoadingPanel);
    }

    // The music starts with the game unless the player switched it off; the
    // music source never starts by itself.
    if (UserDataManager::Instance()->Music() == 1) {
        AudioManager::Instance()->Play(1.0f);
    }
}
