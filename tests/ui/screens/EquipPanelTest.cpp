// The equipment screen, pressed by widget path from the navigation bar: a new
// player's first look, buying with gold and through an advertisement, the
// shortage dialog, the preview models, and the skins the next battle emits.

#include <cmath>
#include <string>
#include <vector>

#include "battle/GameCtrl.h"
#include "battle/ItemConfig.h"
#include "battle/ItemConfigManager.h"
#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/render/TeamPalette.h"
#include "engine/render/gl/DrawList.h"
#include "engine/ui/Text.h"
#include "game/ScreenStandIn.h"
#include "services/GamePoolManager.h"
#include "ui/ScreensFixture.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/equip/EquipPanel.h"

namespace {

// Presses the equipment screen through its widget paths and checks what the save, the preview
// models and the next battle make of it. OpenEquipment reaches the screen with a given amount of
// gold; Card and Focus write script lines for one skin, and Run plays them. Previews counts the
// models under the showcase anchor, and Owns asks the save. Skins go by a combined number, 1001
// upwards for soldiers and 2001 upwards for tanks, while PlayerID and TankID hold the short
// number, so 1002 is worn as PlayerID 2.
class EquipPanelTest : public ScreensTest {
protected:
    // Home at a level with the equipment tab, holding gold, then the tab pressed.
    void OpenEquipment(int gold = 0) {
        // The equipment button is offered from level 21, so at a lower level the click below would
        // find no tab to press.
        Record(21);
        StartAtHome();
        UserDataManager::Instance()->UpdateGold(gold);
        ASSERT_EQ(Run("click CommonPanel/EquipBtn\nwait 0.1\n"), "");
        ASSERT_TRUE(IsOpen(PanelType::EquipPanel));
        ForgetSounds();
    }
    EquipPanel* Screen() { return Panel<EquipPanel>(PanelType::EquipPanel); }
    static std::string Card(int combined) {
        // Below 2000 the card is in the soldiers' list, otherwise in the tanks': 1002 gives
        // EquipPanel/ItemList/SoliderContent/Skin1002. Only one list is active at a time, so a
        // script must press TanksBtn before it clicks a tank's card.
        return "EquipPanel/ItemList/" + std::string(combined < 2000 ? "SoliderContent" : "TankContent") + "/Skin" +
               std::to_string(combined);
    }
    // Focuses a card and expects the one action the skin offers.
    static std::string Focus(int combined, const char* action) {
        std::string script = "click " + Card(combined) + "\n";
        // Exactly one of the four may be active, so the other three are expected to be hidden as
        // well. The action must be spelled as in this list, or all four are expected hidden. The
        // click only focuses the skin; nothing is bought or equipped yet.
        for (const char* each : {"SelectBtn", "EquipImage", "GoldBtn", "ADBtn"}) {
            script += std::string("expect-active EquipPanel/") + each + (std::string(each) == action ? " true\n" : " false\n");
        }
        return script;
    }
    // Active previews under the showcase anchor, and all of them.
    static std::pair<int, int> Previews() {
        int shown = 0;
        int all = 0;
        for (Transform* child : Common::PlayerTrans()->children()) {
            // A destroyed child can still hang under the anchor for a while, so it must not count
            // as a preview.
            if (!child->gameObject()->IsDestroyed()) {
                ++all;
                shown += child->gameObject()->activeSelf() ? 1 : 0;
            }
        }
        // Shown first, then all: {1, 2} means two models are loaded and one of them is visible.
        return {shown, all};
    }
    // Serves soldiers and tanks alike, since the combined number tells them apart; a skin without
    // a record in the save is not owned.
    static bool Owns(int combined) { return UserDataManager::Instance()->GetSoliderDataByID(combined) != nullptr; }
};

} // namespace

