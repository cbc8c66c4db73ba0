/*
 * Presents the result of a level and leads back to the home panels. The SetFailObjState message
 * picks the side to show; a win also works out goldNum from the level reached, refreshes the
 * progress picture and starts the counters. Gold messages run through CountUp, which takes its
 * starting value from the text on screen, so the order of text writes matters. The exits end in
 * Leave, two of them only after a rewarded ad has granted its bonus.
 */
#include "ui/panels/result/CelebratePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "battle/GameCtrl.h"
#include "battle/ItemPlayer.h"
#include "data/catalogue/ConfigData.h"
#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/battle/BattlePanel.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/common/PanelClicks.h"

namespace {

void StopTween(TweenPtr& tween) {
    if (tween) {
        tween->Kill();
        tween = nullptr;
    }
}

// The number a counter shows now; 0 for a text that shows none.
int ShownNumber(const Text* text) {
    // Reading starts at the first digit and ends at the first character that is not one, so "+
    // 250" gives 250. The text must not be null.
    const std::string& shown = text->text();
    const size_t digits = shown.find_first_of("0123456789");
    return digits == std::string::npos ? 0 : std::atoi(shown.c_str() + digits);
}

} // namespace

void CelebratePanel::OnAwaken() {
    goldText = Get<Text>("GoldNum");
    rewardText = Get<Text>("RewardGold");
    victoryObj = Get<GameObject>("VictoryBG");
    failObj = Get<GameObject>("FailBG");
    boostBtn = Get<Button>("BoostBtn");
    againBtn = Get<Button>("AgainBtn");
    goldBtn = Get<Button>("GoldBtn");
    nextBtn = Get<Button>("NextBtn");
    sceneImage = Get<Image>("SceneImage");
    sceneMaskImage = Get<Image>("SceneMask");
    maskText = Get<Text>("MaskText");

    PanelClicks::OnClickSounded(boostBtn, [this] { OnHandleBoost(); });
    PanelClicks::OnClickSounded(goldBtn, [this] { OnHandleGold(); });
    PanelClicks::OnClickSounded(nextBtn, [this] { Leave(); });
    PanelClicks::OnClickSounded(againBtn, [this] { Leave(); });
    Listen<bool>("SetFailObjState", Delegate<bool>(this, &CelebratePanel::SetFailObjState));
    Listen<>("OnHandleGoldMessage", Delegate<>(this, &CelebratePanel::OnHandleGoldMessage));
}

void CelebratePanel::Init() {
    if (goldBtn != nullptr) {
        PanelClicks::Pulse(goldBtn->transform());
    }
    if (boostBtn != nullptr) {
        PanelClicks::Pulse(boostBtn->transform());
    }
}

void CelebratePanel::OnOpenPanel() {
    BasePanel::OnOpenPanel();
    AudioManager::Instance()->Pause();
    // A count still running would overwrite the balance written next.
    StopTween(goldTween);
    if (goldText != nullptr) {
        goldText->SetPlainText(std::to_string(UserDataManager::Instance()->TotalGold()));
    }
    PanelAds::ShowBanner(true);
}

void CelebratePanel::SetFailObjState(bool fail) {
    if (failObj != nullptr) {
        failObj->SetActive(fail);
    }
    if (victoryObj != nullptr) {
        victoryObj->SetActive(!fail);
    }
    if (fail) {
        AudioManager::Instance()->PlayAudio("GameLose");
        return;
    }
    AudioManager::Instance()->PlayAudio("GameWin");
    UserDataManager* user = UserDataManager::Instance();
    // The game flow has saved the next level and its reward already; a trial saves
    // neither, and shows what the win would pay.
    const bool trial = GameCtrl::Instance()->IsTrial();
    // The level after the win drives both progress and reward. A trial at level 7 shows level 8,
    // held at MaxLevel; otherwise the record already has it.
    const int levelAfter = trial ? std::min(GameCtrl::Instance()->LevelID() + 1, UserData::MaxLevel) : user->LevelID();
    RefreshProgress(levelAfter);
    goldNum = RewardFor(levelAfter);
    if (rewardText != nullptr) {
        // The reward counts up from nothing while the balance counts up to its new value.
        rewardText->SetPlainText("+ 0");
        // The count of an earlier win would write to the same text. The callback keeps a plain
        // pointer to that text, so ClosePanel stops this tween as well.
        StopTween(rewardTween);
        Text* text = rewardText;
        rewardTween = Tweens::Value(0.0f, static_cast<float>(goldNum), CountTime, [text](float value) {
            text->SetPlainText("+ " + std::to_string(static_cast<int>(std::lround(value))));
        });
    }
    if (trial) {
        return;
    }
    // The balance counts up from where it stood before the win.
    if (goldText != nullptr) {
        // Must be written before the gold is announced, because CountUp starts from the shown
        // number: a total of 500 with a reward of 80 shows 420 and then climbs to 500.
        goldText->SetPlainText(std::to_string(std::max(0, user->TotalGold() - goldNum)));
    }
    user->AnnounceGold();
}

