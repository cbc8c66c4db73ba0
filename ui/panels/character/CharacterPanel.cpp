/*
 * Runs the screen where the player edits the name and picks a head. Init builds one HeadItem for
 * each record of the head table; opening the screen or pressing a card then reads the saved player
 * data again and refreshes the whole grid. The cards do not hold the panel: their callback looks
 * it up when it is called. Changes reach the rest of the interface through the
 * OnHandleRefreshPlayer message.
 */
#include "ui/panels/character/CharacterPanel.h"

#include "core/GameTools.h"
#include "core/MessageManager.h"
#include "data/catalogue/ConfigData.h"
#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "services/AtlasManager.h"
#include "services/AudioManager.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/common/PanelClicks.h"

namespace {

// The screen as it is now, for a card's reward that may arrive after it closed.
void RefreshOpenPanel(int id) {
    auto* panel = UIPanelManager::Instance()->GetPanel<CharacterPanel>(PanelType::CharacterPanel);
    // A panel that is found may still be closed, so both are tested.
    if (panel != nullptr && panel->IsOpen()) {
        panel->OnHandleItemClick(id);
        return;
    }
    // Closed meanwhile: the navigation bar still shows the new head.
    MessageManager::BroadMessage(std::string("OnHandleRefreshPlayer"));
}

} // namespace

void CharacterPanel::OnAwaken() {
    playerInput = Get<InputField>("PlayerInput");
    closeBtn = Get<Button>("CloseBtn");
    close = Get<Button>("Close");
    playerIconImage = Get<Image>("HeadIcon");
    scrollList = Get<ScrollRect>("HeadList");
    contentTrans = Get<RectTransform>("Content");
    // Plain OnClick for both close buttons, because OnHandleCloseBtn plays the click itself.
    PanelClicks::OnClick(closeBtn, [this] { OnHandleCloseBtn(); });
    PanelClicks::OnClick(close, [this] { OnHandleCloseBtn(); });
    if (playerInput != nullptr) {
        playerInput->onValueChanged.AddListener([this](const std::string& text) { OnHandleInput(text); });
    }
}

void CharacterPanel::Init() {
    // The items point into the card objects destroyed below, so both go together, and a second
    // Init does not double the grid.
    headItemArr.clear();
    if (contentTrans == nullptr) {
        return;
    }
    GameTools::ClearAllChildImmediate(contentTrans);
    const std::vector<HeadConfig>* heads = ConfigData::Instance()->HeadArr();
    if (heads == nullptr) {
        Log::Error("the head table has not arrived, the head grid stays empty");
        return;
    }
    // The cards keep pointers to themselves in their buttons: room for all first.
    headItemArr.reserve(heads->size());
    for (const HeadConfig& record : *heads) {
        GameObject* card = GameTools::ResourceLoadRect(PrerfabPath, contentTrans);
        if (card == nullptr) {
            // One template serves all cards: the first that fails to load ends the loop, and the
            // cards made so far stay.
            return;
        }
        // Named after its head, so a script can press "Head3".
        card->SetName("Head" + std::to_string(record.id));
        headItemArr.emplace_back(card, record, [](int id) { RefreshOpenPanel(id); });
    }
}

void CharacterPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    PanelClicks::PopIn(Get<RectTransform>("Dialog"));
    RefreshPlayer();
    // The cards were last set when built or at the last press; the saved head or the owned heads
    // may have changed since then.
    for (HeadItem& item : headItemArr) {
        item.RefreshState();
    }
    PanelAds::ShowBanner(true);
}

void CharacterPanel::ClosePanel() {
    PanelAds::ShowBanner(false);
    BasePanel::ClosePanel();
}

// Runs at each change of the text and stores it as it comes, an empty name included. It does not
// call RefreshPlayer, so the field is not rewritten while the player types.
void CharacterPanel::OnHandleInput(const std::string& str) {
    UserDataManager::Instance()->UpdatePlayerName(str);
    MessageManager::BroadMessage(std::string("OnHandleRefreshPlayer"));
}

void CharacterPanel::OnHandleCloseBtn() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    UIPanelManager::Instance()->ClosePanel(PanelType::CharacterPanel);
}

// The id is not needed: going from head 2 to head 5 changes both cards, so all of them are
// refreshed. The click played here also serves the head and gold buttons of the cards.
void CharacterPanel::OnHandleItemClick(int) {
    AudioManager::Instance()->PlayAudio("UI_Click");
    RefreshPlayer();
    for (HeadItem& item : headItemArr) {
        item.RefreshState();
    }
}

void CharacterPanel::RefreshPlayer() {
    UserDataManager* user = UserDataManager::Instance();
    if (playerInput != nullptr && playerInput->text() != user->PlayerName()) {
        // Showing the stored name is no change of it.
        playerInput->SetTextWithoutNotify(user->PlayerName());
    }
    if (playerIconImage != nullptr) {
        const std::string icon = ConfigData::Instance()->GetHeadIcon(user->HeadID());
        // For a head without an icon name the previous picture stays.
        if (!icon.empty()) {
            playerIconImage->SetSprite(AtlasManager::Instance()->LoadSprite("Head", icon));
        }
    }
    // Sent at every refresh, whether or not anything changed, so opening the screen sends it too.
    MessageManager::BroadMessage(std::string("OnHandleRefreshPlayer"));
}
