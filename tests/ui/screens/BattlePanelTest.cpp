// The battle screen: tower labels, the troop share, the level text, the
// tutorial hints, the boost and the back button.

#include <algorithm>
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "battle/ItemPlayer.h"
#include "battle/TowerData.h"
#include "core/MessageManager.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/World.h"
#include "engine/render/TeamPalette.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/screens/BattleScreens.h"
#include "ui/panels/battle/BattlePanel.h"
#include "ui/panels/battle/TowerInfo.h"

namespace {

// Starts each test on level 5 with the tutorial counter at 4, its last value, so no hint appears
// unless a test sets the counter back. SetUp does not open the battle panel itself. Tests either
// open it with OpenHud and feed it tower data by hand, or call StartPlaced to let the real battle
// report its towers.
class BattlePanelTest : public BattleScreens {
protected:
    void SetUp() override {
        BattleScreens::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a half-made world.
        if (HasFatalFailure()) {
            return;
        }
        User()->SetLevelID(5);
        User()->UpdateNewPlayer(4);
        // The saved level is set before this call, so the board made ready is the one of level 5.
        GameCtrl::Instance()->GameReady(-1);
        world.Step();
    }
    // Also used after ClosePanel: the panel object stays and can still be asked for its labels.
    BattlePanel* Hud() { return Panel<BattlePanel>(PanelType::BattlePanel); }
    BattlePanel* OpenHud() {
        Panels()->OpenPanel(PanelType::BattlePanel);
        return Hud();
    }
    // Tower data reaches the panel as a message, not by a call on it, so tests open the panel
    // before they send.
    static void Send(const TowerData& data) { MessageManager::BroadMessage<TowerData>("OnHandleTowerData", data); }
    // The defaults describe a level-one tower without roads at the origin. A second call with the
    // same id stands for a new report from the same tower.
    static TowerData Tower(int id, int blood, int level = 1, int length = 0, glm::vec3 pos = glm::vec3(0.0f)) {
        TowerData data;
        data.instanceID = id;
        data.blood = blood;
        data.level = level;
        data.length = length;
        data.pos = pos;
        return data;
    }
    // The player's part of all troops as a fraction, so 0.62 fills 62% of the bar.
    static void Share(float share) { MessageManager::BroadMessage<float>("OnHandleBloodMessage", share); }
    RectTransform* Hand() { return Hud()->Get<RectTransform>("HandTrans"); }
    // Asks for the whole chain of parents, so a hand under a hidden parent counts as not shown.
    bool HandShown() { return Hand()->gameObject()->activeInHierarchy(); }
};

} // namespace

TEST_F(BattlePanelTest, ALabelShowsTheTroopsAndPulsesButAFullTowerShowsMaxAndStaysStill) {
    OpenHud();
    Send(Tower(11, 63));
    const TowerInfo* label = Hud()->Label(11);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->BloodText()->text(), "63");
    world.Advance(0.1f);
    EXPECT_GT(label->BloodText()->transform()->localScale().x, 1.3f); // swollen at the half
    // 0.22 seconds after the report the pulse is over and the scale is back at 1.
    world.Advance(0.12f);
    EXPECT_NEAR(label->BloodText()->transform()->localScale().x, 1.0f, 1e-3f);

    // 64 is the first count shown as "Max"; 63 was still a number. The label pointer taken above
    // stays in use, because the same id keeps its label.
    Send(Tower(11, 64));
    EXPECT_EQ(Hud()->LabelCount(), 1u) << "a second report updates the label it has";
    EXPECT_EQ(label->BloodText()->text(), "Max");
    // At 0.05 seconds a pulse would still be under way, so a scale of exactly 1 means that none
    // was started.
    world.Advance(0.05f);
    EXPECT_FLOAT_EQ(label->BloodText()->transform()->localScale().x, 1.0f);
    Send(Tower(11, 70));
    EXPECT_EQ(label->BloodText()->text(), "Max");
    EXPECT_EQ(capture.CountErrors(), 0) << ::testing::PrintToString(capture.Errors());
}

