// The developer's runs: which scene names reach a file, and the painting
// screen over the board.

#include <gtest/gtest.h>

#include "engine/platform/Paths.h"
#include "game/DevModes.h"
#include "game/PaintScreen.h"
#include "support/TestWorld.h"

// Covers the developer runs in two ways: a scene name goes through a lookup that answers with an
// empty path for whatever it refuses, and a painting session runs in a TestWorld on injected
// pointer and key input. The brush case needs no world, as it only reads pixels back from the
// texture it gets.
TEST(DevModes, ASceneNameOnlyEverNamesAShippedScene) {
    TestWorld world;
    struct Case {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"Debug", true},       {"Game", true},          {"", false},           {"../Scenes/Game", false},
        {"Scenes/Game", false}, {"/etc/passwd", false}, {"Debug.scene", false}, {"NoSuchScene", false},
        {"..", false},         {"Debug\n", false},
    };
    for (const Case& c : cases) {
        const std::string path = DevModes::ScenePath(c.name);
        EXPECT_EQ(!path.empty(), c.found) << "'" << c.name << "'";
        if (c.found) {
            EXPECT_EQ(path, Paths::ContentPath() + "/Scenes/" + c.name + ".scene");
        }
    }
}

TEST(DevModes, TheRoundBrushIsSolidInsideAndClearOutside) {
    // At 32 pixels across, (16, 16) is the middle, (0, 0) a corner and (31, 16) the last column of
    // the middle row, so the disc must fade out before the texture's edge.
    const auto brush = PaintScreen::RoundBrush(32);
    ASSERT_EQ(brush->width(), 32);
    EXPECT_EQ(brush->GetPixel(16, 16).a, 1.0f);
    EXPECT_EQ(brush->GetPixel(0, 0).a, 0.0f);
    EXPECT_EQ(brush->GetPixel(31, 16).a, 0.0f);
    EXPECT_EQ(brush->GetPixel(16, 16).r, 1.0f) << "white, so the colour's tint is the colour";
}

#include "data/save/UserDataManager.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/BattleRunner.h"
#include "services/PaintManager.h"

TEST(DevModes, ThePaintingScreenSavesWithSpaceAndLeavesThePlayersLevelAlone) {
    TestWorld world;
    const int level = UserDataManager::Instance()->LevelID();
    // Capturing starts before StartPaint, so errors logged while the board is placed are caught.
    LogCapture log;
    PaintScreen screen;
    ASSERT_TRUE(DevModes::StartPaint(screen));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{}) << "the board and its scenery placed from the tables";
    GameWorld::StepFrame(*world, 1.0f / 60.0f, [](Input& input) { input.PointerDown({300.0f, 800.0f}); });
    GameWorld::StepFrame(*world, 1.0f / 60.0f, [](Input& input) { input.PointerMove({360.0f, 820.0f}); });
    // The stroke ends in the same frame that presses Space.
    GameWorld::StepFrame(*world, 1.0f / 60.0f, [](Input& input) {
        input.PointerUp({360.0f, 820.0f});
        input.KeyDown(KeyCode::Space);
    });
    // The test calls AfterStep itself, once the frame with Space has run, and only then looks at
    // the saved path.
    screen.AfterStep();
    EXPECT_EQ(PaintManager::Instance()->LastSaved(), Paths::DataPath() + "/1.png");
    EXPECT_EQ(UserDataManager::Instance()->LevelID(), level);
}
