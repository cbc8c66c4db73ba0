// The canvas' scale at several window sizes, anchoring that follows a resize,
// and the conversions between screen, canvas and board.

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "ui/UiScene.h"

namespace {

struct WindowCase {
    int width;
    int height;
    float scale;
    glm::vec2 canvasSize;
};

class CanvasScaling : public UiScene, public ::testing::WithParamInterface<WindowCase> {};

} // namespace

// Portrait at the design aspect scales exactly; a wider window keeps the height
// and gains width, a narrower (taller) one keeps the width and gains height.
TEST_P(CanvasScaling, ExpandsTheDesignCanvasToTheWindow) {
    const WindowCase& window = GetParam();
    Screen::SetSize(window.width, window.height);
    canvas->Refresh();
    EXPECT_NEAR(canvas->scaleFactor(), window.scale, 1e-4f);
    EXPECT_NEAR(canvas->size().x, window.canvasSize.x, 1e-2f);
    EXPECT_NEAR(canvas->size().y, window.canvasSize.y, 1e-2f);
    EXPECT_EQ(Rect(root)->sizeDelta(), canvas->size());
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaling,
                         ::testing::Values(WindowCase{720, 1560, 1.0f, {720.0f, 1560.0f}},
                                           WindowCase{360, 780, 0.5f, {720.0f, 1560.0f}},
                                           WindowCase{1440, 3120, 2.0f, {720.0f, 1560.0f}},
                                           WindowCase{1080, 1560, 1.0f, {1080.0f, 1560.0f}},
                                           WindowCase{720, 1800, 1.0f, {720.0f, 1800.0f}},
                                           WindowCase{1920, 1080, 1080.0f / 1560.0f, {1920.0f * 1560.0f / 1080.0f, 1560.0f}}));

TEST_F(CanvasScaling, MatchingWidthOrHeightBlendsInLogarithms) {
    canvas->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Screen::SetSize(1440, 1560); // twice as wide, as tall
    canvas->matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(canvas->ScaleFor({1440.0f, 1560.0f}), 2.0f, 1e-4f);
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_NEAR(canvas->ScaleFor({1440.0f, 1560.0f}), 1.0f, 1e-4f);
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->ScaleFor({1440.0f, 1560.0f}), std::sqrt(2.0f), 1e-4f);
}

// Widgets anchored to the corners and the middle keep their distance to what
// they are anchored to, at two window sizes and aspects.
TEST_F(CanvasScaling, AnchoredWidgetsFollowTheWindow) {
    GameObject* topLeft = Widget("TopLeft", {82.0f, -82.0f}, {100.0f, 100.0f}, nullptr, {0.0f, 1.0f});
    GameObject* bottomRight = Widget("BottomRight", {-82.0f, 82.0f}, {100.0f, 100.0f}, nullptr, {1.0f, 0.0f});
    GameObject* centre = Widget("Centre", {0.0f, 0.0f}, {200.0f, 100.0f});
    GameObject* bar = Widget("TopBar", {0.0f, -60.0f}, {-64.0f, 120.0f}, nullptr, {0.5f, 1.0f});
    Rect(bar)->SetAnchorMin({0.0f, 1.0f});
    Rect(bar)->SetAnchorMax({1.0f, 1.0f});
    Rect(bar)->SetAnchoredPosition({0.0f, -60.0f});

    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{720, 1560}, Size{1080, 1560}, Size{540, 1560}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        Screen::SetSize(size.width, size.height);
        canvas->Refresh();
        const float scale = canvas->scaleFactor();
        const glm::vec2 screen(static_cast<float>(size.width), static_cast<float>(size.height));
        // 32 design units in from the corners, at the canvas' scale.
        EXPECT_NEAR(CentreOf(topLeft).x, 82.0f * scale, 0.01f);
        EXPECT_NEAR(CentreOf(topLeft).y, screen.y - 82.0f * scale, 0.01f);
        EXPECT_NEAR(CentreOf(bottomRight).x, screen.x - 82.0f * scale, 0.01f);
        EXPECT_NEAR(CentreOf(bottomRight).y, 82.0f * scale, 0.01f);
        EXPECT_NEAR(CentreOf(centre).x, screen.x * 0.5f, 0.01f);
        EXPECT_NEAR(CentreOf(centre).y, screen.y * 0.5f, 0.01f);
        // The stretched bar spans the width but 32 units on each side.
        const auto corners = Rect(bar)->GetWorldCorners();
        EXPECT_NEAR(canvas->WorldToScreenPoint(corners[0]).x, 32.0f * scale, 0.01f);
        EXPECT_NEAR(canvas->WorldToScreenPoint(corners[2]).x, screen.x - 32.0f * scale, 0.01f);
        EXPECT_NEAR(canvas->WorldToScreenPoint(corners[2]).y, screen.y, 0.01f);
        EXPECT_EQ(Rect(topLeft)->anchoredPosition(), glm::vec2(82.0f, -82.0f));
    }
}

