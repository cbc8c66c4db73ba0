/*
 * Drives the tip panel through broadcast messages and simulated time, from its hidden line to its
 * own closing. The fixture loads the game scene and opens the panel before each test, since a tip
 * is sent to a panel already open. Tests then send a tip, advance the world and read the line's
 * text, height and open state back.
 */
#include <gtest/gtest.h>

#include "core/MessageManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/UIPanelManager.h"
#include "ui/panels/common/TipPanel.h"

namespace {

class TipPanelTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the helpers can use the panel
    // pointer unchecked.
    void SetUp() override {
        ASSERT_EQ(SceneLoader::LoadScene(Paths::ContentPath() + "/Scenes/Game.scene").size(), 1u);
        UIPanelManager::Instance()->OpenPanel(PanelType::TipPanel);
        panel = UIPanelManager::Instance()->GetPanel(PanelType::TipPanel);
        ASSERT_NE(panel, nullptr);
    }

    // Tests read the text straight after this call, so the broadcast must reach the panel without
    // a frame passing.
    void Tip(const std::string& text) { MessageManager::BroadMessage<std::string>("OnHandleTipMessage", text); }
    RectTransform* Mask() const { return panel->Get<RectTransform>("TipMask"); }
    std::string Shown() const { return panel->Get<Text>("Tip")->text(); }

    TestWorld world;
    LogCapture capture;
    BasePanel* panel = nullptr;
};

} // namespace

TEST_F(TipPanelTest, ATipRisesThreeHundredUnitsInOneSecondAndThenThePanelCloses) {
    EXPECT_FALSE(Mask()->gameObject()->activeSelf()); // opening hides the line until a tip comes
    Tip("Network Unavailable!");
    EXPECT_TRUE(Mask()->gameObject()->activeSelf());
    EXPECT_EQ(Shown(), "Network Unavailable!");
    EXPECT_FLOAT_EQ(Mask()->anchoredPosition().y, 0.0f);

    world.Advance(0.5f);
    EXPECT_GT(Mask()->anchoredPosition().y, 0.0f);
    EXPECT_LT(Mask()->anchoredPosition().y, TipPanel::RiseHeight);
    EXPECT_TRUE(UIPanelManager::Instance()->IsOpen(PanelType::TipPanel));

    world.Advance(0.6f);
    // The panel has closed by now, 1.1 s in, yet its mask is still read: closing must leave the
    // panel's objects alive.
    EXPECT_NEAR(Mask()->anchoredPosition().y, TipPanel::RiseHeight, 0.01f);
    EXPECT_FALSE(UIPanelManager::Instance()->IsOpen(PanelType::TipPanel));
    EXPECT_EQ(capture.CountErrors(), 0) << ::testing::PrintToString(capture.Errors());
}

TEST_F(TipPanelTest, ASecondTipRestartsTheRiseAndOnlyItClosesThePanel) {
    Tip("first");
    world.Advance(0.6f);
    Tip("Rewarded ad is not ready yet.");
    EXPECT_EQ(Shown(), "Rewarded ad is not ready yet.");
    EXPECT_FLOAT_EQ(Mask()->anchoredPosition().y, 0.0f);

    // A close left over from the first tip would fall 0.4 s into this step.
    world.Advance(0.9f); // 1.5 s after the first tip, 0.9 s after the second
    EXPECT_TRUE(UIPanelManager::Instance()->IsOpen(PanelType::TipPanel));
    world.Advance(0.2f);
    EXPECT_FALSE(UIPanelManager::Instance()->IsOpen(PanelType::TipPanel));
}

TEST_F(TipPanelTest, AReopenedTipPanelShowsTheNextTip) {
    Tip("one");
    world.Advance(1.1f);
    UIPanelManager::Instance()->OpenPanel(PanelType::TipPanel);
    EXPECT_FALSE(Mask()->gameObject()->activeSelf());
    Tip("two");
    EXPECT_EQ(Shown(), "two");
    // Checks the parents too, so the reopened panel itself must be showing.
    EXPECT_TRUE(Mask()->gameObject()->activeInHierarchy());
}
