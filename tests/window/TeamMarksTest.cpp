// The colour-blind mode's emblems and marks as the board's draw list has them,
// on the shipped towers and units: every tower shows its team's emblem, every
// unit one mark over it, and with the mode off neither is drawn.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TeamPalette.h"
#include "engine/render/gl/DrawList.h"
#include "support/TestWorld.h"

namespace {

class TeamMarksTest : public ::testing::Test {
protected:
    TestWorld world;
    Camera* camera = nullptr;
    DrawList list;

    void SetUp() override {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->transform()->SetPosition({0, 40, -23});
        eye->transform()->SetEulerAngles({60, 0, 0});
        camera = eye->AddComponent<Camera>();
        // A view wide enough, on a portrait screen too, for the units laid out.
        camera->orthographicSize = 60.0f;
    }
    void TearDown() override { TeamPalette::SetColourBlind(false); }

    // The prefab placed and coloured as the battle colours it: one "_Index" on every renderer.
    GameObject* Place(const std::string& path, glm::vec3 at, int colour) {
        GameObject* prefab = Resources::LoadPrefab(path);
        EXPECT_NE(prefab, nullptr) << path;
        if (prefab == nullptr) {
            return nullptr;
        }
        GameObject* object = world->Instantiate(prefab);
        object->transform()->SetPosition(at);
        MaterialPropertyBlock block;
        block.SetInt("_Index", colour);
        for (MeshRenderer* renderer : object->GetComponentsInChildren<MeshRenderer>(true)) {
            renderer->SetPropertyBlock(block);
        }
        for (SkinnedMeshRenderer* renderer : object->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
            renderer->SetPropertyBlock(block);
        }
        return object;
    }

    // Instances by surface kind, and the marks' team indices.
    std::map<int, int> Surfaces(std::map<int, int>* markTeams = nullptr) {
        list.Collect(*world, *camera);
        std::map<int, int> count;
        for (const auto& [key, batch] : list.Opaque()) {
            for (const MeshInstance& instance : batch.instances) {
                const int surface = static_cast<int>(instance.params.w);
                ++count[surface];
                if (surface == DrawList::UnitMark && markTeams != nullptr) {
                    ++(*markTeams)[static_cast<int>(instance.params.x)];
                }
            }
        }
        return count;
    }
};

} // namespace

TEST_F(TeamMarksTest, EveryTowerShowsItsEmblemOnlyInTheColourBlindMode) {
    const char* const towers[] = {"Prefabs/SoldierTower_001", "Prefabs/TankTower_001", "Prefabs/ArrowTower_001"};
    for (const char* path : towers) {
        SCOPED_TRACE(path);
        GameObject* tower = Place(path, {0, 0, 0}, 3);
        ASSERT_NE(tower, nullptr);
        TeamPalette::SetColourBlind(false);
        std::map<int, int> off = Surfaces();
        EXPECT_EQ(off[DrawList::EmblemFaces] + off[DrawList::EmblemAbove] + off[DrawList::EmblemTop], 0);
        TeamPalette::SetColourBlind(true);
        std::map<int, int> on = Surfaces();
        EXPECT_GE(on[DrawList::EmblemFaces] + on[DrawList::EmblemAbove] + on[DrawList::EmblemTop], 1)
            << "the shown level model or the roof carries the emblem";
        EXPECT_EQ(on[DrawList::UnitMark], 0) << "towers carry no unit mark";
        DestroyImmediate(tower);
    }
}

TEST_F(TeamMarksTest, EveryUnitCarriesOneMarkOfItsTeamAboveIt) {
    std::map<int, int> expected;
    int colour = 0;
    for (const char* kind : {"Soldier", "Tank"}) {
        for (int skin = 1; skin <= 6; ++skin) {
            const std::string path = std::string("Prefabs/") + kind + "_00" + std::to_string(skin);
            ASSERT_NE(Place(path, {skin * 4.0f, 0, kind[0] == 'T' ? 6.0f : 0.0f}, colour), nullptr);
            ++expected[colour];
            colour = colour == 4 ? 0 : colour + 1;
        }
    }
    TeamPalette::SetColourBlind(false);
    EXPECT_EQ(Surfaces()[DrawList::UnitMark], 0);

    TeamPalette::SetColourBlind(true);
    std::map<int, int> teams;
    EXPECT_EQ(Surfaces(&teams)[DrawList::UnitMark], 12);
    EXPECT_EQ(teams, expected);
    // The plate faces the camera: its normal (-z of the quad) points back along the view.
    for (const auto& [key, batch] : list.Opaque()) {
        for (const MeshInstance& instance : batch.instances) {
            if (static_cast<int>(instance.params.w) == DrawList::UnitMark) {
                EXPECT_EQ(key.primitive, Mesh::Primitive::Quad);
                const glm::vec3 facing = -glm::vec3(instance.model[2]);
                EXPECT_LT(glm::dot(glm::normalize(facing), camera->transform()->forward()), -0.99f);
                EXPECT_GT(instance.model[3].y, 1.0f) << "over the unit, not in it";
                EXPECT_EQ(instance.params.y, 0.0f) << "unlit, as a sign";
            }
        }
    }
}
