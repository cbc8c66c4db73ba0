/*
 * Shows the outcome of a PVP match and books it in the user record. The OnHandleRankState message
 * starts it: a defeat deducts points and places at once, while a victory only draws addPointNum
 * and sets the wheel idling. StartSpin fixes the prize before the wheel turns, and OnUpdaten walks
 * the highlight to that slot, pays the gold and offers the next choice. Points and rank of a
 * victory change only in OnHandleNo, which then fills the ranking from the new values.
 */
#include "ui/panels/pvp/PVPSettlementPanel.h"

#include <algorithm>

#include "battle/GameCtrl.h"
#include "core/MonoUpdateManager.h"
#include "data/catalogue/ConfigData.h"
#include "data/save/UserDataManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/timer/Timers.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/common/PanelClicks.h"
#include "ui/panels/pvp/PVPMatch.h"

namespace {

template <class T>
T* ChildComponent(Transform* parent, const char* name) {
    Transform* child = parent->Find(name);
    return child != nullptr ? child->gameObject()->GetComponent<T>() : nullptr;
}

// Registering, finding and removing the wheel's update each build this delegate anew, so they must
// all bind the same panel and method.
const Delegate<> WheelUpdate(PVPSettlementPanel* panel) { return Delegate<>(panel, &PVPSettlementPanel::OnUpdaten); }

} // namespace

RewardItem::RewardItem(Transform* trans, int index)
    : itemImage(trans->gameObject()->GetComponent<Image>()), itemTrans(trans), ItemIndex(index) {
    if (itemImage != nullptr) {
        // Read while the slot is idle, because SetSelectIndex restores this sprite later; a slot
        // built while lit would keep the selected look.
        spriteName = itemImage->spriteName();
    } else {
        Log::Error("the wheel slot has no image" + trans->gameObject()->name());
    }
}

void RewardItem::SetSelectIndex(RectTransform* frame, int index) {
    if (itemImage == nullptr) {
        return;
    }
    if (index != ItemIndex) {
        itemImage->SetSprite("PVP", spriteName);
        return;
    }
    if (frame != nullptr) {
        frame->SetParent(itemTrans, false);
        frame->SetAnchoredPosition(glm::vec2(0.0f));
        frame->gameObject()->SetActive(true);
    }
    itemImage->SetSprite("PVP", PVPSettlementPanel::SelectedSprite);
}

RankItem::RankItem(Transform* trans)
    : itemTrans(trans), flagImage(ChildComponent<Image>(trans, "Flag")),
      playerNameText(ChildComponent<Text>(trans, "Name")), pointText(ChildComponent<Text>(trans, "PointNum")),
      rankText(ChildComponent<Text>(trans, "RankText")) {
    if (flagImage == nullptr || playerNameText == nullptr || pointText == nullptr || rankText == nullptr) {
        Log::Error("the ranking row lacks Flag, Name, PointNum or RankText" + trans->gameObject()->name());
    }
}

void RankItem::UpdateRankItem(int rankID, int point, const std::string& flag, const std::string& name, int index) {
    const bool player = index == PVPSettlementPanel::PlayerRow;
    UserDataManager* user = UserDataManager::Instance();
    if (player) {
        rankID = user->PlayerRank();
        point = user->PointNum();
    }
    // A row that would sit above the first place or below no points at all is
    // nobody's: it is left out. The player's row always shows.
    itemTrans->gameObject()->SetActive(player || (rankID >= 1 && point >= 0));
    if (playerNameText != nullptr) {
        playerNameText->SetPlainText(player ? user->PlayerName() : name);
    }
    if (pointText != nullptr) {
        pointText->SetPlainText(std::to_string(point));
    }
    if (rankText != nullptr) {
        rankText->SetPlainText(std::to_string(rankID));
    }
    if (flagImage != nullptr) {
        flagImage->SetEnabled(!player);
        if (!player) {
            flagImage->SetSprite("Flag", flag);
        }
    }
}

