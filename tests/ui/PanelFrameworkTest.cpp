/*
 * Drives the panel manager through opening, hiding, destroying and failing, and loads panel tables
 * from text. The manager tests run in the game's scene but read their panels from the test
 * fixtures, and a counting view stands in for the real ones. Opening a panel makes its logic and
 * its view, puts the view under a layer, and registers its button group; the tests check each of
 * these and that closing undoes what it should. The log is captured throughout, because the exact
 * lines and their order are part of what is promised. The counters are shared by all views, so
 * they are reset before each manager test.
 */
#include <gtest/gtest.h>

#include "core/Common.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/TypeRegistry.h"
#include "support/TestWorld.h"
#include "ui/EventCallBack.h"
#include "ui/UIPanelManager.h"

namespace {

// Counts the framework's calls and listens to one bus message.
class CountingPanel : public BasePanel {
public:
    void OnAwaken() override {
        ++awakens;
        // Each view subscribes once, when it awakens. Nothing here unsubscribes, so the tests on
        // the bus show whether the framework drops the subscription along with the view.
        Listen<int>("OnHandlePanelTest", Delegate<int>(this, &CountingPanel::OnHandleTest));
    }
    void Init() override { ++inits; }
    // The two refreshes append a letter each, so their order can be read back: "LP" means the
    // language came before the panel.
    void RefreshLanguage() override { order += "L"; }
    void RefreshPanel() override { order += "P"; }
    void OnOpenPanel() override {
        ++opens;
        // The base is still called, so that counting does not replace what the framework does on
        // opening.
        BasePanel::OnOpenPanel();
    }
    void OnHandleTest(int value) { heard += value; }

    // The counters are static because the framework makes the views itself and may destroy them
    // before a test looks. They add up over all the panels open in a test.
    static inline int awakens = 0;
    static inline int inits = 0;
    static inline int opens = 0;
    static inline int heard = 0;
    static inline std::string order;
    static void Reset() {
        awakens = inits = opens = heard = 0;
        order.clear();
    }
};

// Every name registered this way builds the same class, so any of these panels can be opened
// without its real view. The factory makes a new object for each call.
void RegisterCountingView(const char* typeName) {
    TypeRegistry<BasePanel>::Register(typeName, [] { return std::unique_ptr<BasePanel>(new CountingPanel()); });
}

class PanelFrameworkTest : public ::testing::Test {
protected:
    // The order matters: the scene is loaded from the game's own content before the content path
    // turns to the fixtures, where the panels are then looked for. Registering views by name puts
    // the counting view in place for the panels that the tests open.
    void SetUp() override {
        ASSERT_EQ(SceneLoader::LoadScene(Paths::ContentPath() + "/Scenes/Game.scene").size(), 1u);
        Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/ui");
        for (const char* name : {"GamePanel", "CelebratePanel", "SettingPanel", "RatePanel", "LackPanel", "TipPanel"}) {
            RegisterCountingView(name);
        }
        // Left without a view on purpose: the test of failed opens relies on this panel having a
        // logic but no view class.
        TypeRegistry<BasePanel>::Unregister("EquipPanel");
        RegisterPanelLogics();
        CountingPanel::Reset();
    }

