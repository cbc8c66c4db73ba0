/*
 * Runs the equipment screen around one value, selectID, the combined number of the skin in focus.
 * Init builds a card list for each kind; tabs and cards then lead to OnHandleItemClick, which
 * updates the model, the card frames, the detail texts and the action button. The action buttons
 * change the player's record through Purchase and then refresh the cards from it. Preview models
 * are kept in playerDic while the screen is open and dropped when it closes.
 */
#include "ui/panels/equip/EquipPanel.h"

#include <string>

#include "core/Common.h"
#include "core/GameTools.h"
#include "data/catalogue/ConfigData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AtlasManager.h"
#include "services/AudioManager.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelClicks.h"
#include "ui/panels/common/Purchase.h"

namespace {

using Purchase::Skin::Combined;

// Splits the combined number to pick the table: 1002 reads soldier 2, 2002 reads tank 2. The
// result may be null, so callers check it.
const PlayerConfigure* RecordOf(int combined) {
    const int number = Purchase::Skin::NumberOf(combined);
    return Purchase::Skin::KindOf(combined) == Purchase::Skin::Soldier
               ? ConfigData::Instance()->GetPlayerConfigureByID(number)
               : ConfigData::Instance()->GetTankConfigureByID(number);
}

// Calls SetActive only on a real change, and lets callers pass widgets that were not found.
void SetShown(GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown) {
        object->SetActive(shown);
    }
}

GameObject* ObjectOf(Button* button) { return button != nullptr ? button->gameObject() : nullptr; }

// The open equipment screen, for a reward that arrives after a press.
EquipPanel* OpenPanel() {
    // Null when the screen is missing or closed; the caller then skips the redraw.
    auto* panel = UIPanelManager::Instance()->GetPanel<EquipPanel>(PanelType::EquipPanel);
    return panel != nullptr && panel->IsOpen() ? panel : nullptr;
}

} // namespace

void EquipPanel::OnAwaken() {
    soliderBtn = Get<Button>("SoliderBtn");
    tankBtn = Get<Button>("TanksBtn");
    selectBtn = Get<Button>("SelectBtn");
    goldBtn = Get<Button>("GoldBtn");
    adBtn = Get<Button>("ADBtn");
    soliderNameText = Get<Text>("SoliderName");
    levelText = Get<Text>("lvText");
    goldText = Get<Text>("GoldText");
    propertyText = Get<Text>("PropertyValueText");
    propertyIconImage = Get<Image>("PropertyIcon");
    itemList = Get<ScrollRect>("ItemList");
    soliderContentTrans = Get<RectTransform>("SoliderContent");
    tankContentTrans = Get<RectTransform>("TankContent");
    equipObj = Get<GameObject>("EquipImage");
    previewTrans = Get<RectTransform>("Preview");

    PanelClicks::OnClickSounded(soliderBtn, [this] { OnHandleSoliderBtn(); });
    PanelClicks::OnClickSounded(tankBtn, [this] { OnHandleTankBtn(); });
    PanelClicks::OnClickSounded(selectBtn, [this] { OnHandleSelectBtn(); });
    PanelClicks::OnClickSounded(goldBtn, [this] { OnHandleGoldBtn(); });
    PanelClicks::OnClickSounded(adBtn, [this] { OnHandleAdBtn(); });
    playerDic.clear();
}

void EquipPanel::Init() {
    BuildList(soliderContentTrans, Purchase::Skin::Soldier);
    BuildList(tankContentTrans, Purchase::Skin::Tank);
    if (selectBtn != nullptr) {
        PanelClicks::Pulse(selectBtn->transform());
    }
}

