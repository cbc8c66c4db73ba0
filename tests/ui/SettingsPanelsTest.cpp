// The settings, rating and shortage dialogs, pressed by widget path.

#include <fstream>
#include <sstream>
#include <vector>

#include "core/Common.h"
#include "data/save/ColourBlindMode.h"
#include "data/save/JsonDataTool.h"
#include "engine/platform/Browser.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TeamPalette.h"
#include "engine/render/gl/DrawList.h"
#include "engine/Screen.h"
#include "services/AudioManager.h"
#include "ui/ScreensFixture.h"
#include "ui/panels/common/PanelAds.h"
#include "ui/panels/settings/RatePanel.h"
#include "ui/panels/settings/SettingPanel.h"

namespace {

// Plays the settings, rating and shortage dialogs the way a player would and checks what is shown,
// saved, sounded and opened. Most tests go through OpenOverHome, which starts the game, waits out
// the loading screen and opens one dialog; Run then presses widgets by a text script and returns
// an empty string on success, so a failed comparison prints the script's own message. Saved state
// is read from the player record or the key-value store, and addresses handed to the browser land
// in opened. Settings must be stored, and advertisements installed, before the step that uses
// them.
class SettingsPanelsTest : public ScreensTest {
protected:
    void SetUp() override {
        // Takes the place of the real browser: the address is noted for the test to compare, and
        // true tells the caller that it was opened.
        Browser::SetOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
    }

    // Opens the dialog over the home screen.
    void OpenOverHome(PanelType type) {
        // Loads the scene again at each call, so a test may call this several times and find the
        // home screen each time.
        StartAtHome();
        UIPanelManager::Instance()->OpenPanel(type);
        ASSERT_TRUE(IsOpen(type));
    }

    // Surfaces of the board behind the screens that carry a team emblem, as its camera draws them.
    int BoardEmblems() {
        // Collects what the game camera would draw now, so a change of the switch shows in the
        // next call without a frame being rendered. The count is of mesh instances, not of teams
        // or pieces.
        DrawList list;
        list.Collect(world->Get(), *Common::GameCamera());
        int count = 0;
        for (const auto& [key, batch] : list.Opaque()) {
            for (const MeshInstance& instance : batch.instances) {
                // The surface kind travels in the fourth component of the instance's float
                // parameters and is turned back into a whole number to be compared.
                const int surface = static_cast<int>(instance.params.w);
                count += surface == DrawList::EmblemFaces || surface == DrawList::EmblemAbove ||
                                 surface == DrawList::EmblemTop
                             ? 1
                             : 0;
            }
        }
        return count;
    }