TEST_F(EquipPanelTest, TheEquipmentTabIsOfferedFromLevelTwentyOne) {
    struct Case {
        int level;
        const char* shown;
    };
    // 20 and 21 lie on the two sides of the limit; 60 shows that the tab stays on offer well
    // beyond it.
    for (const Case c : {Case{20, "false"}, Case{21, "true"}, Case{60, "true"}}) {
        SCOPED_TRACE(c.level);
        Fresh();
        Record(c.level);
        StartAtHome();
        EXPECT_EQ(Run(std::string("expect-active CommonPanel/EquipBtn ") + c.shown + "\n"), "");
        // The battle tab's opening closes no screen that was never opened, and says nothing about it.
        for (const std::string& line : capture->Infos()) {
            EXPECT_EQ(line.find("EquipPanel"), std::string::npos) << line;
        }
        for (const std::string& line : capture->Errors()) {
            EXPECT_EQ(line.find("EquipPanel"), std::string::npos) << line;
        }
    }
}

TEST_F(EquipPanelTest, ANewPlayerSeesTheRecruitEquippedAndEveryCard) {
    OpenEquipment();
    EXPECT_EQ(Run("expect-text EquipPanel/SoliderName Recruit\n"
                  "expect-text EquipPanel/lvText 1\n"
                  "expect-active EquipPanel/EquipImage true\n"
                  "expect-active EquipPanel/SelectBtn false\n"
                  "expect-active EquipPanel/GoldBtn false\n"
                  "expect-active EquipPanel/ADBtn false\n"
                  "expect-sprite EquipPanel/SoliderBtn Bg_001c\n"
                  "expect-sprite EquipPanel/TanksBtn Bg_001d\n"
                  "expect-active EquipPanel/SoliderContent true\n"
                  "expect-active EquipPanel/TankContent false\n"
                  "expect-sprite " + Card(1001) + " Bg_007a\n"
                  "expect-sprite " + Card(1002) + " Bg_007b\n"
                  "expect-active " + Card(1001) + "/SelectImage true\n"
                  "expect-active " + Card(1002) + "/SelectImage false\n"
                  "expect-text " + Card(1002) + "/PlayerName Ranger\n"
                  "expect-text " + Card(1002) + "/Level/LevelText 1\n"
                  "expect-text " + Card(1002) + "/Property/PropertyValue + 5%\n"
                  "expect-sprite " + Card(1002) + "/Property/PropertyIcon Movespeed_001\n"
                  "expect-sprite " + Card(1003) + "/Property/PropertyIcon Soldiers_001\n"
                  "expect-sprite " + Card(1002) + "/PlayerIcon Soldier_002\n"),
              "");
    EXPECT_EQ(Screen()->SelectID(), 1001);
    // Only the focused skin has a model; the other cards load none until they are clicked.
    EXPECT_EQ(Previews(), std::make_pair(1, 1));
    // A card without a property shows neither its icon nor its text.
    auto* recruit = UiScript::Resolve(Card(1001) + "/Property/PropertyValue");
    ASSERT_NE(recruit, nullptr);
    // The component's own switch is read here, because an object can be active while its text is
    // turned off, which expect-active would not show.
    EXPECT_FALSE(recruit->GetComponent<Text>()->enabled());

    EXPECT_EQ(Run("click EquipPanel/TanksBtn\n"
                  "expect-text EquipPanel/SoliderName Scout\n"
                  "expect-active EquipPanel/EquipImage true\n"
                  "expect-active EquipPanel/TankContent true\n"
                  "expect-active EquipPanel/SoliderContent false\n"
                  "expect-sprite EquipPanel/TanksBtn Bg_001c\n"
                  "expect-sprite " + Card(2006) + "/PlayerIcon Tank_006\n"),
              "");
    EXPECT_EQ(Screen()->SelectID(), 2001);
    EXPECT_EQ(Played("UI_Click"), 2); // the tab, then its focus
}