// The bounds are cumulative and must be tested in rising order: 31 to 45 gives slot 1, 46 to 55
// slot 2, 56 to 70 slot 3. Over evenly spread draws the prize averages 150 gold. A draw below 1
// falls to the first slot, one above 100 to the last.
PVPSettlementPanel::Prize PVPSettlementPanel::PrizeFor(int draw) {
    if (draw <= 30) {
        return {0, 100};
    }
    if (draw <= 45) {
        return {1, 200};
    }
    if (draw <= 55) {
        return {2, 300};
    }
    if (draw <= 70) {
        return {3, 200};
    }
    return {4, 100};
}

// The sum has to pass the points, not just reach them: for 8 points, draws of 4, 4 and 1 give sums
// of 4, 8 and 9, so three steps. Draws of 1 alone take nine. Zero points still give one step, a
// negative value none.
int PVPSettlementPanel::RankSteps(int points, const std::function<int()>& draw) {
    int sum = 0;
    int steps = 0;
    while (sum <= points) {
        // A draw out of its range still moves the sum, so the count always ends.
        sum += std::clamp(draw(), 1, maxPointNum - 1);
        ++steps;
    }
    return steps;
}

int PVPSettlementPanel::RankSteps(int points) {
    return RankSteps(points, [] { return Random::Range(1, maxPointNum); });
}

void PVPSettlementPanel::OnAwaken() {
    closeBtn = Get<Button>("CloseBtn");
    againBtn = Get<Button>("AgainBtn");
    spinBtn = Get<Button>("SpinBtn");
    adBtn = Get<Button>("ADBtn");
    noBtn = Get<Button>("NoBtn");
    okBtn = Get<Button>("OKBtn");
    goldNumText = Get<Text>("GoldNum");
    pointNumText = Get<Text>("Num");
    failPointText = Get<Text>("FailPoints");
    failRankText = Get<Text>("FailRank");
    wonGoldText = Get<Text>("WonGold");
    selectTrans = Get<RectTransform>("SelectTrans");
    rewardTrans = Get<RectTransform>("RewardTrans");
    failObj = Get<GameObject>("FailObj");
    rankObj = Get<GameObject>("RankObj");
    victoryObj = Get<GameObject>("VictoryObj");
    leaveObj = Get<GameObject>("LeaveObj");
    failTrans = failObj != nullptr ? dynamic_cast<RectTransform*>(failObj->transform()) : nullptr;
    rankTrans = rankObj != nullptr ? dynamic_cast<RectTransform*>(rankObj->transform()) : nullptr;
    victoryTrans = victoryObj != nullptr ? dynamic_cast<RectTransform*>(victoryObj->transform()) : nullptr;
    rankItemTrans = Get<RectTransform>("RankTrans");

    PanelClicks::OnClickSounded(spinBtn, [this] { OnHandleSpin(); });
    // The spin it pays for clicks when it starts.
    PanelClicks::OnClick(adBtn, [this] { OnHandleAd(); });
    PanelClicks::OnClickSounded(noBtn, [this] { OnHandleNo(); });
    PanelClicks::OnClickSounded(okBtn, [this] { OnHandleOK(); });
    PanelClicks::OnClickSounded(closeBtn, [this] { OnHandleOK(); });
    PanelClicks::OnClickSounded(againBtn, [this] { OnHandleAgain(); });
    Listen<bool>("OnHandleRankState", Delegate<bool>(this, &PVPSettlementPanel::OnHandleRankState));
    Listen<>("OnHandleGoldMessage", Delegate<>(this, &PVPSettlementPanel::OnHandleGoldMessage));
}