    // Reads the save file byte for byte; binary mode keeps line ends as they are, so two results
    // can be compared directly. A file that cannot be opened gives an empty string.
    static std::string SaveFileText() {
        std::ifstream file(JsonDataTool::SaveFolder() + "/" + UserDataManager::FileName, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::vector<std::string> opened;
};

} // namespace

// The fourth switch, pressed from the home screen's settings button: saved in
// the key-value store at once, the save file untouched, the board behind
// redrawn with emblems and the second palette, and back again.
TEST_F(SettingsPanelsTest, TheColourBlindSwitchIsSavedBesideTheRecordAndChangesTheBoard) {
    StartAtHome();
    const std::string record = SaveFileText();
    // Without this check a missing file would read as empty both times, and the later comparison
    // would pass without proving anything.
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(BoardEmblems(), 0);
    // One team's colour serves as the sample that tells which palette is in use.
    EXPECT_EQ(DrawList::TeamColor(1), TeamPalette::Standard()[1]);

    // The sprite ending in b is the switch turned off, the one ending in a turned on. The music
    // button is looked at last to show that its neighbour's press left it alone.
    ASSERT_EQ(Run("click GamePanel/SettingBtn\nwait 0.5\n"
                  "expect-sprite SettingPanel/ColourBlindBtn ColourBlind_001b\n"
                  "expect-text SettingPanel/Dialog/ColourBlindBtn/Caption Colour-blind\n"
                  "click SettingPanel/ColourBlindBtn\n"
                  "expect-sprite SettingPanel/ColourBlindBtn ColourBlind_001a\n"
                  "expect-sprite SettingPanel/MusicBtn Music_001a\n"),
              "");
    EXPECT_EQ(KeyValueStore::GetString(ColourBlindMode::Key), "1");
    EXPECT_EQ(SaveFileText(), record) << "the switch stays out of the player record";
    EXPECT_GT(BoardEmblems(), 0);
    EXPECT_EQ(DrawList::TeamColor(1), TeamPalette::ColourBlind()[1]);

    ASSERT_EQ(Run("click SettingPanel/ColourBlindBtn\nexpect-sprite SettingPanel/ColourBlindBtn ColourBlind_001b\n"
                  "click SettingPanel/CloseBtn\nwait 0.1\n"),
              "");
    // Switching off writes "0" and does not leave the earlier "1" behind.
    EXPECT_EQ(KeyValueStore::GetString(ColourBlindMode::Key), "0");
    EXPECT_EQ(BoardEmblems(), 0);
    EXPECT_EQ(DrawList::TeamColor(1), TeamPalette::Standard()[1]);
}

// The next session starts as the switch was left; an unreadable value is off, with one line.
TEST_F(SettingsPanelsTest, TheStoredColourBlindSwitchHoldsFromStartUp) {
    struct Case {
        const char* stored;
        bool on;
        bool warned;
    };
    // "0" and "yes" both leave the mode off; the expected warning is what tells a stored off from
    // an unreadable value.
    for (const Case& entry : {Case{"1", true, false}, Case{"0", false, false}, Case{"yes", false, true}}) {
        SCOPED_TRACE(entry.stored);
        Fresh();
        // Written after Fresh has made the new world and before the game starts, so that start-up
        // finds it.
        ASSERT_TRUE(KeyValueStore::SetString(ColourBlindMode::Key, entry.stored));
        // Opened just before the start, so the count below covers the lines logged from here on.
        // It hides the fixture's own capture inside the loop.
        LogCapture capture;
        StartAtHome();
        EXPECT_EQ(TeamPalette::IsColourBlind(), entry.on);
        int warnings = 0;
        for (const LogLine& line : capture.Lines()) {
            warnings += line.text.find("the colour-blind switch is unreadable") != std::string::npos ? 1 : 0;
        }
        // Exactly one line for "yes": none would hide the bad value, and two would mean that it is
        // reported repeatedly.
        EXPECT_EQ(warnings, entry.warned ? 1 : 0);
        UIPanelManager::Instance()->OpenPanel(PanelType::SettingPanel);
        EXPECT_EQ(Run(std::string("expect-sprite SettingPanel/ColourBlindBtn ColourBlind_001") +
                      (entry.on ? "a\n" : "b\n")),
                  "");
    }
}

TEST_F(SettingsPanelsTest, TheSwitchesShowTheRecordAndEachPressIsSavedAtOnce) {
    OpenOverHome(PanelType::SettingPanel);
    EXPECT_TRUE(PanelAds::IsBannerShown());
    EXPECT_TRUE(AudioManager::Instance()->IsAudioPlaying());
    EXPECT_EQ(Run("expect-sprite SettingPanel/MusicBtn Music_001a\n"
                  "expect-sprite SettingPanel/SoundBtn Sound_001a\n"
                  "expect-sprite SettingPanel/VibrateBtn Vibrate_001a\n"
                  "click SettingPanel/MusicBtn\n"
                  "expect-sprite SettingPanel/MusicBtn Music_001b\n"),
              "");
    // The record keeps the switch as a number, 0 for off and 1 for on, and the music follows it at
    // once in both directions.
    EXPECT_EQ(UserDataManager::Instance()->Music(), 0);
    EXPECT_FALSE(AudioManager::Instance()->IsAudioPlaying());

    EXPECT_EQ(Run("click SettingPanel/MusicBtn\nexpect-sprite SettingPanel/MusicBtn Music_001a\n"), "");
    EXPECT_EQ(UserDataManager::Instance()->Music(), 1);
    EXPECT_TRUE(AudioManager::Instance()->IsAudioPlaying());

    // Sound off clicks; switching it back on is silent, since the click comes first.
    ForgetSounds();
    EXPECT_EQ(Run("click SettingPanel/SoundBtn\nexpect-sprite SettingPanel/SoundBtn Sound_001b\n"), "");
    EXPECT_EQ(Played("UI_Click"), 1);
    // Played counts from the last ForgetSounds and does not move that mark itself. Without this
    // line the click of the first press would be counted again, giving 1 where 0 is expected.
    ForgetSounds();
    EXPECT_EQ(Run("click SettingPanel/SoundBtn\nexpect-sprite SettingPanel/SoundBtn Sound_001a\n"), "");
    EXPECT_EQ(Played("UI_Click"), 0);

    // The wait lets a few frames pass, at 0.02 seconds each, before the closed panel and its
    // banner are checked.
    EXPECT_EQ(Run("click SettingPanel/VibrateBtn\nexpect-sprite SettingPanel/VibrateBtn Vibrate_001b\n"
                  "click SettingPanel/CloseBtn\nwait 0.1\n"),
              "");
    EXPECT_FALSE(IsOpen(PanelType::SettingPanel));
    EXPECT_FALSE(PanelAds::IsBannerShown());
}

TEST_F(SettingsPanelsTest, SwitchesLeftOffAreShownOffInTheNextSession) {
    // The record is saved at each press: read back from its file, it keeps them.
    StartAtHome();
    UIPanelManager::Instance()->OpenPanel(PanelType::SettingPanel);
    ASSERT_EQ(Run("click SettingPanel/MusicBtn\nclick SettingPanel/VibrateBtn\nwait 0.1\n"), "");

    // Dropping the record and reading it again stands in for a new session, without loading the
    // scene anew. Sound was not pressed and must come back as 1, which shows that the two zeros
    // are the saved presses.
    UserDataManager::Instance()->Dispose();
    UserDataManager::Instance()->Init();
    EXPECT_EQ(UserDataManager::Instance()->Music(), 0);
    EXPECT_EQ(UserDataManager::Instance()->Sound(), 1);
    EXPECT_EQ(UserDataManager::Instance()->Vibrate(), 0);
    // The panel is still open from before; opening it anew makes it take its sprites from the
    // record just read.
    UIPanelManager::Instance()->ClosePanel(PanelType::SettingPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::SettingPanel);
    EXPECT_EQ(Run("expect-sprite SettingPanel/MusicBtn Music_001b\nexpect-sprite SettingPanel/SoundBtn Sound_001a\n"
                  "expect-sprite SettingPanel/VibrateBtn Vibrate_001b\n"),
              "");
}

TEST_F(SettingsPanelsTest, PrivacyAndSupportOpenThePolicyPage) {
    OpenOverHome(PanelType::SettingPanel);
    EXPECT_EQ(Run("click SettingPanel/PrivacyBtn\nclick SettingPanel/SupportBtn\n"), "");
    // Two entries, one for each press, and both buttons lead to the same address.
    EXPECT_EQ(opened, (std::vector<std::string>{GAME_POLICY_URL, GAME_POLICY_URL}));
    EXPECT_TRUE(IsOpen(PanelType::SettingPanel));
}

TEST_F(SettingsPanelsTest, ThreeStarsThenOneLeaveOneLit) {
    OpenOverHome(PanelType::RatePanel);
    EXPECT_TRUE(PanelAds::IsBannerShown());
    // Presses star k and expects the first k lit, the rest unlit.
    const auto select = [](int k) {
        std::string script = "click RatePanel/Dialog/Star/Star" + std::to_string(k) + "\n";
        for (int star = 1; star <= 5; ++star) {
            script += "expect-sprite RatePanel/Dialog/Star/Star" + std::to_string(star) +
                      (star <= k ? " Star_001a\n" : " Star_001b\n");
        }
        return script;
    };
    ForgetSounds();
    EXPECT_EQ(Run(select(3)), "");
    // Going down from three to one is the harder case: stars 2 and 3 have to go dark again.
    EXPECT_EQ(Run(select(1)), "");
    EXPECT_EQ(Played("UI_Click"), 2);
    EXPECT_EQ(UIPanelManager::Instance()->GetPanel<RatePanel>(PanelType::RatePanel)->SelectedStars(), 1);
    EXPECT_EQ(UserDataManager::Instance()->RateState(), 0); // the stars are not kept
}

TEST_F(SettingsPanelsTest, TheScoreButtonOpensTheStorePageWhateverTheStars) {
    OpenOverHome(PanelType::RatePanel);
    // No star is chosen before the press, and the store page must open all the same.
    EXPECT_EQ(Run("click RatePanel/ScoreBtn\nwait 0.1\n"), "");
    EXPECT_EQ(UserDataManager::Instance()->RateState(), 1);
    EXPECT_FALSE(IsOpen(PanelType::RatePanel));
    EXPECT_FALSE(PanelAds::IsBannerShown());
    EXPECT_EQ(opened, (std::vector<std::string>{std::string(GAME_STORE_PAGE) + Application::identifier()}));
}

TEST_F(SettingsPanelsTest, TheShortageRewardPaysOneThousandGoldOnceAndCloses) {
    // Holds the reward callbacks in place of a playing advertisement, so the test decides when the
    // reward arrives. The second callback is not kept.
    std::vector<PanelAds::CallBack> pending;
    PanelAds::Install([&](PanelAds::CallBack onReward, PanelAds::CallBack) { pending.push_back(onReward); },
                      [](bool) {});
    OpenOverHome(PanelType::LackPanel);
    UserDataManager::Instance()->UpdateGold(40);
    ForgetSounds();
    EXPECT_EQ(Run("click LackPanel/ADBtn\nwait 0.1\n"), "");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(IsOpen(PanelType::LackPanel)); // the advertisement is still playing
    // The advertisement ends here: 40 gold plus the reward of 1000 makes 1040, and the dialog
    // closes within the call, with no frame in between.
    pending[0]();
    EXPECT_FALSE(IsOpen(PanelType::LackPanel));
    EXPECT_EQ(UserDataManager::Instance()->TotalGold(), 1040);
    EXPECT_EQ(Run("expect-text CommonPanel/GoldNum 1040\n"), "");
    EXPECT_EQ(Played("UI_Click"), 1);
    EXPECT_EQ(Played("Coin_Change"), 1);

    // A reward that is reported twice pays once.
    pending[0]();
    // The dialog is already closed when the same callback runs again; a second payment would show
    // as 2040.
    EXPECT_EQ(UserDataManager::Instance()->TotalGold(), 1040);
}

TEST_F(SettingsPanelsTest, WithoutAnAdvertisementTheShortageDialogStaysAndPaysNothing) {
    OpenOverHome(PanelType::LackPanel); // no advertisement installed: none is ever ready
    UserDataManager::Instance()->UpdateGold(40);
    // The press is answered with a tip in place of a reward, and the dialog stays open beneath it.
    EXPECT_EQ(Run("click LackPanel/ADBtn\nexpect-text TipPanel/Tip Rewarded ad is not ready yet.\n"), "");
    EXPECT_TRUE(IsOpen(PanelType::LackPanel));
    EXPECT_EQ(UserDataManager::Instance()->TotalGold(), 40);

    ForgetSounds();
    EXPECT_EQ(Run("click LackPanel/HideBtn\nwait 0.1\n"), "");
    EXPECT_FALSE(IsOpen(PanelType::LackPanel));
    // This button closes the dialog without the click sound, unlike the advertisement button in
    // the test before.
    EXPECT_EQ(Played("UI_Click"), 0);
    // Opened again because the first button has closed it, so that the second way out is tried as
    // well.
    UIPanelManager::Instance()->OpenPanel(PanelType::LackPanel);
    EXPECT_EQ(Run("click LackPanel/CloseBtn\nwait 0.1\n"), "");
    EXPECT_FALSE(IsOpen(PanelType::LackPanel));
    EXPECT_FALSE(PanelAds::IsBannerShown());
}

TEST_F(SettingsPanelsTest, TheBackKeyClosesTheTopmostDialogAndLeavesHomeAlone) {
    for (const PanelType type : {PanelType::SettingPanel, PanelType::RatePanel, PanelType::LackPanel}) {
        SCOPED_TRACE(PanelTypeName(type));
        // The scene is started anew for each dialog, so none is tested on top of another.
        OpenOverHome(type);
        EXPECT_EQ(Run("key Escape\nwait 0.1\n"), "");
        EXPECT_FALSE(IsOpen(type));
        EXPECT_TRUE(IsOpen(PanelType::GamePanel));
    }
    // A tip over a dialog goes first, then the dialog.
    OpenOverHome(PanelType::SettingPanel);
    UIPanelManager::Instance()->OpenPanel(PanelType::TipPanel);
    EXPECT_EQ(Run("key Escape\nwait 0.05\n"), "");
    EXPECT_FALSE(IsOpen(PanelType::TipPanel));
    // One press closes one panel: the dialog must survive the key that took the tip away.
    EXPECT_TRUE(IsOpen(PanelType::SettingPanel));
    EXPECT_EQ(Run("key Escape\nwait 0.05\n"), "");
    EXPECT_FALSE(IsOpen(PanelType::SettingPanel));
    // On the home screen the key does nothing.
    EXPECT_EQ(Run("key Escape\nwait 0.3\n"), "");
    EXPECT_TRUE(IsOpen(PanelType::GamePanel));
    EXPECT_TRUE(IsOpen(PanelType::CommonPanel));
}
