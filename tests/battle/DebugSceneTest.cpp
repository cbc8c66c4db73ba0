// The debug scene's aids: the walker that side-steps, the area probe, the
// sweep gizmo, the two-point line, and debug drawing that is off in play.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/CheckCollider.h"
#include "battle/DebugSphereCollider.h"
#include "battle/DrawLine.h"
#include "battle/GizmosLine.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/LineRenderer.h"
#include "support/TestWorld.h"

using DebugScene::CheckCollider;

namespace {

BoxCollider* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
    GameObject* object = GameObject::Create(name);
    object->transform()->SetPosition(position);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

// A walker at the origin facing +z, with a wall just ahead that its rays see
// at once (they start near straight ahead) and that leaves both side cubes free.
CheckCollider* WalkerBeforeAWall() {
    GameObject* walker = GameObject::Create("Walker");
    auto* check = walker->AddComponent<CheckCollider>();
    // Centred 0.8 ahead and 0.4 deep, the wall has its near face at z 0.6, inside the walker's
    // one-unit rays. Its half width of 0.4 stops short of the side cube, which begins at x 0.75
    // (centre 1, half edge 0.25), so the wall itself does not count as a blocked side.
    Box("Wall", {0.0f, 0.0f, 0.8f}, {0.8f, 1.0f, 0.4f});
    return check;
}

} // namespace

