#include "ui/panels/shop/ShopItem.h"

#include <string>

#include "data/catalogue/ConfigRecords.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"
#include "ui/PanelContainer.h"
#include "ui/panels/common/PanelClicks.h"
#include "ui/panels/common/Purchase.h"

namespace {

void SetShown(GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown) {
        object->SetActive(shown);
    }
}

GameObject* ObjectOf(Button* button) { return button != nullptr ? button->gameObject() : nullptr; }

// The card wrappers wire their buttons when they are made; a recycled card
// drops the wiring of the good it showed before.
void ForgetClicks(GameObject* card, std::initializer_list<const char*> names) {
    PanelContainer* container = card != nullptr ? card->GetComponent<PanelContainer>() : nullptr;
    if (container == nullptr) {
        return;
    }
    container->PackDic();
    for (const char* name : names) {
        if (container->Has(name)) {
            if (Button* button = container->Get<Button>(name)) {
                button->onClick.RemoveAllListeners();
            }
        }
    }
}

} // namespace

ShopItem::ShopItem(GameObject* obj, CallBack back) : itemObj(obj), changed(std::move(back)) {
    PanelContainer* container = obj != nullptr ? obj->GetComponent<PanelContainer>() : nullptr;
    if (container == nullptr) {
        if (obj != nullptr) {
            Log::Error("the shop card has no widget list: " + obj->name());
        }
        return;
    }
    container->PackDic();
    skinObj = container->Get<GameObject>("Skin");
    headObj = container->Get<GameObject>("Head");
    lockObj = container->Get<GameObject>("Lock");
    goldBtn = container->Get<Button>("GoldBtn");
    adBtn = container->Get<Button>("ADBtn");
    goldText = container->Get<Text>("GoldText");
    // The same presses as the equipment screen's buy buttons: the click, then the rules.
    PanelClicks::OnClickSounded(goldBtn, [this] { OnHandleGoldBtn(); });
    PanelClicks::OnClickSounded(adBtn, [this] { OnHandleAdBtn(); });
}

void ShopItem::Show(const ShopGoods::Good* good) {
    if (good == nullptr) {
        shown.reset();
        SetShown(itemObj, false);
        return;
    }
    SetShown(itemObj, true);
    if (itemObj != nullptr) {
        itemObj->SetName(good->Key());
    }
    const bool same = shown && *shown == *good;
    shown = *good;
    if (good->IsSkin()) {
        SetShown(headObj, false);
        SetShown(skinObj, true);
        if (!same || !skinItem) {
            ShowSkin(*good);
        }
    } else {
        SetShown(skinObj, false);
        SetShown(headObj, true);
        if (!same || !headItem) {
            ShowHead(*good);
        }
    }
}

void ShopItem::ForgetCards() {
    ForgetClicks(skinObj, {"PlayerItem"});
    ForgetClicks(headObj, {"HeadItem", "ADBtn", "GoldBtn"});
    skinItem.reset();
    headItem.reset();
}

void ShopItem::ShowSkin(const ShopGoods::Good& good) {
    ForgetCards();
    SetShown(lockObj, true);
    SetShown(ObjectOf(goldBtn), good.lockType == ShopGoods::LockedByGold);
    SetShown(ObjectOf(adBtn), good.lockType == ShopGoods::LockedByAd);
    if (goldText != nullptr) {
        goldText->SetText(std::to_string(good.price));
    }
    if (good.skinRecord == nullptr || skinObj == nullptr) {
        return;
    }
    // A press on the card itself answers, as a card of the equipment screen does.
    skinItem.emplace(skinObj, *good.skinRecord, Purchase::Skin::KindOf(good.skin),
                     [](int, int) { AudioManager::Instance()->PlayAudio("UI_Click"); });
}

void ShopItem::ShowHead(const ShopGoods::Good& good) {
    ForgetCards();
    // The head card carries its own lock and buttons.
    SetShown(lockObj, false);
    SetShown(ObjectOf(goldBtn), false);
    SetShown(ObjectOf(adBtn), false);
    if (good.headRecord == nullptr || headObj == nullptr) {
        return;
    }
    // Called after a purchase, an advertisement's unlock (maybe later, the page
    // closed meanwhile) and a press on the card: the character screen's answer.
    CallBack back = changed;
    headItem.emplace(headObj, *good.headRecord, [back](int) {
        AudioManager::Instance()->PlayAudio("UI_Click");
        if (back) {
            back();
        }
    });
}

void ShopItem::OnHandleGoldBtn() {
    if (!shown || !shown->IsSkin()) {
        return;
    }
    const int skin = shown->skin;
    if (Purchase::PayGold(shown->price, [skin] { Purchase::Skin::Unlock(skin); }) && changed) {
        changed();
    }
}

void ShopItem::OnHandleAdBtn() {
    if (!shown || !shown->IsSkin()) {
        return;
    }
    // The skin asked for, even if the reward arrives after the card moved on.
    const int skin = shown->skin;
    CallBack back = changed;
    Purchase::UnlockByAd([skin, back] {
        Purchase::Skin::Unlock(skin);
        if (back) {
            back();
        }
    });
}
