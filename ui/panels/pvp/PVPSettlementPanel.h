#pragma once
// The result of a PVP match: the rank points and the rank position, the whole
// of the ladder. A victory shows the points won and a wheel of five gold slots
// that idles until the player spins it; it slows down and lands on the slot
// drawn, pays that slot's prize and offers another spin for a rewarded ad, and
// two seconds after it stops the player may say No, which settles the points
// and the rank and shows six rows of the ranking around the player. A defeat
// loses points and places at once. From here the player goes home or plays again.

#include <functional>
#include <string>
#include <vector>

#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "ui/BasePanel.h"

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;

// One slot of the wheel.
class RewardItem {
public:
    RewardItem(Transform* trans, int index);
    // Puts the frame on this slot when it is the index, else shows the slot idle.
    void SetSelectIndex(RectTransform* frame, int index);

    Image* itemImage = nullptr;
    Transform* itemTrans = nullptr;
    std::string spriteName;
    int ItemIndex = 0;
};

// One row of the ranking list.
class RankItem {
public:
    explicit RankItem(Transform* trans);
    // Row PlayerRow shows the player from the record, whatever the arguments say.
    void UpdateRankItem(int rankID, int point, const std::string& flag, const std::string& name, int index);

    Transform* itemTrans = nullptr;
    Image* flagImage = nullptr;
    Text* playerNameText = nullptr;
    Text* pointText = nullptr;
    Text* rankText = nullptr;
};

class PVPSettlementPanel : public BasePanel {
public:
    static constexpr const char* Name = "PVPSettlementPanel";
    static constexpr int rankItemCount = 6;
    static constexpr int reducePointNum = 8;
    // Exclusive upper bound of every random point step: each step is 1 to 4.
    static constexpr int maxPointNum = 5;
    static constexpr int PlayerRow = 2;
    static constexpr int SlotCount = 5;
    static constexpr float BlockTime = 0.3f;
    // A spin ends once the wheel's step interval has grown to this.
    static constexpr float StopInterval = 0.3f;
    // The No button comes this long after a spin has stopped.
    static constexpr float NoDelay = 2.0f;
    static constexpr const char* SelectedSprite = "Card_Bg_002";

    struct Prize {
        int slot;
        int gold;
    };
    // The slot and the gold of a draw of 1 to 100.
    static Prize PrizeFor(int draw);
    // How many simulated players a change of `points` passes: values of 1 to 4
    // drawn one after another until their sum exceeds the points.
    static int RankSteps(int points, const std::function<int()>& draw);
    static int RankSteps(int points);

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    void ClosePanel() override;
    void Dispose() override;

    void OnHandleRankState(bool state);
    // The wheel's per-frame update while it turns.
    void OnUpdaten();

    // Where the next spin lands: a draw of 1 to 100; the random generator by default.
    void SetSpinDraw(std::function<int()> draw) { spinDraw = std::move(draw); }

    int StartIndex() const { return startIndex; }
    int RewardIndex() const { return rewardIndex; }
    float RateTime() const { return rateTime; }
    bool Spinning() const { return startSpin; }
    int GoldNum() const { return goldNum; }
    int AddPointNum() const { return addPointNum; }
    bool WheelRuns() const;

private:
    void OnHandleSpin();
    void OnHandleAd();
    void OnHandleNo();
    void OnHandleOK();
    void OnHandleAgain();
    void OnHandleGoldMessage();
    void StartSpin();
    void RunWheel();
    void StopWheel();
    void ShowAdButtons();
    void HideAdButtons();
    void CancelNoTimer();
    void ShowBlock(GameObject* block, RectTransform* trans, bool show);
    // The Close and Again buttons, shown once the match is settled.
    void ShowLeave(bool show);
    void ShowGold();
    // The prize of the spin that stopped last, or nothing while none has.
    void ShowWon(bool show);
    void FillRanking(int rank, int points);

    Button* closeBtn = nullptr;
    Button* againBtn = nullptr;
    Button* spinBtn = nullptr;
    Button* adBtn = nullptr;
    Button* noBtn = nullptr;
    Button* okBtn = nullptr;
    Text* goldNumText = nullptr;
    Text* pointNumText = nullptr;
    Text* failPointText = nullptr;
    Text* failRankText = nullptr;
    Text* wonGoldText = nullptr;
    RectTransform* selectTrans = nullptr;
    RectTransform* rewardTrans = nullptr;
    GameObject* failObj = nullptr;
    GameObject* rankObj = nullptr;
    GameObject* victoryObj = nullptr;
    GameObject* leaveObj = nullptr;
    RectTransform* failTrans = nullptr;
    RectTransform* rankTrans = nullptr;
    RectTransform* victoryTrans = nullptr;
    RectTransform* rankItemTrans = nullptr;
    std::vector<RewardItem> itemArr;
    std::vector<RankItem> rankItemArr;
    float rateTime = 0.5f;
    int startIndex = -1;
    float startTime = 0.0f;
    bool startSpin = false;
    int rewardIndex = -1;
    int goldNum = 0;
    int addPointNum = 0;

    std::function<int()> spinDraw;
    TimerPtr noTimer;
};
