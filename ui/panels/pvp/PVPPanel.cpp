/*
 * Plays the search for opponents as one timed sequence and then starts the battle. Init builds an
 * entry for each row of the list, and opening the panel restarts the sequence. The OnHandleMateNum
 * message, which PVPMatch::Start sends after that, fills the rows with names and flags from
 * ConfigData but keeps them hidden. The sequence then reveals them, removes the list, drops the
 * banner and calls StartBattle.
 */
#include "ui/panels/pvp/PVPPanel.h"

#include "battle/GameCtrl.h"
#include "core/AppConstant.h"
#include "data/catalogue/ConfigData.h"
#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"

// Keeps plain pointers into the scene and owns nothing. A missing child is logged and leaves a
// null pointer, which the methods below test.
MateItem::MateItem(Transform* trans) : itemObj(trans->gameObject()), itemTrans(trans) {
    if (Transform* name = trans->Find("Name")) {
        nameText = name->gameObject()->GetComponent<Text>();
    }
    if (Transform* flag = trans->Find("FlagIcon")) {
        flagImage = flag->gameObject()->GetComponent<Image>();
    }
    if (nameText == nullptr || flagImage == nullptr) {
        Log::Error("the mate item has no Name text or FlagIcon image" + itemObj->name());
    }
}

void MateItem::SetItemState(bool state) { itemObj->SetActive(state); }

void MateItem::SetMateDataState(bool state) {
    if (nameText != nullptr) {
        nameText->SetEnabled(state);
    }
    if (flagImage != nullptr) {
        flagImage->SetEnabled(state);
    }
}

// The player's own row: the name shows at once and the flag stays off, so it needs no reveal.
void MateItem::UpdateMateItem() {
    if (nameText != nullptr) {
        nameText->SetEnabled(true);
        nameText->SetPlainText(UserDataManager::Instance()->PlayerName());
    }
    if (flagImage != nullptr) {
        flagImage->SetEnabled(false);
    }
}

// Fills the row without changing whether it is visible; OnHandleMateNum hides the data right
// after, until ShowItemData.
void MateItem::UpdateMateItem(const RandomName& name, const FlagName& flag) {
    if (nameText != nullptr) {
        nameText->SetPlainText(name.name);
    }
    if (flagImage != nullptr) {
        flagImage->SetSprite("Flag", flag.name);
    }
}

void PVPPanel::OnAwaken() {
    battleTrans = Get<RectTransform>("BattleTrans");
    searchObj = Get<GameObject>("SearchObj");
    searchTrans = searchObj != nullptr ? dynamic_cast<RectTransform*>(searchObj->transform()) : nullptr;
    waitTrans = Get<RectTransform>("WaitTrans");
    Listen<int>("OnHandleMateNum", Delegate<int>(this, &PVPPanel::OnHandleMateNum));
}

void PVPPanel::Init() {
    itemArr.clear();
    if (searchObj == nullptr) {
        return;
    }
    // The first child is the list's frame; every other one an entry, the player's first.
    const Transform* list = searchObj->transform();
    for (int i = 1; i < list->childCount(); ++i) {
        itemArr.emplace_back(list->GetChild(i));
    }
}

void PVPPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    ResetBattle();
    PanelAds::ShowBanner(true);
}

void PVPPanel::ClosePanel() {
    PanelAds::ShowBanner(false);
    BasePanel::ClosePanel();
}

void PVPPanel::Dispose() {
    // A destroyed screen starts no battle.
    StopSequence();
    BasePanel::Dispose();
}

