#pragma once
// The daily sign-in: a week of rewards as seven cards (claimed ones ticked, today's
// framed), Claim while today's claim waits and a rewarded "Claim x2" beside it that pays
// double once the advertisement ran to its end. A claim stamps the day, counts it, pays
// and unlocks in one save. The home screen's sign button opens it, and the first home
// screen of a new day opens it by itself once.

#include <vector>

#include "ui/BasePanel.h"

class Button;
class Image;
class RectTransform;
class Text;

class SignPanel : public BasePanel {
public:
    static constexpr const char* Name = "SignPanel";

    void OnAwaken() override;
    void OnOpenPanel() override;
    void RefreshPanel() override;
    void ClosePanel() override;

    // Today's claim, paid once or twice (doubled by the advertisement).
    void Claim(int times);

private:
    struct DaySlot {
        Image* icon = nullptr;
        Text* amount = nullptr;
        GameObject* check = nullptr;
        GameObject* frame = nullptr;
    };

    void OnHandleClaim();
    void OnHandleDouble();
    void OnHandleClose();

    Button* closeBtn = nullptr;
    Button* claimBtn = nullptr;
    Button* doubleBtn = nullptr;
    Text* doneText = nullptr;
    std::vector<DaySlot> slots;
};
