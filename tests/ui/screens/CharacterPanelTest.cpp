// The character screen, opened from the avatar on the navigation bar: the name
// saved at every change and shown on the bar, and the heads bought with gold
// or unlocked through an advertisement.

#include <string>
#include <vector>

#include "data/catalogue/ConfigData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "ui/ScreensFixture.h"
#include "ui/panels/character/CharacterPanel.h"
#include "ui/panels/common/PanelAds.h"

namespace {

// Drives the character screen from the home screen's navigation bar. OpenCharacter starts at home,
// sets the gold, presses the avatar and forgets the sounds so far, so each test counts from an
// open, quiet screen. Card and Shows build script text that is joined to clicks and handed to Run,
// whose result is compared with an empty string; saved state is then read from UserDataManager.
// Tests about late or repeated rewards install their own advertisement stub before opening the
// screen.
class CharacterPanelTest : public ScreensTest {
protected:
    void OpenCharacter(int gold = 0) {
        StartAtHome();
        UserDataManager::Instance()->UpdateGold(gold);
        ASSERT_EQ(Run("click CommonPanel/PlayerBtn\nwait 0.4\n"), "");
        ASSERT_TRUE(IsOpen(PanelType::CharacterPanel));
        ForgetSounds();
    }
    static std::string Card(int id) { return "CharacterPanel/Dialog/HeadList/Content/Head" + std::to_string(id); }
    // What the card of a head shows: lock, marker, and which buy button.
    static std::string Shows(int id, bool locked, bool current, bool ad, bool gold) {
        // The flags carry their own leading space and line end, so results can be chained with
        // other script lines. Shows(2, true, false, false, true) describes a locked head sold for
        // gold; Shows(1, false, true, false, false) describes the head being worn.
        const auto flag = [](bool b) { return b ? " true\n" : " false\n"; };
        return "expect-active " + Card(id) + "/MaskObj" + flag(locked) + "expect-active " + Card(id) + "/SelectObj" +
               flag(current) + "expect-active " + Card(id) + "/ADBtn" + flag(ad) + "expect-active " + Card(id) +
               "/GoldBtn" + flag(gold);
    }
    static std::vector<int> Owned() { return UserDataManager::Instance()->HeadList(); }
};

} // namespace

TEST_F(CharacterPanelTest, ANewPlayerIsPlayerWithTheFirstHeadAndEveryOtherLocked) {
    OpenCharacter();
    std::string script = "expect-text CharacterPanel/PlayerInput Player\n"
                         "expect-sprite CharacterPanel/HeadIcon Head_001\n"
                         "expect-sprite " + Card(1) + "/HeadItem Head_001\n"
                         "expect-sprite " + Card(12) + "/HeadItem Head_012\n"
                         "expect-text " + Card(2) + "/GoldBtn/Label 600\n" + Shows(1, false, true, false, false);
    // The expectations come from the catalogue, so added heads are covered too: lockType 1 must
    // offer the gold button and 2 the advertisement button. Head 1 is left out because its card
    // was checked above.
    for (const HeadConfig& head : *ConfigData::Instance()->HeadArr()) {
        if (head.id != 1) {
            script += Shows(head.id, true, false, head.lockType == 2, head.lockType == 1);
        }
    }
    EXPECT_EQ(Run(script), "");
    EXPECT_TRUE(PanelAds::IsBannerShown());

    // A locked head's card itself changes nothing, but clicks and refreshes.
    EXPECT_EQ(Run("click " + Card(2) + "/HeadItem\n" + Shows(2, true, false, false, true)), "");
    EXPECT_EQ(UserDataManager::Instance()->HeadID(), 1);
    EXPECT_EQ(Played("UI_Click"), 1);

    // Both close buttons close it, with a click.
    for (const char* close : {"CharacterPanel/CloseBtn", "CharacterPanel/Close"}) {
        // Reopening the screen at the end of a round clicks as well; without this the second close
        // button would be counted with that click.
        ForgetSounds();
        EXPECT_EQ(Run(std::string("click ") + close + "\nwait 0.1\n"), "");
        EXPECT_FALSE(IsOpen(PanelType::CharacterPanel));
        EXPECT_FALSE(PanelAds::IsBannerShown());
        EXPECT_EQ(Played("UI_Click"), 1);
        // Opens the screen again so that the next close button has something to close.
        EXPECT_EQ(Run("click CommonPanel/PlayerBtn\nwait 0.4\n"), "");
    }
}

