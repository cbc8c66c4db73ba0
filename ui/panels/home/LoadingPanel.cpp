/*
 * Runs the first screen on one timer, whose updates turn the mark and whose end hands over to the
 * home screen; ClosePanel and Dispose both cancel it, so at most one is live.
 */
#include "ui/panels/home/LoadingPanel.h"

#include "battle/GameCtrl.h"
#include "engine/RectTransform.h"
#include "engine/timer/Timers.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"

void LoadingPanel::OnAwaken() { progressTrans = Get<RectTransform>("Progress"); }

void LoadingPanel::Init() {
    CancelTimer();
    // Starts from zero with the new timer: with 3.0 left from an earlier run, a first report of
    // 0.02 would give a step of -2.98 and swing the mark 298 degrees backwards.
    lastElapsed = 0.0f;
    timer = Timers::Register(
        totalTime, [this] { OnHandOver(); }, [this](float elapsed) { OnSpin(elapsed); });
}

void LoadingPanel::OnSpin(float elapsed) {
    // The timer reports the time since it started; the mark turns by this frame's share.
    const float frame = elapsed - lastElapsed;
    lastElapsed = elapsed;
    if (progressTrans != nullptr) {
        progressTrans->Rotate(glm::vec3(0.0f, 0.0f, SpinSpeed * frame));
    }
}

void LoadingPanel::OnHandOver() {
    ClosePanel();
    UIPanelManager::Instance()->OpenPanel(PanelType::CommonPanel);
    GameCtrl::Instance()->GameReady(-1);
}

void LoadingPanel::ClosePanel() {
    BasePanel::ClosePanel();
    PanelAds::ShowBanner(false);
    CancelTimer();
}

void LoadingPanel::Dispose() {
    // A destroyed screen hands over nothing.
    CancelTimer();
    BasePanel::Dispose();
}

void LoadingPanel::CancelTimer() {
    if (timer) {
        timer->Cancel();
        timer = nullptr;
    }
}
