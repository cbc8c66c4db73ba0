#include "ui/panels/shop/ShopPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameTools.h"
#include "core/MessageManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/World.h"
#include "engine/timer/Timers.h"
#include "engine/ui/ScrollRect.h"
#include "ui/UIPanelManager.h"

namespace {

constexpr int UiLayer = 5;
// The first row's cards sit this far under the row's top.
constexpr float CardTop = 16.0f;

// The page as it is now, for a card's purchase or a reward that may arrive
// after the page was left (it then lists the goods again at its next opening).
void GoodsChanged() {
    // A head bought becomes the player's avatar on the bar at once.
    MessageManager::BroadMessage(std::string("OnHandleRefreshPlayer"));
    if (auto* panel = UIPanelManager::Instance()->GetPanel<ShopPanel>(PanelType::ShopPanel)) {
        panel->RequestRefresh();
    }
}

RectTransform* AsRect(Transform* transform) { return dynamic_cast<RectTransform*>(transform); }

} // namespace

void ShopPanel::OnAwaken() {
    shopList = Get<ScrollRect>("ShopList");
    listTrans = shopList != nullptr ? dynamic_cast<RectTransform*>(shopList->transform()) : nullptr;
    contentTrans = Get<RectTransform>("Content");
    emptyObj = Get<GameObject>("EmptyState");
    footerTrans = Get<RectTransform>("Footer");
    if (shopList != nullptr) {
        scrollListener = shopList->onValueChanged.AddListener([this](glm::vec2) { PlaceFooter(); });
    }
}

void ShopPanel::Init() {
    if (panelObj == nullptr) {
        return;
    }
    // Rows the grid does not need wait here, out of the list and out of sight.
    spareObj = World::Current().CreateObject("SpareRows", true);
    spareObj->SetLayer(UiLayer);
    spareObj->transform()->SetParent(panelObj->transform(), false);
    spareObj->SetActive(false);
    if (contentTrans != nullptr) {
        GameTools::ClearAllChildImmediate(contentTrans);
    }
}

void ShopPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    // The page lies under the navigation bar, as the equipment screen's stage does.
    auto* bar = UIPanelManager::Instance()->GetPanel(PanelType::CommonPanel);
    if (panelObj != nullptr && bar != nullptr && bar->panelObj != nullptr &&
        bar->panelObj->transform()->parent() == panelObj->transform()->parent()) {
        panelObj->transform()->SetSiblingIndex(bar->panelObj->transform()->GetSiblingIndex());
    }
    // Every opening starts at the top of the grid.
    if (contentTrans != nullptr) {
        contentTrans->SetAnchoredPosition({0.0f, 0.0f});
    }
    Refresh();
}

void ShopPanel::Dispose() {
    // The root goes a little later than the view: nothing may call back meanwhile.
    if (refreshTimer) {
        refreshTimer->Cancel();
        refreshTimer.reset();
    }
    if (shopList != nullptr && scrollListener != 0) {
        shopList->onValueChanged.RemoveListener(scrollListener);
    }
    scrollView.reset();
    rows.clear();
    BasePanel::Dispose();
}

void ShopPanel::RequestRefresh() {
    if (refreshTimer || panelObj == nullptr) {
        return;
    }
    refreshTimer = Timers::Register(
        0.0f,
        [this] {
            refreshTimer.reset();
            Refresh();
        },
        {}, true, panelObj);
}

int ShopPanel::RowsToShow(int rowsNeeded) const {
    const float window = listTrans != nullptr ? listTrans->rect().height : 0.0f;
    const int filling = static_cast<int>(std::ceil(window / RowStep)) + 1;
    return std::min(rowsNeeded, std::max(filling, 1));
}

