// Every prefab and scenery the battle places loads without a fault and carries
// what the battle code looks for in it.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace {

enum class Kind { Tower, Road, AttackArea, Unit, Arrow, Obstacle, Scenery };

struct PrefabCase {
    const char* path;
    Kind kind;
    const char* component; // the game component on the root, if any
};

// One test runs per row. The path also supplies the test's name, so a path may stand here just
// once.
const PrefabCase Prefabs[] = {
    {"Prefabs/SoldierTower_001", Kind::Tower, "ItemConfig"},
    {"Prefabs/TankTower_001", Kind::Tower, "ItemConfig"},
    {"Prefabs/ArrowTower_001", Kind::Tower, "ItemConfig"},
    {"Prefabs/Road_001", Kind::Road, "ItemRoad"},
    {"Prefabs/AttackArea_001", Kind::AttackArea, nullptr},
    {"Prefabs/Soldier_001", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Soldier_002", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Soldier_003", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Soldier_004", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Soldier_005", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Soldier_006", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Tank_001", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Tank_002", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Tank_003", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Tank_004", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Tank_005", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Tank_006", Kind::Unit, "ItemPlayer"},
    {"Prefabs/Arrow_001", Kind::Arrow, "ItemArrow"},
    {"Prefabs/Block_Rock_001", Kind::Obstacle, nullptr},
    {"Prefabs/Block_Wall_001", Kind::Obstacle, nullptr},
    {"Prefabs/Block_Tree_001", Kind::Obstacle, nullptr},
    {"Prefabs/Block_Crystal_001", Kind::Obstacle, nullptr},
    {"Prefabs/Block_Cactus_001", Kind::Obstacle, nullptr},
    {"Prefabs/Block_Basalt_001", Kind::Obstacle, nullptr},
    {"Scenes/Scene_001", Kind::Scenery, nullptr},
    {"Scenes/Scene_002", Kind::Scenery, nullptr},
    {"Scenes/Scene_003", Kind::Scenery, nullptr},
    {"Scenes/Scene_004", Kind::Scenery, nullptr},
};

std::vector<GameObject*> Subtree(GameObject* root) {
    std::vector<GameObject*> all{root};
    // Breadth first, root included. The loop goes by index and reads the size afresh because the
    // list grows while it is walked; push_back may move the storage and would break iterators.
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (Transform* child : all[i]->transform()->children()) {
            all.push_back(child->gameObject());
        }
    }
    return all;
}

// Looks one level down and no deeper, and returns the first match or null. The checks for Bone001
// and Trail thus fail if the child sits further down.
GameObject* DirectChild(GameObject* root, const std::string& name) {
    for (Transform* child : root->transform()->children()) {
        if (child->gameObject()->name() == name) {
            return child->gameObject();
        }
    }
    return nullptr;
}

// The point is given in the box's own space, where the zero vector is the object's origin. The
// comparison is strict: with size 4 and centre 1 a point at 3 is 2 from the centre, which is not
// below 2, so a point on a face is outside.
bool BoxHolds(const BoxCollider& box, const glm::vec3& point) {
    const glm::vec3 offset = glm::abs(point - box.center());
    return offset.x < box.size().x * 0.5f && offset.y < box.size().y * 0.5f && offset.z < box.size().z * 0.5f;
}

void ExpectLayerEverywhere(GameObject* root, int layer, const std::string& path) {
    for (GameObject* object : Subtree(root)) {
        EXPECT_EQ(object->layer(), layer) << path << ": " << object->name();
    }
}

class PrefabTest : public ::testing::TestWithParam<PrefabCase> {};

} // namespace