void PVPPanel::OnHandleMateNum(int num) {
    playerNum = num;
    if (searchTrans != nullptr) {
        searchTrans->SetSizeDelta(glm::vec2(ListWidth, ListHeightFor(num)));
    }
    const ConfigData* config = ConfigData::Instance();
    const std::vector<RandomName> names = config->GetRandomNames(num);
    const std::vector<FlagName> flags = config->GetRandomFalgs(num);
    for (size_t i = 0; i < itemArr.size(); ++i) {
        MateItem& item = itemArr[i];
        // Row 0 is the player, so num opponents need num + 1 rows: for 2, rows 0 to 2 show and row
        // 3 is off. Opponent row i takes entry i - 1 of the names and flags.
        const bool shown = static_cast<int>(i) <= num;
        item.SetItemState(shown);
        if (!shown) {
            continue;
        }
        if (i == 0) {
            item.UpdateMateItem();
            continue;
        }
        // A table shorter than the count leaves the entry's name and flag empty.
        static const RandomName noName;
        static const FlagName noFlag;
        item.UpdateMateItem(i - 1 < names.size() ? names[i - 1] : noName, i - 1 < flags.size() ? flags[i - 1] : noFlag);
        item.SetMateDataState(false);
    }
}

void PVPPanel::ResetBattle() {
    if (waitTrans != nullptr) {
        waitTrans->gameObject()->SetActive(true);
    }
    if (battleTrans != nullptr) {
        // One screen above its place, in the canvas's own units, whatever the window's size.
        const float height = panelTrans != nullptr && panelTrans->rect().height > 0.0f ? panelTrans->rect().height
                                                                                       : AppConstant::ResolutionHeight;
        battleTrans->SetAnchoredPosition(glm::vec2(0.0f, height));
    }
    if (searchObj != nullptr) {
        searchObj->SetActive(true);
    }

    // An earlier sequence still running would call StartBattle at its own time, so it goes before
    // the new one is made.
    StopSequence();
    battleSequence = Tweens::Sequence();
    battleSequence->AppendInterval(RevealTime);
    battleSequence->AppendCallback([this] {
        if (waitTrans != nullptr) {
            waitTrans->gameObject()->SetActive(false);
        }
        ShowItemData();
    });
    battleSequence->AppendInterval(ListGoneTime - RevealTime);
    battleSequence->AppendCallback([this] {
        if (searchObj != nullptr) {
            searchObj->SetActive(false);
        }
    });
    if (battleTrans != nullptr) {
        battleSequence->Append(Tweens::DOAnchorPosY(battleTrans, 0.0f, BannerDropTime)->SetEase(Ease::OutBounce));
    } else {
        // Without a banner the same time passes, so the battle still starts at BattleTime.
        battleSequence->AppendInterval(BannerDropTime);
    }
    // The waits and the drop add up to BattleTime, counted from the opening. If the list went at 4
    // seconds, the drop took 1 and the battle began at 6, this wait would be 1 second. BattleTime
    // must be at least ListGoneTime plus BannerDropTime.
    battleSequence->AppendInterval(BattleTime - ListGoneTime - BannerDropTime);
    battleSequence->AppendCallback([this] { StartBattle(); });
    battleSequence->OnUpdate([this] {
        if (waitTrans != nullptr) {
            waitTrans->Rotate(glm::vec3(0.0f, 0.0f, -WaitSpin * Time::deltaTime()));
        }
    });
}

void PVPPanel::ShowItemData() {
    // Starts at 1 so that the player's flag stays off. Rows beyond the opponent count are switched
    // too, but their objects are inactive.
    for (size_t i = 1; i < itemArr.size(); ++i) {
        itemArr[i].SetMateDataState(true);
    }
}

void PVPPanel::StartBattle() {
    UIPanelManager::Instance()->ClosePanel(PanelType::PVPPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::BattlePanel);
    GameCtrl* game = GameCtrl::Instance();
    game->GameState = GameState::GameStart;
    game->GameStart();
}

// The callbacks hold this panel's bare pointer, so the sequence has to be killed before the panel
// goes. Clearing the pointer makes a repeated call harmless.
void PVPPanel::StopSequence() {
    if (battleSequence) {
        battleSequence->Kill();
        battleSequence = nullptr;
    }
}
