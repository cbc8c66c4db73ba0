#pragma once
// The navigation bar of the home screen: the shop, battle and equipment tabs,
// the gold balance, and the player's name and avatar. Opening it selects the
// battle tab, which opens the home screen's battle content (GamePanel); the
// shop and equipment tabs open their pages in its place.

#include "ui/BasePanel.h"

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;

class CommonPanel : public BasePanel {
public:
    static constexpr const char* Name = "CommonPanel";
    enum Tab { ShopTab = 1, BattleTab = 2, EquipTab = 3 };
    // The equipment tab is offered from this level on.
    static constexpr int EquipFromLevel = 21;

    void OnAwaken() override;
    void OnOpenPanel() override;

    void OnHandleGoldMessage();
    void OnHandleRefreshPlayer();

    int TabState() const { return tabState; }

private:
    void SetTabState(int state);
    void OnHandleBattle();
    void OnHandleShop();
    void OnHandleEquip();
    void OnHandlePlayer();
    // Closes the page of another tab, if it was ever opened.
    void CloseTabPage(PanelType page);

    RectTransform* battleRectTrans = nullptr;
    RectTransform* shopRectTrans = nullptr;
    RectTransform* equipRectTrans = nullptr;
    Text* goldNumText = nullptr;
    Text* diamondNumText = nullptr;
    Text* battleText = nullptr;
    Text* shopText = nullptr;
    Text* equipText = nullptr;
    Text* playerNameText = nullptr;
    Button* battleBtn = nullptr;
    Button* shopBtn = nullptr;
    Button* equipBtn = nullptr;
    Button* playerBtn = nullptr;
    Image* playerIconImage = nullptr;
    GameObject* equipLockObj = nullptr;
    float topValue = 34.0f;
    float topTime = 0.2f;
    int tabState = 0;
};