// Loads the prefab, makes an instance, then checks the instance by kind. ASSERT is used where
// later lines need the pointer or count; it ends this row's test without touching the others.
TEST_P(PrefabTest, LoadsAndCarriesWhatTheBattleNeeds) {
    const PrefabCase& entry = GetParam();
    TestWorld world;
    // Must exist before the load, or the errors logged by it would be missed.
    LogCapture capture;
    GameObject* prefab = Resources::LoadPrefab(entry.path);
    ASSERT_NE(prefab, nullptr) << entry.path;
    EXPECT_EQ(capture.CountErrors(), 0) << entry.path;
    GameObject* object = world->Instantiate(prefab);
    // The count still includes the load, which was zero above, so a failure here alone points to
    // Instantiate.
    EXPECT_EQ(capture.CountErrors(), 0) << entry.path;

    if (entry.component != nullptr) {
        // Looked up by name, so the test needs no header of the game classes.
        EXPECT_NE(object->GetComponentByName(entry.component), nullptr) << entry.path;
    }

    switch (entry.kind) {
    case Kind::Tower: {
        EXPECT_EQ(object->layer(), 7);
        auto* box = object->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        // Sight lines start at the tower's own centre: the shape must hold it,
        // so that a line never stops on the tower it leaves from.
        EXPECT_TRUE(BoxHolds(*box, glm::vec3(0.0f)));
        const auto renderers = object->GetComponentsInChildren<MeshRenderer>(true);
        // Further renderers may follow; the first three must be the level models, in the order
        // Level1, Level2, Level3.
        ASSERT_GE(renderers.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // A level model is one renderer: hiding it hides the whole model.
            EXPECT_EQ(renderers[i]->gameObject()->name(), "Level" + std::to_string(i + 1));
            EXPECT_TRUE(renderers[i]->transform()->children().empty());
        }
        break;
    }
    case Kind::Road:
        EXPECT_NE(object->GetComponent<BoxCollider>(), nullptr);
        EXPECT_FALSE(object->GetComponentsInChildren<SkinnedMeshRenderer>(true).empty());
        EXPECT_NE(DirectChild(object, "Bone001"), nullptr);
        break;
    case Kind::AttackArea:
        EXPECT_NE(object->GetComponentInChildren<MeshRenderer>(true), nullptr);
        // Arrows stop at whatever their ray meets: the marker must not be met.
        EXPECT_EQ(object->GetComponentInChildren<Collider>(true), nullptr);
        break;
    case Kind::Unit: {
        EXPECT_NE(object->GetComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(object->GetComponentInChildren<BoxCollider>(true), object->GetComponent<BoxCollider>());
        auto* animator = object->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->HasState("Run"));
        EXPECT_TRUE(animator->HasState("Die"));
        EXPECT_FALSE(object->GetComponentsInChildren<SkinnedMeshRenderer>(true).empty());
        break;
    }
    case Kind::Arrow: {
        EXPECT_NE(object->GetComponent<MeshRenderer>(), nullptr);
        GameObject* trail = DirectChild(object, "Trail");
        ASSERT_NE(trail, nullptr);
        EXPECT_NE(trail->GetComponent<TrailRenderer>(), nullptr);
        EXPECT_EQ(object->GetComponentInChildren<Collider>(true), nullptr);
        break;
    }
    case Kind::Obstacle:
        EXPECT_NE(object->GetComponent<Collider>(), nullptr);
        // UnitTest puts its block on the same layer 10 to show that units march through it.
        ExpectLayerEverywhere(object, 10, entry.path);
        break;
    case Kind::Scenery:
        ExpectLayerEverywhere(object, 6, entry.path);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, PrefabTest, ::testing::ValuesIn(Prefabs),
                         [](const ::testing::TestParamInfo<PrefabCase>& param) {
                             // gtest accepts letters, digits and underscores in a test name and
                             // wants each name unique: Prefabs/Road_001 becomes Prefabs_Road_001.
                             std::string name = param.param.path;
                             for (char& c : name) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can hold, hence the cast.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// A drag aims the road at whatever the pointer ray meets: the ground of every
// scenery must catch a ray anywhere on the board the camera shows.
TEST(Scenery, GroundCatchesThePointerAcrossTheBoard) {
    for (const char* path : {"Scenes/Scene_001", "Scenes/Scene_002", "Scenes/Scene_003", "Scenes/Scene_004"}) {
        // A new world per scenery, so that the ground of the one before cannot catch the rays.
        TestWorld world;
        world->Instantiate(Resources::LoadPrefab(path));
        for (float x : {-10.0f, 0.0f, 10.0f}) {
            for (float z : {-24.0f, 0.0f, 24.0f}) {
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast(glm::vec3(x, 50.0f, z), glm::vec3(0, -1, 0), hit)) << path;
                // Height 0 means the ray came down to the ground and did not stop on something
                // standing on it.
                EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << path;
            }
        }
    }
}

namespace {

// A file that cannot be opened yields an empty string, not an error; callers must check what they
// read.
std::string ReadContent(const std::string& relative) {
    std::ifstream file(std::string(GAME_CONTENT_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// The pools and the skin tables name units and the arrow by path; each must load.
TEST(ContentReferences, PoolRowsAndSkinTablesNameLoadablePrefabs) {
    TestWorld world;
    std::vector<std::string> paths;
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception. That value is not an object, so the next line turns it, or an empty file, into a
    // plain test failure.
    const auto pool = nlohmann::json::parse(ReadContent("Resources/Configs/PoolConfig.json"), nullptr, false);
    // contains must be checked first: operator[] on a const json has no defined result for a
    // missing key.
    ASSERT_TRUE(pool.is_object() && pool.contains("configArr"));
    for (const auto& row : pool["configArr"]) {
        paths.push_back(row.at("prefabPath").get<std::string>());
    }
    for (const char* table : {"source/tables/solider.csv", "source/tables/tank.csv"}) {
        std::istringstream lines(ReadContent(table));
        std::string line;
        std::getline(lines, line); // the header
        while (std::getline(lines, line)) {
            std::vector<std::string> cells;
            std::istringstream row(line);
            // Splits at each comma without regard for quotes, so a quoted comma would shift the
            // columns.
            for (std::string cell; std::getline(row, cell, ',');) {
                cells.push_back(cell);
            }
            // The path is the fourth column. A blank line has no cells and fails here too, before
            // cells[3] is read.
            ASSERT_GE(cells.size(), 4u) << table;
            paths.push_back(cells[3]);
        }
    }
    // Without this, tables that came back empty would leave the loop below little or nothing to
    // check, and the test could still pass.
    ASSERT_GE(paths.size(), 12u);
    for (const std::string& path : paths) {
        EXPECT_NE(Resources::LoadPrefab(path), nullptr) << path;
    }
}