TEST_F(BattlePanelTest, RoadPointsShowTheTowersLevelAndLightItsRoads) {
    struct Case {
        int level, length;
        std::vector<bool> shown;
        std::vector<std::string> sprites; // of the shown points
        std::vector<float> xs;
    };
    // The level sets how many points show, and the length how many of them, from the first on,
    // carry Mark_a; the rest carry Mark_b. The points stand 30 units apart around the middle: two
    // at -15 and 15, three at -30, 0 and 30. Level 3 with 2 roads therefore gives a, a, b.
    const Case cases[] = {
        {1, 0, {true, false, false}, {"Mark_b"}, {0.0f}},
        {1, 1, {true, false, false}, {"Mark_a"}, {0.0f}},
        {2, 1, {true, true, false}, {"Mark_a", "Mark_b"}, {-15.0f, 15.0f}},
        {2, 0, {true, true, false}, {"Mark_b", "Mark_b"}, {-15.0f, 15.0f}},
        {3, 3, {true, true, true}, {"Mark_a", "Mark_a", "Mark_a"}, {-30.0f, 0.0f, 30.0f}},
        {3, 2, {true, true, true}, {"Mark_a", "Mark_a", "Mark_b"}, {-30.0f, 0.0f, 30.0f}},
    };
    OpenHud();
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", roads " + std::to_string(c.length));
        // Each case uses a new id, from 101 to 106, and so gets a label of its own with nothing
        // left over from the case before.
        Send(Tower(++id, 10, c.level, c.length));
        const std::vector<Image*>& points = Hud()->Label(id)->Points();
        // A label has three points at any level; those not needed are disabled, not removed.
        ASSERT_EQ(points.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(points[i]->enabled(), c.shown[i]) << "point " << i;
        }
        // Sprites and positions are listed for the shown points only, so this loop ends before the
        // disabled ones.
        for (size_t i = 0; i < c.sprites.size(); ++i) {
            EXPECT_EQ(points[i]->spriteName(), c.sprites[i]) << "point " << i;
            const glm::vec2 at = dynamic_cast<RectTransform*>(points[i]->transform())->anchoredPosition();
            EXPECT_FLOAT_EQ(at.x, c.xs[i]) << "point " << i;
            EXPECT_FLOAT_EQ(at.y, -40.0f) << "point " << i;
        }
    }
    // A tower that gains a road slot keeps its label and spreads its points.
    Send(Tower(id, 10, 1, 1));
    // This is tower 106, the last of the table, now reported at level 1 after level 3. Its first
    // point moves from -30 to the middle and its third is switched off.
    const std::vector<Image*>& points = Hud()->Label(id)->Points();
    EXPECT_FLOAT_EQ(dynamic_cast<RectTransform*>(points[0]->transform())->anchoredPosition().x, 0.0f);
    EXPECT_FALSE(points[2]->enabled());
}