void CelebratePanel::RefreshProgress(int levelID) {
    if (maskText != nullptr) {
        maskText->SetPlainText(std::to_string(PercentFor(levelID)) + "%");
    }
    if (sceneMaskImage != nullptr) {
        StopTween(maskTween);
        Image* mask = sceneMaskImage;
        // The fill runs from whatever the mask shows now to the share for this level, so progress
        // moves on instead of restarting.
        maskTween = Tweens::DOFloat(
            mask, [mask] { return mask->fillAmount(); }, [mask](float value) { mask->SetFillAmount(value); },
            MaskFillFor(levelID), MaskTime);
    }
    if (sceneImage != nullptr) {
        sceneImage->SetSprite("Scene", ConfigData::Instance()->GetSceneIcon(SceneIdFor(levelID)));
    }
}

void CelebratePanel::OnHandleGoldMessage() { CountUp(goldText, UserDataManager::Instance()->TotalGold(), goldTween); }

void CelebratePanel::CountUp(Text* text, int to, TweenPtr& tween) {
    if (text == nullptr) {
        return;
    }
    // Stopped before the text is read, so a count interrupted at 450 goes on from 450.
    StopTween(tween);
    const int from = ShownNumber(text);
    // Only a visible rise is animated. A hidden text, an unchanged balance or a drop, such as 500
    // to 300, gets the final number at once.
    if (!text->gameObject()->activeInHierarchy() || from >= to) {
        text->SetPlainText(std::to_string(to));
        return;
    }
    tween = Tweens::Value(static_cast<float>(from), static_cast<float>(to), CountTime, [text](float value) {
        text->SetPlainText(std::to_string(static_cast<int>(std::lround(value))));
    });
}

void CelebratePanel::Leave() {
    UIPanelManager::Instance()->ClosePanel(PanelType::CelebratePanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::CommonPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
    GameCtrl::Instance()->GameReady(-1);
}

void CelebratePanel::OnHandleGold() {
    PanelAds::ShowRewardedAd([this] {
        // Paid and saved the moment it is earned; a trial pays nothing.
        if (!GameCtrl::Instance()->IsTrial()) {
            // Comes on top of the reward saved with the win: for a goldNum of 50 the ad adds 100,
            // which makes 150 in all.
            UserDataManager::Instance()->UpdateGold(2 * goldNum);
        }
        Leave();
    });
}

void CelebratePanel::OnHandleBoost() {
    PanelAds::ShowRewardedAd([this] {
        // Set before Leave, so the rate is in place when GameReady runs.
        ItemPlayer::SpeedRate = BattlePanel::BoostSpeedRate;
        Leave();
    });
}

void CelebratePanel::ClosePanel() {
    // The music comes back only for a player who has it switched on.
    if (UserDataManager::Instance()->Music() == 1) {
        AudioManager::Instance()->Play(1.0f);
    }
    PanelAds::ShowBanner(false);
    StopTween(goldTween);
    StopTween(rewardTween);
    // A count killed midway leaves a partial number on the text, so the full balance is written
    // over it.
    if (goldText != nullptr) {
        goldText->SetPlainText(std::to_string(UserDataManager::Instance()->TotalGold()));
    }
    BasePanel::ClosePanel();
}