void PVPSettlementPanel::Init() {
    // Emptied first so that a second call does not double the lists. Child order carries meaning:
    // the position under RewardTrans is the slot number PrizeFor returns, and the third child of
    // RankTrans is the player's row.
    itemArr.clear();
    rankItemArr.clear();
    if (rewardTrans != nullptr) {
        for (int i = 0; i < rewardTrans->childCount(); ++i) {
            itemArr.emplace_back(rewardTrans->GetChild(i), i);
        }
    }
    if (rankItemTrans != nullptr) {
        for (int i = 0; i < rankItemTrans->childCount(); ++i) {
            rankItemArr.emplace_back(rankItemTrans->GetChild(i));
        }
    }
    // A wrong count is only logged. The wheel index still wraps at SlotCount, so at a missing slot
    // no image takes the selected sprite, and FillRanking stops at the shorter length.
    if (static_cast<int>(itemArr.size()) != SlotCount || static_cast<int>(rankItemArr.size()) != rankItemCount) {
        Log::Error("the PVP result wants five wheel slots and six ranking rows, it has " +
                   std::to_string(itemArr.size()) + " and " + std::to_string(rankItemArr.size()));
    }
    if (spinBtn != nullptr) {
        PanelClicks::Pulse(spinBtn->transform());
    }
    if (adBtn != nullptr) {
        PanelClicks::Pulse(adBtn->transform());
    }
}

void PVPSettlementPanel::OnOpenPanel() {
    AudioManager::Instance()->Pause();
    BasePanel::OnOpenPanel();
    if (selectTrans != nullptr) {
        selectTrans->gameObject()->SetActive(false);
    }
    ShowGold();
    PanelAds::ShowBanner(true);
}

void PVPSettlementPanel::ClosePanel() {
    // The music comes back only for a player who has it switched on.
    if (UserDataManager::Instance()->Music() == 1) {
        AudioManager::Instance()->Play(1.0f);
    }
    PanelAds::ShowBanner(false);
    // A closed result turns no wheel and reveals no button.
    StopWheel();
    CancelNoTimer();
    BasePanel::ClosePanel();
}

void PVPSettlementPanel::Dispose() {
    // The registered update and the timer callback both hold a plain pointer to this panel, so
    // they must go before it does.
    StopWheel();
    CancelNoTimer();
    BasePanel::Dispose();
}

// Pops a block in by growing it from zero to full size. A null block skips the switching, for
// callers that have set the object active themselves; hiding never touches the scale.
void PVPSettlementPanel::ShowBlock(GameObject* block, RectTransform* trans, bool show) {
    if (block != nullptr) {
        block->SetActive(show);
    }
    if (trans != nullptr && show) {
        Tweens::Kill(trans);
        trans->SetLocalScale(glm::vec3(0.0f));
        Tweens::DOScale(trans, 1.0f, BlockTime);
    }
}

void PVPSettlementPanel::ShowLeave(bool show) {
    if (leaveObj != nullptr) {
        leaveObj->SetActive(show);
    }
}

// Clears what an earlier result may have left before it branches: block scales, ranking, ad
// buttons, won text and a spin under way. A defeat shows the leave buttons at once, a victory only
// after OnHandleNo.
void PVPSettlementPanel::OnHandleRankState(bool state) {
    for (RectTransform* trans : {rankTrans, failTrans, victoryTrans}) {
        if (trans != nullptr) {
            Tweens::Kill(trans);
            trans->SetLocalScale(glm::vec3(0.0f));
        }
    }
    if (failObj != nullptr) {
        failObj->SetActive(!state);
    }
    if (rankObj != nullptr) {
        rankObj->SetActive(false);
    }
    HideAdButtons();
    if (victoryObj != nullptr) {
        victoryObj->SetActive(state);
    }
    if (spinBtn != nullptr) {
        spinBtn->gameObject()->SetActive(state);
    }
    ShowLeave(!state);
    ShowWon(false);
    startSpin = false;
    UserDataManager* user = UserDataManager::Instance();

    if (state) {
        AudioManager::Instance()->PlayAudio("GameWin");
        // A random step of 1 to 4, plus ten for each PVPState above zero: a state of 2 gives 21 to
        // 24, zero or a negative one 1 to 4. OnHandleNo books it later.
        addPointNum = Random::Range(1, maxPointNum) + 10 * std::max(0, GameCtrl::Instance()->PVPState);
        if (pointNumText != nullptr) {
            pointNumText->SetPlainText("+" + std::to_string(addPointNum));
        }
        ShowGold();
        ShowBlock(nullptr, victoryTrans, true);
        RunWheel();
        return;
    }

    AudioManager::Instance()->PlayAudio("GameLose");
    ShowBlock(nullptr, failTrans, true);
    // Taken before the deduction, so the text reports what the record really lost rather than the
    // nominal 8.
    const int pointsBefore = user->PointNum();
    user->UpdatePointNum(-reducePointNum);
    // A larger number is a worse place. Passing 8 points takes three to nine draws, so the rank
    // handed on is that much higher.
    user->UpdatePlayerRank(user->PlayerRank() + RankSteps(reducePointNum));
    if (failPointText != nullptr) {
        // A player without points loses none.
        const int lost = pointsBefore - user->PointNum();
        failPointText->SetPlainText(lost > 0 ? "-" + std::to_string(lost) : "0");
    }
    if (failRankText != nullptr) {
        failRankText->SetText("Rank {0}", {std::to_string(user->PlayerRank())});
    }
}