TEST_F(BattlePanelTest, LabelsFollowTheirTowersOnTheScreenAndReadOverTheBoard) {
    OpenHud();
    const glm::vec3 above(3.0f, 2.0f, -4.0f);
    Send(Tower(7, 12, 2, 1, above));
    const TowerInfo* label = Hud()->Label(7);
    ASSERT_NE(label, nullptr);
    // The tower is seen by the game camera and the label by the UI camera, so their world
    // positions cannot be compared. Both are turned into screen pixels, each through its own
    // camera, and must agree within half a pixel.
    const glm::vec3 expected = Common::GameCamera()->WorldToScreenPoint(above);
    const glm::vec3 shown = Common::UICamera()->WorldToScreenPoint(label->Object()->transform()->position());
    EXPECT_NEAR(shown.x, expected.x, 0.5f);
    EXPECT_NEAR(shown.y, expected.y, 0.5f);

    // Moved when its data changes.
    const glm::vec3 elsewhere(-5.0f, 2.0f, 6.0f);
    // The label has to move with this message alone; no frame is stepped before its position is
    // read.
    Send(Tower(7, 13, 2, 1, elsewhere));
    const glm::vec3 moved = Common::UICamera()->WorldToScreenPoint(label->Object()->transform()->position());
    EXPECT_NEAR(moved.x, Common::GameCamera()->WorldToScreenPoint(elsewhere).x, 0.5f);
    EXPECT_NEAR(moved.y, Common::GameCamera()->WorldToScreenPoint(elsewhere).y, 0.5f);

    // White on an ink outline over any scenery, and presses go through to the board.
    Text* text = label->BloodText();
    EXPECT_EQ(text->color, glm::vec4(1.0f));
    EXPECT_GE(text->outlineWidth, 3.0f);
    EXPECT_FALSE(text->raycastTarget);
}

TEST_F(BattlePanelTest, OpeningAgainDropsTheLastBattlesLabelsAndBringsTheBoostBack) {
    // With an ad ready, pressing the boost hides its button; without one it would stay and there
    // would be nothing to bring back.
    adReady = true;
    OpenHud();
    Send(Tower(1, 5));
    Send(Tower(2, 6));
    ASSERT_EQ(Hud()->LabelCount(), 2u);
    Hud()->Get<Button>("BoostBtn")->Press();
    EXPECT_FALSE(Hud()->Get<Button>("BoostBtn")->gameObject()->activeSelf());

    Panels()->ClosePanel(PanelType::BattlePanel);
    EXPECT_EQ(Hud()->LabelCount(), 2u) << "labels stay until the next opening";
    OpenHud();
    EXPECT_EQ(Hud()->LabelCount(), 0u);
    // The label objects must leave their parent as well, not just the panel's count. This is read
    // straight after opening, with no frame in between.
    EXPECT_EQ(Hud()->Get<RectTransform>("Towers")->childCount(), 0);
    EXPECT_TRUE(Hud()->Get<Button>("BoostBtn")->gameObject()->activeSelf());
}

TEST_F(BattlePanelTest, TheRealBattleGivesEveryTowerOneLabel) {
    // Here the labels come from the battle's own towers, not from Send.
    StartPlaced();
    world.Step();
    const size_t towers = ItemConfigManager::Instance()->Items().size();
    // With no towers, the counts below would agree at zero and the loop would check nothing.
    ASSERT_GT(towers, 0u);
    EXPECT_EQ(Hud()->LabelCount(), towers);
    // Comparing the children as well catches a label object created twice for one tower, which the
    // count of labels could miss.
    EXPECT_EQ(Hud()->Get<RectTransform>("Towers")->childCount(), static_cast<int>(towers));
    for (const auto& tower : ItemConfigManager::Instance()->Items()) {
        EXPECT_NE(Hud()->Label(tower.Get()->InstanceID()), nullptr);
    }
}

TEST_F(BattlePanelTest, TheBarShowsTheShareAndTheTopShowsGoldAndTheLevel) {
    // UpdateGold adds to the total, so the difference is passed: from a total of 100 it would add
    // 1134. The total is 1234 whatever the save held.
    User()->UpdateGold(1234 - User()->TotalGold());
    OpenHud();
    EXPECT_EQ(Hud()->Get<Text>("GoldNum")->text(), "1234");
    EXPECT_TRUE(Hud()->Get<Text>("LevelText")->enabled());
    EXPECT_EQ(Hud()->Get<Text>("LevelText")->text(), "Level 5");
    Share(0.62f);
    EXPECT_FLOAT_EQ(Hud()->Get<Image>("Blue")->fillAmount(), 0.62f);
    // The banner goes with the panel: shown while it is open, gone once it is closed.
    EXPECT_TRUE(PanelAds::IsBannerShown());
    Panels()->ClosePanel(PanelType::BattlePanel);
    EXPECT_FALSE(PanelAds::IsBannerShown());
}

