#include "game/GameWiring.h"

#include "data/save/UserDataManager.h"
#include "game/GameComponents.h"
#include "services/AudioManager.h"

void InstallGameWiring() {
    RegisterGameComponents();

    // The record announces gold changes; the sound is the audio service's.
    UserDataManager::SetGoldCue([] { AudioManager::Instance()->PlayAudio("Coin_Change"); });

    // The battle opens screens through core's panel port and asks for an
    // interstitial through its gate. The panel manager installs itself here as the
    // panel service and the ad manager as the interstitial shower; until they are
    // built, screens stay closed and every interstitial continues at once.
}