TEST_F(EquipPanelTest, ExactlyThePriceBuysTheSkinEquipsItAndLeavesNoGold) {
    OpenEquipment(500);
    // The button's 500 equals the gold held, so this is the smallest balance that can buy. The
    // purchase must also equip the skin: the marker moves from card 1001 to 1002 without a press
    // of SelectBtn.
    EXPECT_EQ(Run(Focus(1002, "GoldBtn") + "expect-text EquipPanel/GoldText 500\n"
                  "click EquipPanel/GoldBtn\nwait 0.1\n"
                  "expect-active EquipPanel/EquipImage true\n"
                  "expect-active EquipPanel/GoldBtn false\n"
                  "expect-active " + Card(1002) + "/SelectImage true\n"
                  "expect-active " + Card(1001) + "/SelectImage false\n"
                  "expect-text CommonPanel/GoldNum 0\n"),
              "");
    UserDataManager* user = UserDataManager::Instance();
    EXPECT_EQ(user->TotalGold(), 0);
    EXPECT_TRUE(Owns(1002));
    EXPECT_EQ(user->PlayerID(), 2);
    EXPECT_EQ(Played("Coin_Change"), 1);
    EXPECT_FALSE(IsOpen(PanelType::LackPanel));

    // Kept in the file: a new session still owns and wears it.
    user->Dispose();
    user->Init();
    EXPECT_TRUE(Owns(1002));
    EXPECT_EQ(user->PlayerID(), 2);

    // Back to the recruit: owned but not worn offers the equip button.
    EXPECT_EQ(Run(Focus(1001, "SelectBtn") + "click EquipPanel/SelectBtn\nexpect-active EquipPanel/EquipImage true\n"),
              "");
    EXPECT_EQ(user->PlayerID(), 1);
}

TEST_F(EquipPanelTest, OneGoldShortOpensTheShortageDialogAndChangesNothing) {
    OpenEquipment(799);
    // The price shown is 800 against 799 held. After the refusal the gold button must still be
    // there, since the skin remains for sale.
    EXPECT_EQ(Run("click EquipPanel/TanksBtn\n" + Focus(2002, "GoldBtn") +
                  "expect-text EquipPanel/GoldText 800\n"
                  "click EquipPanel/GoldBtn\nwait 0.1\n"
                  "expect-active LackPanel/ADBtn true\n"
                  "expect-active EquipPanel/GoldBtn true\n"),
              "");
    EXPECT_TRUE(IsOpen(PanelType::LackPanel));
    EXPECT_EQ(UserDataManager::Instance()->TotalGold(), 799);
    EXPECT_FALSE(Owns(2002));
    EXPECT_EQ(UserDataManager::Instance()->TankID(), 1);
    EXPECT_EQ(Played("Coin_Change"), 0);
}

TEST_F(EquipPanelTest, AWatchedAdvertisementUnlocksTheSkinOnceEvenWhenRewardedTwice) {
    std::vector<PanelAds::CallBack> rewards;
    // Stores the reward callback without calling it, which leaves the advertisement running for as
    // long as the test wants. The stub writes to the local vector, so it is of use only while this
    // test runs.
    PanelAds::Install([&](PanelAds::CallBack onReward, PanelAds::CallBack) { rewards.push_back(onReward); },
                      [](bool) {});
    OpenEquipment();
    EXPECT_EQ(Run(Focus(1003, "ADBtn") + "click EquipPanel/ADBtn\nwait 0.1\n"), "");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(Owns(1003)); // still watching
    rewards[0]();
    // The same reward again must neither fail nor disturb what the first one unlocked and
    // equipped.
    rewards[0]();
    EXPECT_TRUE(Owns(1003));
    EXPECT_EQ(UserDataManager::Instance()->PlayerID(), 3);
    EXPECT_EQ(Run("expect-active EquipPanel/EquipImage true\nexpect-active EquipPanel/ADBtn false\n"
                  "expect-active " + Card(1003) + "/SelectImage true\n"),
              "");
    // The advertisement path must not touch the balance, which was 0 from the start.
    EXPECT_EQ(UserDataManager::Instance()->TotalGold(), 0);
}