TEST_F(BattlePanelTest, ATrialOfAnotherLevelOnAFreshSaveShowsNoTutorialHand) {
    User()->SetLevelID(1);
    User()->UpdateNewPlayer(1);
    // The save meets both conditions of the first hint, level 1 and counter 1; only the level on
    // the board differs.
    GameCtrl::Instance()->GameReadyTrial(7);
    world.Step();
    OpenHud();
    world.Advance(0.5f);
    EXPECT_FALSE(HandShown()) << "level one's hint has no place over level 7";
    // Half the troops is more than the third that brings up the swipe hint on level 2, and here it
    // must bring up nothing.
    Share(0.5f);
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(User()->NewPlayer(), 1) << "the tutorial waits for level one";
}

TEST_F(BattlePanelTest, ATrialShowsTheLevelOnTheBoardNotTheSavedOne) {
    struct Case {
        int saved, trial;
    };
    // The trial lies above the saved level in one case and below it in another, so showing the
    // higher or the lower of the two would not pass.
    for (const Case c : {Case{3, 7}, Case{7, 3}, Case{1, 100}}) {
        SCOPED_TRACE("saved " + std::to_string(c.saved) + ", trial " + std::to_string(c.trial));
        // The panel is still open from the pass before. Closing it makes the next OpenHud a real
        // opening, which has to write the level again.
        Panels()->ClosePanel(PanelType::BattlePanel);
        User()->SetLevelID(c.saved);
        GameCtrl::Instance()->GameReadyTrial(c.trial);
        world.Step();
        ASSERT_EQ(GameCtrl::Instance()->LevelID(), c.trial);
        OpenHud();
        EXPECT_EQ(Hud()->Get<Text>("LevelText")->text(), "Level " + std::to_string(c.trial));
        EXPECT_EQ(User()->LevelID(), c.saved) << "a trial leaves the saved level alone";
    }
}

TEST_F(BattlePanelTest, APVPMatchHidesTheLevelTextWhateverTheLevel) {
    // This first opening writes "Level 5". The saved level becomes 9 before the second one, so a
    // text that still reads "Level 5" shows that the match did not rewrite it.
    OpenHud();
    Panels()->ClosePanel(PanelType::BattlePanel);
    GameCtrl::Instance()->GameReady(2);
    User()->SetLevelID(9);
    OpenHud();
    Text* level = Hud()->Get<Text>("LevelText");
    EXPECT_FALSE(level->enabled());
    EXPECT_EQ(level->text(), "Level 5") << "the text is left alone";
    EXPECT_FALSE(level->gameObject()->activeInHierarchy()) << "and its plate goes with it";
}

