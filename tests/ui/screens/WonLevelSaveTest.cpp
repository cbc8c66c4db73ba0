// A won campaign level and its reward reach the disk together: a kill at any
// step of any save of the hand-over, or a disk that fills up in the middle of it,
// leaves the record from before the win or the record after it, never the level
// without its gold. A trial leaves the record as it was.

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "battle/ItemConfigManager.h"
#include "data/save/JsonDataTool.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/platform/SafeFiles.h"
#include "engine/ui/Text.h"
#include "ui/PanelConfigScriptObject.h"
#include "ui/panels/result/CelebratePanel.h"
#include "ui/screens/BattleScreens.h"

namespace {

using Step = SafeFiles::WriteStep;

struct Saved {
    int level = 0;
    int gold = 0;
    bool operator==(const Saved& other) const { return level == other.level && gold == other.gold; }
};

std::string Describe(const Saved& saved) { return std::to_string(saved.level) + "/" + std::to_string(saved.gold); }

constexpr Saved Before{6, 150};
constexpr Saved After{7, 180};
const Step AllSteps[] = {Step::Create, Step::Write, Step::Sync, Step::Rename, Step::FolderSync};

class WonLevelSaveTest : public BattleScreens {
protected:
    // The record as a new start would read it from the disk.
    static Saved OnDisk() {
        const auto record = JsonDataTool::ReadJson<UserData>(UserDataManager::FileName);
        return {record->levelID, record->totalGold};
    }

    // Level 6 with 150 gold on the disk, the level placed and started.
    void StartFromBefore() {
        StartLevel(Before.level);
        User()->UpdateGold(Before.gold - User()->TotalGold());
        ASSERT_EQ(OnDisk(), Before);
    }

    // The board is won and handed over to the result screen as the battle manager
    // does it: a second's wait, the interstitial gate, the level recorded, the
    // result screen opened and told.
    void WinAndHandOver() {
        ItemConfigManager::Instance()->ShowCelebratePanel(false);
        world.Advance(1.5f);
    }

    // Makes the occurrence-th time the save reaches step call fail(), and every
    // later one as well when lasting.
    static void FailAt(Step step, int occurrence, int error, bool lasting, bool kill) {
        auto seen = std::make_shared<int>(0);
        SafeFiles::SetStepHook([=](Step reached) {
            if (reached != step) {
                return 0;
            }
            ++*seen;
            if (*seen < occurrence || (*seen > occurrence && !lasting)) {
                return 0;
            }
            if (kill) {
                std::raise(SIGKILL);
            }
            return error;
        });
    }
};

} // namespace

TEST_F(WonLevelSaveTest, AKillAtAnyStepOfTheHandOverKeepsTheLevelWithItsReward) {
    for (const Step step : AllSteps) {
        for (int occurrence = 1; occurrence <= 3; ++occurrence) {
            SCOPED_TRACE(std::string("kill at ") + SafeFiles::StepName(step) + " #" + std::to_string(occurrence));
            StartFromBefore();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                FailAt(step, occurrence, 0, false, true);
                WinAndHandOver();
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (occurrence == 1) {
                // Every win saves at least once, so the first of each step is reached.
                EXPECT_TRUE(WIFSIGNALED(status)) << "the hand-over never reached the step";
            } else if (!WIFSIGNALED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
            }
            User()->Release();
            const Saved saved = OnDisk();
            EXPECT_TRUE(saved == Before || saved == After) << "the save reads " << Describe(saved);
        }
    }
}

TEST_F(WonLevelSaveTest, ADiskFillingUpDuringTheHandOverKeepsTheLevelWithItsReward) {
    for (const Step step : {Step::Create, Step::Write, Step::Sync, Step::Rename}) {
        for (int occurrence = 1; occurrence <= 3; ++occurrence) {
            SCOPED_TRACE(std::string("full from ") + SafeFiles::StepName(step) + " #" + std::to_string(occurrence));
            StartFromBefore();
            FailAt(step, occurrence, ENOSPC, true, false);
            WinAndHandOver();
            // The screen shows the win and its reward whatever the disk did.
            EXPECT_TRUE(Panels()->IsOpen(PanelType::CelebratePanel));
            EXPECT_EQ((Saved{User()->LevelID(), User()->TotalGold()}), After);
            const Saved saved = OnDisk();
            EXPECT_TRUE(saved == Before || saved == After) << "the save reads " << Describe(saved);

            // Room again: the next change saves the whole record.
            SafeFiles::SetStepHook(nullptr);
            User()->UpdateSound(User()->Sound());
            EXPECT_EQ(OnDisk(), After);
            Panels()->ClosePanel(PanelType::CelebratePanel);
        }
    }
}

