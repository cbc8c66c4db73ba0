/*
 * Builds small scenes, has a DrawList collect them through a camera, and checks what ends up in
 * its opaque batches, see-through list and trail ribbons, along with the counts of drawn and
 * culled meshes. Data runs from objects and materials, through property blocks, into the
 * per-instance model, color, tiling and params that the tests read back. A scene has to be
 * complete before Collect is called, and a second Collect replaces the first result rather than
 * adding to it. The last two tests need no scene: they check how a material reads its tint flag
 * and how the primitive meshes are wound.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/PrimitiveMesh.h"
#include "support/TestWorld.h"

namespace {

// Each test gets a fresh world with one camera in it; the test adds its objects, calls
// list.Collect and reads the list.
class DrawListTest : public ::testing::Test {
protected:
    // Declared first, so it exists before SetUp creates objects and is destroyed after the list.
    TestWorld world;
    // Set in SetUp to a component of the eye object; the fixture does not delete it.
    Camera* camera = nullptr;
    DrawList list;

    void SetUp() override {
        GameObject* eye = GameObject::Create("Main Camera");
        // 40 up and pitched 60 degrees down, the line of sight meets the ground 40 / tan 60 = 23.1
        // units further on, at z = 0.1. The view is therefore centred on the world's origin, where
        // the tests place their objects.
        eye->transform()->SetPosition({0, 40, -23});
        eye->transform()->SetEulerAngles({60, 0, 0});
        camera = eye->AddComponent<Camera>();
        // All layers but 5 are seen; the test of hidden renderers puts a unit on layer 5 to have
        // it left out.
        camera->cullingMask = ~(1u << 5);
        // A view wide enough, on a portrait screen too, for all the tests lay out.
        camera->orthographicSize = 60.0f;
    }

    // A unit as the prefabs build one: a capsule body with a sphere head.
    static GameObject* Unit(glm::vec3 at, int color) {
        // Each unit gives two opaque instances, a capsule and a sphere, which is what the counts
        // in the tests rest on. The head has no offset of its own, so it sits at the unit's
        // position.
        GameObject* unit = GameObject::Create("Soldier");
        unit->transform()->SetPosition(at);
        auto* body = unit->AddComponent<SkinnedMeshRenderer>();
        body->mesh.primitive = Mesh::Primitive::Capsule;
        body->mesh.size = {0.7f, 1.2f, 0.7f};
        body->sharedMaterial()->shader = "Game/TeamColor";
        MaterialPropertyBlock block;
        block.SetInt("_Index", color);
        body->SetPropertyBlock(block);
        GameObject* head = GameObject::Create("Head");
        head->transform()->SetParent(unit->transform(), false);
        auto* sphere = head->AddComponent<MeshRenderer>();
        sphere->mesh.primitive = Mesh::Primitive::Sphere;
        sphere->sharedMaterial()->shader = "Game/Unlit";
        // The head gets the same "_Index" block as the body, so a test can show that the unlit
        // shader ignores it.
        sphere->SetPropertyBlock(block);
        return unit;
    }

    // Counts only batches that hold instances, so an entry left in the map with nothing in it does
    // not change the result.
    int NonEmptyBatches() const {
        int count = 0;
        for (const auto& [key, batch] : list.Opaque()) {
            count += batch.instances.empty() ? 0 : 1;
        }
        return count;
    }
};

TEST_F(DrawListTest, UnitsOfOneShapeShareOneBatchWhateverTheirColour) {
    // A grid of 20 by 15 units with colours 0 to 4 in turn: 300 bodies and 300 heads make the 600
    // instances, and colour must not split a batch.
    for (int i = 0; i < 300; ++i) {
        Unit({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)}, i % 5);
    }
    list.Collect(*world, *camera);
    EXPECT_EQ(NonEmptyBatches(), 2);
    EXPECT_EQ(list.OpaqueInstanceCount(), 600);
    for (const auto& [key, batch] : list.Opaque()) {
        if (key.primitive == Mesh::Primitive::Capsule) {
            ASSERT_EQ(batch.instances.size(), 300u);
            // Unit 7 has colour 7 % 5 = 2. Index 7 finds it because instances keep the order in
            // which the units were made.
            EXPECT_EQ(batch.instances[7].params.x, 2.0f) << "the body is coloured by its index";
            EXPECT_EQ(batch.instances[7].params.y, 1.0f) << "and lit";
        }
        if (key.primitive == Mesh::Primitive::Sphere) {
            // -1 in params.x stands for no team index, though the head's block holds 2 here.
            EXPECT_EQ(batch.instances[7].params.x, -1.0f) << "an unlit head keeps its own colour";
            EXPECT_EQ(batch.instances[7].params.y, 0.0f);
        }
    }
}

TEST_F(DrawListTest, HiddenCulledAndSwitchedOffRenderersAreLeftOut) {
    Unit({0, 0, 0}, 0);
    // Switching off the unit's root takes its head along, so neither part is counted.
    Unit({2, 0, 0}, 0)->SetActive(false);
    GameObject* ui = Unit({4, 0, 0}, 0);
    ui->SetLayer(5);
    // The head is moved to layer 5 as well as the body, so that the whole unit falls outside the
    // camera's mask.
    ui->transform()->GetChild(0)->gameObject()->SetLayer(5);
    GameObject* off = Unit({6, 0, 0}, 0);
    // Only the body's renderer is disabled; the object stays active, so its head is still drawn.
    // The total is 2 + 0 + 0 + 1 = 3.
    off->GetComponent<SkinnedMeshRenderer>()->SetEnabled(false);
    list.Collect(*world, *camera);
    EXPECT_EQ(list.OpaqueInstanceCount(), 3) << "one whole unit and the head of the one whose body is switched off";
}

TEST_F(DrawListTest, SeeThroughMeshesComeFarToNearAndAFlatDiscIsAnAreaRing) {
    // Made neither in rising nor in falling order of depth, so the expected 20, 5, -10 can only
    // come from sorting. The camera looks towards +z, which makes z = 20 the farthest.
    for (float z : {-10.0f, 20.0f, 5.0f}) {
        GameObject* area = GameObject::Create("Area");
        area->transform()->SetPosition({0, 0.05f, z});
        auto* renderer = area->AddComponent<MeshRenderer>();
        renderer->mesh.primitive = Mesh::Primitive::Cylinder;
        renderer->mesh.size = {20, 0.02f, 20};
        renderer->sharedMaterial()->shader = "Game/Unlit";
        // An alpha below 1 is what sends the disc to the see-through list instead of an opaque
        // batch.
        renderer->sharedMaterial()->color = {1, 1, 1, 0.25f};
    }
    list.Collect(*world, *camera);
    EXPECT_EQ(list.OpaqueInstanceCount(), 0);
    ASSERT_EQ(list.Transparent().size(), 3u);
    // Column 3 of the model matrix holds the translation, so its z is the disc's position.
    EXPECT_FLOAT_EQ(list.Transparent()[0].instance.model[3].z, 20.0f);
    EXPECT_FLOAT_EQ(list.Transparent()[2].instance.model[3].z, -10.0f);
    // params.w marks the flat cylinder, 0.02 high and 20 across, as an area ring.
    EXPECT_EQ(list.Transparent()[1].instance.params.w, 1.0f);
}

TEST_F(DrawListTest, ARoadStripReachesItsBoneAndCarriesItsTiling) {
    GameObject* road = GameObject::Create("Road");
    road->transform()->SetPosition({1, 0.1f, 2});
    auto* strip = road->AddComponent<SkinnedMeshRenderer>();
    strip->mesh.primitive = Mesh::Primitive::Strip;
    strip->mesh.size = {1.5f, 0.01f, 1};
    // The strip names its end bone; the object of that name is created below as a child of the
    // road, before Collect looks for it.
    strip->bones = {"Bone001"};
    GameObject* bone = GameObject::Create("Bone001");
    bone->transform()->SetParent(road->transform(), false);
    bone->transform()->SetLocalPosition({0, 0, 12});
    MaterialPropertyBlock block;
    block.SetInt("_Index", 3);
    block.SetVector("_MainTex_ST", {1, 3, 0, 0});
    strip->SetPropertyBlock(block);

    list.Collect(*world, *camera);
    ASSERT_EQ(list.OpaqueInstanceCount(), 1);
    const MeshInstance& instance = list.Opaque().begin()->second.instances.front();
    // The strip's mesh runs from z = 0 to z = 1, and the model matrix stretches it to the bone:
    // the road's z of 2 plus the bone's 12 gives 14.
    const glm::vec3 farEdge = glm::vec3(instance.model * glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(glm::distance(farEdge, glm::vec3(1, 0.1f, 14)), 0.0f, 1e-4f);
    const glm::vec3 side = glm::vec3(instance.model * glm::vec4(0.5f, 0, 0, 1));
    // Half the width to the side: 1 + 0.5 x 1.5 = 1.75, so stretching the length leaves the width
    // as set.
    EXPECT_NEAR(side.x, 1.75f, 1e-4f);
    EXPECT_EQ(instance.tiling, glm::vec4(1, 3, 0, 0));
    EXPECT_EQ(instance.params.z, 1.0f) << "textured";
    EXPECT_EQ(instance.params.x, 3.0f);
}

TEST_F(DrawListTest, ATrailIsARibbonThatFadesTowardsItsTail) {
    GameObject* arrow = GameObject::Create("Arrow");
    auto* trail = arrow->AddComponent<TrailRenderer>();
    trail->time = 10.0f;
    trail->startWidth = 0.4f;
    trail->endWidth = 0.0f;
    trail->sharedMaterial()->SetVector("_EmisColor", {1, 0, 0, 1});
    for (int i = 0; i < 4; ++i) {
        arrow->transform()->SetPosition({0, 1, static_cast<float>(i)});
        // The world steps once after each move, so the trail meets the arrow at four places, z = 0
        // to 3.
        world.Step();
    }
    list.Collect(*world, *camera);
    // Six vertices are the two triangles of a single ribbon segment; the size must divide by three
    // because the ribbon is a plain list of triangles.
    ASSERT_GE(list.Ribbons().size(), 6u);
    EXPECT_EQ(list.Ribbons().size() % 3, 0u);
    EXPECT_FLOAT_EQ(list.Ribbons().front().color.a, 0.0f) << "the oldest point is see-through";
    float newest = 0.0f;
    for (const RibbonVertex& vertex : list.Ribbons()) {
        EXPECT_EQ(glm::vec3(vertex.color), glm::vec3(1, 0, 0));
        // The largest alpha found belongs to the arrow's end of the trail, which must be fully
        // opaque, while the colour stays that of "_EmisColor" along the whole ribbon.
        newest = std::max(newest, vertex.color.a);
    }
    EXPECT_FLOAT_EQ(newest, 1.0f);
}

// A tower as the battle colours it: every renderer gets the same "_Index"
// block, but a stone base read with "_TeamTint" 0 keeps its own colour.
TEST_F(DrawListTest, AnUntintedPartKeepsItsColourBesideATeamColouredOne) {
    GameObject* tower = GameObject::Create("Tower");
    auto* wall = tower->AddComponent<MeshRenderer>();
    wall->mesh.primitive = Mesh::Primitive::Box;
    wall->SetSharedMaterial(Material::FromJson(nlohmann::json::parse(
        R"({"shader": "Game/TeamColor", "color": [0.78, 0.78, 0.8, 1]})")));
    GameObject* base = GameObject::Create("Base");
    base->transform()->SetParent(tower->transform(), false);
    auto* stone = base->AddComponent<MeshRenderer>();
    stone->mesh.primitive = Mesh::Primitive::Box;
    stone->SetSharedMaterial(Material::FromJson(nlohmann::json::parse(
        R"({"shader": "Standard", "color": [0.6, 0.58, 0.55, 1], "floats": {"_TeamTint": 0}})")));
    MaterialPropertyBlock block;
    block.SetInt("_Index", 3);
    // The call returns the tower's own wall as well as the base below it, so both parts carry
    // index 3.
    for (MeshRenderer* renderer : tower->GetComponentsInChildren<MeshRenderer>(true)) {
        renderer->SetPropertyBlock(block);
    }

    list.Collect(*world, *camera);
    // The two materials name different shaders, yet share a batch: what differs between them
    // travels in each instance's params and color.
    ASSERT_EQ(NonEmptyBatches(), 1) << "both parts stay in one instanced batch";
    const std::vector<MeshInstance>& instances = list.Opaque().begin()->second.instances;
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0].params.x, 3.0f) << "the wall takes the team colour";
    EXPECT_EQ(instances[0].color, glm::vec4(0.78f, 0.78f, 0.8f, 1.0f));
    EXPECT_EQ(instances[1].params.x, -1.0f) << "the base ignores the team's index";
    EXPECT_EQ(instances[1].color, glm::vec4(0.6f, 0.58f, 0.55f, 1.0f));
    EXPECT_EQ(instances[0].params.y, 1.0f);
    EXPECT_EQ(instances[1].params.y, 1.0f) << "and both are lit";
}

TEST_F(DrawListTest, RoundShapesSmallOnScreenAreDrawnCoarse) {
    // The game's board camera: 40 units from the bottom of the screen to the top.
    camera->orthographicSize = 20.0f;
    Unit({0, 0, 0}, 0);
    GameObject* crate = GameObject::Create("crate");
    crate->AddComponent<MeshRenderer>()->mesh.primitive = Mesh::Primitive::Box;
    // Lists the shapes whose batch is marked coarse and holds instances. It reads the list by
    // reference, so each call reflects the latest Collect.
    const auto coarseShapes = [&] {
        std::vector<Mesh::Primitive> shapes;
        for (const auto& [key, batch] : list.Opaque()) {
            if (!batch.instances.empty() && key.coarse) {
                shapes.push_back(key.primitive);
            }
        }
        return shapes;
    };
    // At full scale a unit is some 40 pixels tall: drawn fine.
    list.Collect(*world, *camera);
    EXPECT_TRUE(coarseShapes().empty());
    // Capsule, sphere and box, one batch each.
    EXPECT_EQ(NonEmptyBatches(), 3);
    // At a quarter of the pixels its round parts are a few pixels across; a box has no coarse cut.
    list.Collect(*world, *camera, 0.25f);
    // A quarter of some 40 pixels leaves about 10 for the whole unit. The expected order is that
    // of walking Opaque(), with the sphere first although Unit adds the capsule first.
    EXPECT_EQ(coarseShapes(), (std::vector<Mesh::Primitive>{Mesh::Primitive::Sphere, Mesh::Primitive::Capsule}));
    // Still 3 and not 6: the second Collect starts afresh.
    EXPECT_EQ(list.OpaqueInstanceCount(), 3);

    for (const Mesh::Primitive shape : {Mesh::Primitive::Sphere, Mesh::Primitive::Capsule, Mesh::Primitive::Cylinder}) {
        // Doubling the coarse count and still staying below the fine one means the coarse cut has
        // less than half the vertices.
        EXPECT_LT(PrimitiveMesh::Build(shape, {0.7f, 1.2f, 0.7f}, true).vertices.size() * 2,
                  PrimitiveMesh::Build(shape, {0.7f, 1.2f, 0.7f}).vertices.size())
            << Mesh::PrimitiveName(shape);
    }
}

TEST_F(DrawListTest, MeshesWhollyOutsideTheViewAreLeftOutAndTheRestKeepTheirOrder) {
    // Half the view's height 10 units; the camera looks down at the ground from the front.
    camera->orthographicSize = 10.0f;
    const auto crate = [](const char* name, glm::vec3 at, glm::vec3 size, float alpha = 1.0f) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(at);
        object->transform()->SetLocalScale(size);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh.primitive = Mesh::Primitive::Box;
        renderer->sharedMaterial()->shader = "Game/Unlit";
        // The alpha decides the list: crates left at 1 are opaque, the two at 0.5 are see-through.
        renderer->sharedMaterial()->color = {1, 1, 1, alpha};
        return object;
    };
    crate("first", {-2, 0, 0}, glm::vec3(1));
    crate("far left", {-500, 0, 0}, glm::vec3(1));
    // The negative scale mirrors the box, and its bounds must still come out right for it to be
    // culled.
    crate("far right, mirrored", {500, 0, 0}, {-1, 1, 1});
    // Relative to the eye it lies 40 up and 47 back, so its depth along the line of sight is
    // negative, about -58.
    crate("behind the camera", {0, 80, -70}, glm::vec3(1));
    crate("beyond the far plane", {0, -1259, 727}, glm::vec3(1)); // 1500 units ahead
    // Centred far outside, but long enough to reach into the view: kept.
    crate("long wall", {300, 0, 0}, {610, 1, 1});
    crate("last", {2, 0, 0}, glm::vec3(1));
    // About 500 units deep, well short of the 1500 used above, but some 780 above the centre of a
    // view that reaches only 10 up.
    crate("see-through, far", {0, 0, 900}, glm::vec3(1), 0.5f);
    crate("see-through, seen", {0, 0, 1}, glm::vec3(1), 0.5f);

    list.Collect(*world, *camera);
    std::vector<float> drawnAt;
    for (const auto& [key, batch] : list.Opaque()) {
        for (const MeshInstance& instance : batch.instances) {
            drawnAt.push_back(instance.model[3].x);
        }
    }
    // All boxes fall into one batch, so this is also the order of creation. The wall, one unit
    // wide before scaling, spans 300 - 305 = -5 to 605 and crosses the view.
    EXPECT_EQ(drawnAt, (std::vector<float>{-2.0f, 300.0f, 2.0f})) << "the ones in view, in the order they were met";
    ASSERT_EQ(list.Transparent().size(), 1u);
    EXPECT_FLOAT_EQ(list.Transparent()[0].instance.model[3].z, 1.0f);
    // The four opaque crates outside the view and the far see-through one: the count covers both
    // lists.
    EXPECT_EQ(list.CulledCount(), 5);

    // The wall's reach is what keeps it: shortened to stay outside, it goes.
    GameObject::Find("long wall")->transform()->SetLocalScale({500, 1, 1});
    list.Collect(*world, *camera);
    EXPECT_EQ(list.OpaqueInstanceCount(), 2);
    EXPECT_EQ(list.CulledCount(), 6);
}

TEST(MaterialTeamTint, ReadFromPrefabJsonWithTintTheDefault) {
    struct Case {
        const char* json;
        bool tinted;
        bool warns;
    };
    // A missing or unreadable value leaves the tint on. Of the numbers, 1 means tinted, while 0
    // and 0.2 mean not.
    const Case cases[] = {
        {R"({"shader": "Game/TeamColor"})", true, false},
        {R"({"floats": {"_TeamTint": 1}})", true, false},
        {R"({"floats": {"_TeamTint": 0}})", false, false},
        {R"({"floats": {"_TeamTint": 0.2}})", false, false},
        {R"({"floats": {"_TeamTint": "0"}})", true, true}, // not a number: dropped with a line
    };
    for (const Case& c : cases) {
        // A new capture for each case, set up before the JSON is read, so a warning from one case
        // is not counted for the next.
        LogCapture capture;
        const auto material = Material::FromJson(nlohmann::json::parse(c.json));
        EXPECT_EQ(material->TeamTinted(), c.tinted) << c.json;
        // Both the type and the key's name must match, so an unrelated warning does not count.
        const bool warned = std::any_of(capture.Lines().begin(), capture.Lines().end(), [](const LogLine& line) {
            return line.type == LogType::Warning && line.text.find("_TeamTint") != std::string::npos;
        });
        EXPECT_EQ(warned, c.warns) << c.json;
    }
}

TEST(PrimitiveMesh, EveryShapeWindsItsFacesOutwards) {
    for (const bool coarse : {false, true})
    for (const Mesh::Primitive shape : {Mesh::Primitive::Box, Mesh::Primitive::Cylinder, Mesh::Primitive::Cone,
                                        Mesh::Primitive::Sphere, Mesh::Primitive::Capsule, Mesh::Primitive::Strip,
                                        Mesh::Primitive::Quad}) {
        SCOPED_TRACE(coarse ? "coarse" : "fine");
        const MeshData mesh = PrimitiveMesh::Build(shape, {0.7f, 1.2f, 0.7f}, coarse);
        ASSERT_FALSE(mesh.indices.empty()) << Mesh::PrimitiveName(shape);
        int outward = 0;
        int inward = 0;
        // Three indices make one triangle.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
            // The cross product points to the side from which a, b, c run counter-clockwise. For
            // (0,0,0), (1,0,0), (0,1,0) it is (0,0,1). It must agree with the corners' normals, or
            // the face is wound inwards.
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            // The length is twice the triangle's area; with next to no area the direction means
            // nothing, so such a face is not judged.
            if (glm::length(face) < 1e-7f) {
                continue; // the poles of round shapes
            }
            (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f ? outward : inward)++;
        }
        // Without this, a mesh whose faces were all skipped as too small would pass. A face at
        // right angles to its normals counts as inward.
        EXPECT_GT(outward, 0) << Mesh::PrimitiveName(shape);
        EXPECT_EQ(inward, 0) << Mesh::PrimitiveName(shape);
    }
}

} // namespace