    UIPanelManager& Manager() { return *UIPanelManager::Instance(); }
    // Errors besides the fixture's deliberate duplicate widget name.
    int OtherErrors() const {
        // Drops every copy of the known line about the duplicate name, however many panels log it.
        // A test that cares about the line itself reads the capture directly.
        const auto errors = capture.Errors();
        return static_cast<int>(std::count_if(errors.begin(), errors.end(),
                                              [](const std::string& e) { return e != "the itemName is already Exist->Title"; }));
    }
    // Null when the panel has no view, so tests can check for a missing panel without a crash.
    GameObject* Root(PanelType type) {
        BasePanel* panel = Manager().GetPanel(type);
        return panel != nullptr ? panel->panelObj : nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the capture starts after the
    // world exists and ends before it goes.
    TestWorld world;
    LogCapture capture;
};

} // namespace

TEST_F(PanelFrameworkTest, TheFirstOpenCreatesTheViewUnderItsLayerAndShowsIt) {
    Manager().OpenPanel(PanelType::GamePanel);

    GameObject* root = Root(PanelType::GamePanel);
    // On failure the captured errors are printed, since they tell at which step the open stopped.
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(capture.Errors());
    EXPECT_EQ(root->name(), "TestPanel");
    EXPECT_EQ(root->transform()->parent(), Common::FirstLayerObj()->transform());
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(root->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(CountingPanel::awakens, 1);
    EXPECT_EQ(CountingPanel::inits, 1);
    EXPECT_EQ(CountingPanel::order, "LP");
    // Opening also registers the panel's button group; without that its clicks would have no
    // owner.
    EXPECT_TRUE(EventCallBack::Instance()->IsRegistered(PanelBtnType::GamePanel));
    EXPECT_EQ(OtherErrors(), 0);
}

TEST_F(PanelFrameworkTest, OpeningAnOpenPanelCreatesNothingAndRaisesItAboveItsLayer) {
    Manager().OpenPanel(PanelType::GamePanel);
    Manager().OpenPanel(PanelType::TipPanel);
    GameObject* first = Root(PanelType::GamePanel);
    // A sibling opened later sits above; reopening brings the first back on top.
    GameObject* other = GameObject::CreateUI("Other");
    other->transform()->SetParent(Common::FirstLayerObj()->transform());
    Manager().OpenPanel(PanelType::GamePanel);

    EXPECT_EQ(Root(PanelType::GamePanel), first);
    // The last child of a layer is the one on top, so raising a panel means moving its root to the
    // end.
    EXPECT_EQ(Common::FirstLayerObj()->transform()->children().back(), first->transform());
    EXPECT_EQ(CountingPanel::awakens, 2); // the game panel and the tip panel, once each
    MessageManager::BroadMessage<int>("OnHandlePanelTest", 1);
    // Each view adds the 1 it hears. The game panel was opened twice, so a subscription repeated
    // on reopening would give 3.
    EXPECT_EQ(CountingPanel::heard, 2); // one subscription per view, none doubled
}

TEST_F(PanelFrameworkTest, AHiddenPanelKeepsItsObjectsAndComesBackTheSame) {
    Manager().OpenPanel(PanelType::GamePanel);
    GameObject* root = Root(PanelType::GamePanel);
    Manager().ClosePanel(PanelType::GamePanel);

    EXPECT_FALSE(root->activeSelf());
    // Hiding does two things, switching the root off and moving it to the hide position. Opening
    // has to undo both.
    EXPECT_EQ(root->transform()->localPosition(), Common::HidePos);
    EXPECT_FALSE(Manager().IsOpen(PanelType::GamePanel));
    Manager().OpenPanel(PanelType::GamePanel);
    EXPECT_EQ(Root(PanelType::GamePanel), root);
    EXPECT_TRUE(root->activeSelf());
    // One awakening against two opens: work done once per view belongs in OnAwaken, and work for
    // each showing in OnOpenPanel.
    EXPECT_EQ(CountingPanel::awakens, 1);
    EXPECT_EQ(CountingPanel::opens, 2);
}

TEST_F(PanelFrameworkTest, ADestroyPanelReopensAsANewViewAndTheOldOneHearsNothing) {
    Manager().OpenPanel(PanelType::CelebratePanel);
    GameObject* first = Root(PanelType::CelebratePanel);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent(), Common::SecondLayerObj()->transform());
    // The id and the reference are taken while the root is alive. The raw pointer must not be
    // followed after the close, whereas the reference turns null once the object is gone.
    const int firstId = first->GetInstanceID();
    const ObjectRef<GameObject> firstRef(first);
    Manager().ClosePanel(PanelType::CelebratePanel);
    // The logic and the button group go at once, although the root object itself lives on for a
    // moment.
    EXPECT_EQ(Manager().GetLogic(PanelType::CelebratePanel), nullptr);
    EXPECT_FALSE(EventCallBack::Instance()->IsRegistered(PanelBtnType::CelebratePanel));

    // Its only subscriber is gone, so the bus no longer knows the message.
    MessageManager::BroadMessage<int>("OnHandlePanelTest", 5);
    EXPECT_EQ(CountingPanel::heard, 0);
    EXPECT_TRUE(capture.HasError("the message name is not existOnHandlePanelTest"));
    // The line just checked was expected, so it is cleared and does not count among the errors of
    // the second open.
    capture.Clear();

    Manager().OpenPanel(PanelType::CelebratePanel);
    EXPECT_NE(Root(PanelType::CelebratePanel)->GetInstanceID(), firstId);
    // Unlike a hidden panel, this one awakens again, because the second open made a new view.
    EXPECT_EQ(CountingPanel::awakens, 2);
    EXPECT_EQ(OtherErrors(), 0); // the code registers again without complaint

    // The old root goes 0.2 s after the close.
    world.Advance(0.3f);
    EXPECT_EQ(firstRef.Get(), nullptr);
}

TEST_F(PanelFrameworkTest, ClosingOrDestroyingAPanelNeverOpenedWritesOneInformationLine) {
    Manager().ClosePanel(PanelType::EquipPanel);
    Manager().DestroyPanel(PanelType::EquipPanel);
    const auto infos = capture.Infos();
    // One line for the close and one for the destroy, both as information and neither as an error.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "the Panel type is not in dic" + std::string("EquipPanel")), 2);
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST_F(PanelFrameworkTest, FailedOpensLogTheirLinesAndLeaveNothingBehind) {
    struct Case {
        PanelType type;
        std::vector<std::string> errors;
    };
    // Each row stops the open at a different step: no row in the table, no usable logic, no view
    // class, and a panel that comes out null. The first of them logs two lines.
    const Case cases[] = {
        {PanelType::DiePanel, {"the config is not in dic" + std::string("DiePanel"), "the panel type is not existDiePanel"}},
        {PanelType::SettingPanel, {"the logicType is null or is not the subClass of baselogic"}},
        {PanelType::EquipPanel, {"the panelType is null or the panelType is subClass of BasePanelEquipPanel"}},
        {PanelType::LackPanel, {"the panel is nullLackPanel"}},
    };
    for (const Case& c : cases) {
        capture.Clear();
        // The count is taken before the open, so a root left behind by a half-finished open would
        // show up as an extra child.
        const size_t layerChildren = Common::FirstLayerObj()->transform()->children().size();
        Manager().OpenPanel(c.type);
        // The whole list is compared, so an additional line fails the test as surely as a missing
        // one. This works only because the capture is cleared for each case.
        EXPECT_EQ(capture.Errors(), c.errors) << PanelTypeName(c.type);
        EXPECT_EQ(Manager().GetLogic(c.type), nullptr) << PanelTypeName(c.type);
        EXPECT_EQ(Common::FirstLayerObj()->transform()->children().size(), layerChildren);
    }
    // These two fail late, at the view, so their button groups are checked as well.
    EXPECT_FALSE(EventCallBack::Instance()->IsRegistered(PanelBtnType::EquipPanel));
    EXPECT_FALSE(EventCallBack::Instance()->IsRegistered(PanelBtnType::LackPanel));
}

TEST_F(PanelFrameworkTest, AMissingTemplateLogsTheLoaderLineAndThePanelLine) {
    Manager().OpenPanel(PanelType::RatePanel);
    const auto errors = capture.Errors();
    // The loader speaks first, and its wording is left open here. Only the last line is fixed, and
    // the panel line must be that one.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors.back(), "the panel is nullRatePanel");
    EXPECT_EQ(Manager().GetLogic(PanelType::RatePanel), nullptr);
}

TEST_F(PanelFrameworkTest, TheLaterOfTwoRowsForOneTypeIsUsed) {
    Manager().OpenPanel(PanelType::TipPanel);
    ASSERT_NE(Root(PanelType::TipPanel), nullptr);
    // The layer and the close type show which row was used; both must be those of the later one.
    EXPECT_EQ(Root(PanelType::TipPanel)->transform()->parent(), Common::ThirdLayerObj()->transform());
    EXPECT_EQ(Manager().GetPanel(PanelType::TipPanel)->panelCloseType, PanelCloseType::Destroy);
}

TEST_F(PanelFrameworkTest, WidgetsAreFoundByNameAndWrongLookupsSayWhy) {
    Manager().OpenPanel(PanelType::GamePanel);
    BasePanel* panel = Manager().GetPanel(PanelType::GamePanel);
    ASSERT_NE(panel, nullptr);
    const auto errors = capture.Errors();
    // Opening the panel logs the duplicate name once and nothing else. The test stops if the count
    // differs, because the first entry is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "the itemName is already Exist->Title");
    // Cleared so that the list at the end holds only the lines of the lookups below.
    capture.Clear();

    // The panel's own root can be looked up like any widget, under the name "Root".
    EXPECT_EQ(panel->Get<GameObject>("Root"), panel->panelObj);
    GameObject* title = panel->Get<GameObject>("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->name(), "Title"); // the first of the two entries stays
    EXPECT_NE(panel->Get<RectTransform>("TitleRect"), nullptr);

    EXPECT_EQ(panel->Get<GameObject>("Nothing"), nullptr);
    EXPECT_EQ(panel->Get<GameObject>("Ghost"), nullptr);
    // The name exists but holds a GameObject. A wrong type gives null like an unknown name, and
    // only the log line tells the two apart.
    EXPECT_EQ(panel->Get<RectTransform>("Title"), nullptr);
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"the obj is not in dic ->Nothing", "the obj is not in dic ->Ghost",
                                                          "the objName :Title is not the type-> :RectTransform"}));
}