// Fills one list from its table, replacing any earlier cards. A missing table is logged and leaves
// the list empty.
void EquipPanel::BuildList(Transform* list, int kind) {
    std::vector<PlayerItem>& items = ItemsOf(kind);
    items.clear();
    if (list == nullptr) {
        return;
    }
    // The old cards go together with their items, because their click handlers point at the items
    // just cleared.
    GameTools::ClearAllChildImmediate(list);
    // A generic lambda, so the same code takes either table's pointer type.
    const auto build = [&](const auto* records) {
        if (records == nullptr) {
            Log::Error("the skin table has not arrived, the equipment list stays empty: kind " + std::to_string(kind));
            return;
        }
        // The cards keep their own pointers: room for all first, so none moves.
        items.reserve(records->size());
        for (const PlayerConfigure& record : *records) {
            GameObject* card = GameTools::ResourceLoadRect(PlayerPath, list);
            if (card == nullptr) {
                return;
            }
            // Named after its skin, so a script can press "Skin1002".
            card->SetName("Skin" + std::to_string(Combined(kind, record.id)));
            // Built in place: the constructor hands the item's own address to the button, so the
            // item must not be moved afterwards. The callback also carries the kind, since a
            // soldier and a tank may share a number.
            items.emplace_back(card, record, kind, [this](int id, int cardKind) { OnHandleItemClick(id, cardKind); });
        }
    };
    if (kind == Purchase::Skin::Soldier) {
        build(ConfigData::Instance()->PlayerDataArr());
    } else {
        build(ConfigData::Instance()->TankArr());
    }
}

void EquipPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    // The showcase is up before the first focus below aims it and loads a model.
    showcase.Show(true, previewTrans);
    // A skin may have been bought or won elsewhere (the shop, the sign-in) since the last opening.
    RefreshCards();
    // Every opening starts on the soldiers with the equipped one in focus.
    OnHandleSoliderBtn();
}

void EquipPanel::ClosePanel() {
    BasePanel::ClosePanel();
    ClearPreview();
}

// Closing has already cleared the preview, so this clears only when the showcase is still shown.
void EquipPanel::Dispose() {
    if (showcase.IsShown()) {
        ClearPreview();
    }
    BasePanel::Dispose();
}

void EquipPanel::ClearPreview() {
    showcase.Show(false, previewTrans);
    if (Transform* anchor = Common::PlayerTrans()) {
        for (Transform* child : anchor->children()) {
            SkinShowcase::Remove(child->gameObject());
        }
    }
    // The cached pointers go with the models, so the next opening loads them afresh.
    playerDic.clear();
}

void EquipPanel::SwitchTab(int state) {
    tabState = state;
    const auto paint = [](Button* button, bool selected) {
        if (auto* image = button != nullptr ? button->GetComponent<Image>() : nullptr) {
            image->SetSprite(AtlasManager::Instance()->LoadSprite("Equip", selected ? "Bg_001c" : "Bg_001d"));
        }
    };
    paint(soliderBtn, state == SoliderTab);
    paint(tankBtn, state == TankTab);
    if (itemList != nullptr) {
        // Both lists share one scroll view, so its content has to follow the visible tab.
        itemList->SetContent(state == SoliderTab ? soliderContentTrans : tankContentTrans);
    }
    if (soliderContentTrans != nullptr) {
        SetShown(soliderContentTrans->gameObject(), state == SoliderTab);
    }
    if (tankContentTrans != nullptr) {
        SetShown(tankContentTrans->gameObject(), state == TankTab);
    }
}

void EquipPanel::OnHandleSoliderBtn() {
    SwitchTab(SoliderTab);
    OnHandleItemClick(Purchase::Skin::Equipped(Purchase::Skin::Soldier), Purchase::Skin::Soldier);
}

void EquipPanel::OnHandleTankBtn() {
    SwitchTab(TankTab);
    OnHandleItemClick(Purchase::Skin::Equipped(Purchase::Skin::Tank), Purchase::Skin::Tank);
}

// The single path for every change of focus, from a card or from a tab. The id is the number
// within the kind, not the combined one.
void EquipPanel::OnHandleItemClick(int id, int kind) {
    AudioManager::Instance()->PlayAudio("UI_Click");
    // Tank 3 becomes 2 * 1000 + 3 = 2003. ShowPreview and the lookups below read this field, so it
    // is set first.
    selectID = Combined(kind, id);
    // Aimed again at every focus: the window may have changed size since the opening.
    showcase.Aim(previewTrans);
    ShowPreview();
    // Only this kind's cards are reframed; the other list may hold a card with the same number.
    for (PlayerItem& item : ItemsOf(kind)) {
        item.RefreshSelectState(id);
    }

    if (levelText != nullptr) {
        levelText->SetText(std::to_string(Purchase::Skin::Level(selectID)));
    }
    const PlayerConfigure* record = RecordOf(selectID);
    if (record == nullptr) {
        return; // the catalogue has named the id
    }
    // Kept for the gold button, which pays this amount when pressed.
    goldNum = record->lockValue;
    if (propertyText != nullptr) {
        propertyText->SetText(PlayerItem::PropertyText(record->propertyValue));
    }
    if (soliderNameText != nullptr) {
        soliderNameText->SetText(record->name);
    }
    if (propertyIconImage != nullptr) {
        propertyIconImage->SetSprite(
            AtlasManager::Instance()->LoadSprite("Equip", PlayerItem::PropertyIcon(record->propertyType)));
    }
    // Ownership is tested before the lock type, so an owned skin is never offered for gold or an
    // advertisement.
    if (Purchase::Skin::IsOwned(selectID)) {
        SetBtnState(Purchase::Skin::IsEquipped(selectID) ? EquippedState : SelectState);
    } else if (record->lockType == 2) {
        SetBtnState(AdState);
    } else if (record->lockType == 1) {
        SetBtnState(GoldState);
        if (goldText != nullptr) {
            goldText->SetText(std::to_string(goldNum));
        }
    }
    // Any other lock type leaves the actions as they were.
}