TEST_F(BattlePanelTest, TheTutorialMovesFromOneToFourThroughBothHints) {
    // Level 1, counter 1: the hand rises from the player's tower until the player drags.
    User()->SetLevelID(1);
    User()->UpdateNewPlayer(1);
    GameCtrl::Instance()->GameReady(-1);
    world.Step();
    OpenHud();
    ASSERT_TRUE(HandShown());
    EXPECT_EQ(Hand()->anchoredPosition(), glm::vec2(40.0f, -300.0f));
    // One rise takes about two seconds. After 1 second the hand is somewhere between -300 and 70,
    // after 1.98 it is within 2 units of the top, and after 2.08 it is on its way up again, below
    // the height noted at 1 second.
    world.Advance(1.0f);
    const float halfway = Hand()->anchoredPosition().y;
    EXPECT_GT(halfway, -300.0f);
    EXPECT_LT(halfway, 70.0f);
    world.Advance(0.98f);
    EXPECT_GT(Hand()->anchoredPosition().y, halfway);
    EXPECT_NEAR(Hand()->anchoredPosition().y, 70.0f, 2.0f);
    world.Advance(0.1f);
    EXPECT_LT(Hand()->anchoredPosition().y, halfway) << "each rise starts again from below";
    EXPECT_FLOAT_EQ(Hand()->anchoredPosition().x, 40.0f);
    EXPECT_EQ(User()->NewPlayer(), 1);
    // A drag that lays no road: the hand steps aside while it lasts and comes back after.
    ItemConfig::IsDragging = true;
    world.Step();
    EXPECT_FALSE(HandShown());
    ItemConfig::IsDragging = false;
    world.Step();
    EXPECT_TRUE(HandShown()) << "the first drag missed: the hand shows the way again";
    EXPECT_EQ(User()->NewPlayer(), 1);
    // A road laid from the player's tower ends the hint.
    ItemConfigManager* towers = ItemConfigManager::Instance();
    // The road is laid directly between two towers, without a drag. The counter is read one frame
    // later.
    ASSERT_NE(towers->GetItem(0)->LayRoadTo(towers->GetItem(1)), nullptr);
    world.Step();
    EXPECT_EQ(User()->NewPlayer(), 2);
    EXPECT_FALSE(HandShown());

    // Level 2, counter 2: the swipe hint once the player holds a third of the troops.
    Panels()->ClosePanel(PanelType::BattlePanel);
    // The counter already stands at 2 from the road above; only the level has to be moved on
    // before the board is made ready.
    User()->SetLevelID(2);
    GameCtrl::Instance()->GameReady(-1);
    world.Step();
    OpenHud();
    EXPECT_FALSE(HandShown());
    // A third is 0.333, so 0.33 falls just short and 0.34 is just enough.
    Share(0.33f);
    EXPECT_EQ(User()->NewPlayer(), 2);
    EXPECT_FALSE(HandShown());
    Share(0.34f);
    // The counter moves to 3 as the hint appears, not when the player follows it. A later share,
    // such as the 0.5 below, therefore finds 3 and does not count again.
    EXPECT_EQ(User()->NewPlayer(), 3);
    ASSERT_TRUE(HandShown());
    EXPECT_EQ(Hand()->anchoredPosition(), glm::vec2(-200.0f, -200.0f));
    // One swipe takes about a second, from -200 to 200 at a fixed height. At 0.98 seconds the hand
    // is within 4 units of the right end, and at 1.08 it is back in the left half.
    world.Advance(0.5f);
    EXPECT_GT(Hand()->anchoredPosition().x, -200.0f);
    EXPECT_LT(Hand()->anchoredPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(Hand()->anchoredPosition().y, -200.0f);
    world.Advance(0.48f);
    EXPECT_NEAR(Hand()->anchoredPosition().x, 200.0f, 4.0f);
    world.Advance(0.1f);
    EXPECT_LT(Hand()->anchoredPosition().x, 0.0f) << "each swipe starts again from the left";
    Share(0.5f);
    EXPECT_EQ(User()->NewPlayer(), 3) << "shown once";

    // Cutting a road ends the tutorial.
    MessageManager::BroadMessage("OnHandleDisposeRoad");
    EXPECT_EQ(User()->NewPlayer(), 4);
    EXPECT_FALSE(HandShown());
    // A second cut finds the counter at 4 and must leave it there.
    MessageManager::BroadMessage("OnHandleDisposeRoad");
    EXPECT_EQ(User()->NewPlayer(), 4);

    // The counter never goes back, and level 1 shows no hand any more.
    Panels()->ClosePanel(PanelType::BattlePanel);
    User()->SetLevelID(1);
    GameCtrl::Instance()->GameReady(-1);
    world.Step();
    OpenHud();
    EXPECT_FALSE(HandShown());
}

TEST_F(BattlePanelTest, ACutRoadOutsideTheSwipeHintChangesNothing) {
    // At 2 the swipe hint has not been shown yet. A cut road moves the counter on only from 3, as
    // the tutorial test shows.
    User()->UpdateNewPlayer(2);
    OpenHud();
    MessageManager::BroadMessage("OnHandleDisposeRoad");
    EXPECT_EQ(User()->NewPlayer(), 2);
}

TEST_F(BattlePanelTest, WithoutAnAdTheBoostStaysAndTheSpeedIsUnchanged) {
    adReady = false;
    OpenHud();
    // Throws away the sounds heard so far, so that the list read below holds only those from the
    // click on.
    TakeSounds();
    // The false keeps the automatic player out, so the click is the only input.
    ASSERT_EQ(Run("click BattlePanel/BoostBtn\nwait 0.1\n", false), UiScript::Status::Passed) << failure;
    // The ad was asked for once, so the press did arrive; only the missing ad keeps the speed and
    // the button as they were.
    EXPECT_EQ(adsAsked, 1);
    EXPECT_FLOAT_EQ(ItemPlayer::SpeedRate, 1.0f);
    EXPECT_TRUE(Hud()->Get<Button>("BoostBtn")->gameObject()->activeSelf());
    const std::vector<std::string> sounds = TakeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "UI_Click"), sounds.end());
}

