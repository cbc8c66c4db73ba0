// The board renderer's instanced draws read each batch's values from its place
// in a ring of instance buffers that grow when a frame holds more: frame after
// frame, with the count of units rising past every size the buffers had and
// falling again, the picture is the one drawing every mesh by itself gives.
// Drawn on SDL's offscreen driver; run by the board render program test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "support/ShotWindow.h"
#include "support/TestWorld.h"

namespace {

constexpr int ShotWidth = 180;
constexpr int ShotHeight = 390;

std::unique_ptr<Window> OpenBoardShotWindow(std::string& skipped) {
    return OpenShotWindow("BOARD_RENDER_SHOT", "board render program test", ShotWidth, ShotHeight, skipped);
}

// count crates and as many posts, each of its own colour, in rows over the view.
void Lay(int count) {
    for (int i = 0; i < count; ++i) {
        for (const Mesh::Primitive shape : {Mesh::Primitive::Box, Mesh::Primitive::Cylinder}) {
            GameObject* object = GameObject::Create("Piece");
            const bool box = shape == Mesh::Primitive::Box;
            object->transform()->SetPosition({-4.5f + 0.45f * static_cast<float>(i % 21), box ? 0.0f : 0.5f,
                                              -6.0f + 0.6f * static_cast<float>(i / 21)});
            object->transform()->SetLocalScale(glm::vec3(box ? 0.35f : 0.2f));
            auto* renderer = object->AddComponent<MeshRenderer>();
            renderer->mesh.primitive = shape;
            renderer->sharedMaterial()->shader = "Game/Unlit";
            renderer->sharedMaterial()->color = {static_cast<float>(i % 7) / 6.0f, static_cast<float>(i % 5) / 4.0f,
                                                 box ? 0.2f : 0.9f, 1.0f};
        }
    }
}

TEST(InstanceBuffers, InstancedFramesDrawWhatDrawingEachMeshByItselfDraws) {
    std::string skipped;
    std::unique_ptr<Window> window = OpenBoardShotWindow(skipped);
    if (!window) {
        GTEST_SKIP() << skipped;
    }
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create();
    ASSERT_NE(renderer, nullptr);
    TestWorld world;
    Screen::SetSize(ShotWidth, ShotHeight);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->transform()->SetPosition({0, 40, -23});
    eye->transform()->SetEulerAngles({60, 0, 0});
    Camera* camera = eye->AddComponent<Camera>();
    camera->orthographicSize = 12.0f;

    const ::Rect whole{0.0f, 0.0f, static_cast<float>(ShotWidth), static_cast<float>(ShotHeight)};
    const auto draw = [&](bool instancing) {
        renderer->instancing = instancing;
        renderer->Render(*world, ShotWidth, ShotHeight);
        Texture2D picture(ShotWidth, ShotHeight, Texture2D::Format::RGB24);
        EXPECT_TRUE(renderer->FrameTarget().Read(whole, picture));
        window->Swap();
        return picture.Pixels();
    };
    // More than every buffer of the ring held before, fewer again, then more.
    int laid = 0;
    for (const int count : {3, 40, 90, 10, 220, 60, 441}) {
        Lay(count - laid > 0 ? count - laid : 0);
        laid = std::max(laid, count);
        const std::vector<std::uint8_t> instanced = draw(true);
        const std::vector<std::uint8_t> oneByOne = draw(false);
        ASSERT_EQ(instanced.size(), oneByOne.size());
        EXPECT_TRUE(instanced == oneByOne) << laid << " crates and posts";
        // Not an empty frame: the posts' blue is on it.
        int blue = 0;
        for (size_t at = 0; at + 2 < instanced.size(); at += 3) {
            blue += instanced[at + 2] > 200 && instanced[at] < 60 && instanced[at + 1] < 60 ? 1 : 0;
        }
        EXPECT_GT(blue, 0) << laid;
    }
}

} // namespace