TEST_F(CharacterPanelTest, ExactlyThePriceBuysAHeadThatBecomesCurrentOnTheBarToo) {
    OpenCharacter(600);
    // The 600 gold equals the price on the card, so a balance of exactly 0 must be enough. Head 1
    // loses its marker but stays unlocked, without a buy button.
    EXPECT_EQ(Run("click " + Card(2) + "/GoldBtn\nwait 0.1\n" + Shows(2, false, true, false, false) +
                  Shows(1, false, false, false, false) +
                  "expect-sprite CharacterPanel/HeadIcon Head_002\n"
                  "expect-sprite CommonPanel/PlayerIcon Head_002\n"
                  "expect-text CommonPanel/GoldNum 0\n"),
              "");
    EXPECT_EQ(UserDataManager::Instance()->TotalGold(), 0);
    EXPECT_EQ(UserDataManager::Instance()->HeadID(), 2);
    EXPECT_EQ(Owned(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Played("Coin_Change"), 1);
    EXPECT_EQ(Played("UI_Click"), 1);

    // An owned head's card makes it current again.
    EXPECT_EQ(Run("click " + Card(1) + "/HeadItem\n" + Shows(1, false, true, false, false) +
                  "expect-sprite CommonPanel/PlayerIcon Head_001\n"),
              "");
    EXPECT_EQ(UserDataManager::Instance()->HeadID(), 1);
}

TEST_F(CharacterPanelTest, OneGoldShortOpensTheShortageDialogAndChangesNothing) {
    OpenCharacter(899);
    // A refused purchase must leave the card as it was, still locked and with its gold button,
    // besides opening the dialog.
    EXPECT_EQ(Run("click " + Card(4) + "/GoldBtn\nwait 0.1\n" + Shows(4, true, false, false, true)), "");
    EXPECT_TRUE(IsOpen(PanelType::LackPanel));
    EXPECT_EQ(UserDataManager::Instance()->TotalGold(), 899);
    EXPECT_EQ(Owned(), (std::vector<int>{1}));
    EXPECT_EQ(UserDataManager::Instance()->HeadID(), 1);
    EXPECT_EQ(Played("UI_Click"), 1);
}

TEST_F(CharacterPanelTest, TwoRewardsForOneHeadKeepItOnce) {
    std::vector<PanelAds::CallBack> rewards;
    // Keeps each reward callback instead of calling it, so the test decides when and how often a
    // reward arrives. The stub refers to the local vector and must not be asked once the test has
    // ended.
    PanelAds::Install([&](PanelAds::CallBack onReward, PanelAds::CallBack) { rewards.push_back(onReward); },
                      [](bool) {});
    OpenCharacter();
    // No reward has come after the first click, so the card still offers its advertisement button
    // and a second request can wait beside the first.
    EXPECT_EQ(Run("click " + Card(3) + "/ADBtn\nwait 0.1\nclick " + Card(3) + "/ADBtn\nwait 0.1\n"), "");
    ASSERT_EQ(rewards.size(), 2u);
    // Delivers both callbacks twice, four rewards in all, yet head 3 may be added to the list only
    // once.
    for (int twice = 0; twice < 2; ++twice) {
        rewards[0]();
        rewards[1]();
    }
    EXPECT_EQ(Owned(), (std::vector<int>{1, 3}));
    EXPECT_EQ(UserDataManager::Instance()->HeadID(), 3);
    EXPECT_EQ(Run(Shows(3, false, true, false, false) + "expect-sprite CharacterPanel/HeadIcon Head_003\n"), "");

    // A reward that arrives after the screen closed still keeps the head.
    EXPECT_EQ(Run("click " + Card(6) + "/ADBtn\nwait 0.1\nclick CharacterPanel/CloseBtn\nwait 0.1\n"), "");
    ASSERT_EQ(rewards.size(), 3u);
    rewards[2]();
    EXPECT_EQ(Owned(), (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(UserDataManager::Instance()->HeadID(), 6);
    EXPECT_EQ(Run("expect-sprite CommonPanel/PlayerIcon Head_006\n"), "");
}

TEST_F(CharacterPanelTest, TheNameIsSavedAtEveryChangeEmptyIncludedAndShownOnTheBar) {
    OpenCharacter();
    auto* field = Panel<CharacterPanel>(PanelType::CharacterPanel)->Get<InputField>("PlayerInput");
    ASSERT_NE(field, nullptr);
    // Cleared key by key: every change is stored, down to the empty name.
    EXPECT_EQ(Run("click CharacterPanel/PlayerInput\n"), "");
    // End comes before every Backspace, so the last character goes wherever the caret was, and the
    // loop ends because each round shortens the text. Saved name and field are compared after each
    // key, not just at the end.
    while (!field->text().empty()) {
        EventSystem::Get().KeyDown(UiKey::End);
        EventSystem::Get().KeyDown(UiKey::Backspace);
        EXPECT_EQ(UserDataManager::Instance()->PlayerName(), field->text());
    }
    EXPECT_EQ(UserDataManager::Instance()->PlayerName(), "");
    EXPECT_EQ(Run("expect-text CommonPanel/PlayerName\n"), "");
    // Loads the save again, to show that the empty name was really stored and is not replaced by
    // the default Player at the next start.
    UserDataManager::Instance()->Dispose();
    UserDataManager::Instance()->Init();
    EXPECT_EQ(UserDataManager::Instance()->PlayerName(), "");

    // Any UTF-8 name, cut to the field's limit of characters (not bytes).
    EXPECT_EQ(Run("type CharacterPanel/PlayerInput Zoë 勇者\nexpect-text CommonPanel/PlayerName Zoë 勇者\n"), "");
    EXPECT_EQ(UserDataManager::Instance()->PlayerName(), "Zoë 勇者");
    EXPECT_EQ(field->characterLimit, 16);
    // The typing is added to the name already there. "Zoë 勇者" has 6 characters, so 10 of the 13
    // new ones fit and XYZ is dropped. In UTF-8 the same name takes 11 bytes, so a limit counted
    // in bytes would have cut it after 5 digits.
    EXPECT_EQ(Run("type CharacterPanel/PlayerInput 0123456789XYZ\n"), "");
    EXPECT_EQ(UserDataManager::Instance()->PlayerName(), "Zoë 勇者0123456789");
}
