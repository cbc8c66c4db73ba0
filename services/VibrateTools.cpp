/*
 * Init() goes from the activity class to the running activity to the vibrator service and stops at
 * the first null, so the other methods need to test only the last handle.
 */
#include "services/VibrateTools.h"

#include "data/save/UserDataManager.h"

void VibrateTools::Init() {
    playerClass = AndroidBridge::FindClass(PlayerClassName);
    if (!playerClass) {
        return;
    }
    std::unique_ptr<AndroidObject> activity = playerClass->GetStatic("currentActivity");
    if (activity) {
        vibrator = activity->CallObject("getSystemService", "vibrator");
    }
}

void VibrateTools::Dispose() {
    vibrator.reset();
    playerClass.reset();
}

void VibrateTools::StartVibrate(std::int64_t msecond) {
    // The switch is read on every call, so a change applies to the next vibration; Cancel() does
    // not consult it.
    if (vibrator && UserDataManager::Instance()->Vibrate() == 1) {
        vibrator->Call("vibrate", msecond);
    }
}

void VibrateTools::Cancel() {
    if (vibrator) {
        vibrator->Call("cancel");
    }
}
