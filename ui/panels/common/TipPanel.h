#pragma once
// One line of text that rises over the screen and goes: "Network Unavailable!",
// "Rewarded ad is not ready yet." and the like. Senders open the panel first and
// then broadcast the line as "OnHandleTipMessage".

#include <string>

#include "engine/tween/Tween.h"
#include "ui/BasePanel.h"

class RectTransform;
class Text;

class TipPanel : public BasePanel {
public:
    static constexpr const char* Name = "TipPanel";
    static constexpr float RiseHeight = 300.0f;
    static constexpr float RiseTime = 1.0f;

    void OnAwaken() override;
    void OnOpenPanel() override;

    // Shows the line and restarts the rise; the panel closes when a rise ends.
    void OnHandleTipMessage(std::string tip);

private:
    Text* tipText = nullptr;
    RectTransform* tipRectTrans = nullptr;
    TweenPtr tipTweener;
};