TEST_F(CanvasScaling, ScreenAndCanvasPointsRoundTrip) {
    Screen::SetSize(360, 780);
    canvas->Refresh();
    EXPECT_EQ(canvas->ScreenToCanvasPoint({180.0f, 390.0f}), glm::vec2(0.0f));
    EXPECT_EQ(canvas->ScreenToCanvasPoint({0.0f, 0.0f}), glm::vec2(-360.0f, -780.0f));
    const glm::vec2 back = canvas->CanvasToScreenPoint(canvas->ScreenToCanvasPoint({37.0f, 411.0f}));
    EXPECT_NEAR(back.x, 37.0f, 1e-4f);
    EXPECT_NEAR(back.y, 411.0f, 1e-4f);
}

// The UI camera sees the canvas one world unit per design unit, so its own
// conversions agree with the canvas'.
TEST_F(CanvasScaling, TheUiCameraFollowsTheCanvas) {
    GameObject* cameraObject = world->CreateObject("UICamera");
    cameraObject->transform()->SetParent(root->transform(), false);
    cameraObject->transform()->SetLocalPosition({0.0f, 0.0f, -100.0f});
    auto* uiCamera = cameraObject->AddComponent<Camera>();
    canvas->SetWorldCamera(uiCamera);
    Screen::SetSize(1080, 1560);
    canvas->Refresh();
    EXPECT_FLOAT_EQ(uiCamera->orthographicSize, 780.0f);
    GameObject* badge = Widget("Badge", {100.0f, 200.0f}, {10.0f, 10.0f});
    const glm::vec3 byCamera = uiCamera->WorldToScreenPoint(badge->transform()->position());
    const glm::vec2 byCanvas = canvas->WorldToScreenPoint(badge->transform()->position());
    EXPECT_NEAR(byCamera.x, byCanvas.x, 0.01f);
    EXPECT_NEAR(byCamera.y, byCanvas.y, 0.01f);
    const glm::vec3 onCanvas = uiCamera->ScreenToWorldPoint({byCanvas.x, byCanvas.y, 0.0f});
    EXPECT_NEAR(onCanvas.x, 100.0f, 0.01f);
    EXPECT_NEAR(onCanvas.y, 200.0f, 0.01f);
}

// A tower label goes where the game camera shows the tower, in the label
// layer's own space.
TEST_F(CanvasScaling, BoardPointsLandUnderTheirLabels) {
    GameObject* cameraObject = world->CreateObject("Main Camera");
    cameraObject->transform()->SetPosition({0.0f, 40.0f, -23.094f});
    cameraObject->transform()->SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
    auto* gameCamera = cameraObject->AddComponent<Camera>();
    gameCamera->orthographicSize = 20.0f;
    GameObject* layer = Widget("Towers", {0.0f, 0.0f}, {0.0f, 0.0f});
    Rect(layer)->SetAnchorMin({0.0f, 0.0f});
    Rect(layer)->SetAnchorMax({1.0f, 1.0f});
    Rect(layer)->SetAnchoredPosition({0.0f, 0.0f});

    for (const glm::ivec2 size : {glm::ivec2(720, 1560), glm::ivec2(1080, 1560)}) {
        Screen::SetSize(size.x, size.y);
        canvas->Refresh();
        const glm::vec3 tower(5.0f, 1.2f, 3.0f);
        glm::vec2 local;
        ASSERT_TRUE(canvas->BoardToLocalPoint(*gameCamera, tower, *Rect(layer), local));
        GameObject* label = Widget("Label", glm::vec2(0.0f), {10.0f, 10.0f}, layer);
        label->transform()->SetLocalPosition({local.x, local.y, 0.0f});
        const glm::vec2 shown = canvas->WorldToScreenPoint(label->transform()->position());
        const glm::vec3 expected = gameCamera->WorldToScreenPoint(tower);
        EXPECT_NEAR(shown.x, expected.x, 0.01f);
        EXPECT_NEAR(shown.y, expected.y, 0.01f);
    }
}