TEST_F(PanelFrameworkTest, ButtonCodesReachTheOwnerOfTheirGroupWithTheClickedCode) {
    std::vector<PanelBtnType> received;
    EventCallBack& dispatch = *EventCallBack::Instance();
    dispatch.RegisterEventCallBack(PanelBtnType::CelebratePanel, [&](PanelBtnType code) { received.push_back(code); });
    // A second handler for the same code is refused with a line and the first one stays. Had it
    // been accepted, None would appear among the received codes.
    dispatch.RegisterEventCallBack(PanelBtnType::CelebratePanel, [&](PanelBtnType) { received.push_back(PanelBtnType::None); });
    dispatch.RegisterEventCallBack(PanelBtnType::None, [&](PanelBtnType) {});

    // This code belongs to the celebrate panel's group although its name says otherwise. The owner
    // gets the clicked code itself, not the code of the group.
    dispatch.OnHandleBtnClick(PanelBtnType::SongPanel_GoldBtn);
    dispatch.OnHandleBtnClick(PanelBtnType::CelebratePanel);
    dispatch.OnHandleBtnClick(PanelBtnType::None);
    // No panel has been opened in this test, so this group has no owner and the click ends in an
    // error line.
    dispatch.OnHandleBtnClick(PanelBtnType::GamePanel);

    EXPECT_EQ(received, (std::vector<PanelBtnType>{PanelBtnType::SongPanel_GoldBtn, PanelBtnType::CelebratePanel}));
    // In order: the second handler refused, the handler for None refused, the click on None, and
    // the click without an owner.
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"the panel type is already existCelebratePanel",
                                                          "the panelBtnType is none", "the panelBtnType is noneNone",
                                                          "the panelBtnType is noneGamePanel"}));
}

