#pragma once
// The character screen, opened from the avatar on the navigation bar: the
// player's name in an input field (saved at every change), the current head,
// and a grid of every head, the locked ones bought with gold or unlocked with
// a rewarded advertisement.

#include <string>
#include <vector>

#include "ui/BasePanel.h"
#include "ui/panels/character/HeadItem.h"

class Button;
class Image;
class InputField;
class ScrollRect;
class Transform;

class CharacterPanel : public BasePanel {
public:
    static constexpr const char* Name = "CharacterPanel";
    static constexpr const char* PrerfabPath = "Panel/HeadItem";

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    void ClosePanel() override;

    void OnHandleInput(const std::string& str);
    void OnHandleCloseBtn();
    void OnHandleItemClick(int id);
    void RefreshPlayer();

    const std::vector<HeadItem>& HeadItems() const { return headItemArr; }

private:
    InputField* playerInput = nullptr;
    Button* closeBtn = nullptr;
    Button* close = nullptr;
    Image* playerIconImage = nullptr;
    ScrollRect* scrollList = nullptr;
    Transform* contentTrans = nullptr;
    std::vector<HeadItem> headItemArr;
};
