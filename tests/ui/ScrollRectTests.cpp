// Scroll areas: a fast drag glides on and slows down, elastic ends spring back,
// clamped ends hold, and the value-changed event follows the position.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "ui/UiScene.h"

namespace {

// Drives a scroll area with simulated drags and checks where its content rests, how fast it moves
// and what it reports. The content is 2000 tall in a window of 800, so its offset runs from 0 at
// the top to 1200 at the bottom. Fling drags within a few frames, Settle lets time pass in steps
// of a sixtieth of a second, and Y reads the offset that results. The listener added in SetUp
// gathers the reported vertical positions in changes, which the event tests read.
constexpr float ViewHeight = 800.0f;
constexpr float ContentHeight = 2000.0f;

class ScrollRectTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        area = Widget("List", {0.0f, 0.0f}, {600.0f, ViewHeight});
        area->AddComponent<Image>();
        scroll = area->AddComponent<ScrollRect>();
        content = Widget("Content", {0.0f, 0.0f}, {600.0f, ContentHeight}, area, {0.5f, 1.0f});
        // Pivot and anchor both sit at the top centre, so the anchored y is the scroll offset
        // itself: 0 at the top, growing as the content moves up.
        Rect(content)->SetPivot({0.5f, 1.0f});
        Rect(content)->SetAnchoredPosition({0.0f, 0.0f});
        scroll->SetContent(Rect(content));
        scroll->onValueChanged.AddListener([this](glm::vec2 position) { changes.push_back(position.y); });
        world.Step();
    }
    float Y() const { return Rect(content)->anchoredPosition().y; }
    glm::vec2 Middle() const { return Screen({360.0f, 780.0f}); }
    // A drag of the list by that many design units, upwards, in few frames.
    void Fling(float distance, int frames) { Drag(Middle(), Middle() + glm::vec2(0.0f, distance), frames); }
    void Settle(float seconds = 6.0f) { world.Advance(seconds, 1.0f / 60.0f); }

    GameObject* area = nullptr;
    GameObject* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<float> changes;
};

} // namespace

TEST_F(ScrollRectTest, AFastDragGlidesOnAndSlowsDown) {
    Fling(300.0f, 5);
    const float released = Y();
    EXPECT_NEAR(released, 300.0f, 1.0f) << "the content follows the finger";
    // Read before another frame runs, since the glide lowers it: 300 units in five frames is 60 a
    // frame.
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 1000.0f);
    world.Step(1.0f / 60.0f);
    EXPECT_GT(Y(), released) << "inertia carries it on";
    world.Advance(0.5f, 1.0f / 60.0f);
    EXPECT_LT(scroll->velocity().y, speed * 0.5f);
    Settle();
    // An exact comparison: the glide has to end at zero, and a tiny remaining speed would fail.
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    EXPECT_LE(Y(), ContentHeight - ViewHeight + 0.5f) << "and it never rests past the end";
}

TEST_F(ScrollRectTest, WithoutInertiaTheListStopsAtRelease) {
    // Set before the drag, so that the release already finds inertia off.
    scroll->inertia = false;
    Fling(300.0f, 5);
    const float released = Y();
    Settle(0.5f);
    EXPECT_FLOAT_EQ(Y(), released);
}

TEST_F(ScrollRectTest, ElasticEndsSpringBackAtBothEnds) {
    // Pulled down past the top: it follows less than the finger, then springs back.
    Fling(-300.0f, 10);
    // The movement type is not set in this test, so the springy ends are the default behaviour.
    EXPECT_LT(Y(), 0.0f);
    EXPECT_GT(Y(), -300.0f);
    Settle();
    EXPECT_NEAR(Y(), 0.0f, 0.5f);
    // Flung hard past the bottom end: it overshoots and comes back to the end.
    scroll->SetVerticalNormalizedPosition(0.0f);
    world.Step();
    EXPECT_NEAR(Y(), ContentHeight - ViewHeight, 0.5f);
    // Starts from the bottom at 1200, so the whole upward drag lies beyond the end.
    Fling(400.0f, 4);
    EXPECT_GT(Y(), ContentHeight - ViewHeight);
    Settle();
    EXPECT_NEAR(Y(), ContentHeight - ViewHeight, 0.5f);
}

TEST_F(ScrollRectTest, ClampedEndsHoldTheContentAtBothEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Fling(-300.0f, 10);
    EXPECT_FLOAT_EQ(Y(), 0.0f);
    // A fast fling runs into the far end and stops there.
    Fling(900.0f, 3);
    // The drag covers at most 900 of the 1200, so the glide has to bring the content to the end.
    Settle();
    EXPECT_FLOAT_EQ(Y(), ContentHeight - ViewHeight);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    Fling(900.0f, 3);
    EXPECT_FLOAT_EQ(Y(), ContentHeight - ViewHeight);
}

TEST_F(ScrollRectTest, TheNormalizedPositionRunsFromTopOneToBottomZero) {
    // The value is 1 - Y / 1200: offset 0 gives 1, 600 gives 0.5 and 1200 gives 0.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(Y(), ContentHeight - ViewHeight, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), (ContentHeight - ViewHeight) * 0.5f, 0.01f);
    world.Step();
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back(), 0.5f, 1e-4f);
}

TEST_F(ScrollRectTest, EveryFrameThatMovesTellsItsListeners) {
    Fling(300.0f, 5);
    const std::size_t whileDragging = changes.size();
    // Five frames of dragging must give at least four reports, leaving room for one frame that
    // moves nothing.
    EXPECT_GE(whileDragging, 4u);
    Settle(0.2f);
    EXPECT_GT(changes.size(), whileDragging) << "the glide is a change too";
    Settle();
    const std::size_t resting = changes.size();
    Settle(0.5f);
    EXPECT_EQ(changes.size(), resting) << "a list at rest is quiet";
}

TEST_F(ScrollRectTest, AHorizontalListIgnoresVerticalDrags) {
    scroll->vertical = false;
    scroll->horizontal = true;
    Rect(content)->SetSizeDelta({2000.0f, ViewHeight});
    Rect(content)->SetPivot({0.0f, 1.0f});
    Rect(content)->SetAnchorMin({0.0f, 1.0f});
    Rect(content)->SetAnchorMax({0.0f, 1.0f});
    // Zeroed after pivot and anchors have moved to the top left, so that x is measured from the
    // left edge.
    Rect(content)->SetAnchoredPosition({0.0f, 0.0f});
    world.Step();
    // A slanted drag: x must take the full -300, well within the 1400 of hidden width, while the
    // 200 upwards is dropped.
    Drag(Middle(), Middle() + glm::vec2(-300.0f, 200.0f), 10);
    EXPECT_NEAR(Rect(content)->anchoredPosition().x, -300.0f, 1.0f);
    EXPECT_FLOAT_EQ(Y(), 0.0f);
}
