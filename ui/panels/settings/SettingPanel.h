#pragma once
// The settings dialog: the music, sound and vibration switches and, below
// them, the colour-blind switch, each saved the moment it is pressed, and the policy page (privacy and support open the same
// page) in the system's browser.

#include "ui/BasePanel.h"

class Button;

class SettingPanel : public BasePanel {
public:
    static constexpr const char* Name = "SettingPanel";
    static constexpr const char* Atlas = "Setting";

    void OnAwaken() override;
    void OnOpenPanel() override;
    void ClosePanel() override;

    // The policy page, a build setting.
    static const char* PolicyAddress();

private:
    void RefreshSwitches();
    void OnHandleMusic();
    void OnHandleSound();
    void OnHandleVibrate();
    void OnHandleColourBlind();
    void OnHandlePolicy();
    void OnHandleClose();

    Button* closeBtn = nullptr;
    Button* musicBtn = nullptr;
    Button* soundBtn = nullptr;
    Button* vibrateBtn = nullptr;
    Button* colourBlindBtn = nullptr;
    Button* privacyBtn = nullptr;
    Button* supportBtn = nullptr;
};
