#pragma once
// The battle tab of the home screen: the level number, the start button (and
// the wide start area over the board), the PVP entry with its lock and the hand
// that points at it once, the settings and sign buttons, and the network
// button, shown while the device is offline.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/Rect.h"
#include "engine/tween/Tween.h"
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
    static constexpr const char* NetworkTip = "Network Unavailable!";

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    // The dot on the sign button: shown while today's sign-in waits.
    void RefreshSignDot();
    // The home screen's plates and buttons over the board (the navigation bar's
    // too), as screen rectangles: the waiting board's towers keep off them.
    std::vector<Rect> BoardCovers() const;

private:
    // Frames the waiting board around the screen's plates, once for each board
    // placed and each window shape, while the screen shows.
    void FrameBoard();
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
    // What the board was last framed for: its first tower, its tower count, the window.
    int framedTower = 0;
    int framedTowers = 0;
    glm::ivec2 framedScreen{0};
};
