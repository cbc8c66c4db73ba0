/*
 * Binds one skin card to its record: the constructor finds the widgets, fills in the fixed parts
 * and wires the click, and RefreshState redraws what depends on the player's record. Two marks are
 * kept apart: RefreshState shows which skin is equipped, RefreshSelectState which card is in
 * focus. Missing widgets are skipped.
 */
#include "ui/panels/equip/PlayerItem.h"

#include "data/catalogue/ConfigRecords.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AtlasManager.h"
#include "ui/PanelContainer.h"
#include "ui/panels/common/PanelClicks.h"
#include "ui/panels/common/Purchase.h"

namespace {

// Gives null for a missing container too, so the constructor can do every lookup without further
// checks.
template <class T>
T* Child(const PanelContainer* container, const char* name) {
    return container != nullptr ? container->Get<T>(name) : nullptr;
}

} // namespace

PlayerItem::PlayerItem(GameObject* obj, const PlayerConfigure& record, int kind, ClickCallBack callBack)
    : itemObj(obj), itemTrans(obj != nullptr ? obj->transform() : nullptr), itemID(record.id),
      clickCallBack(std::move(callBack)), itemType(kind), propertyValue(record.propertyValue),
      propertyType(record.propertyType) {
    PanelContainer* container = obj != nullptr ? obj->GetComponent<PanelContainer>() : nullptr;
    if (container != nullptr) {
        // Packed before the lookups below, which go through the container by name.
        container->PackDic();
    }
    if (obj != nullptr && container == nullptr) {
        Log::Error("the skin card has no widget list: " + obj->name());
    }
    itemBtn = Child<Button>(container, "PlayerItem");
    playerIconImage = Child<Image>(container, "PlayerIcon");
    propertyImage = Child<Image>(container, "PropertyIcon");
    selectObj = Child<GameObject>(container, "SelectImage");
    playerNameText = Child<Text>(container, "PlayerName");
    levelText = Child<Text>(container, "LevelText");
    powerText = Child<Text>(container, "PowerValue");
    propertyText = Child<Text>(container, "PropertyValue");

    if (playerIconImage != nullptr) {
        playerIconImage->SetSprite(AtlasManager::Instance()->LoadSprite("Player", record.icon));
    }
    if (playerNameText != nullptr) {
        playerNameText->SetText(record.name);
    }
    // Holds this item's address, so the item must stay where it was built; EquipPanel reserves its
    // vector for that reason. The click sound is left to the callback, hence the silent OnClick.
    PanelClicks::OnClick(itemBtn, [this] {
        if (clickCallBack) {
            clickCallBack(itemID, itemType);
        }
    });
    // Last, because it needs the widgets found above.
    RefreshState();
}

const char* PlayerItem::PropertyIcon(int propertyType) { return propertyType == 1 ? "Movespeed_001" : "Soldiers_001"; }

// A value of 15 reads "+ 15%".
std::string PlayerItem::PropertyText(int propertyValue) { return "+ " + std::to_string(propertyValue) + "%"; }

void PlayerItem::RefreshState() {
    const int combined = Purchase::Skin::Combined(itemType, itemID);
    if (selectObj != nullptr) {
        selectObj->SetActive(Purchase::Skin::IsEquipped(combined));
    }
    if (levelText != nullptr) {
        levelText->SetPlainText(std::to_string(Purchase::Skin::Level(combined)));
    }
    // Type 0 means no property: icon and text are disabled, though their contents are still set.
    const bool hasProperty = propertyType != 0;
    if (propertyImage != nullptr) {
        propertyImage->SetEnabled(hasProperty);
        propertyImage->SetSprite(AtlasManager::Instance()->LoadSprite("Equip", PropertyIcon(propertyType)));
    }
    if (propertyText != nullptr) {
        propertyText->SetEnabled(hasProperty);
        propertyText->SetPlainText(PropertyText(propertyValue));
    }
    if (powerText != nullptr) {
        powerText->SetPlainText("500");
    }
}

// Takes the number within the kind. With id 2, card 2 gets the focused frame and the others the
// plain one, whichever skin is equipped.
void PlayerItem::RefreshSelectState(int id) {
    if (auto* frame = itemBtn != nullptr ? itemBtn->GetComponent<Image>() : nullptr) {
        frame->SetSprite(AtlasManager::Instance()->LoadSprite("Equip", id == itemID ? "Bg_007a" : "Bg_007b"));
    }
}
