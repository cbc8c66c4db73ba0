/*
 * Drives one card of the head grid. The constructor takes the widgets from the card's container,
 * fills in picture and price and connects the three buttons; RefreshState works out what is
 * visible from the saved data. A press on an owned head selects it, while the gold and
 * advertisement buttons unlock a locked one. The presses do not refresh the card themselves: they
 * call the callback, and its owner refreshes the grid.
 */
#include "ui/panels/character/HeadItem.h"

#include "data/catalogue/ConfigRecords.h"
#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AtlasManager.h"
#include "services/AudioManager.h"
#include "ui/PanelContainer.h"
#include "ui/panels/common/PanelClicks.h"
#include "ui/panels/common/Purchase.h"

namespace {

void SetShown(GameObject* object, bool shown) {
    // Accepts a missing widget, and leaves an object alone whose own flag is already right,
    // whatever its parents' state.
    if (object != nullptr && object->activeSelf() != shown) {
        object->SetActive(shown);
    }
}

GameObject* ObjectOf(Button* button) { return button != nullptr ? button->gameObject() : nullptr; }

} // namespace

// Id, lock type and price are copied from the record, which is not needed after construction.
HeadItem::HeadItem(GameObject* obj, const HeadConfig& record, CallBack back)
    : itemObj(obj), itemTrans(obj != nullptr ? obj->transform() : nullptr), itemID(record.id),
      callBack(std::move(back)), btnState(record.lockType), itemValue(record.lockValue) {
    PanelContainer* container = obj != nullptr ? obj->GetComponent<PanelContainer>() : nullptr;
    if (container != nullptr) {
        container->PackDic();
    }
    if (obj != nullptr && container == nullptr) {
        Log::Error("the head card has no widget list: " + obj->name());
    }
    if (container != nullptr) {
        adBtn = container->Get<Button>("ADBtn");
        goldBtn = container->Get<Button>("GoldBtn");
        headBtn = container->Get<Button>("HeadItem");
        maskObj = container->Get<GameObject>("MaskObj");
        selectObj = container->Get<GameObject>("SelectObj");
        // The price on the gold button, so the player knows it before pressing.
        if (container->Has("GoldText")) {
            if (Text* price = container->Get<Text>("GoldText")) {
                price->SetPlainText(std::to_string(itemValue));
            }
        }
    }
    if (auto* image = headBtn != nullptr ? headBtn->GetComponent<Image>() : nullptr) {
        image->SetSprite(AtlasManager::Instance()->LoadSprite("Head", record.icon));
    }
    // Unsounded, because the callback's refresh plays the click. The advertisement button sounds
    // at once, since its callback waits for the reward.
    PanelClicks::OnClick(headBtn, [this] { OnHandleHeadBtn(); });
    PanelClicks::OnClickSounded(adBtn, [this] { OnHandleAdBtn(); });
    // Its click sounds through the screen's refresh after a purchase, or here when short.
    PanelClicks::OnClick(goldBtn, [this] { OnHandleGoldBtn(); });
    RefreshState();
}

// An owned head has no mask and no buy button. A locked one has the mask, plus the gold button for
// lock type 1 or the advertisement button for type 2; with any other type it shows neither.
void HeadItem::RefreshState() {
    const bool owned = Purchase::Head::IsOwned(itemID);
    SetShown(maskObj, !owned);
    SetShown(selectObj, owned && UserDataManager::Instance()->HeadID() == itemID);
    SetShown(ObjectOf(adBtn), !owned && btnState == 2);
    SetShown(ObjectOf(goldBtn), !owned && btnState == 1);
}

void HeadItem::OnHandleHeadBtn() {
    if (Purchase::Head::IsOwned(itemID)) {
        UserDataManager::Instance()->UpdateHeadID(itemID);
    }
    // Called for a locked head too: the press changes no selection but still clicks.
    if (callBack) {
        callBack(itemID);
    }
}

void HeadItem::OnHandleAdBtn() {
    // The reward may come after the screen closed: it keeps the head and tells
    // whoever listens for the id, which finds the screen again itself.
    const int id = itemID;
    CallBack back = callBack;
    Purchase::UnlockByAd([id, back] {
        Purchase::Head::Unlock(id);
        if (back) {
            back(id);
        }
    });
}

void HeadItem::OnHandleGoldBtn() {
    // The unlock is handed to PayGold instead of following it. A false result ends the press with
    // the click alone and skips the callback; otherwise the callback brings the click, so it
    // sounds once either way.
    if (!Purchase::PayGold(itemValue, [this] { Purchase::Head::Unlock(itemID); })) {
        AudioManager::Instance()->PlayAudio("UI_Click");
        return;
    }
    if (callBack) {
        callBack(itemID);
    }
}
