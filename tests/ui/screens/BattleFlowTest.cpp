// A campaign level through the screens: started, played to victory by the
// automatic player, paid on the result screen, and home on the next level.

#include "battle/ItemConfigManager.h"
#include "ui/panels/battle/BattlePanel.h"
#include "ui/screens/BattleScreens.h"

namespace {

class BattleFlowTest : public BattleScreens {};

} // namespace

TEST_F(BattleFlowTest, TheFirstLevelIsWonPaidAndTheSecondWaitsAtHome) {
    User()->UpdateNewPlayer(1);
    const int gold = User()->TotalGold();
    StartLevel(1);
    ASSERT_EQ(Run("expect-text BattlePanel/LevelText Level 1\n"
                  "expect-active BattlePanel/HandTrans true\n"
                  "wait-until CelebratePanel/NextBtn 300\n"
                  "expect-active BattlePanel/BackBtn false\n"
                  "expect-active CelebratePanel/VictoryBG true\n"
                  "expect-text CelebratePanel/MaskText 10%\n"
                  "expect-sprite CelebratePanel/SceneImage Scene_001\n"
                  "wait 1\n"
                  "expect-text CelebratePanel/RewardGold + 30\n"
                  "expect-fill CelebratePanel/SceneMask 0.9\n"
                  "click CelebratePanel/NextBtn\n"
                  "wait 0.2\n",
                  true),
              UiScript::Status::Passed)
        << failure;
    EXPECT_EQ(User()->TotalGold(), gold + 30);
    EXPECT_EQ(User()->LevelID(), 2);
    EXPECT_EQ(User()->NewPlayer(), 2) << "the first drag ended the level-one hint";
    EXPECT_FALSE(Panels()->IsOpen(PanelType::CelebratePanel));
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady);
    EXPECT_EQ(GameCtrl::Instance()->LevelID(), 2);
    EXPECT_FALSE(ItemConfigManager::Instance()->Items().empty()) << "the next level is placed and waits";

    // The second level starts with the labels of its own towers only.
    StartPlaced();
    world.Step();
    EXPECT_EQ(Panel<BattlePanel>(PanelType::BattlePanel)->LabelCount(), ItemConfigManager::Instance()->Items().size());
}