TEST(CheckCollider, SideStepsToTheFreeSideOrStands) {
    struct Case {
        const char* name;
        bool rightBlocked;
        bool leftBlocked;
        int direction;
    };
    const Case cases[] = {
        {"both free: right", false, false, 1},
        {"right blocked: left", true, false, -1},
        {"only the right free: right", false, true, 1},
        {"neither: stands", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        CheckCollider* walker = WalkerBeforeAWall();
        if (c.rightBlocked) {
            // A post of 0.4 at x 1 sits inside the 0.5 cube that the walker checks there, so it
            // blocks that side and leaves the one at x -1 free.
            Box("RightPost", {1.0f, 0.0f, 0.0f}, glm::vec3(0.4f));
        }
        if (c.leftBlocked) {
            Box("LeftPost", {-1.0f, 0.0f, 0.0f}, glm::vec3(0.4f));
        }
        world.Step();
        EXPECT_EQ(walker->moveState, CheckCollider::SideStepping);
        EXPECT_EQ(walker->gapDirection, c.direction);
        EXPECT_EQ(walker->transform()->position(), glm::vec3(0.0f)) << "no move on the frame it decides";

        // Two frames of 0.02 s at one unit a second give 0.04 along x: +0.04 to the right, -0.04
        // to the left, 0 when both sides are blocked. The deciding frame before them adds nothing.
        world.Step(0.02f);
        world.Step(0.02f);
        const glm::vec3 at = walker->transform()->position();
        EXPECT_NEAR(at.x, 0.04f * static_cast<float>(c.direction), 1e-4f) << "one unit a second along world x";
        EXPECT_EQ(at.z, 0.0f);
    }
}

TEST(CheckCollider, WalksForwardWhileNothingIsSeenAndResumesWhenTheWayIsClear) {
    TestWorld world;
    GameObject* object = GameObject::Create("Walker");
    object->transform()->SetPosition({0.0f, 0.0f, -5.0f});
    auto* walker = object->AddComponent<CheckCollider>();
    // Half a second at one unit a second takes z from -5 to -4.5. The tolerance is a little more
    // than the 0.02 walked in one 0.02 s frame, so one frame more or less still passes.
    world.Advance(0.5f);
    EXPECT_EQ(walker->moveState, CheckCollider::Walking);
    EXPECT_NEAR(object->transform()->position().z, -4.5f, 0.03f);
    EXPECT_EQ(walker->targetPos, glm::vec3(0.0f, 0.0f, 10.0f));

    // A wall comes into view, the walker steps right past it and walks on.
    Box("Wall", {0.0f, 0.0f, -3.7f}, {0.8f, 1.0f, 0.4f});
    // The wall stands 0.8 ahead of the walker at z -4.5, the same gap as in WalkerBeforeAWall, so
    // the rays meet it at once. Three seconds leave time for the side step and for walking on
    // afterwards.
    world.Advance(3.0f);
    EXPECT_EQ(walker->moveState, CheckCollider::Walking);
    // Past x 0.4 the walker has cleared the wall's half width on the right. Since a side step
    // leaves z alone, a z beyond -4.5 has to come from walking forward again.
    EXPECT_GT(object->transform()->position().x, 0.4f);
    EXPECT_GT(object->transform()->position().z, -4.5f);
}

TEST(DebugSphereProbe, LogsTheNameOfEachOverlappedColliderEveryFrame) {
    TestWorld world;
    GameObject* probe = GameObject::Create("Probe");
    // The namespace is spelt out because the engine has a SphereCollider of its own. The radius
    // stays at its default: with near faces at 0.5, 1.9 and 4.5, the names expected below mean
    // that it reaches at least 1.9 and falls short of 4.5.
    probe->AddComponent<DebugScene::SphereCollider>();
    Box("Near", {1.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    Box("Touching", {0.0f, 0.0f, 2.4f}, glm::vec3(1.0f));
    Box("Far", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f));
    LogCapture log;
    world.Step();
    std::vector<std::string> names = log.Errors();
    // The overlaps may be reported in any order; sorting limits the check to which names were
    // logged.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Touching"}));
    log.Clear();
    world.Step();
    EXPECT_EQ(log.CountErrors(), 2) << "again the next frame";
}

TEST(DrawLine, FollowsItsTwoPoints) {
    TestWorld world;
    GameObject* line = GameObject::Create("Line");
    auto* renderer = line->AddComponent<LineRenderer>();
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    first->transform()->SetParent(line->transform());
    second->transform()->SetParent(line->transform());
    auto* draw = line->AddComponent<DebugScene::DrawLine>();
    draw->SetPoints(first->transform(), second->transform());
    draw->SetLineRenderer(renderer);

    // Two pairs, because a line that read its points once would pass the first and fail the
    // second.
    const glm::vec3 positions[][2] = {{{0, 0, 0}, {1, 0, 0}}, {{2, 1, -3}, {-4, 0.5f, 6}}};
    for (const auto& pair : positions) {
        first->transform()->SetPosition(pair[0]);
        second->transform()->SetPosition(pair[1]);
        world.Step();
        ASSERT_EQ(renderer->positionCount(), 2);
        EXPECT_EQ(renderer->GetPosition(0), pair[0]);
        EXPECT_EQ(renderer->GetPosition(1), pair[1]);
    }
}

TEST(DrawLine, ASceneFileNamesItsPointsAndRendererByPath) {
    TestWorld world;
    const std::string file = world.DataFolder() + "/line.scene";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before LoadScene opens it. Point A is a direct child, while C is reached through
    // B.
    std::ofstream(file) << R"({ "roots": [ { "name": "Line", "components": [
        { "type": "LineRenderer" },
        { "type": "DrawLine", "point1": "A", "point2": "B/C", "lineRenderer": "" } ],
      "children": [ { "name": "A", "transform": { "position": [1, 2, 3] } },
                    { "name": "B", "children": [ { "name": "C", "transform": { "position": [4, 5, 6] } } ] } ] } ] })";
    const std::vector<GameObject*> roots = SceneLoader::LoadScene(file);
    ASSERT_EQ(roots.size(), 1u);
    world.Step();
    const auto* renderer = roots[0]->GetComponent<LineRenderer>();
    ASSERT_EQ(renderer->positionCount(), 2);
    EXPECT_EQ(renderer->GetPosition(0), glm::vec3(1, 2, 3));
    EXPECT_EQ(renderer->GetPosition(1), glm::vec3(4, 5, 6));
}

