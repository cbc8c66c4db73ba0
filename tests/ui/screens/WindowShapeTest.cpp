// One game at every window shape, through the real canvas and cameras: a
// window at the design's aspect, a narrower (taller) one and a landscape one.
// The screens stay inside the portrait frame at their design places, the
// board's scenery reaches every edge of the view, and a press lands on what
// it is drawn over.

#include <limits>
#include <map>

#include "battle/SideScenery.h"
#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "ui/panels/battle/BattlePanel.h"
#include "ui/screens/BattleScreens.h"

namespace {

struct Shape {
    const char* name;
    int width;
    int height;
    Rect frame; // where the screens must lie, in pixels
};

// The screen rectangle of a widget.
Rect ScreenBox(const RectTransform& rect) {
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec2 at(Common::UICamera()->WorldToScreenPoint(corner));
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Where a widget's centre sits from the frame's corner it is nearest, in design
// units (the centre, as a pulsing button grows and shrinks around it).
glm::vec2 FromFrameCorner(const Rect& box, const Rect& frame, float scale) {
    const glm::vec2 centre = box.center();
    const bool top = centre.y > frame.center().y;
    const bool right = centre.x > frame.center().x;
    return {(right ? frame.max().x - centre.x : centre.x - frame.x) / scale,
            (top ? frame.max().y - centre.y : centre.y - frame.y) / scale};
}

class WindowShapeTest : public BattleScreens {
protected:
    void TearDown() override {
        Screen::SetSize(720, 1560);
        Common::RefitCamera();
    }

    void UseShape(const Shape& shape) {
        Screen::SetSize(shape.width, shape.height);
        Common::RefitCamera();
    }

    Canvas* UiCanvas() { return GameObject::Find("Game/UIRoot")->GetComponent<Canvas>(); }
    SideScenery* Side() { return GameObject::Find("Game/Level/Side")->GetComponent<SideScenery>(); }

    // Presses and releases at a screen point through the input, as the window does.
    void Tap(glm::vec2 at) {
        GameWorld::StepFrame(*world, 1.0f / 60.0f, [&](Input& input) { input.PointerDown(at); });
        GameWorld::StepFrame(*world, 1.0f / 60.0f, [&](Input& input) { input.PointerUp(at); });
    }

    // Steps until presses are taken again after a screen change.
    void Settle() {
        for (int frame = 0; frame < 30; ++frame) {
            world.Step(1.0f / 60.0f);
        }
    }

    const std::vector<Shape> shapes = {
        {"the design's aspect", 720, 1560, {0.0f, 0.0f, 720.0f, 1560.0f}},
        {"narrow and tall", 600, 1560, {0.0f, 0.0f, 600.0f, 1560.0f}},
        {"landscape", 1000, 560, {(1000.0f - 560.0f * 720.0f / 1560.0f) * 0.5f, 0.0f, 560.0f * 720.0f / 1560.0f, 560.0f}},
    };
    const std::vector<const char*> hudWidgets = {"BackBtn", "LevelChip", "Gold", "ShareBar", "BombBtn", "BoostBtn"};
};

} // namespace

// The HUD keeps to the frame and to its design distance from the frame's
// corners; in a landscape window that frame is the middle of the window.
TEST_F(WindowShapeTest, TheBattleScreenStaysInThePortraitFrameAtItsDesignPlaces) {
    std::map<std::string, glm::vec2> designPlaces;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        UseShape(shape);
        StartLevel(4);
        world.Step(1.0f / 60.0f);
        Canvas* canvas = UiCanvas();
        const Rect frame = canvas->frame();
        EXPECT_NEAR(frame.x, shape.frame.x, 0.5f);
        EXPECT_NEAR(frame.width, shape.frame.width, 0.5f);
        EXPECT_NEAR(frame.height, shape.frame.height, 0.5f);
        // The design's width, at whatever scale the window gives.
        EXPECT_NEAR(canvas->size().x, 720.0f, 0.01f);

        auto* hud = Panel<BattlePanel>(PanelType::BattlePanel);
        for (const char* name : hudWidgets) {
            SCOPED_TRACE(name);
            const Rect box = ScreenBox(*dynamic_cast<RectTransform*>(hud->panelObj->transform()->Find(name)));
            EXPECT_GE(box.x, frame.x - 0.5f);
            EXPECT_LE(box.max().x, frame.max().x + 0.5f);
            const glm::vec2 place = FromFrameCorner(box, frame, canvas->scaleFactor());
            if (designPlaces.count(name) == 0) {
                designPlaces[name] = place;
            }
            EXPECT_NEAR(place.x, designPlaces[name].x, 0.5f);
            EXPECT_NEAR(place.y, designPlaces[name].y, 0.5f);
        }
        Panels()->ClosePanel(PanelType::BattlePanel);
    }
}