bool PVPSettlementPanel::WheelRuns() const {
    return MonoUpdateManager::UpdatePosition(WheelUpdate(const_cast<PVPSettlementPanel*>(this))) >= 0;
}

void PVPSettlementPanel::RunWheel() {
    // Registered once: a second registration would step the wheel twice a frame.
    if (!WheelRuns()) {
        MonoUpdateManager::RegisterUpdate(WheelUpdate(this));
    }
}

void PVPSettlementPanel::StopWheel() {
    while (WheelRuns()) {
        MonoUpdateManager::RemoveUpdate(WheelUpdate(this));
    }
}

// Moves the highlight one slot whenever startTime has gathered rateTime seconds. An idle wheel
// keeps rateTime as it is; a spin lengthens it at each step.
void PVPSettlementPanel::OnUpdaten() {
    const float frame = Time::deltaTime();
    startTime += frame;
    if (startTime < rateTime) {
        return;
    }
    // From the initial -1 the first step lights slot 0, and slot 4 wraps to 0. A new spin carries
    // on from the slot reached.
    startIndex = (startIndex + 1) % SlotCount;
    for (RewardItem& item : itemArr) {
        item.SetSelectIndex(selectTrans, startIndex);
    }
    startTime = 0.0f;
    if (!startSpin) {
        return;
    }
    // One frame's time is added per step, which slows the wheel: at 0.02 seconds a frame, the
    // interval grows from 0 to 0.3 in about fifteen steps.
    rateTime += frame;
    // The interval says when the wheel is slow enough, the index makes it halt on the drawn slot.
    // Once slow enough, it needs at most four more steps to get there.
    if (rateTime >= StopInterval && startIndex == rewardIndex) {
        startSpin = false;
        StopWheel();
        UserDataManager::Instance()->UpdateGold(goldNum);
        ShowWon(true);
        ShowAdButtons();
    }
}

void PVPSettlementPanel::OnHandleSpin() { StartSpin(); }

void PVPSettlementPanel::OnHandleAd() {
    // The wheel idles while the ad is requested; the spin and its draw begin only in the reward
    // callback.
    RunWheel();
    PanelAds::ShowRewardedAd([this] { StartSpin(); });
}

// The prize is settled here, before the wheel moves; OnUpdaten merely travels to rewardIndex. A
// rateTime of zero makes the spin start at its fastest.
void PVPSettlementPanel::StartSpin() {
    AudioManager::Instance()->PlayAudio("UI_Click");
    if (spinBtn != nullptr) {
        spinBtn->gameObject()->SetActive(false);
    }
    HideAdButtons();
    ShowWon(false);
    startSpin = true;
    rateTime = 0.0f;
    const Prize prize = PrizeFor(spinDraw ? spinDraw() : Random::Range(1, 101));
    rewardIndex = prize.slot;
    goldNum = prize.gold;
    RunWheel();
}

void PVPSettlementPanel::ShowAdButtons() {
    if (adBtn != nullptr) {
        adBtn->gameObject()->SetActive(true);
    }
    // Overwriting the handle of a pending timer would put it beyond the reach of CancelNoTimer, so
    // the old one goes first.
    CancelNoTimer();
    noTimer = Timers::Register(NoDelay, [this] {
        noTimer = nullptr;
        if (noBtn != nullptr) {
            noBtn->gameObject()->SetActive(true);
        }
    });
}

