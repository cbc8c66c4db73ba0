#pragma once
// The first screen: a mark spins for three seconds of game time, then the home
// screen opens and the player's campaign level is placed on the board behind it.
// Closing the panel earlier cancels the hand-over.

#include "engine/timer/Timer.h"
#include "ui/BasePanel.h"

class RectTransform;

class LoadingPanel : public BasePanel {
public:
    static constexpr const char* Name = "LoadingPanel";
    // Degrees per second; negative turns clockwise.
    static constexpr float SpinSpeed = -100.0f;

    void OnAwaken() override;
    void Init() override;
    void ClosePanel() override;
    void Dispose() override;

private:
    void OnSpin(float elapsed);
    void OnHandOver();
    void CancelTimer();

    TimerPtr timer;
    float totalTime = 3.0f;
    RectTransform* progressTrans = nullptr;
    float lastElapsed = 0.0f;
};
