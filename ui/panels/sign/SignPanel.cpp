/*
 * Shows the sign-in week and pays today's claim. Opening the panel fills the cards through
 * RefreshPanel. Both claim buttons end in Claim, which asks SignTrack for the reward, hands it to
 * UserDataManager and refreshes again. The panel keeps no claim state of its own: whether a claim
 * waits, and which card is today's, is read from UserDataManager each time. OnAwaken must have run
 * first, because it collects the widgets the other methods use.
 */
#include "ui/panels/sign/SignPanel.h"

#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AtlasManager.h"
#include "services/AudioManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelClicks.h"
#include "ui/panels/home/GamePanel.h"
#include "ui/panels/sign/SignTrack.h"

void SignPanel::OnAwaken() {
    closeBtn = Get<Button>("CloseBtn");
    claimBtn = Get<Button>("ClaimBtn");
    doubleBtn = Get<Button>("DoubleBtn");
    doneText = Get<Text>("DoneText");
    PanelClicks::OnClickSounded(closeBtn, [this] { OnHandleClose(); });
    PanelClicks::OnClickSounded(claimBtn, [this] { OnHandleClaim(); });
    PanelClicks::OnClickSounded(doubleBtn, [this] { OnHandleDouble(); });
    if (auto* track = Get<RectTransform>("Track")) {
        for (int day = 1; day <= SignTrack::Days; ++day) {
            Transform* card = track->Find("Day" + std::to_string(day));
            DaySlot slot;
            if (card != nullptr) {
                if (Transform* icon = card->Find("Icon")) {
                    slot.icon = icon->gameObject()->GetComponent<Image>();
                }
                if (Transform* amount = card->Find("Amount")) {
                    slot.amount = amount->gameObject()->GetComponent<Text>();
                }
                if (Transform* check = card->Find("Check")) {
                    slot.check = check->gameObject();
                }
                if (Transform* frame = card->Find("Frame")) {
                    slot.frame = frame->gameObject();
                }
            }
            // A missing card still gets a slot, with null pointers, so slots[i] stays day i + 1;
            // RefreshPanel skips the null parts one by one.
            slots.push_back(slot);
        }
    }
}

void SignPanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    RefreshPanel();
    PanelClicks::PopIn(Get<RectTransform>("Dialog"));
    // Switched off again in ClosePanel, so every way of closing has to go through that method.
    PanelAds::ShowBanner(true);
}

void SignPanel::ClosePanel() {
    PanelAds::ShowBanner(false);
    BasePanel::ClosePanel();
    if (auto* home = UIPanelManager::Instance()->GetPanel<GamePanel>(PanelType::GamePanel)) {
        home->RefreshSignDot();
    }
}

void SignPanel::RefreshPanel() {
    UserDataManager* user = UserDataManager::Instance();
    const bool waiting = user->SignDayState();
    const int claims = user->SignDay();
    // Waiting: the week so far is ticked and today's card framed. Claimed today: the week
    // is shown as it stands after today's claim, the seventh card ticked too.
    const int today = SignTrack::SlotOf(claims);
    // With 9 claims made and one waiting, today is 2: two cards are ticked and the third is
    // framed. With 7 claims made and none waiting, today is already 0, but (7 - 1) % 7 + 1 ticks
    // all seven cards.
    const int ticked = waiting ? today : (claims <= 0 ? 0 : (claims - 1) % SignTrack::Days + 1);
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        const DaySlot& slot = slots[static_cast<size_t>(i)];
        const SignTrack::Reward reward = SignTrack::RewardOf(i);
        if (slot.icon != nullptr) {
            slot.icon->SetSprite(AtlasManager::Instance()->LoadSprite(reward.atlas, reward.sprite));
        }
        if (slot.amount != nullptr) {
            slot.amount->SetText(reward.label);
        }
        if (slot.check != nullptr) {
            slot.check->SetActive(i < ticked);
        }
        if (slot.frame != nullptr) {
            slot.frame->SetActive(waiting && i == today);
        }
    }
    const SignTrack::Reward todays = SignTrack::RewardOf(today);
    if (claimBtn != nullptr) {
        claimBtn->gameObject()->SetActive(waiting);
    }
    if (doubleBtn != nullptr) {
        // An item cannot be doubled; gold can.
        doubleBtn->gameObject()->SetActive(waiting && !todays.IsItem());
    }
    if (doneText != nullptr) {
        doneText->gameObject()->SetActive(!waiting);
    }
}

void SignPanel::Claim(int times) {
    UserDataManager* user = UserDataManager::Instance();
    // One claim a day, however often the buttons or a late advertisement ask.
    if (!user->SignDayState()) {
        return;
    }
    // The reward is looked up before ClaimSignIn, because the claim changes the count that picks
    // the slot. The slot is today's when Claim runs, not when the advertisement started.
    const SignTrack::Reward reward = SignTrack::RewardOf(SignTrack::SlotOf(user->SignDay()));
    // Only gold is multiplied: 200 gold with times 2 pays 400, while an item carries 0 gold and
    // its id is passed on once.
    user->ClaimSignIn(reward.gold * times, reward.skinId, reward.headId);
    RefreshPanel();
}

void SignPanel::OnHandleClaim() { Claim(1); }

void SignPanel::OnHandleDouble() {
    PanelAds::ShowRewardedAd([this] {
        // A reward that arrives after the dialog closed still belongs to today's claim.
        Claim(2);
    });
}

void SignPanel::OnHandleClose() { ClosePanel(); }
