// The object pools: creation on demand, the parking test, reuse, rows and
// templates that are missing, and the shipped pool table.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "core/Common.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "services/GamePoolManager.h"
#include "services/ServiceScene.h"
#include "support/TestWorld.h"

namespace {

// Each test asks the pool singleton for objects and then moves them, since an object's position
// decides whether the pool sees it as in use or free. `parent` stands away from the origin, so
// that a local position of zero differs from the world's.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetContentPath(ServiceFixtures());
        BuildServiceScene();
        parent = GameObject::Create("Parent")->transform();
        parent->SetPosition(glm::vec3(10, 0, 0));
    }
    GamePoolManager& Pool() { return *GamePoolManager::Instance(); }
    // There is no call that returns an object to the pool. Putting it at HidePos is what frees it;
    // switching it off only keeps it out of sight.
    static void Park(GameObject* object) {
        object->transform()->SetPosition(Common::HidePos);
        object->SetActive(false);
    }

    TestWorld world;
    Transform* parent = nullptr;
};

} // namespace

TEST_F(PoolTest, TheFirstRequestCreatesOneObjectPlacedUnderTheParent) {
    GameObject* unit = Pool().GetObjByPoolType(PoolType::Solider, parent);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Pool().PoolCount(PoolType::Solider), 1);
    EXPECT_EQ(unit->transform()->parent(), parent);
    // The parent is at (10, 0, 0), so a local zero shows that the unit was placed relative to the
    // parent and not at the world's origin.
    EXPECT_EQ(unit->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(unit->transform()->localScale(), glm::vec3(1.0f));
    // The template's own rotation is kept.
    EXPECT_NEAR(unit->transform()->localEulerAngles().y, 90.0f, 0.01f);

    // Still in use: the next request makes another.
    GameObject* second = Pool().GetObjByPoolType(PoolType::Solider, parent);
    EXPECT_NE(second, unit);
    EXPECT_EQ(Pool().PoolCount(PoolType::Solider), 2);
}

TEST_F(PoolTest, AnObjectIsFreeOnlyWithinTwoUnitsOfTheHidingPosition) {
    struct Case {
        float distance;
        bool reused;
    };
    // The limit itself counts as free: 2.0 is reused, 2.1 is not.
    for (const Case& c : {Case{1.9f, true}, Case{2.0f, true}, Case{2.1f, false}}) {
        // Destroying the parent takes the last case's units with it, and the release then drops
        // the pool's entries for them. Each case so starts with an empty pool, and `parent` has to
        // be set anew because the old pointer is dead.
        DestroyImmediate(GameObject::Find("Parent"));
        GamePoolManager::Instance()->Release();
        parent = GameObject::Create("Parent")->transform();

        GameObject* unit = Pool().GetObjByPoolType(PoolType::Solider, parent);
        ASSERT_NE(unit, nullptr);
        // The unit is moved but not switched off, so the result rests on the distance alone.
        unit->transform()->SetPosition(Common::HidePos + glm::vec3(0.0f, c.distance, 0.0f));
        GameObject* next = Pool().GetObjByPoolType(PoolType::Solider, parent);
        EXPECT_EQ(next == unit, c.reused) << "parked " << c.distance << " from the hiding position";
    }
}

TEST_F(PoolTest, AReleasedUnitComesBackWhereItIsUnderItsOldParent) {
    GameObject* unit = Pool().GetObjByPoolType(PoolType::Solider, parent);
    Park(unit);
    Transform* otherParent = GameObject::Create("Other")->transform();

    // On reuse the parent passed in has no effect: parent, position and active state stay as they
    // were left. A caller has to place and show the object itself, and must move it away from
    // HidePos before the next request, or it is handed out again.
    GameObject* again = Pool().GetObjByPoolType(PoolType::Solider, otherParent);
    EXPECT_EQ(again, unit);
    EXPECT_EQ(again->transform()->parent(), parent);
    EXPECT_EQ(again->transform()->position(), Common::HidePos);
    EXPECT_FALSE(again->activeSelf()) << "the pool never shows what it hands out";
    EXPECT_EQ(Pool().PoolCount(PoolType::Solider), 1);
}

TEST_F(PoolTest, APoolGrowsToTheMostObjectsEverInUseAndNoFurther) {
    std::vector<GameObject*> taken;
    for (int i = 0; i < 25; ++i) {
        taken.push_back(Pool().GetObjByPoolType(PoolType::Arrow, parent));
        // Every object gets its own place, x from 0 to 24, far enough from HidePos to count as in
        // use. That makes each request create a new one.
        taken.back()->transform()->SetPosition(glm::vec3(static_cast<float>(i), 0, 0));
    }
    EXPECT_EQ(Pool().PoolCount(PoolType::Arrow), 25);
    for (GameObject* object : taken) {
        Park(object);
    }
    for (int i = 0; i < 25; ++i) {
        GameObject* object = Pool().GetObjByPoolType(PoolType::Arrow, parent);
        EXPECT_EQ(object, taken[static_cast<std::size_t>(i)]) << "reused in creation order";
        // Takes the object out of the free range at once. Left at HidePos, it would be the first
        // free one again and the next round would get it instead of taken[i + 1].
        object->transform()->SetPosition(glm::vec3(0.0f));
    }
    EXPECT_EQ(Pool().PoolCount(PoolType::Arrow), 25);
    EXPECT_EQ(Pool().PoolCount(PoolType::Solider), 0) << "each type has its own pool";
}