void PVPSettlementPanel::HideAdButtons() {
    // A spin started within the delay hides the No button for good, until it stops.
    CancelNoTimer();
    if (adBtn != nullptr) {
        adBtn->gameObject()->SetActive(false);
    }
    if (noBtn != nullptr) {
        noBtn->gameObject()->SetActive(false);
    }
}

void PVPSettlementPanel::CancelNoTimer() {
    if (noTimer) {
        noTimer->Cancel();
        noTimer = nullptr;
    }
}

// An ad asked for but not yet rewarded leaves the wheel idling while No is on screen; StopWheel
// ends that too.
void PVPSettlementPanel::OnHandleNo() {
    // The wheel has stopped (No shows only then); the match is settled now.
    StopWheel();
    CancelNoTimer();
    if (victoryObj != nullptr) {
        victoryObj->SetActive(false);
    }
    ShowBlock(rankObj, rankTrans, true);
    ShowLeave(true);

    UserDataManager* user = UserDataManager::Instance();
    // Points gained lower the rank number, and 1 is the top: from rank 5, seven steps would give
    // -2, which is held at 1.
    const int rank = std::max(1, user->PlayerRank() - RankSteps(addPointNum));
    user->UpdatePlayerRank(rank);
    user->UpdatePointNum(addPointNum);
    FillRanking(rank, user->PointNum());
}

void PVPSettlementPanel::FillRanking(int rank, int points) {
    const ConfigData* config = ConfigData::Instance();
    const std::vector<RandomName> names = config->GetRandomNames(rankItemCount);
    const std::vector<FlagName> flags = config->GetRandomFalgs(rankItemCount);
    int step[rankItemCount];
    for (int& value : step) {
        value = Random::Range(1, maxPointNum);
    }
    // Rows run from best to worst, and each step is at least 1, so points fall strictly down the
    // list. With 50 points, steps of 1 and 4 above and 2, 3 and 1 below give 55, 54, 50, 48, 45
    // and 44.
    const int rowPoints[rankItemCount] = {
        points + step[0] + step[1], points + step[1], points,
        points - step[3], points - step[3] - step[4], points - step[3] - step[4] - step[5],
    };
    for (int i = 0; i < static_cast<int>(rankItemArr.size()) && i < rankItemCount; ++i) {
        const size_t row = static_cast<size_t>(i);
        // At rank 7 the rows are numbered 5 to 10. At rank 1 the first two come out as -1 and 0,
        // which UpdateRankItem hides. A list of names or flags that is too short gives empty
        // strings.
        rankItemArr[row].UpdateRankItem(rank - PlayerRow + i, rowPoints[i], row < flags.size() ? flags[row].name : "",
                                        row < names.size() ? names[row].name : "", i);
    }
}

void PVPSettlementPanel::ShowWon(bool show) {
    if (wonGoldText == nullptr) {
        return;
    }
    wonGoldText->gameObject()->SetActive(show);
    if (show) {
        wonGoldText->SetText("+{0} gold", {std::to_string(goldNum)});
    }
}

void PVPSettlementPanel::OnHandleGoldMessage() { ShowGold(); }

void PVPSettlementPanel::ShowGold() {
    if (goldNumText != nullptr) {
        goldNumText->SetPlainText(std::to_string(UserDataManager::Instance()->TotalGold()));
    }
}

void PVPSettlementPanel::OnHandleOK() {
    UIPanelManager::Instance()->ClosePanel(PanelType::PVPSettlementPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::CommonPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
    GameCtrl::Instance()->GameReady(-1);
}

// Opens none of the home panels that OnHandleOK does; the next match is left to PVPMatch::Start.
void PVPSettlementPanel::OnHandleAgain() {
    UIPanelManager::Instance()->ClosePanel(PanelType::PVPSettlementPanel);
    PVPMatch::Start();
}
