#pragma once
// Gold is short: the dialog offers 1000 gold for watching a rewarded
// advertisement. The close and hide buttons leave without it.

#include "ui/BasePanel.h"

class Button;

class LackPanel : public BasePanel {
public:
    static constexpr const char* Name = "LackPanel";
    static constexpr int RewardGold = 1000;

    void OnAwaken() override;
    void OnOpenPanel() override;
    void ClosePanel() override;

private:
    void OnHandleAd();

    Button* closeBtn = nullptr;
    Button* adBtn = nullptr;
    Button* hideBtn = nullptr;
};
