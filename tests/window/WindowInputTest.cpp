/*
 * Feeds hand-built SDL events through WindowInput and checks what Input reports afterwards, from
 * single points up to a whole drag that lays a road on a battle board. Mouse events carry whole
 * window units and finger events fractions of the window, both from the top left, while the game
 * reads drawable pixels from the lower left. Positions therefore depend on SetMetrics having been
 * called first. The window's fit to a desktop and the camera's refit to a new screen size are
 * checked on their own, without events.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "battle/BattleBoard.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInput.h"

namespace {

// The casts drop fractions, as SDL's mouse events hold whole window units: 100.7 is sent as 100.
// Passing SDL_TOUCH_MOUSEID as which marks the event as SDL's mouse copy of a touch.
SDL_Event MouseButton(Uint32 type, float x, float y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = static_cast<Sint32>(x);
    event.button.y = static_cast<Sint32>(y);
    return event;
}

// Sets no button state, so a drag has to be known from the press translated before it.
SDL_Event MouseMotion(float x, float y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Sint32>(x);
    event.motion.y = static_cast<Sint32>(y);
    return event;
}

// x and y are fractions of the window, 0 to 1. Events built without an id all belong to finger 1,
// so a press and a lift pair up by default.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Only the keycode is filled in, no scancode or modifiers, so the translation has to go by
// keysym.sym.
SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

TEST(WindowInput, WindowPointsBecomeDrawablePixelsFromTheLowerLeft) {
    WindowInput translator;
    translator.SetMetrics({360, 780, 720, 1560}); // a high-DPI screen: two pixels per window unit
    // A mouse point stands for the middle of its window unit: x is (0 + 0.5) * 2 = 1, and y is
    // 1560 - 0.5 * 2 = 1559.
    EXPECT_EQ(translator.FromWindow(0, 0), glm::vec2(1, 1559));
    EXPECT_EQ(translator.FromWindow(359, 779), glm::vec2(719, 1));
    // Touches are continuous, so no half unit is added: 0.5 * 720 = 360 and 1560 - 0.25 * 1560 =
    // 1170.
    EXPECT_EQ(translator.FromTouch(0.5f, 0.25f), glm::vec2(360, 1170));

    Input input;
    input.BeginFrame();
    translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), input);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), glm::vec3(201, 1159, 0));
}

TEST(WindowInput, TouchesDriveThePointerOnceAndOneFingerAtATime) {
    WindowInput translator;
    translator.SetMetrics({720, 1560, 720, 1560});
    Input input;
    input.BeginFrame();
    translator.Translate(Finger(SDL_FINGERDOWN, 0.25f, 0.5f), input);
    // SDL's mouse copy of the same touch, and a second finger, change nothing.
    translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), input);
    translator.Translate(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2), input);
    translator.Translate(Finger(SDL_FINGERMOTION, 0.9f, 0.1f, 2), input);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), glm::vec3(180, 780, 0));

    input.BeginFrame();
    translator.Translate(Finger(SDL_FINGERUP, 0.9f, 0.9f, 2), input);
    EXPECT_TRUE(input.GetMouseButton(0)) << "the second finger's lift is not the first's";
    // The lift brings its own position, with no motion before it: x goes from 180 to 0.5 * 720 =
    // 360.
    translator.Translate(Finger(SDL_FINGERUP, 0.5f, 0.5f), input);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.mousePosition(), glm::vec3(360, 780, 0));
}

TEST(WindowInput, KeysReachTheGameAndTheWindowKeysAreReported) {
    struct Case {
        SDL_Keycode key;
        KeyCode code;
        WindowAction action;
    };
    const Case cases[] = {
        {SDLK_SPACE, KeyCode::Space, WindowAction::None},
        {SDLK_F11, KeyCode::F11, WindowAction::ToggleFullscreen},
        {SDLK_F12, KeyCode::F12, WindowAction::Screenshot},
    };
    WindowInput translator;
    for (const Case& c : cases) {
        // A fresh Input for each case, so a key left from the case before cannot satisfy the
        // checks.
        Input input;
        input.BeginFrame();
        // F11 and F12 do both: the action is returned to the caller and the key still reaches the
        // game's input.
        EXPECT_EQ(translator.Translate(Key(SDL_KEYDOWN, c.key), input), c.action);
        EXPECT_TRUE(input.GetKeyDown(c.code));
        translator.Translate(Key(SDL_KEYUP, c.key), input);
        EXPECT_TRUE(input.GetKeyUp(c.code));
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Input input;
    EXPECT_EQ(translator.Translate(quit, input), WindowAction::Quit);
}

TEST(WindowInput, TheWindowFitsThePortraitDesignIntoTheDesktop) {
    int width = 0;
    int height = 0;
    Window::FitToDesktop(1920, 1040, width, height);
    // Nine tenths of the desktop's height, 1040 * 0.9 = 936, and the width follows from the 720 by
    // 1560 design: 936 * 720 / 1560 = 432.
    EXPECT_EQ(height, 936);
    EXPECT_EQ(width, 432);
    Window::FitToDesktop(300, 2000, width, height); // a narrow desktop limits the width instead
    EXPECT_EQ(width, 270);
    EXPECT_EQ(height, 585);
}

TEST(WindowInput, ARefitKeepsTheCamerasSizeAndAppliesTheNewScreensCorrection) {
    BattleBoard board;
    Camera* camera = Common::GameCamera();
    ASSERT_NE(camera, nullptr);
    // The factor is 0.5625 over the design's aspect: 0.5625 / (720 / 1560) = 1.21875, which makes
    // the size 24.375.
    EXPECT_NEAR(camera->orthographicSize, 20.0f * 1.21875f, 1e-4f);
    Screen::SetSize(500, 1560); // narrower than the design: the width is kept
    Common::RefitCamera();
    // 20 * 0.5625 * 1560 / 500 = 35.1: the narrower the screen, the larger the size, which keeps
    // the width in view.
    EXPECT_NEAR(camera->orthographicSize, 20.0f * 0.5625f / (500.0f / 1560.0f), 1e-3f);
    Screen::SetSize(1000, 560); // landscape: the portrait frame keeps the design's fit
    Common::RefitCamera();
    // Back to 24.375 from 35.1, so a refit starts from the camera's own size of 20 and does not
    // build on the last correction.
    EXPECT_NEAR(camera->orthographicSize, 20.0f * 1.21875f, 1e-4f);
}

// The player's gesture in window events, on windows of several shapes: it lays
// the same road as the pointer fed directly does.
TEST(WindowInput, APressDragReleaseInWindowEventsLaysARoad) {
    struct Case {
        const char* name;
        WindowMetrics metrics;
        bool touch;
    };
    const Case cases[] = {
        {"design window, mouse", {720, 1560, 720, 1560}, false},
        {"high-DPI window, mouse", {360, 780, 720, 1560}, false},
        {"resized wide window, mouse", {900, 1000, 900, 1000}, false},
        {"landscape window, mouse", {1000, 560, 1000, 560}, false},
        {"resized window, touch", {500, 900, 500, 900}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleBoard board;
        // The size has to be set before the refit, which reads it, and both come before the
        // towers' screen points are taken below.
        Screen::SetSize(c.metrics.drawableWidth, c.metrics.drawableHeight);
        Common::RefitCamera();
        board.PlaceAndStart({Item({-8, 0, -10}, 5, 0), Item({0, 0, 8}, 5, 2)});

        WindowInput translator;
        translator.SetMetrics(c.metrics);
        const float scaleX = static_cast<float>(c.metrics.drawableWidth) / c.metrics.windowWidth;
        const float scaleY = static_cast<float>(c.metrics.drawableHeight) / c.metrics.windowHeight;
        // Drawable pixels back to the window's units, top-left origin.
        auto toWindow = [&](glm::vec2 p) {
            // Undoes the translation up to rounding. In the high-DPI case pixel (200, 1000)
            // becomes (100, 280), which translates back to (201, 999), as a mouse point counts
            // from the middle of its unit.
            return glm::vec2(p.x / scaleX, static_cast<float>(c.metrics.windowHeight) - p.y / scaleY);
        };
        // Plays one event as one whole frame. Callers name the mouse type, and the touch case
        // swaps in the matching finger type.
        auto frame = [&](Uint32 type, glm::vec2 screen) {
            const glm::vec2 at = toWindow(screen);
            SDL_Event event{};
            if (c.touch) {
                const Uint32 fingerType = type == SDL_MOUSEBUTTONDOWN ? SDL_FINGERDOWN
                                          : type == SDL_MOUSEBUTTONUP ? SDL_FINGERUP
                                                                      : SDL_FINGERMOTION;
                event = Finger(fingerType, at.x / c.metrics.windowWidth, at.y / c.metrics.windowHeight);
            } else {
                event = type == SDL_MOUSEMOTION ? MouseMotion(at.x, at.y) : MouseButton(type, at.x, at.y);
            }
            // BeginFrame opens the frame, the event fills it, and Step lets the game act on it; a
            // press translated before BeginFrame would not count as this frame's.
            board.world->GetInput().BeginFrame();
            translator.Translate(event, board.world->GetInput());
            board.world->Step(0.02f);
        };

        const glm::vec2 from = board.ScreenOfTower(0);
        const glm::vec2 to = board.ScreenOfTower(1);
        ASSERT_GT(from.x, 0.0f);
        ASSERT_LT(to.y, static_cast<float>(c.metrics.drawableHeight));
        frame(SDL_MOUSEBUTTONDOWN, from);
        EXPECT_TRUE(ItemConfig::IsDragging);
        frame(SDL_MOUSEMOTION, (from + to) * 0.5f);
        frame(SDL_MOUSEMOTION, to);
        frame(SDL_MOUSEBUTTONUP, to);

        EXPECT_FALSE(ItemConfig::IsDragging);
        // An assertion that stops the test, because the next line reads the first road.
        ASSERT_EQ(board.Tower(0)->RoadNum(), 1);
        // The road belongs to the tower the drag began on and points at the one it ended on.
        EXPECT_EQ(board.Tower(0)->Roads()[0]->ItemInstanceID, board.Tower(1)->InstanceID());
    }
}

} // namespace