TEST_F(PanelFrameworkTest, DisposingTheManagerDestroysEveryPanel) {
    Manager().OpenPanel(PanelType::GamePanel);
    Manager().OpenPanel(PanelType::TipPanel);
    // The game panel is only hidden by an ordinary close, but disposing removes it like the other,
    // together with its button group.
    Manager().Dispose();
    EXPECT_EQ(Manager().GetLogic(PanelType::GamePanel), nullptr);
    EXPECT_EQ(Manager().GetLogic(PanelType::TipPanel), nullptr);
    EXPECT_FALSE(EventCallBack::Instance()->IsRegistered(PanelBtnType::GamePanel));
}

TEST(PanelTable, MalformedRowsAreSkippedWithTheirReason) {
    TestWorld world;
    PanelConfigScriptObject& table = *PanelConfigScriptObject::Instance();
    LogCapture capture;
    // Row 0 names an unknown panel, row 1 gives its panel as a number, and row 2 has no logic
    // type. Only row 1 is kept.
    table.LoadFromText(R"({"panelArr": [ {"panelType": "Nope", "LogicType": "A", "panelPath": "B"},
        {"panelType": 3, "LogicType": "SettingLogic", "panelPath": "UI/Setting"},
        {"panelType": "GamePanel", "panelPath": "UI/Game"} ]})",
                       "test");
    ASSERT_EQ(table.panelArr.size(), 1u);
    // The number 3 is read as the setting panel, so a change in the order of the enum would change
    // what such a row means.
    EXPECT_EQ(table.panelArr[0].panelType, PanelType::SettingPanel);
    // A line names the source, the row and the first thing wrong with it. Rows are counted from 0
    // and skipped ones count too, so the last is row 2 although only one was kept.
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"the panel table row is skipped: test: row 0: panelType",
                                                          "the panel table row is skipped: test: row 2: LogicType"}));
    capture.Clear();
    table.LoadFromText("{ not json", "broken");
    // Text that cannot be parsed also clears the row loaded just before, so no old rows survive a
    // failed load.
    EXPECT_TRUE(table.panelArr.empty());
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"the panel table is malformed, it is left empty: broken"});
}

TEST(PanelTable, ACloseTypeOfNoKindHidesThePanelWithALineNamingTheRange) {
    TestWorld world;
    PanelConfigScriptObject& table = *PanelConfigScriptObject::Instance();
    LogCapture capture;
    table.LoadFromText(R"({"panelArr": [
        {"panelType": "SettingPanel", "panelCloseType": 17, "LogicType": "SettingLogic", "panelPath": "UI/Setting"},
        {"panelType": "TipPanel", "panelCloseType": 1, "LogicType": "TipLogic", "panelPath": "UI/Tip"} ]})",
                       "test");
    ASSERT_EQ(table.panelArr.size(), 2u);
    // A close type out of range does not cost the panel its row: 17 becomes Hide and the rest of
    // the row is used.
    EXPECT_EQ(table.panelArr[0].panelCloseType, PanelCloseType::Hide);
    EXPECT_EQ(table.panelArr[1].panelCloseType, PanelCloseType::Destroy);
    // The valid row adds no line, and the line for the other gives the bad value, the allowed
    // range and what was used instead.
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"the panel table row 0 of test: panelCloseType 17 is outside 0 "
                                                         "(Hide) to 1 (Destroy); Hide is used"});
}
