#pragma once
// Haptic feedback through the Android vibrator service, honouring the player's
// vibration switch. Where there is no vibrator (desktop, or a phone without
// one) the handle is none and every call does nothing.

#include <cstdint>
#include <memory>

#include "core/Singleton.h"
#include "services/AndroidBridge.h"

class VibrateTools : public Singleton<VibrateTools> {
    friend class Singleton<VibrateTools>;

public:
    // The game's Android activity class, which publishes the running activity.
    static constexpr const char* PlayerClassName = "com.towerconquest.game.GameActivity";

    // Reaches the vibrator service through the running activity.
    void Init() override;
    // Drops both handles.
    void Dispose() override;

    void StartVibrate(std::int64_t msecond);
    void Cancel();

    bool HasVibrator() const { return vibrator != nullptr; }

private:
    VibrateTools() = default;

    std::unique_ptr<AndroidObject> playerClass;
    std::unique_ptr<AndroidObject> vibrator;
};