// Shows the focused skin's model and hides the others. A model is loaded at its first focus and
// reused until the preview is cleared.
void EquipPanel::ShowPreview() {
    bool found = false;
    // The loop doesn't stop at a match, because the remaining models still have to be hidden.
    // Combined keys keep soldier 2 (1002) apart from tank 2 (2002).
    for (const auto& [key, model] : playerDic) {
        SetShown(model, key == selectID);
        found = found || key == selectID;
    }
    if (found) {
        return;
    }
    const PlayerConfigure* record = RecordOf(selectID);
    if (record == nullptr) {
        return;
    }
    // A failed load is not stored, so the next focus on this skin tries again.
    if (GameObject* model = SkinShowcase::Load(record->prefab)) {
        playerDic.emplace(selectID, model);
    }
}

// Each widget is compared with the one state, so showing one hides the other three.
void EquipPanel::SetBtnState(int state) {
    SetShown(ObjectOf(selectBtn), state == SelectState);
    SetShown(equipObj, state == EquippedState);
    SetShown(ObjectOf(goldBtn), state == GoldState);
    SetShown(ObjectOf(adBtn), state == AdState);
}

// Rereads the equipped mark and level of every card in both lists. The focus frame is separate and
// stays as it is.
void EquipPanel::RefreshCards() {
    for (PlayerItem& item : playerItemArr) {
        item.RefreshState();
    }
    for (PlayerItem& item : tankItemArr) {
        item.RefreshState();
    }
}

void EquipPanel::OnHandleSelectBtn() {
    // selectID is -1 until the first focus, and a skin that isn't owned can't be equipped from
    // here.
    if (selectID < 0 || !Purchase::Skin::IsOwned(selectID)) {
        return;
    }
    Purchase::Skin::Equip(selectID);
    SetBtnState(EquippedState);
    RefreshCards();
}

void EquipPanel::OnHandleGoldBtn() {
    // Copied so that the skin paid for, unlocked and redrawn is the same one, even if the focus
    // moves meanwhile.
    const int skin = selectID;
    // Unlock runs inside PayGold after the gold is spent. On a refusal the shortage dialog opens
    // and this screen stays unchanged; goldNum starts at -1, which PayGold also refuses.
    if (Purchase::PayGold(goldNum, [skin] { Purchase::Skin::Unlock(skin); })) {
        Unlocked(skin);
    }
}

void EquipPanel::OnHandleAdBtn() {
    // The skin asked for, even if the reward arrives after the focus or the screen changed.
    const int skin = selectID;
    // Captures the number but not the panel, which is looked up again when the reward arrives.
    // With the screen closed the unlock is still recorded, and the next opening refreshes the
    // cards.
    Purchase::UnlockByAd([skin] {
        Purchase::Skin::Unlock(skin);
        if (EquipPanel* panel = OpenPanel()) {
            panel->Unlocked(skin);
        }
    });
}

// Only redraws: Purchase::Skin::Unlock has already recorded and equipped the skin.
void EquipPanel::Unlocked(int combined) {
    RefreshCards();
    // A late reward may find another skin in focus; its details are then left alone.
    if (combined == selectID) {
        SetBtnState(EquippedState);
        if (levelText != nullptr) {
            levelText->SetText(std::to_string(Purchase::Skin::Level(combined)));
        }
    }
}