TEST_F(BattlePanelTest, EveryButtonClicks) {
    OpenHud();
    // The back button comes last because it closes the battle panel the other two belong to.
    for (const char* button : {"BombBtn", "BoostBtn", "BackBtn"}) {
        TakeSounds();
        Hud()->Get<Button>(button)->Press();
        const std::vector<std::string> sounds = TakeSounds();
        ASSERT_FALSE(sounds.empty()) << button;
        // The click must be the first sound, ahead of any that the button's own action plays.
        EXPECT_EQ(sounds.front(), "UI_Click") << button;
    }
}

TEST_F(BattlePanelTest, TheBoostLastsIntoTheNextBattleAfterTheBackButton) {
    adReady = true;
    StartPlaced();
    ASSERT_EQ(Run("click BattlePanel/BoostBtn\n"
                  "expect-active BattlePanel/BoostBtn false\n"
                  "wait 0.5\n"
                  "click BattlePanel/BackBtn\n"
                  "wait 0.2\n",
                  false),
              UiScript::Status::Passed)
        << failure;
    EXPECT_FALSE(Panels()->IsOpen(PanelType::BattlePanel));
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady) << "the level waits again, not started";
    // The speed rate belongs to the class, not to a unit or a battle, and leaving the level does
    // not reset it.
    EXPECT_FLOAT_EQ(ItemPlayer::SpeedRate, BattlePanel::BoostSpeedRate);

    // The next battle: the player's units march half as fast again.
    StartPlaced();
    // The button is back although the boost is still in force: opening the panel restores the one
    // and leaves the other alone.
    EXPECT_TRUE(Hud()->Get<Button>("BoostBtn")->gameObject()->activeSelf());
    int blueUnits = 0;
    // Plays in slices of one second, at most 20, and stops after the first one that finds a blue
    // unit on the board. The true lets the automatic player send the units.
    for (int second = 0; second < 20 && blueUnits == 0; ++second) {
        ASSERT_EQ(Run("wait 1\n", true), UiScript::Status::Passed) << failure;
        for (GameObject* object : GameObject::FindGameObjectsWithTag("Blue")) {
            // The tag alone does not make an object a unit, so only those with an ItemPlayer are
            // counted and measured.
            if (const ItemPlayer* unit = object->GetComponent<ItemPlayer>()) {
                ++blueUnits;
                EXPECT_FLOAT_EQ(unit->MoveSpeed(), Common::ItemSpeed * BattlePanel::BoostSpeedRate);
            }
        }
    }
    // Without this the test would pass with no speed checked if no unit ever marched.
    EXPECT_GT(blueUnits, 0);
}