void ShopPanel::EnsureRows(int count) {
    while (static_cast<int>(rows.size()) < count && spareObj != nullptr) {
        Row row;
        row.obj = World::Current().CreateObject("Row" + std::to_string(rows.size()), true);
        row.obj->SetLayer(UiLayer);
        row.obj->transform()->SetParent(spareObj->transform(), false);
        if (RectTransform* rect = AsRect(row.obj->transform())) {
            rect->SetAnchorMin({0.5f, 1.0f});
            rect->SetAnchorMax({0.5f, 1.0f});
            rect->SetPivot({0.5f, 1.0f});
            rect->SetSizeDelta({ColumnStep * Columns, RowStep});
        }
        for (int column = 0; column < Columns; ++column) {
            GameObject* card = GameTools::ResourceLoadRect(ShopItem::PrefabPath, row.obj->transform());
            if (card == nullptr) {
                return; // the loader has named the missing template
            }
            if (RectTransform* rect = AsRect(card->transform())) {
                rect->SetAnchoredPosition({ColumnStep * static_cast<float>(column - Columns / 2), -CardTop});
            }
            row.items.push_back(std::make_unique<ShopItem>(card, [] { GoodsChanged(); }));
        }
        rows.push_back(std::move(row));
    }
}

void ShopPanel::Refresh() {
    goods = ShopGoods::OnSale();
    if (emptyObj != nullptr) {
        emptyObj->SetActive(goods.empty());
    }
    if (shopList == nullptr || contentTrans == nullptr) {
        return;
    }
    const float offset = contentTrans->anchoredPosition().y;
    const int rowsNeeded = static_cast<int>((goods.size() + Columns - 1) / Columns);
    const int shownRows = RowsToShow(rowsNeeded);
    EnsureRows(shownRows);

    // The list is made anew over the rows it needs, laid out from the top.
    scrollView.reset();
    shopList->StopMovement();
    contentTrans->SetAnchoredPosition({0.0f, 0.0f});
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        Transform* rowTrans = rows[static_cast<size_t>(i)].obj->transform();
        if (i < shownRows) {
            rowTrans->SetParent(contentTrans, false);
            rowTrans->SetSiblingIndex(i);
            if (RectTransform* rect = AsRect(rowTrans)) {
                rect->SetAnchoredPosition({0.0f, -RowStep * static_cast<float>(i)});
            }
        } else {
            rowTrans->SetParent(spareObj->transform(), false);
        }
    }
    scrollView = std::make_unique<ScrollView>(listTrans, RowStep, shownRows, rowsNeeded, ScrollType::BottomToTop,
                                              [this](RectTransform* content, int start) { ShowRows(content, start); });
    ScrollTo(offset, rowsNeeded);
    PlaceFooter();
}

void ShopPanel::PlaceFooter() {
    if (footerTrans == nullptr || contentTrans == nullptr) {
        return;
    }
    const int rowsNeeded = static_cast<int>((goods.size() + Columns - 1) / Columns);
    footerTrans->gameObject()->SetActive(rowsNeeded > 0);
    footerTrans->SetAnchoredPosition(
        {0.0f, contentTrans->anchoredPosition().y - RowStep * static_cast<float>(rowsNeeded) - CardTop});
}

void ShopPanel::ShowRows(RectTransform* content, int startIndex) {
    int k = 0;
    for (Transform* child : content->children()) {
        const auto row = std::find_if(rows.begin(), rows.end(), [child](const Row& r) { return r.obj->transform() == child; });
        if (row == rows.end()) {
            continue;
        }
        for (int column = 0; column < static_cast<int>(row->items.size()); ++column) {
            const size_t index = static_cast<size_t>((startIndex + k) * Columns + column);
            row->items[static_cast<size_t>(column)]->Show(index < goods.size() ? &goods[index] : nullptr);
        }
        ++k;
    }
}

void ShopPanel::ScrollTo(float offset, int rowsNeeded) {
    const float window = listTrans->rect().height;
    const float end = std::max(0.0f, RowStep * static_cast<float>(rowsNeeded + 1) - window);
    const float target = std::clamp(offset, 0.0f, end);
    if (target <= 0.0f) {
        return;
    }
    contentTrans->SetAnchoredPosition({0.0f, target});
    // The list moves one row per look; it catches up row by row.
    for (int i = 0; i <= rowsNeeded; ++i) {
        scrollView->Update();
    }
}
