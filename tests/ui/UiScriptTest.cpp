/*
 * Feeds small text scripts to UiScript and checks the status they end with and the failure they
 * report. A script is loaded from text or a file, then stepped together with the world until it
 * passes, fails or runs out of time. What it finds on the screen depends on the panels the test
 * opened beforehand through UIPanelManager. Failures of a command read "line N: the line: the
 * reason", so many tests end on a line meant to fail, which also proves that the lines before it
 * held.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/UIPanelManager.h"
#include "ui/script/UiScript.h"

namespace {

class UiScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene is read from the content folder, so it has to be loaded before the content
        // path is moved to the test fixtures.
        ASSERT_EQ(SceneLoader::LoadScene(Paths::ContentPath() + "/Scenes/Game.scene").size(), 1u);
        Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/ui");
        // The name GamePanel now makes a plain BasePanel, so opening it brings no behaviour of a
        // game panel into the tests.
        TypeRegistry<BasePanel>::Register("GamePanel", [] { return std::unique_ptr<BasePanel>(new BasePanel()); });
    }

    // Runs the script frame by frame, as the game's loop does, for at most the given game time.
    UiScript::Status Run(UiScript& script, float limit = 120.0f) {
        // The limit is compared with the world's clock, not with the time since this call, so
        // scripts run one after another in the same world share it. A script cut off here comes
        // back as Running, which matches neither Passed nor Failed.
        while (script.status() == UiScript::Status::Running && world->Time().time < limit) {
            script.BeforeFrame(*world);
            world.Step();
            script.AfterFrame(*world);
        }
        return script.status();
    }

    TestWorld world;
    LogCapture capture;
};

} // namespace

TEST_F(UiScriptTest, LinesThatCannotBeParsedFailWithTheirNumberAndWhy) {
    struct Case {
        std::string text;
        std::string failure;
    };
    // Blank lines and comments count towards the number: "wait x" is the third line of its text.
    // The reason names the part that is wrong, so of the two points given to drag only "3,y" is
    // quoted.
    const Case cases[] = {
        {"# fine\n\nwait x", "line 3: wait x: wait wants a number of game seconds"},
        {"jump GamePanel", "line 1: jump GamePanel: unknown command jump"},
        {"expect-active GamePanel/Root maybe", "line 1: expect-active GamePanel/Root maybe: expect-active wants a PATH and true or false"},
        {"drag 1,2 3,y", "line 1: drag 1,2 3,y: not a point in design units: 3,y"},
        {"key NoSuchKey", "line 1: key NoSuchKey: the game has no use for the key NoSuchKey"},
        {"wait-until A 0", "line 1: wait-until A 0: wait-until wants a PATH and an optional limit in game seconds"},
        {"expect-fill A one", "line 1: expect-fill A one: expect-fill wants a PATH and a number"},
    };
    for (const Case& c : cases) {
        UiScript script;
        // These mistakes are found while loading, before any frame has run.
        EXPECT_FALSE(script.LoadText(c.text));
        EXPECT_EQ(script.status(), UiScript::Status::Failed);
        EXPECT_EQ(script.Failure(), c.failure);
    }
}

TEST_F(UiScriptTest, WaitsInGameSecondsAndPassesAtTheEnd) {
    UiScript script;
    // The indented comment is skipped and costs no time, so the two waits add up to 1.5 + 0.5 = 2
    // game seconds.
    ASSERT_TRUE(script.LoadText("wait 1.5\n  # a comment\nwait 0.5\n"));
    EXPECT_EQ(Run(script), UiScript::Status::Passed);
    EXPECT_NEAR(world->Time().time, 2.0, 0.05);
}

TEST_F(UiScriptTest, FindsWidgetsByPanelAndListNameOrByLayerPath) {
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
    UiScript script;
    // The second and third lines name a widget through its panel's list and through the layers
    // below the panel. The last line asks for false and still fails, because only a widget that
    // exists can count as hidden.
    ASSERT_TRUE(script.LoadText("wait-until GamePanel/Title 1\n"
                                "expect-active GamePanel/Title true\n"
                                "expect-active TestPanel/Top/Title true\n"
                                "expect-active GamePanel/Ghost false\n"));
    EXPECT_EQ(Run(script), UiScript::Status::Failed);
    // A name the list has but that resolved to nothing is no widget at all.
    EXPECT_EQ(script.Failure(), "line 4: expect-active GamePanel/Ghost false: no widget GamePanel/Ghost");
}

TEST_F(UiScriptTest, AWidgetThatNeverShowsFailsAtItsLimit) {
    UiScript script;
    // No panel is open, so the widget does not exist at all. wait-until puts up with that until
    // its own limit of 2 seconds, well before the 120 seconds of Run.
    ASSERT_TRUE(script.LoadText("wait-until GamePanel/Title 2\n"));
    EXPECT_EQ(Run(script), UiScript::Status::Failed);
    EXPECT_EQ(script.Failure(), "line 1: wait-until GamePanel/Title 2: GamePanel/Title was not shown in time");
    EXPECT_NEAR(world->Time().time, 2.0, 0.05);
}

TEST_F(UiScriptTest, AHiddenPanelsWidgetsAreNotShown) {
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
    UIPanelManager::Instance()->ClosePanel(PanelType::GamePanel);
    UiScript script;
    // A closed panel's widgets can still be found: the first line holds, and the second fails with
    // "is not shown" rather than "no widget".
    ASSERT_TRUE(script.LoadText("expect-active GamePanel/Title false\nexpect-active GamePanel/Title true\n"));
    EXPECT_EQ(Run(script), UiScript::Status::Failed);
    EXPECT_EQ(script.Failure(), "line 2: expect-active GamePanel/Title true: GamePanel/Title is not shown");
}

TEST_F(UiScriptTest, AlternativesWaitForWhicheverShowsAndPressThatOne) {
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
    GameObject* title = UiScript::Resolve("GamePanel/Title");
    ASSERT_NE(title, nullptr);
    title->AddComponent<Image>();
    int presses = 0;
    title->AddComponent<Button>()->onClick.AddListener([&] { ++presses; });

    UiScript script;
    // The first choice of each line resolves to nothing, so both must go on to the title. The
    // closing wait gives the click some frames before the presses are counted.
    ASSERT_TRUE(script.LoadText("wait-until GamePanel/Ghost|GamePanel/Title 1\n"
                                "click NoSuchPanel/Start|GamePanel/Title\n"
                                "wait 0.1\n"));
    EXPECT_EQ(Run(script), UiScript::Status::Passed) << script.Failure();
    EXPECT_EQ(presses, 1);

    // When none of them shows, the wait fails at its limit and the click names the first.
    UiScript neither;
    // A wait that fails repeats the whole list of alternatives, while the click below gives only
    // the first path.
    ASSERT_TRUE(neither.LoadText("wait-until GamePanel/Ghost|NoSuchPanel/Start 1\n"));
    EXPECT_EQ(Run(neither), UiScript::Status::Failed);
    EXPECT_EQ(neither.Failure(),
              "line 1: wait-until GamePanel/Ghost|NoSuchPanel/Start 1: GamePanel/Ghost|NoSuchPanel/Start was not shown in time");
    UiScript missed;
    ASSERT_TRUE(missed.LoadText("click NoSuchPanel/Start|GamePanel/Ghost\n"));
    EXPECT_EQ(Run(missed), UiScript::Status::Failed);
    EXPECT_EQ(missed.Failure(), "line 1: click NoSuchPanel/Start|GamePanel/Ghost: no widget NoSuchPanel/Start");
    // Still one: the click that found no widget pressed nothing.
    EXPECT_EQ(presses, 1);
}

TEST_F(UiScriptTest, ExpectLogLooksOnlyAtLinesSinceTheLastOne) {
    UiScript script;
    ASSERT_TRUE(script.LoadText("wait 0.1\nexpect-log lighthouse\nexpect-log lighthouse\n"));
    script.BeforeFrame(*world);
    Log::Info("the lighthouse is lit");
    EXPECT_EQ(Run(script), UiScript::Status::Failed);
    EXPECT_EQ(script.Failure(), "line 3: expect-log lighthouse: no log line contains it");
}

TEST_F(UiScriptTest, ScreenshotsNeedTheWindow) {
    UiScript script;
    ASSERT_TRUE(script.LoadText("screenshot home.png\n"));
    EXPECT_EQ(Run(script), UiScript::Status::Failed);
    EXPECT_EQ(script.Failure(), "line 1: screenshot home.png: screenshots need the window");

    UiScript windowed;
    std::string written;
    // The taker receives the file name as the script wrote it, and its return value tells whether
    // the picture was made. With no taker set, as above, the command fails.
    windowed.screenshotTaker = [&](const std::string& file) {
        written = file;
        return true;
    };
    ASSERT_TRUE(windowed.LoadText("screenshot home.png\n"));
    EXPECT_EQ(Run(windowed), UiScript::Status::Passed);
    EXPECT_EQ(written, "home.png");
}

TEST_F(UiScriptTest, ExpectationsOfTextAndFillHoldOnlyForTheRightValue) {
    UIPanelManager::Instance()->OpenPanel(PanelType::GamePanel);
    GameObject* title = UiScript::Resolve("GamePanel/Title");
    ASSERT_NE(title, nullptr);
    title->AddComponent<Text>()->SetText("Level 7");
    GameObject* top = UiScript::Resolve("TestPanel/Top");
    ASSERT_NE(top, nullptr);
    top->AddComponent<Image>()->SetFillAmount(0.5f);
    struct Case {
        std::string line;
        std::string failure; // empty: the line holds
    };
    // Text must match as a whole: both the shorter "Level" and the longer "Level 7 of 9" fail. A
    // fill may be slightly off: 0.508 is 0.008 away from 0.5 and holds, 0.52 is 0.02 away and
    // fails. 0.59 fails too, though it shares its first decimal with 0.5.
    const Case cases[] = {
        {"expect-text GamePanel/Title Level 7", ""},
        {"expect-text GamePanel/Title Level 3", "the text is \"Level 7\""},
        {"expect-text GamePanel/Title Level 7 of 9", "the text is \"Level 7\""},
        {"expect-text GamePanel/Title Level", "the text is \"Level 7\""},
        {"expect-fill TestPanel/Top 0.5", ""},
        {"expect-fill TestPanel/Top 0.508", ""},
        {"expect-fill TestPanel/Top 0.52", "the fill is 0.5"},
        {"expect-fill TestPanel/Top 0.45", "the fill is 0.5"},
        {"expect-fill TestPanel/Top 0.59", "the fill is 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        UiScript script;
        ASSERT_TRUE(script.LoadText(c.line + "\n"));
        if (c.failure.empty()) {
            EXPECT_EQ(Run(script), UiScript::Status::Passed) << script.Failure();
        } else {
            EXPECT_EQ(Run(script), UiScript::Status::Failed);
            EXPECT_EQ(script.Failure(), "line 1: " + c.line + ": " + c.failure);
        }
    }
}

TEST_F(UiScriptTest, ScriptFilesAreReadWithACapTheirMarkAcceptedAndTheirBadBytesEscaped) {
    const std::string folder = world.DataFolder();
    const auto write = [&](const std::string& name, const std::string& content) {
        const std::string path = folder + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed on. Binary mode keeps the bytes exactly as given.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    struct Case {
        std::string path;
        // Whether LoadFile accepts the file. A script can load and still fail when run, as the two
        // with a click on a missing widget do.
        bool loads;
        std::string failure; // a part of it; "" for a script that holds
    };
    // A leading UTF-8 byte order mark is skipped, control bytes and bytes that are not valid UTF-8
    // are written as \xNN in the failure, and a valid accented letter stays as it is. The huge
    // file is one byte over the cap. /dev/zero never ends, so the cap has to hold for the bytes
    // actually read.
    const Case cases[] = {
        {write("marked.script", "\xEF\xBB\xBFwait 0.1\n"), true, ""},
        {write("binary.script", "wait 0.1\nclick \x01\x1B[31m\xFF\xFE\n"), true,
         "line 2: click \\x01\\x1B[31m\\xFF\\xFE: no widget"},
        {write("sound-utf8.script", "wait 0.1\nclick Caf\xC3\xA9\n"), true, "line 2: click Caf\xC3\xA9: no widget"},
        {write("huge.script", std::string(UiScript::MaxFileBytes + 1, '#')), false,
         "is larger than 1048576 bytes, the most it may hold"},
        {"/dev/zero", false, "the script /dev/zero cannot be read: /dev/zero is larger than 1048576 bytes"},
        {folder, false, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UiScript script;
        ASSERT_EQ(script.LoadFile(c.path), c.loads) << script.Failure();
        if (c.loads) {
            EXPECT_EQ(Run(script), c.failure.empty() ? UiScript::Status::Passed : UiScript::Status::Failed);
        }
        if (c.failure.empty()) {
            EXPECT_EQ(script.Failure(), "");
        } else {
            // Only a part is compared, since some messages also contain the path of the test's
            // data folder.
            EXPECT_NE(script.Failure().find(c.failure), std::string::npos) << script.Failure();
        }
    }
}