// Two classes share the name SphereCollider. In a scene file the plain name gives the engine's and
// the DebugScene. prefix gives the probe; in code, :: and DebugScene:: draw the same line.
TEST(DebugScene, SceneFilesNameTheProbeAndTheEnginesSphereColliderApart) {
    TestWorld world;
    const std::string file = world.DataFolder() + "/probe.scene";
    std::ofstream(file) << R"({ "roots": [
        { "name": "Probe", "components": [ { "type": "DebugScene.SphereCollider", "radius": 3.5 } ] },
        { "name": "Ball", "components": [ { "type": "SphereCollider", "radius": 0.25 } ] },
        { "name": "Walker", "components": [ { "type": "CheckCollider", "Length": 2.5, "lineLength": 3, "lookAngle": 120 } ] },
        { "name": "Unit", "components": [ { "type": "GizmosLine" } ] } ] })";
    const std::vector<GameObject*> roots = SceneLoader::LoadScene(file);
    ASSERT_EQ(roots.size(), 4u);
    const auto* probe = roots[0]->GetComponent<DebugScene::SphereCollider>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->radius, 3.5f);
    EXPECT_EQ(roots[0]->GetComponent<::SphereCollider>(), nullptr);
    const auto* ball = roots[1]->GetComponent<::SphereCollider>();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->radius(), 0.25f);
    const auto* walker = roots[2]->GetComponent<CheckCollider>();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->Length, 2.5f);
    EXPECT_EQ(walker->lineLength, 3);
    EXPECT_EQ(walker->lookAngle, 120.0f);
    EXPECT_NE(roots[3]->GetComponent<DebugScene::GizmosLine>(), nullptr);
}

TEST(DebugDraw, OffDrawsNothing) {
    TestWorld world;
    ASSERT_FALSE(DebugDraw::Enabled()) << "off unless the overlay turns it on";
    WalkerBeforeAWall();
    GameObject::Create("Probe")->AddComponent<DebugScene::SphereCollider>();
    GameObject::Create("Unit")->AddComponent<DebugScene::GizmosLine>();
    for (int i = 0; i < 5; ++i) {
        world.Step();
        EXPECT_TRUE(DebugDraw::Lines().empty());
    }
}

TEST(DebugDraw, OnTheAidsDrawTheirRaysCubeSphereAndSweepStart) {
    TestWorld world;
    // The switch is shared by the whole program, so it has to be on before the step that draws and
    // off again at the end; the test above asserts that it starts off.
    DebugDraw::SetEnabled(true);
    GameObject* walker = GameObject::Create("Walker");
    walker->AddComponent<CheckCollider>();
    world.Step();
    int red = 0;
    int green = 0;
    for (const DebugDraw::Line& line : DebugDraw::Lines()) {
        if (line.colour == DebugDraw::Red) {
            ++red;
            EXPECT_NEAR(glm::distance(line.from, line.to), 1.0f, 1e-4f) << "a ray of Length";
            EXPECT_GE(line.to.z, -1e-4f) << "on the front half";
        } else if (line.colour == DebugDraw::Green) {
            ++green;
            EXPECT_NEAR(line.from.x, 1.0f, 0.25f + 1e-4f) << "the cube one unit to the right";
            EXPECT_NEAR(glm::distance(line.from, line.to), 0.5f, 1e-4f);
        }
    }
    EXPECT_EQ(red, 2) << "nothing in view: both rays";
    EXPECT_EQ(green, 12) << "the twelve edges of the wire cube";

    // An inactive walker draws nothing, which leaves the next frame to the sweep gizmo. Otherwise
    // its two rays and twelve edges would be among the lines counted below.
    walker->SetActive(false);
    GameObject* unit = GameObject::Create("Unit");
    unit->transform()->SetPosition({2.0f, 0.0f, 3.0f});
    unit->AddComponent<DebugScene::GizmosLine>();
    world.Step();
    ASSERT_EQ(DebugDraw::Lines().size(), 2u) << "the last frame's drawings only";
    const DebugDraw::Line& line = DebugDraw::Lines()[0];
    const DebugDraw::Line& ray = DebugDraw::Lines()[1];
    EXPECT_EQ(line.colour, DebugDraw::Blue);
    // From the unit at (2, 0, 3) the blue line runs from 0.5 to 1 ahead. The ray starts 1 up and 1
    // ahead and is one unit long.
    EXPECT_EQ(line.from, glm::vec3(2.0f, 0.0f, 3.5f));
    EXPECT_EQ(line.to, glm::vec3(2.0f, 0.0f, 4.0f));
    EXPECT_EQ(ray.from, glm::vec3(2.0f, 1.0f, 4.0f)) << "where the unit's sweep starts";
    EXPECT_EQ(ray.to, glm::vec3(2.0f, 1.0f, 5.0f));

    DebugDraw::SetEnabled(false);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}
