#pragma once
// The battle tab of the home screen: the level number, the start button (and
// the wide start area over the board), the PVP entry with its lock and the hand
// that points at it once, the settings and sign buttons, and the network
// button, shown while the device is offline.

#include "engine/tween/Tween.h"
#include "engine/Language.h"
#include "ui/BasePanel.h"

class Button;
class GameObject;
class RectTransform;
class Text;

class GamePanel : public BasePanel {
public:
    static constexpr const char* Name = "GamePanel";
    // The PVP entry opens at this level; the hand points at it there until the first press.
    static constexpr int PVPFromLevel = 18;
    static constexpr const char* NetworkTip = Translatable("Network Unavailable!");

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    // The dot on the sign button: shown while today's sign-in waits.
    void RefreshSignDot();

private:
    void OnHandleStart();
    void OnHandlePVP();
    void OnHandleWifi();
    void OnHandleSetting();
    void OnHandleSign();

    Text* levelText = nullptr;
    Button* startBtn = nullptr;
    Button* settingBtn = nullptr;
    Button* signBtn = nullptr;
    Button* pvpBtn = nullptr;
    Button* wifiBtn = nullptr;
    GameObject* startObj = nullptr;
    GameObject* unlockObj = nullptr;
    GameObject* signDot = nullptr;
    RectTransform* handTrans = nullptr;
    TweenPtr startTween;
    TweenPtr handTween;
};