TEST_F(WonLevelSaveTest, TheResultScreenShowsTheSavedRewardAndTheGoldAdPaysItTwiceMoreAtOnce) {
    StartFromBefore();
    WinAndHandOver();
    ASSERT_TRUE(Panels()->IsOpen(PanelType::CelebratePanel));
    // Saved before the screen counts anything up.
    EXPECT_EQ(OnDisk(), After);
    auto* result = Panel<CelebratePanel>(PanelType::CelebratePanel);
    EXPECT_EQ(result->GoldNum(), After.gold - Before.gold);
    world.Advance(CelebratePanel::CountTime + 0.1f);
    EXPECT_EQ(result->Get<Text>("GoldNum")->text(), std::to_string(After.gold));
    EXPECT_EQ(result->Get<Text>("RewardGold")->text(), "+ 30");
    // Showing the reward adds nothing.
    EXPECT_EQ(User()->TotalGold(), After.gold);

    ASSERT_EQ(Run("click CelebratePanel/GoldBtn\nwait 0.1\n", false), UiScript::Status::Passed) << failure;
    EXPECT_EQ(OnDisk(), (Saved{After.level, After.gold + 60}));
}

TEST_F(WonLevelSaveTest, ATrialWinChangesNothingOfTheRecordAndShowsWhatARunWouldPay) {
    StartLevel(Before.level);
    User()->UpdateGold(Before.gold - User()->TotalGold());
    const std::string saved = JsonDataTool::FileText(*JsonDataTool::ReadJson<UserData>(UserDataManager::FileName));
    GameCtrl::Instance()->GameReadyTrial(19);
    world.Step();
    StartPlaced();
    WinAndHandOver();
    ASSERT_TRUE(Panels()->IsOpen(PanelType::CelebratePanel));
    auto* result = Panel<CelebratePanel>(PanelType::CelebratePanel);
    EXPECT_EQ(result->GoldNum(), 40); // level 19 won: level 20 would pay 40
    ASSERT_EQ(Run("wait 0.7\nexpect-text CelebratePanel/RewardGold + 40\nclick CelebratePanel/GoldBtn\nwait 0.1\n",
                  false),
              UiScript::Status::Passed)
        << failure;
    EXPECT_EQ((Saved{User()->LevelID(), User()->TotalGold()}), Before);
    User()->Release();
    EXPECT_EQ(JsonDataTool::FileText(*JsonDataTool::ReadJson<UserData>(UserDataManager::FileName)), saved);
}

namespace {

// The shipped panel table with the template of one panel pointing nowhere.
void BreakTemplateOf(const char* panel) {
    const auto asset = Resources::LoadText(PanelConfigScriptObject::AssetPath);
    ASSERT_NE(asset, nullptr);
    nlohmann::json table = nlohmann::json::parse(asset->text);
    for (nlohmann::json& row : table["panelArr"]) {
        if (row["panelType"] == panel) {
            row["panelPath"] = "UI/NoSuchTemplate";
        }
    }
    PanelConfigScriptObject::Instance()->LoadFromText(table.dump(), "test table");
}

} // namespace

TEST_F(WonLevelSaveTest, AResultScreenThatCannotOpenGoesHomeWithTheWinSaved) {
    StartFromBefore();
    BreakTemplateOf("CelebratePanel");
    capture.Clear();
    WinAndHandOver();
    EXPECT_FALSE(Panels()->IsOpen(PanelType::CelebratePanel));
    EXPECT_TRUE(Panels()->IsOpen(PanelType::GamePanel));
    EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameReady);
    EXPECT_EQ(GameCtrl::Instance()->LevelID(), After.level);
    EXPECT_EQ(OnDisk(), After);
    EXPECT_TRUE(capture.HasError("the screen CelebratePanel cannot be opened: its template UI/NoSuchTemplate.prefab "
                                 "cannot be built (the line above says why); the game goes home, the result is saved"))
        << ::testing::PrintToString(capture.Errors());
    EXPECT_EQ(Application::exitCode, 0);
}

TEST_F(WonLevelSaveTest, AScreenTheGameCannotRunWithoutEndsTheRunWithCodeTwoAndItsFile) {
    for (const char* panel : {"GamePanel", "CommonPanel", "LoadingPanel"}) {
        SCOPED_TRACE(panel);
        Application::exitCode = 0;
        Application::quitRequested = false;
        BreakTemplateOf(panel);
        PanelType type = PanelType::None;
        ASSERT_TRUE(ParsePanelTypeText(panel, type));
        Panels()->DestroyPanel(type);
        capture.Clear();
        Panels()->OpenPanel(type);
        EXPECT_TRUE(capture.HasError(std::string("the screen ") + panel +
                                     " cannot be opened: its template UI/NoSuchTemplate.prefab cannot be built (the "
                                     "line above says why); the game cannot run without it"))
            << ::testing::PrintToString(capture.Errors());
        EXPECT_EQ(Application::exitCode, 2);
        EXPECT_TRUE(Application::quitRequested);
    }
    Application::exitCode = 0;
    Application::quitRequested = false;
}
