#include "game/GameWiring.h"

#include "data/save/UserDataManager.h"
#include "engine/ui/Image.h"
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

    // The battle opens screens through core's panel port: the panel manager.
    InstallPanelService();

    // It asks for an interstitial through its gate. The ad manager installs itself
    // here as the interstitial shower; until it is built, every interstitial
    // continues at once.
}
