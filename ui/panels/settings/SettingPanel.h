#pragma once
// The settings dialog: the music, sound and vibration switches and, below
// them, the colour-blind switch, each saved the moment it is pressed; the
// language row (each language named in itself; the one shown is blue); and the
// policy page (privacy and support open the same
// page) in the system's browser.

#include <string>
#include <utility>
#include <vector>

#include "ui/BasePanel.h"

class Button;

class SettingPanel : public BasePanel {
public:
    static constexpr const char* Name = "SettingPanel";
    static constexpr const char* Atlas = "Setting";

    void OnAwaken() override;
    void OnOpenPanel() override;
    void RefreshLanguage() override;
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
    void OnHandleLanguage(const std::string& code);
    void RefreshLanguageRow();

    Button* closeBtn = nullptr;
    Button* musicBtn = nullptr;
    Button* soundBtn = nullptr;
    Button* vibrateBtn = nullptr;
    Button* colourBlindBtn = nullptr;
    Button* privacyBtn = nullptr;
    Button* supportBtn = nullptr;
    // The language buttons with the language each one picks.
    std::vector<std::pair<Button*, std::string>> languageBtns;
};
