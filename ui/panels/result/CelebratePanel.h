#pragma once
// The result of a campaign level. A win's gold has been saved with the level by
// the game flow; the panel shows the reward, counts the balance up and uncovers
// a little more of the picture of the current group of twenty levels; a defeat
// only says so. The gold advertisement pays
// the reward twice more, the boost advertisement speeds the player's units up
// for the next battle, and every way out goes home with the current level waiting.

#include "data/save/UserData.h"
#include "engine/tween/Tween.h"
#include "ui/BasePanel.h"

class Button;
class GameObject;
class Image;
class Text;

class CelebratePanel : public BasePanel {
public:
    static constexpr const char* Name = "CelebratePanel";
    static constexpr int LevelsPerScene = UserData::LevelsPerScene;
    static constexpr int SceneCount = 4;
    static constexpr float MaskTime = 0.2f;
    // How long the balance and the reward take to count up to their new values.
    static constexpr float CountTime = 0.6f;

    // The gold a win pays when the campaign level has become `levelID`.
    static int RewardFor(int levelID) { return UserData::CampaignReward(levelID); }
    // The progress through the group of twenty levels, in percent.
    static int PercentFor(int levelID) { return levelID % LevelsPerScene * 5; }
    // The part of the picture still covered.
    static float MaskFillFor(int levelID) {
        return 1.0f - static_cast<float>(levelID % LevelsPerScene) / static_cast<float>(LevelsPerScene);
    }
    // The scene record whose picture shows the group.
    static int SceneIdFor(int levelID) { return levelID / LevelsPerScene % SceneCount + 1; }

    void OnAwaken() override;
    void Init() override;
    void OnOpenPanel() override;
    void ClosePanel() override;

    void SetFailObjState(bool fail);
    void OnHandleGoldMessage();

    int GoldNum() const { return goldNum; }

private:
    void RefreshProgress(int levelID);
    void Leave();
    void OnHandleGold();
    void OnHandleBoost();
    // Shows a number on a text, counted up from what it shows now.
    static void CountUp(Text* text, int to, TweenPtr& tween);

    GameObject* failObj = nullptr;
    GameObject* victoryObj = nullptr;
    Text* goldText = nullptr;
    Text* rewardText = nullptr;
    Button* againBtn = nullptr;
    Button* boostBtn = nullptr;
    Button* goldBtn = nullptr;
    Button* nextBtn = nullptr;
    Image* sceneImage = nullptr;
    Image* sceneMaskImage = nullptr;
    Text* maskText = nullptr;
    int goldNum = 50;

    TweenPtr goldTween;
    TweenPtr rewardTween;
    TweenPtr maskTween;
};