// In the colour-blind mode every label shows its tower's emblem beside the
// count and follows a capture; the share bar carries the player's emblem on
// its left end and every other colour on the board on its right. Off, none.
TEST_F(BattlePanelTest, LabelsAndTheShareBarCarryTheTeamsEmblemsInTheColourBlindMode) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "colour-blind" : "standard");
        // Set before the battle starts, so the labels and the bar are built with the mode already
        // chosen.
        TeamPalette::SetColourBlind(on);
        StartPlaced();
        world.Step();
        // The distinct colours other than the player's, which is type 0. Several towers of one
        // colour count once: types 0, 1, 1 and 3 leave {1, 3}.
        std::set<int> others;
        for (const auto& tower : ItemConfigManager::Instance()->Items()) {
            ItemConfig* config = tower.Get();
            const TowerInfo* label = Hud()->Label(config->InstanceID());
            ASSERT_NE(label, nullptr);
            // The emblem image exists in both modes; the mode only decides whether it is active.
            ASSERT_NE(label->EmblemImage(), nullptr);
            EXPECT_EQ(label->EmblemImage()->gameObject()->activeInHierarchy(), on);
            if (on) {
                EXPECT_EQ(label->EmblemImage()->spriteName(),
                          std::string("Emblem_") + TeamPalette::EmblemName(config->ItemType()));
            }
            if (config->ItemType() != 0) {
                others.insert(config->ItemType());
            }
        }
        ASSERT_FALSE(others.empty());
        // The marks hang under the same parent as the blue fill, so they are looked up by name
        // from there.
        Transform* bar = Hud()->Get<Image>("Blue")->transform()->parent();
        EXPECT_EQ(bar->Find("PlayerMark")->gameObject()->activeSelf(), on);
        int rivals = 0;
        // The bar has four places for rivals, and as many must be active as there are other
        // colours: two of the four for {1, 3}, none with the mode off.
        for (int i = 0; i < 4; ++i) {
            rivals += bar->Find("RivalMark" + std::to_string(i))->gameObject()->activeSelf() ? 1 : 0;
        }
        EXPECT_EQ(rivals, on ? static_cast<int>(others.size()) : 0);

        // A blue tower taken by an opponent: its label's emblem changes hands with it.
        ItemConfig* blue = nullptr;
        for (const auto& tower : ItemConfigManager::Instance()->Items()) {
            if (tower.Get()->ItemType() == 0) {
                blue = tower.Get();
                break;
            }
        }
        ASSERT_NE(blue, nullptr);
        // The highest other colour takes the tower, unless that is 2; then the lowest does. {1, 3}
        // gives 3 and {1, 2} gives 1, while {2} alone leaves 2.
        const int taker = *others.rbegin() == 2 ? *others.begin() : *others.rbegin();
        blue->UpdateBlood(blue->BloodValue() + 5, taker);
        // If the tower had not changed hands, the emblem check below would be comparing against
        // the wrong owner.
        ASSERT_EQ(blue->ItemType(), taker);
        // The label is found under the same id, since a capture changes the tower's type and not
        // its identity. No frame is stepped, so the emblem has to follow the capture at once.
        const TowerInfo* taken = Hud()->Label(blue->InstanceID());
        EXPECT_EQ(taken->EmblemImage()->gameObject()->activeInHierarchy(), on);
        if (on) {
            EXPECT_EQ(taken->EmblemImage()->spriteName(), std::string("Emblem_") + TeamPalette::EmblemName(taker));
        }
        // Leaves the battle and makes the level ready again, so the second pass starts from a
        // fresh board with no tower captured.
        Panels()->ClosePanel(PanelType::BattlePanel);
        GameCtrl::Instance()->GameReady(-1);
        world.Step();
    }
    // The mode is set on the class and would outlast this test, so it is put back to standard for
    // those that follow.
    TeamPalette::SetColourBlind(false);
}
