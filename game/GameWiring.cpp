#include "game/GameWiring.h"

#include "data/save/UserDataManager.h"
#include "engine/ui/Image.h"
#include "game/AdWiring.h"
#include "game/GameComponents.h"
#include "services/AtlasManager.h"
#include "services/AudioManager.h"
#include "ui/UIPanelManager.h"

void InstallGameWiring() {
    RegisterGameComponents();

    // The record announces gold changes; the sound is the audio service's.
    UserDataManager::SetGoldCue([] { AudioManager::Instance()->PlayAudio("Coin_Change"); });

    // Images that name their sprite in a prefab ("atlas", "sprite") share the
    // atlas manager's atlases and its lines for what is missing.
    Image::SetSpriteResolver([](const std::string& atlas, const std::string& sprite) {
        return AtlasManager::Instance()->LoadSprite(atlas, sprite);
    });

    // The battle asks for an interstitial through its gate: the ad manager's,
    // once the scene has one.
    AdWiring::InstallGate();

    // The battle opens screens through core's panel port: the panel manager.
    InstallPanelService();
}
