#pragma once
// The screen over the board while a battle runs: the player's share of all
// troops as a bar, the gold, the level, a label over every tower, the back,
// boost and bomb buttons, and the hand hints of the first two levels.

#include <map>
#include <memory>

#include "battle/TowerData.h"
#include "engine/tween/Tween.h"
#include "ui/BasePanel.h"
#include "ui/panels/battle/TowerInfo.h"

class Button;
class Image;
class RectTransform;
class Text;

class BattlePanel : public BasePanel {
public:
    static constexpr const char* Name = "BattlePanel";
    // The player's units march this much faster after the boost advertisement.
    static constexpr float BoostSpeedRate = 1.5f;
    // The level-two hint appears once the player holds this share of all troops.
    static constexpr float SwipeHintShare = 0.34f;

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    void ClosePanel() override;

    void OnHandleBloodMessage(float share);
    void OnHandleDisposeRoad();
    void OnHandleTowerData(TowerData towerData);

    // The label of a tower by its instance id, or nothing.
    const TowerInfo* Label(int instanceID) const;
    size_t LabelCount() const { return towerDic.size(); }

private:
    void OnHandleBack();
    void OnHandleBoost();
    void StartDragHint();
    void HideHand();

    Button* backBtn = nullptr;
    Button* bombBtn = nullptr;
    Button* boostBtn = nullptr;
    Text* goldNumText = nullptr;
    Text* levelText = nullptr;
    Image* blueImage = nullptr;
    RectTransform* towerTrans = nullptr;
    RectTransform* handTrans = nullptr;
    std::map<int, std::unique_ptr<TowerInfo>> towerDic;
    TweenPtr handleTweener;
};