TEST_F(EquipPanelTest, WithoutAnAdvertisementTheSkinStaysLocked) {
    OpenEquipment(); // nothing installed: no advertisement is ever ready
    EXPECT_EQ(Run("click EquipPanel/TanksBtn\n" + Focus(2003, "ADBtn") +
                  "click EquipPanel/ADBtn\nexpect-text TipPanel/Tip Rewarded ad is not ready yet.\n"),
              "");
    EXPECT_FALSE(Owns(2003));
    EXPECT_EQ(UserDataManager::Instance()->TankID(), 1);
}

TEST_F(EquipPanelTest, APreviewedSkinReusesItsModelAndClosingRemovesThemAll) {
    OpenEquipment();
    EXPECT_EQ(Previews(), std::make_pair(1, 1));
    // The pointer is used until the end of the test, through closing and even destroying the
    // panel: the stage is only switched off and on, never replaced.
    Transform* showcase = GameObject::Find("Game")->transform()->Find(SkinShowcase::RootPath);
    ASSERT_NE(showcase, nullptr);
    EXPECT_TRUE(showcase->gameObject()->activeSelf()); // its camera draws the preview over the board
    // Remembered so that the later comparison can tell a reused model from a new one under the
    // same number.
    GameObject* recruit = Screen()->PlayerDic().at(1001);
    // Goes to 1002, back to 1001 and to 1002 again. Three clicks may leave only two models,
    // because a skin seen before is shown again and not loaded a second time.
    EXPECT_EQ(Run("click " + Card(1002) + "\nclick " + Card(1001) + "\nclick " + Card(1002) + "\n"), "");
    EXPECT_EQ(Previews(), std::make_pair(1, 2));
    EXPECT_EQ(Screen()->PlayerDic().at(1001), recruit);
    EXPECT_FALSE(recruit->activeSelf());
    EXPECT_TRUE(Screen()->PlayerDic().at(1002)->activeSelf());
    // The preview turns, slowly.
    const float before = Screen()->PlayerDic().at(1002)->transform()->localEulerAngles().y;
    world->Advance(1.0f);
    const float turned = Screen()->PlayerDic().at(1002)->transform()->localEulerAngles().y - before;
    // The angle can wrap within the second, so the difference is brought back into 0 to 360. Going
    // from 350 to 20 reads as -330; adding 720 gives 390, and the remainder is 30 degrees. The
    // expected value is the share of a full turn made in one second, within one degree.
    EXPECT_NEAR(std::fmod(turned + 720.0f, 360.0f), 360.0f / SkinShowcase::TurnTime, 1.0f);

    EXPECT_EQ(Run("click EquipPanel/TanksBtn\nclick " + Card(2004) + "\n"), "");
    // The four are 1001 and 1002 from before, 2001 focused by the tab itself, and 2004 from the
    // click. Changing tabs hides the soldiers' models but keeps them.
    EXPECT_EQ(Previews(), std::make_pair(1, 4));
    for (const auto& [id, model] : Screen()->PlayerDic()) {
        EXPECT_EQ(model->layer(), SkinShowcase::Layer) << id;
    }

    // The battle tab closes the screen: every model goes, and a new opening loads anew.
    EXPECT_EQ(Run("click CommonPanel/BattleBtn\nwait 0.1\n"), "");
    EXPECT_FALSE(IsOpen(PanelType::EquipPanel));
    EXPECT_EQ(Previews().second, 0);
    // The closed panel can still be asked, and it must have dropped its entries along with the
    // models, or a later opening would find pointers to destroyed objects.
    EXPECT_TRUE(Screen()->PlayerDic().empty());
    EXPECT_FALSE(showcase->gameObject()->activeSelf());
    EXPECT_EQ(Run("click CommonPanel/EquipBtn\nwait 0.1\n"), "");
    EXPECT_EQ(Previews(), std::make_pair(1, 1));

    // Released while open, the screen takes its stage with it.
    UIPanelManager::Instance()->DestroyPanel(PanelType::EquipPanel);
    // Runs a frame so that the destruction has taken effect before the children are counted. From
    // here on the test looks at the anchor and the stage, not at the panel, which is gone.
    world->Step();
    EXPECT_EQ(Previews().second, 0);
    EXPECT_FALSE(showcase->gameObject()->activeSelf());
}

