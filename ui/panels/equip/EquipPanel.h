#pragma once
// The equipment screen under the navigation bar's equipment tab: the soldier
// and tank skins as cards in two scrolling lists, the detail area of the skin
// in focus (name, level, property, a turning 3D model of it) and its one
// action: equip it, buy it with gold, or unlock it with a rewarded
// advertisement. The equipped skins are what the roads of the next battle emit.

#include <map>
#include <memory>
#include <vector>

#include "ui/BasePanel.h"
#include "ui/panels/equip/PlayerItem.h"
#include "ui/panels/equip/SkinShowcase.h"

class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Transform;

class EquipPanel : public BasePanel {
public:
    static constexpr const char* Name = "EquipPanel";
    static constexpr const char* PlayerPath = "Panel/PlayerItem";
    enum BtnState { SelectState = 0, EquippedState = 1, GoldState = 2, AdState = 3 };
    enum TabState { SoliderTab = 1, TankTab = 2 };

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    void ClosePanel() override;
    // Released while open (a reload of the screens): the stage goes too.
    void Dispose() override;

    // Focuses a skin: its model, the cards' frames, the detail area and the action.
    void OnHandleItemClick(int id, int kind);
    // Shows exactly one of the four actions.
    void SetBtnState(int state);

    int SelectID() const { return selectID; }
    int GoldNum() const { return goldNum; }
    int Tab() const { return tabState; }
    const std::map<int, GameObject*>& PlayerDic() const { return playerDic; }

private:
    void BuildList(Transform* list, int kind);
    void SwitchTab(int state);
    void OnHandleSoliderBtn();
    void OnHandleTankBtn();
    void OnHandleSelectBtn();
    void OnHandleGoldBtn();
    void OnHandleAdBtn();
    // The skin in focus became owned: equip it and show it so.
    void Unlocked(int combined);
    void ShowPreview();
    void ClearPreview();
    void RefreshCards();
    std::vector<PlayerItem>& ItemsOf(int kind) { return kind == 1 ? playerItemArr : tankItemArr; }

    Button* soliderBtn = nullptr;
    Button* tankBtn = nullptr;
    Button* selectBtn = nullptr;
    Button* goldBtn = nullptr;
    Button* adBtn = nullptr;
    Text* soliderNameText = nullptr;
    Text* levelText = nullptr;
    Text* goldText = nullptr;
    Text* propertyText = nullptr;
    Image* propertyIconImage = nullptr;
    ScrollRect* itemList = nullptr;
    RectTransform* soliderContentTrans = nullptr;
    RectTransform* tankContentTrans = nullptr;
    GameObject* equipObj = nullptr;
    RectTransform* previewTrans = nullptr;
    std::vector<PlayerItem> playerItemArr;
    std::vector<PlayerItem> tankItemArr;
    std::map<int, GameObject*> playerDic;
    SkinShowcase showcase;
    int selectID = -1;
    int goldNum = -1;
    int tabState = SoliderTab;
};