TEST_F(PoolTest, ATypeWithoutARowYieldsNothingAfterOneErrorLine) {
    LogCapture capture;
    // A battle asks again and again; the fault is told once per type.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Pool().GetObjByPoolType(PoolType::Tank, parent), nullptr);
        EXPECT_EQ(Pool().GetEffectObjByType(EffectPoolType::SmokeEffect), nullptr);
    }
    // One hundred requests give two lines, one for the unit type and one for the effect type. Each
    // missing type is remembered separately, so a fault in one does not silence the report of the
    // other.
    ASSERT_EQ(capture.CountErrors(), 2);
    EXPECT_EQ(capture.Errors()[0], "the poolClassConfig is null==========");
    EXPECT_EQ(capture.Errors()[1], "the poolClassConfig is null==========");
    EXPECT_EQ(Pool().PoolCount(PoolType::Tank), 0);
    // Other types are not touched by it.
    EXPECT_NE(Pool().GetObjByPoolType(PoolType::Solider, parent), nullptr);
}

// Here the row exists but its prefab cannot be loaded, so the message names the path instead of
// the row. Comparing the whole list also proves that nothing else was logged in the 50 requests.
TEST_F(PoolTest, AMissingTemplateYieldsNothingStartsNoPoolAndIsToldOnce) {
    LogCapture capture;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Pool().GetObjByPoolType(PoolType::Tank2, parent), nullptr);
    }
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"the path obj is null, check the pathPrefabs/Nothing_Here"});
    EXPECT_EQ(Pool().PoolCount(PoolType::Tank2), 0);
}

TEST_F(PoolTest, ANewEffectObjectStartsParkedUnderTheEffectContainer) {
    GameObject* effect = Pool().GetEffectObjByType(EffectPoolType::UpGradEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->parent(), Common::LevelEffectTrans());
    // Unlike a unit, which is placed at its parent and counts as in use from the start, a new
    // effect object is free until somebody moves it.
    EXPECT_EQ(effect->transform()->localPosition(), Common::HidePos);
    // Parked means free: the next request takes the same object.
    EXPECT_EQ(Pool().GetEffectObjByType(EffectPoolType::UpGradEffect), effect);
    EXPECT_EQ(Pool().PoolCount(EffectPoolType::UpGradEffect), 1);
    // The type's number in the table works as well as its name.
    EXPECT_NE(Pool().GetEffectObjByType(EffectPoolType::BlueFragmentEffect), nullptr);
}

TEST_F(PoolTest, DestroyingPoolsRemovesTheirObjects) {
    LogCapture capture;
    Pool().DestroyPool(EffectPoolType::RedFragmentEffect); // never used: nothing happens
    EXPECT_EQ(capture.CountErrors(), 0);

    // The references show whether the objects themselves are gone, not just the pool's entries for
    // them.
    ObjectRef<GameObject> effect(Pool().GetEffectObjByType(EffectPoolType::UpGradEffect));
    ObjectRef<GameObject> unit(Pool().GetObjByPoolType(PoolType::Solider, parent));
    Pool().DestroyPool(EffectPoolType::UpGradEffect);
    EXPECT_FALSE(effect);
    EXPECT_EQ(Pool().PoolCount(EffectPoolType::UpGradEffect), 0);
    // Destroying one effect kind's pool leaves the pools of other types and their objects alone.
    // Dispose below clears those as well.
    EXPECT_TRUE(unit);

    Pool().Dispose();
    EXPECT_FALSE(unit);
    EXPECT_EQ(Pool().PoolCount(PoolType::Solider), 0);
    EXPECT_NE(Pool().GetObjByPoolType(PoolType::Solider, parent), nullptr) << "usable after Dispose";
}