TEST_F(EquipPanelTest, TheNextBattleEmitsTheSkinsBoughtOnTheScreen) {
    const ScreenStandIn hud;
    // 500 for soldier 1002 and 800 for tank 2002: exactly enough for both purchases in the script
    // below.
    OpenEquipment(1300);
    EXPECT_EQ(Run("click " + Card(1002) + "\nclick EquipPanel/GoldBtn\n"
                  "click EquipPanel/TanksBtn\nclick " + Card(2002) + "\nclick EquipPanel/GoldBtn\n"
                  "click CommonPanel/BattleBtn\nclick GamePanel/StartBtn\nwait 0.1\n"),
              "");
    ASSERT_EQ(GameCtrl::Instance()->GameState, GameState::GameRunning);
    // A road from a blue tower to any other tower.
    ItemConfig* from = nullptr;
    ItemConfig* to = nullptr;
    // The condition picks the variable that is assigned. The first tower of ItemType 0 becomes
    // from; each later one, including others of type 0, overwrites to, which ends as the last
    // suitable tower. Empty entries and those with AttackType 3 are passed over.
    for (const auto& item : ItemConfigManager::Instance()->Items()) {
        if (item.Get() == nullptr || item->AttackType() == 3) {
            continue;
        }
        (item->ItemType() == 0 && from == nullptr ? from : to) = item.Get();
    }
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    ASSERT_NE(from->LayRoadTo(to), nullptr);
    // Gives the tower time to send units along the new road before the pools are counted.
    world->Advance(2.2f);
    GamePoolManager* pools = GamePoolManager::Instance();
    // The starting tower may send soldiers or tanks, so the two pools are added up. That is why
    // both skins were bought: whichever kind leaves the tower, it must come from a new skin's
    // pool, and the pools of the first skins must stay at 0.
    EXPECT_GT(pools->PoolCount(PoolType::Solider2) + pools->PoolCount(PoolType::Tank2), 0);
    EXPECT_EQ(pools->PoolCount(PoolType::Solider) + pools->PoolCount(PoolType::Tank), 0);
}

// A skin on show is not a unit on the board: the colour-blind mode puts no mark over it.
TEST_F(EquipPanelTest, ThePreviewCarriesNoColourBlindMark) {
    OpenEquipment();
    ASSERT_EQ(Previews(), std::make_pair(1, 1));
    TeamPalette::SetColourBlind(true); // after start-up, which applies the stored switch
    // Everything of every layer, as any camera could see it: a view so wide
    // and deep that nothing of the scene is outside it.
    GameObject* eye = GameObject::Create("Looking");
    // From z -20000 a far plane of 80000 reaches to z 60000, and an orthographic size of 40000,
    // being half the height, covers y from -40000 to 40000.
    eye->transform()->SetPosition({0, 0, -20000});
    Camera* camera = eye->AddComponent<Camera>();
    camera->cullingMask = ~0u;
    camera->orthographicSize = 40000.0f;
    camera->farClipPlane = 80000.0f;
    DrawList list;
    // Gathers the scene's instances for this camera, so the marks can be counted from the list
    // itself without reading pixels.
    list.Collect(world->Get(), *camera);
    int marks = 0;
    int skinParts = 0;
    for (const auto& [key, batch] : list.Opaque()) {
        for (const MeshInstance& instance : batch.instances) {
            marks += static_cast<int>(instance.params.w) == DrawList::UnitMark ? 1 : 0;
            skinParts += instance.params.x == 0.0f ? 1 : 0;
        }
    }
    // Guards the check below: with nothing collected there would be no marks either, and the test
    // would pass without having seen the preview.
    EXPECT_GT(skinParts, 0) << "the preview is drawn in the player's blue";
    EXPECT_EQ(marks, 0);
    // The switch is shared by the whole process, so it must be off again for later tests. This
    // line is reached even when a check fails, because those after the switch are EXPECTs, which
    // do not leave the test.
    TeamPalette::SetColourBlind(false);
}
