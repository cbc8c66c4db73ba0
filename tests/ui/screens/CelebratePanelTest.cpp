// The level result: the reward and the progress picture of a win, a defeat,
// the two advertisements, the ways home, and the music after it.

#include <algorithm>
#include <string>
#include <vector>

#include "battle/ItemPlayer.h"
#include "core/MessageManager.h"
#include "data/catalogue/ConfigData.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/result/CelebratePanel.h"
#include "ui/screens/BattleScreens.h"

namespace {

// Checks the level result by playing the end of a level without a battle. EndLevel changes the
// save, opens the result and broadcasts the outcome; the tests then read widgets, gold, sounds and
// game state. Time moves through world.Advance or through scripts given to the base's Run, whose
// clicks take the widget paths. The base's advertisement stub answers at once as adReady says and
// counts requests in adsAsked. World and save last for a whole test, so repeated EndLevel calls
// build on each other.
class CelebratePanelTest : public BattleScreens {
protected:
    void SetUp() override {
        BattleScreens::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp, so without this check the
        // setup would go on in a half-built world.
        if (HasFatalFailure()) {
            return;
        }
        Common::BGAudioSource()->clip = Resources::LoadAudioClip("Audio/BGM");
    }

    CelebratePanel* Result() { return Panel<CelebratePanel>(PanelType::CelebratePanel); }
    // The game flow's hand-over: a win is recorded with its reward, the result
    // opens, then hears how the level ended.
    void EndLevel(int levelAfter, bool fail) {
        // levelAfter is the level the player stands on afterwards: the next one for a win, the
        // same one for a defeat. Only the win goes through the call that pays.
        if (fail) {
            User()->SetLevelID(levelAfter);
        } else {
            User()->RecordCampaignWin(levelAfter);
        }
        Panels()->OpenPanel(PanelType::CelebratePanel);
        MessageManager::BroadMessage<bool>("SetFailObjState", fail);
    }
    std::string TextOf(const char* name) { return Result()->Get<Text>(name)->text(); }
    static bool Shown(const char* name) {
        // A path that resolves to nothing counts as hidden, and so does an active widget under an
        // inactive parent.
        const GameObject* widget = UiScript::Resolve(std::string("CelebratePanel/") + name);
        return widget != nullptr && widget->activeInHierarchy();
    }
    // The number in a text such as "+ 12".
    static int ShownNumberIn(const std::string& text) {
        // For "+ 12" the first digit is at index 2 and stoi reads 12 from there; a text without
        // digits gives 0.
        const size_t digits = text.find_first_of("0123456789");
        return digits == std::string::npos ? 0 : std::stoi(text.substr(digits));
    }
    static bool Has(const std::vector<std::string>& sounds, const std::string& name) {
        return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
    }
};

} // namespace

TEST_F(CelebratePanelTest, AWinPaysTheRewardOfItsGroupAndUncoversThePicture) {
    struct Case {
        int levelAfter, reward, percent;
        float fill;
        int scene;
    };
    // The rows fit one pattern over groups of twenty levels. For 45, 45 / 20 = 2 gives the reward
    // 30 + 2 * 10 = 50 and scene 3, and 45 % 20 = 5 gives 5 * 5 = 25 percent, with 0.75 of the
    // picture still masked. Level 20 opens a new group at 0 percent, and 85 shows the scenes
    // starting over at 1 while the reward keeps growing.
    const Case cases[] = {
        {2, 30, 10, 0.9f, 1}, {19, 30, 95, 0.05f, 1}, {20, 40, 0, 1.0f, 2},
        {45, 50, 25, 0.75f, 3}, {85, 70, 25, 0.75f, 1}, {100, 80, 0, 1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level after the win " + std::to_string(c.levelAfter));
        // Read anew in each round, because the gold of earlier wins stays in the save.
        const int before = User()->TotalGold();
        EndLevel(c.levelAfter, false);
        EXPECT_EQ(User()->TotalGold(), before + c.reward);
        EXPECT_EQ(Result()->GoldNum(), c.reward);
        EXPECT_EQ(TextOf("MaskText"), std::to_string(c.percent) + "%");
        EXPECT_EQ(Result()->Get<Image>("SceneImage")->spriteName(), ConfigData::Instance()->GetSceneIcon(c.scene));
        EXPECT_TRUE(Shown("VictoryBG"));
        EXPECT_FALSE(Shown("FailBG"));

        // The reward and the balance count up; the mask slides open.
        world.Advance(0.1f);
        // After 0.1 seconds the count must still be under way; the full CountTime that follows
        // then carries it past its end.
        EXPECT_LT(ShownNumberIn(TextOf("RewardGold")), c.reward);
        world.Advance(CelebratePanel::CountTime);
        EXPECT_EQ(TextOf("RewardGold"), "+ " + std::to_string(c.reward));
        EXPECT_EQ(TextOf("GoldNum"), std::to_string(before + c.reward));
        EXPECT_NEAR(Result()->Get<Image>("SceneMask")->fillAmount(), c.fill, 1e-4f);
        Panels()->ClosePanel(PanelType::CelebratePanel);
    }
    EXPECT_EQ(ConfigData::Instance()->GetSceneIcon(1), "Scene_001");
    EXPECT_EQ(capture.CountErrors(), 0) << ::testing::PrintToString(capture.Errors());
}

TEST_F(CelebratePanelTest, ADefeatPaysNothingAndKeepsWhatTheLastWinShowed) {
    EndLevel(2, false);
    world.Advance(1.0f);
    Panels()->ClosePanel(PanelType::CelebratePanel);
    // Taken after the win, so its 30 gold is already inside and a change can only come from the
    // defeat.
    const int before = User()->TotalGold();
    // Empties the sound history; otherwise the win's own sounds would still be there when GameWin
    // is expected to be missing.
    TakeSounds();

    EndLevel(2, true);
    const std::vector<std::string> sounds = TakeSounds();
    EXPECT_TRUE(Has(sounds, "GameLose"));
    EXPECT_FALSE(Has(sounds, "GameWin"));
    world.Advance(1.0f);
    EXPECT_EQ(User()->TotalGold(), before);
    EXPECT_EQ(TextOf("GoldNum"), std::to_string(before));
    EXPECT_TRUE(Shown("FailBG"));
    EXPECT_FALSE(Shown("VictoryBG"));
    EXPECT_TRUE(Shown("AgainBtn"));
    EXPECT_FALSE(Shown("NextBtn"));
    EXPECT_TRUE(Shown("BoostBtn"));
    // Both values are those of the win that led to level 2: 10 percent uncovered, 0.9 still
    // masked.
    EXPECT_EQ(TextOf("MaskText"), "10%");
    EXPECT_NEAR(Result()->Get<Image>("SceneMask")->fillAmount(), 0.9f, 1e-4f);
}

TEST_F(CelebratePanelTest, TheGoldAdPaysTwiceMoreAndGoesHomeOnTheNextLevel) {
    const int before = User()->TotalGold();
    EndLevel(2, false);
    ASSERT_EQ(Run("wait 0.3\nclick CelebratePanel/GoldBtn\nwait 0.1\n", false), UiScript::Status::Passed) << failure;
    EXPECT_EQ(adsAsked, 1);
    // The balance was read before the win, so 90 is the win's 30 plus the advertisement's 2 * 30.
    EXPECT_EQ(User()->TotalGold(), before + 90);
    EXPECT_FALSE(Panels()->IsOpen(PanelType::CelebratePanel));
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady);
    EXPECT_EQ(GameCtrl::Instance()->LevelID(), 2);
    EXPECT_FALSE(PanelAds::IsBannerShown());
}