// A portrait-framed canvas keeps the design's width in a wider window, in the
// window's middle, and is the plain expanding canvas in any other.
TEST_F(CanvasScaling, APortraitFrameKeepsTheDesignInTheMiddleOfAWideWindow) {
    canvas->portraitFrame = true;
    struct Case {
        int width;
        int height;
        ::Rect frame;
        glm::vec2 canvasSize;
    };
    const Case cases[] = {
        {720, 1560, {0.0f, 0.0f, 720.0f, 1560.0f}, {720.0f, 1560.0f}},
        {600, 1800, {0.0f, 0.0f, 600.0f, 1800.0f}, {720.0f, 2160.0f}},
        {1000, 560, {(1000.0f - 560.0f * 720.0f / 1560.0f) * 0.5f, 0.0f, 560.0f * 720.0f / 1560.0f, 560.0f},
         {720.0f, 1560.0f}},
        {1920, 1080, {(1920.0f - 1080.0f * 720.0f / 1560.0f) * 0.5f, 0.0f, 1080.0f * 720.0f / 1560.0f, 1080.0f},
         {720.0f, 1560.0f}},
    };
    GameObject* topLeft = Widget("TopLeft", {82.0f, -82.0f}, {100.0f, 100.0f}, nullptr, {0.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        canvas->Refresh();
        const ::Rect frame = canvas->frame();
        EXPECT_NEAR(frame.x, c.frame.x, 0.01f);
        EXPECT_NEAR(frame.y, c.frame.y, 0.01f);
        EXPECT_NEAR(frame.width, c.frame.width, 0.01f);
        EXPECT_NEAR(frame.height, c.frame.height, 0.01f);
        EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.01f);
        // A corner widget keeps its design distance from the frame's corner.
        const float scale = canvas->scaleFactor();
        EXPECT_NEAR(CentreOf(topLeft).x, frame.x + 82.0f * scale, 0.01f);
        EXPECT_NEAR(CentreOf(topLeft).y, frame.max().y - 82.0f * scale, 0.01f);
    }
}

// Beside the frame the window shows the board's scenery: a press there is taken
// and reaches nothing, so it can never start a gesture on the board under a
// screen that covers the frame. Inside the frame a press on nothing goes on to
// the board as before.
TEST_F(CanvasScaling, APressBesideThePortraitFrameReachesNothing) {
    canvas->portraitFrame = true;
    Screen::SetSize(1000, 560);
    canvas->Refresh();
    const ::Rect frame = canvas->frame();
    EXPECT_TRUE(Events().BesidePortraitFrame({frame.x - 5.0f, 280.0f}));
    EXPECT_TRUE(Events().BesidePortraitFrame({frame.max().x + 5.0f, 280.0f}));
    EXPECT_FALSE(Events().BesidePortraitFrame(frame.center()));
    EXPECT_TRUE(Click({frame.x * 0.5f, 280.0f}));
    EXPECT_FALSE(Click(frame.center()));

    canvas->portraitFrame = false; // a plain canvas spans the window: nothing is beside it
    canvas->Refresh();
    EXPECT_FALSE(Events().BesidePortraitFrame({frame.x * 0.5f, 280.0f}));
    EXPECT_FALSE(Click({frame.x * 0.5f, 280.0f}));
}
