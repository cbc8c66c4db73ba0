#pragma once
// One card of the shop's grid: a skin wears the equipment screen's card with a
// buy button under it, a head the character screen's card with its own gold or
// advertisement button. The grid recycles its cards as it scrolls, so a card
// shows one good after another; after a purchase it tells the page, which
// takes the good out of the grid.

#include <functional>
#include <optional>

#include "ui/panels/character/HeadItem.h"
#include "ui/panels/equip/PlayerItem.h"
#include "ui/panels/shop/ShopGoods.h"

class Button;
class GameObject;
class Text;

class ShopItem {
public:
    // Something was bought or pressed: the page refreshes.
    using CallBack = std::function<void()>;
    static constexpr const char* PrefabPath = "Panel/ShopItem";

    ShopItem(GameObject* obj, CallBack changed);
    ShopItem(const ShopItem&) = delete;
    ShopItem& operator=(const ShopItem&) = delete;

    // Shows the good, or hides the card when there is none.
    void Show(const ShopGoods::Good* good);

    GameObject* Object() const { return itemObj; }
    const std::optional<ShopGoods::Good>& Shown() const { return shown; }

private:
    // Drops both card wrappers and the wiring they gave the card's buttons.
    void ForgetCards();
    void ShowSkin(const ShopGoods::Good& good);
    void ShowHead(const ShopGoods::Good& good);
    void OnHandleGoldBtn();
    void OnHandleAdBtn();

    GameObject* itemObj = nullptr;
    GameObject* skinObj = nullptr;
    GameObject* headObj = nullptr;
    GameObject* lockObj = nullptr;
    Button* goldBtn = nullptr;
    Button* adBtn = nullptr;
    Text* goldText = nullptr;
    std::optional<PlayerItem> skinItem;
    std::optional<HeadItem> headItem;
    std::optional<ShopGoods::Good> shown;
    CallBack changed;
};