TEST_F(CelebratePanelTest, WithoutAnAdNothingIsPaidAndTheResultStays) {
    adReady = false;
    EndLevel(2, false);
    const int afterWin = User()->TotalGold();
    ASSERT_EQ(Run("wait 0.3\nclick CelebratePanel/GoldBtn\nwait 0.1\nclick CelebratePanel/BoostBtn\nwait 0.1\n", false),
              UiScript::Status::Passed)
        << failure;
    // Both buttons asked and both were refused. The second click could only land because the first
    // refusal left the result open.
    EXPECT_EQ(adsAsked, 2);
    EXPECT_EQ(User()->TotalGold(), afterWin);
    EXPECT_FLOAT_EQ(ItemPlayer::SpeedRate, 1.0f);
    EXPECT_TRUE(Panels()->IsOpen(PanelType::CelebratePanel));
}

TEST_F(CelebratePanelTest, TheBoostAdSpeedsTheNextBattleUp) {
    EndLevel(3, false);
    ASSERT_EQ(Run("wait 0.3\nclick CelebratePanel/BoostBtn\nwait 0.1\n", false), UiScript::Status::Passed) << failure;
    EXPECT_FLOAT_EQ(ItemPlayer::SpeedRate, 1.5f);
    EXPECT_FALSE(Panels()->IsOpen(PanelType::CelebratePanel));
    EXPECT_EQ(GameCtrl::Instance()->LevelID(), 3);
}

TEST_F(CelebratePanelTest, NextAndRetryGoHomeWithTheCurrentLevelPlaced) {
    for (const char* button : {"NextBtn", "AgainBtn"}) {
        SCOPED_TRACE(button);
        const bool fail = std::string(button) == "AgainBtn";
        // Each button belongs to one outcome: NextBtn is pressed after a win leading to level 5,
        // AgainBtn after a defeat that stays on 4. Different levels keep the second round from
        // passing on what the first one placed.
        EndLevel(fail ? 4 : 5, fail);
        TakeSounds();
        ASSERT_EQ(Run(std::string("wait 0.3\nclick CelebratePanel/") + button + "\nwait 0.1\n", false),
                  UiScript::Status::Passed)
            << failure;
        EXPECT_TRUE(Has(TakeSounds(), "UI_Click"));
        EXPECT_FALSE(Panels()->IsOpen(PanelType::CelebratePanel));
        EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady);
        EXPECT_EQ(GameCtrl::Instance()->LevelID(), fail ? 4 : 5);
    }
}

TEST_F(CelebratePanelTest, TheResultPausesTheMusicAndBringsItBackOnlyWhileTheSwitchIsOn) {
    // The order matters: the round with the switch on ends with the music playing, and the round
    // with it off starts from there without a Play of its own. Silence at its end therefore shows
    // that leaving the result did not resume the music.
    for (const int music : {1, 0}) {
        SCOPED_TRACE("music switch " + std::to_string(music));
        User()->UpdateMusic(music);
        if (music == 1) {
            AudioManager::Instance()->Play(1.0f);
        }
        EndLevel(2, false);
        EXPECT_FALSE(AudioManager::Instance()->IsAudioPlaying());
        ASSERT_EQ(Run("wait 0.3\nclick CelebratePanel/NextBtn\nwait 0.1\n", false), UiScript::Status::Passed) << failure;
        EXPECT_EQ(AudioManager::Instance()->IsAudioPlaying(), music == 1);
    }
}
