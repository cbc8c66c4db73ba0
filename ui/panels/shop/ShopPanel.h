#pragma once
// The shop under the navigation bar's shop tab: every skin and head the player
// does not own yet, in one scrolling grid of three cards a row, each with its
// price or its advertisement. The grid recycles a few rows as it scrolls. A
// good bought leaves the grid; when everything is owned a line says so.

#include <memory>
#include <vector>

#include "engine/timer/Timer.h"
#include "ui/BasePanel.h"
#include "ui/ScrollView.h"
#include "ui/panels/shop/ShopGoods.h"
#include "ui/panels/shop/ShopItem.h"

class GameObject;
class RectTransform;
class ScrollRect;
class Transform;

class ShopPanel : public BasePanel {
public:
    static constexpr const char* Name = "ShopPanel";
    static constexpr int Columns = 3;
    // One row of cards and the gap under it, in design units.
    static constexpr float RowStep = 344.0f;
    static constexpr float ColumnStep = 222.0f;

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    void Dispose() override;

    // Lists the goods again on the next frame (a card asks after a purchase;
    // the card that asked may be shown anew).
    void RequestRefresh();
    // Lists the goods again now, keeping the scroll position.
    void Refresh();

    const std::vector<ShopGoods::Good>& Goods() const { return goods; }
    // The rows the list recycles, in the pool (also those parked).
    int RowCount() const { return static_cast<int>(rows.size()); }

private:
    struct Row {
        GameObject* obj = nullptr;
        std::vector<std::unique_ptr<ShopItem>> items;
    };

    // Rows enough to fill the window and one more, at most as many as the goods need.
    int RowsToShow(int rowsNeeded) const;
    void EnsureRows(int count);
    void ShowRows(RectTransform* content, int startIndex);
    // The line under the last row follows the grid as it scrolls.
    void PlaceFooter();
    // Scrolls the rebuilt list back to where it was, as far as it still reaches.
    void ScrollTo(float offset, int rowsNeeded);

    ScrollRect* shopList = nullptr;
    RectTransform* listTrans = nullptr;
    RectTransform* contentTrans = nullptr;
    RectTransform* footerTrans = nullptr;
    GameObject* emptyObj = nullptr;
    GameObject* spareObj = nullptr;
    std::vector<Row> rows;
    std::vector<ShopGoods::Good> goods;
    std::unique_ptr<ScrollView> scrollView;
    TimerPtr refreshTimer;
    int scrollListener = 0;
};