TEST_F(PoolTest, ObjectsDestroyedByOthersAreSkippedAndCanBeCleared) {
    GameObject* first = Pool().GetEffectObjByType(EffectPoolType::UpGradEffect);
    // Moved out of the free range so that the next request has to make a second object; left
    // parked, the same one would come back.
    first->transform()->SetPosition(glm::vec3(0.0f));
    GameObject* second = Pool().GetEffectObjByType(EffectPoolType::UpGradEffect);
    second->transform()->SetPosition(glm::vec3(0.0f));
    DestroyImmediate(first);
    // The pool now holds a dead entry in front of a free one. The request below has to step over
    // the first without touching it and still find the second.
    second->transform()->SetPosition(Common::HidePos);

    EXPECT_EQ(Pool().GetEffectObjByType(EffectPoolType::UpGradEffect), second);
    // Looking for a free object does not tidy the list: the dead entry still counts until
    // ClearDestroyObj removes it.
    EXPECT_EQ(Pool().PoolCount(EffectPoolType::UpGradEffect), 2);
    Pool().ClearDestroyObj(EffectPoolType::UpGradEffect);
    EXPECT_EQ(Pool().PoolCount(EffectPoolType::UpGradEffect), 1);
}

TEST(PoolTable, DamagedRowsAreSkippedWithALine) {
    LogCapture capture;
    // Of the four rows, the one with the unknown type "Dragon" and the one without a path are
    // dropped, while both "Solider" rows stay. Those two faults and the effectArr that is not an
    // array make the three error lines counted below.
    const auto table = PoolConfigScriptableObject::FromText(
        R"({ "configArr": [ {"poolType": "Solider", "prefabPath": "Prefabs/A"}, {"poolType": "Dragon", "prefabPath": "x"},
                            {"poolType": 4}, {"poolType": "Solider", "prefabPath": "Prefabs/B"} ],
             "effectArr": "none" })",
        "test table");
    ASSERT_EQ(table.configArr.size(), 2u);
    ASSERT_NE(table.GetConfigByType(PoolType::Solider), nullptr);
    EXPECT_EQ(table.GetConfigByType(PoolType::Solider)->prefabPath, "Prefabs/A") << "the first row of a type wins";
    EXPECT_EQ(table.GetConfigByType(PoolType::Arrow), nullptr);
    EXPECT_TRUE(table.effectArr.empty());
    EXPECT_EQ(capture.CountErrors(), 3);

    // Text that is cut off gives an empty table and an error line instead of an exception. The
    // second argument is only the name that the message uses.
    const auto broken = PoolConfigScriptableObject::FromText("{ \"configArr\": [", "broken table");
    EXPECT_TRUE(broken.configArr.empty());
    EXPECT_TRUE(capture.HasError("malformed pool table broken table: not a JSON object"));
}

TEST(PoolTable, AMissingTableIsLoggedAndReadsAsEmpty) {
    TestWorld world;
    // The world's data folder has no pool table in it. The path has to be set before Instance() is
    // called, because the table is loaded once and then kept.
    Paths::SetContentPath(world.DataFolder());
    LogCapture capture;
    const auto* table = PoolConfigScriptableObject::Instance();
    // Even without a file Instance() returns a usable table, so callers may look up rows without a
    // null check on the table itself.
    EXPECT_TRUE(table->configArr.empty());
    EXPECT_TRUE(capture.HasError("the pool table is missing: Configs/PoolConfig"));
    EXPECT_EQ(PoolConfigScriptableObject::Instance(), table) << "loaded once";
}

// The content path is left as the world sets it, so this reads the real table and not the
// fixtures. A renamed prefab or a mistyped path in a row fails here instead of in the middle of a
// battle.
TEST(PoolTable, EveryShippedRowNamesALoadableTemplate) {
    TestWorld world;
    LogCapture capture;
    const auto* table = PoolConfigScriptableObject::Instance();
    EXPECT_EQ(table->configArr.size(), 14u) << "soldiers and tanks 1 to 6, the road and the arrow";
    for (const auto& row : table->configArr) {
        EXPECT_NE(Resources::LoadPrefab(row.prefabPath), nullptr) << row.prefabPath;
    }
    ASSERT_EQ(table->effectArr.size(), 7u);
    // Seven rows and a hit for each of the kinds 1 to 7 together mean that every kind has exactly
    // one row.
    for (int kind = 1; kind <= 7; ++kind) {
        const PoolEffectConfig* row = table->GetConfigByType(static_cast<EffectPoolType>(kind));
        ASSERT_NE(row, nullptr) << "effect kind " << kind;
        GameObject* prefab = Resources::LoadPrefab(row->prefabPath);
        ASSERT_NE(prefab, nullptr) << row->prefabPath;
        const auto systems = prefab->GetComponentsInChildren<ParticleSystem>(true);
        ASSERT_FALSE(systems.empty()) << row->prefabPath;
        // A system that plays on awake would start as soon as the pool creates the object, while
        // it is still parked and before any play asks for it.
        EXPECT_FALSE(systems.front()->playOnAwake) << "effects start when played, not when made";
    }
    // Loading every template must not log an error either, which catches a prefab that loads but
    // complains on the way.
    EXPECT_EQ(capture.CountErrors(), 0);
}
