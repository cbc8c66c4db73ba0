#pragma once
// The screen over the board while a battle runs: the player's share of all
// troops as a bar, the gold, the level, a label over every tower, the back,
// boost and bomb buttons, and the hand hints of the first two levels.

#include <map>
#include <vector>
#include <memory>

#include <glm/vec2.hpp>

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
    // Design units kept between a label and the widgets around the board.
    static constexpr float LabelGap = 8.0f;
    static constexpr float DesignHeight = 1560.0f;
    // The ad banner's strip along the bottom, in design units.
    static constexpr float BannerHeight = 100.0f;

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
    // Whether the board being played is that campaign level (a tutorial board).
    static bool OnTutorialBoard(int level);
    // Whether one of the player's towers has a road out.
    static bool PlayerHasRoad();
    void HideHand();
    // Frames the board so that every label and its road points stay clear of
    // this screen's widgets and the banner, then puts the labels over their towers again.
    void FrameBoard();
    // The colour-blind mode's emblems at the share bar's ends: the player's on
    // the left, every other colour on the board on the right.
    void RefreshShareMarks();

    Button* backBtn = nullptr;
    Button* bombBtn = nullptr;
    Button* boostBtn = nullptr;
    Text* goldNumText = nullptr;
    Text* levelText = nullptr;
    Image* blueImage = nullptr;
    std::vector<int> shareMarkTeams;
    RectTransform* towerTrans = nullptr;
    RectTransform* handTrans = nullptr;
    std::map<int, std::unique_ptr<TowerInfo>> towerDic;
    glm::ivec2 framedScreen{0};
    std::map<int, int> towerLevels;
    size_t framedTowers = 0;
    TweenPtr handleTweener;
};
