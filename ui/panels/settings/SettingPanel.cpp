/*
 * Turns button presses into stored on/off values and shows them as sprites. Each switch handler
 * plays the click, writes the opposite of the stored value and then calls RefreshSwitches, which
 * reads the values back and repaints all four switches. The panel keeps no copy of the state, so
 * what is drawn follows the stores. Three switches live in the user data; the colour-blind one
 * goes through ColourBlindMode.
 */
#include "ui/panels/settings/SettingPanel.h"

#include "data/save/ColourBlindMode.h"
#include "data/save/UserDataManager.h"
#include "engine/platform/Browser.h"
#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "services/AtlasManager.h"
#include "services/AudioManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/common/PanelClicks.h"

namespace {

// Only 1 counts as on: "Music" with 1 loads Music_001a, with 0 or any other value Music_001b. A
// missing button is skipped, so the other switches still get their sprites.
void ShowSwitch(Button* button, const std::string& name, int on) {
    if (button == nullptr) {
        return;
    }
    if (auto* image = button->GetComponent<Image>()) {
        image->SetSprite(AtlasManager::Instance()->LoadSprite(SettingPanel::Atlas, name + (on == 1 ? "_001a" : "_001b")));
    }
}

// 1 becomes 0 and anything else becomes 1, so one press brings even an unexpected value back to
// the pair.
int Opposite(int value) { return value == 1 ? 0 : 1; }

} // namespace

const char* SettingPanel::PolicyAddress() { return GAME_POLICY_URL; }

void SettingPanel::OnAwaken() {
    closeBtn = Get<Button>("CloseBtn");
    musicBtn = Get<Button>("MusicBtn");
    soundBtn = Get<Button>("SoundBtn");
    vibrateBtn = Get<Button>("VibrateBtn");
    colourBlindBtn = Get<Button>("ColourBlindBtn");
    privacyBtn = Get<Button>("PrivacyBtn");
    supportBtn = Get<Button>("SupportBtn");
    PanelClicks::OnClick(closeBtn, [this] { OnHandleClose(); });
    PanelClicks::OnClick(musicBtn, [this] { OnHandleMusic(); });
    PanelClicks::OnClick(soundBtn, [this] { OnHandleSound(); });
    PanelClicks::OnClick(vibrateBtn, [this] { OnHandleVibrate(); });
    PanelClicks::OnClick(colourBlindBtn, [this] { OnHandleColourBlind(); });
    PanelClicks::OnClick(privacyBtn, [this] { OnHandlePolicy(); });
    PanelClicks::OnClick(supportBtn, [this] { OnHandlePolicy(); });
}

void SettingPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    PanelClicks::PopIn(Get<RectTransform>("Dialog"));
    // Needed at each opening: otherwise the sprites would change only after a switch is pressed.
    RefreshSwitches();
    PanelAds::ShowBanner(true);
}

void SettingPanel::ClosePanel() {
    // Pairs with the ShowBanner(true) in OnOpenPanel, so the banner does not outlast the dialog.
    PanelAds::ShowBanner(false);
    BasePanel::ClosePanel();
}

void SettingPanel::RefreshSwitches() {
    UserDataManager* user = UserDataManager::Instance();
    ShowSwitch(musicBtn, "Music", user->Music());
    ShowSwitch(soundBtn, "Sound", user->Sound());
    ShowSwitch(vibrateBtn, "Vibrate", user->Vibrate());
    ShowSwitch(colourBlindBtn, "ColourBlind", ColourBlindMode::Current());
}

void SettingPanel::OnHandleMusic() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    UserDataManager* user = UserDataManager::Instance();
    // The stored value is still the old one here, so 1 means the music is being switched off and
    // has to stop. Updating the record before this test would swap the two branches.
    if (user->Music() == 1) {
        AudioManager::Instance()->Stop();
    } else {
        AudioManager::Instance()->Play(1.0f);
    }
    user->UpdateMusic(Opposite(user->Music()));
    RefreshSwitches();
}

void SettingPanel::OnHandleSound() {
    // Heard only while the effects are on: switching them off clicks, switching them on is silent.
    AudioManager::Instance()->PlayAudio("UI_Click");
    UserDataManager* user = UserDataManager::Instance();
    user->UpdateSound(Opposite(user->Sound()));
    RefreshSwitches();
}

void SettingPanel::OnHandleVibrate() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    UserDataManager* user = UserDataManager::Instance();
    user->UpdateVibrate(Opposite(user->Vibrate()));
    RefreshSwitches();
}

// Kept beside the record, not in it; the board behind the dialog changes at once.
void SettingPanel::OnHandleColourBlind() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    ColourBlindMode::Update(Opposite(ColourBlindMode::Current()));
    RefreshSwitches();
}

void SettingPanel::OnHandlePolicy() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    Browser::OpenAddress(PolicyAddress());
}

void SettingPanel::OnHandleClose() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    ClosePanel();
}