// Past the board's own ground the view shows calmer copies of it, out to the
// view's edges, which nothing can walk on or aim at; a portrait window needs none.
TEST_F(WindowShapeTest, TheBoardsSceneryReachesEveryEdgeOfTheView) {
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        UseShape(shape);
        StartLevel(4);
        world.Step(1.0f / 60.0f);

        Transform* ground = Common::LevelSceneTrans()->GetChild(0)->Find(SideScenery::GroundName);
        ASSERT_NE(ground, nullptr);
        const glm::vec3 half = ground->gameObject()->GetComponent<MeshRenderer>()->mesh.size * 0.5f;
        const glm::vec3 centre = ground->position();
        SideScenery* side = Side();
        const glm::vec2 groundLow(centre.x - half.x * static_cast<float>(2 * side->LeftCopies() + 1),
                                  centre.z - half.z * static_cast<float>(2 * side->FrontCopies() + 1));
        const glm::vec2 groundHigh(centre.x + half.x * static_cast<float>(2 * side->RightCopies() + 1),
                                   centre.z + half.z * static_cast<float>(2 * side->BackCopies() + 1));
        const Camera* camera = Common::GameCamera();
        for (const glm::vec2 corner : {glm::vec2(0.0f), glm::vec2(static_cast<float>(shape.width), 0.0f),
                                       glm::vec2(0.0f, static_cast<float>(shape.height)),
                                       glm::vec2(static_cast<float>(shape.width), static_cast<float>(shape.height))}) {
            // Where the corner's line of sight meets the top of the ground.
            const Ray ray = camera->ScreenPointToRay({corner.x, corner.y, 0.0f});
            const glm::vec3 at = ray.GetPoint((centre.y + half.y - ray.origin.y) / ray.direction.y);
            EXPECT_GE(at.x, groundLow.x) << "the view's corner " << corner.x << "," << corner.y << " is past the ground";
            EXPECT_LE(at.x, groundHigh.x) << "the view's corner " << corner.x << "," << corner.y << " is past the ground";
            EXPECT_GE(at.z, groundLow.y) << "the view's corner " << corner.x << "," << corner.y << " is past the ground";
            EXPECT_LE(at.z, groundHigh.y) << "the view's corner " << corner.x << "," << corner.y << " is past the ground";
        }
        const bool wide = shape.width * 1560 > shape.height * 720;
        EXPECT_EQ(side->LeftCopies() > 0, wide);
        EXPECT_EQ(side->RightCopies() > 0, wide);
        EXPECT_TRUE(side->gameObject()->GetComponentsInChildren<Collider>(true).empty());
        if (wide) {
            const glm::vec4 original = ground->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color;
            Transform* copiedGround = side->transform()->GetChild(0)->Find(SideScenery::GroundName);
            ASSERT_NE(copiedGround, nullptr);
            EXPECT_EQ(copiedGround->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial()->color,
                      SideScenery::Calm(original));
            EXPECT_NE(SideScenery::Calm(original), original);
        }
        Panels()->ClosePanel(PanelType::BattlePanel);
    }
    // A new board brings its own scenery beside it.
    UseShape(shapes.back());
    StartLevel(20);
    world.Step(1.0f / 60.0f);
    const std::string board = Common::LevelSceneTrans()->GetChild(0)->gameObject()->name();
    ASSERT_GT(Side()->transform()->childCount(), 0);
    for (int i = 0; i < Side()->transform()->childCount(); ++i) {
        EXPECT_EQ(Side()->transform()->GetChild(i)->gameObject()->name().rfind(board, 0), 0u);
    }
}

// A press at a button's place on the screen presses it, at every shape; a press
// beside the frame, on the scenery, reaches nothing.
TEST_F(WindowShapeTest, APressLandsOnTheButtonItIsDrawnOver) {
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        UseShape(shape);
        StartLevel(4);
        Settle();
        auto* hud = Panel<BattlePanel>(PanelType::BattlePanel);
        ASSERT_TRUE(Panels()->IsOpen(PanelType::BattlePanel));
        const Rect frame = UiCanvas()->frame();
        if (frame.x > 1.0f) {
            Tap({frame.x * 0.5f, frame.center().y});
            Settle();
            EXPECT_TRUE(Panels()->IsOpen(PanelType::BattlePanel)) << "a press beside the frame left the battle";
            EXPECT_EQ(GameCtrl::Instance()->GameState, GameState::GameRunning);
        }
        const Rect back = ScreenBox(*dynamic_cast<RectTransform*>(hud->panelObj->transform()->Find("BackBtn")));
        Tap(back.center());
        Settle();
        EXPECT_FALSE(Panels()->IsOpen(PanelType::BattlePanel)) << "the back button did not take the press";
        EXPECT_TRUE(Panels()->IsOpen(PanelType::GamePanel));
    }
}

// Unseen (a headless battle), the copies beside the board are not built; once
// somebody looks they are.
TEST_F(WindowShapeTest, AnUnseenBoardBuildsNoSceneryBesideIt) {
    UseShape(shapes.back());
    Screen::unseen = true;
    StartLevel(4);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(Side()->LeftCopies() + Side()->RightCopies(), 0);
    EXPECT_EQ(Side()->transform()->childCount(), 0);
    Screen::unseen = false;
    world.Step(1.0f / 60.0f);
    EXPECT_GT(Side()->LeftCopies(), 0);
    EXPECT_GT(Side()->transform()->childCount(), 0);
}
