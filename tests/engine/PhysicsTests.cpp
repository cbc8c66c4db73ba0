/*
 * Runs the physics queries on scenes small enough to work out by hand, then sets the two homes of
 * box colliders, Bullet and the grid, against each other. The fixture builds each scene in a new
 * World after a reset of the global state, once with no layer in the grid and once with all of
 * them. The PhysicsGrid tests below mix both homes, compare seeded random boards, or drive BoxGrid
 * directly. Queries synchronise changed transforms themselves unless told not to, so a test can
 * alter an object and simply ask again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/StaticReset.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxGrid.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {

// The battle's layers and the masks its queries use.
constexpr int SceneryLayer = 6;
constexpr int TowerLayer = 7;
constexpr int UnitLayer = 8;
constexpr int RoadLayer = 9;
constexpr int BlockerLayer = 10;

constexpr float Tolerance = 1.0e-3f;
const glm::vec3 Forward(0.0f, 0.0f, 1.0f);

// Every case runs twice: with box colliders in Bullet, and with them in the
// physics world's grid of boxes, where the battle keeps its units.
class PhysicsTest : public ::testing::TestWithParam<bool> {
protected:
    // Does its work in a constructor so that it can run as a member, ahead of the World declared
    // after it. Tests that switch Physics::autoSyncTransforms or Physics::queriesHitTriggers do
    // not switch them back; they count on the reset at the start of the next test.
    struct ResetFirst {
        explicit ResetFirst(bool grid) {
            StaticReset::ResetAll();
            // Set after the reset, so that the reset cannot undo it, and before any collider
            // exists, so that every box of the test goes to the same home.
            Physics::gridLayers = grid ? Physics::AllLayers : 0;
        }
    };

    BoxCollider* Box(const std::string& name, const glm::vec3& position, int layer = 0,
                     const glm::vec3& size = glm::vec3(1.0f)) {
        GameObject* object = GameObject::Create(name);
        object->SetLayer(layer);
        object->transform()->SetPosition(position);
        auto* box = object->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // Keeps the order of the hits, so comparing the result with a list checks the sorting as well
    // as the set of objects.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const RaycastHit& hit : hits) {
            names.push_back(hit.gameObject()->name());
        }
        return names;
    }

    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> names;
        for (const Collider* collider : colliders) {
            names.push_back(collider->name());
        }
        return names;
    }

    // True only when the closest hit within 100 units is the expected collider. False can mean a
    // miss or another collider in front, so a negative check needs a line that is clear of other
    // shapes.
    static bool HitsAt(const glm::vec3& origin, const glm::vec3& direction, const Collider* expected) {
        RaycastHit hit;
        return Physics::Raycast(origin, direction, hit, 100.0f, Physics::AllLayers) && hit.collider == expected;
    }

    // Must stay above the world: members are built in the order they are declared, and the layers
    // have to be chosen before the world is made.
    ResetFirst reset{GetParam()};
    World world;
};

TEST_P(PhysicsTest, RaycastFindsTheClosestHitAndRaycastAllEveryHitNearestFirst) {
    Box("far", {0, 0, 15});
    BoxCollider* near = Box("near", {0, 0, 5});
    Box("middle", {0, 0, 10});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(glm::vec3(0.0f), Forward, hit, 100.0f));
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.transform(), near->transform());
    // The box is centred at z = 5 and one unit deep, so its near face is at 4.5. The normal points
    // back towards the start of the ray.
    EXPECT_NEAR(hit.distance, 4.5f, Tolerance);
    EXPECT_NEAR(hit.point.z, 4.5f, Tolerance);
    EXPECT_NEAR(hit.normal.z, -1.0f, Tolerance);

    // The direction is three units long on purpose. The distances below are still 9.5 and 14.5 in
    // world units, so a caller need not normalise the direction first.
    const auto all = Physics::RaycastAll(glm::vec3(0.0f), Forward * 3.0f, 100.0f);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"near", "middle", "far"}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NEAR(all[1].distance, 9.5f, Tolerance);
    EXPECT_NEAR(all[2].distance, 14.5f, Tolerance);

    // The length limits the ray; an unlimited ray reaches everything.
    EXPECT_EQ(Names(Physics::RaycastAll(glm::vec3(0.0f), Forward, 10.0f)), (std::vector<std::string>{"near", "middle"}));
    EXPECT_EQ(Physics::RaycastAll(glm::vec3(0.0f), Forward).size(), 3u);
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), Forward, hit, 4.0f));
    // The hit was filled by the earlier query. A miss has to clear it, or a caller could go on
    // with the collider of the previous ray.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), -Forward, hit));
}

TEST_P(PhysicsTest, EveryQueryFiltersByTheLayerMask) {
    // One box per layer in a row along z, all on the ray, the sweep and the overlap.
    const std::vector<int> layers = {0, SceneryLayer, TowerLayer, UnitLayer, RoadLayer, BlockerLayer};
    // The boxes stand at z = 2, 4, 6, 8, 10 and 12. They are made in that order, so ordering by
    // distance and ordering by instance id give the same list, and one expected list serves the
    // casts and the overlap alike.
    for (size_t i = 0; i < layers.size(); ++i) {
        Box("layer" + std::to_string(layers[i]), {0, 0, 2.0f + 2.0f * i}, layers[i]);
    }
    struct Case {
        int mask;
        std::vector<std::string> expected;
    };
    // A mask has bit n set for layer n. 512 is 1 << 9, the road; 384 is 128 + 256, towers and
    // units; 1152 is 128 + 1024, towers and blockers. The negative ones leave layers out: -65 is
    // ~64, all but scenery, and -577 is ~(64 + 512), all but scenery and road.
    const std::vector<Case> cases = {
        {512, {"layer9"}},
        {384, {"layer7", "layer8"}},
        {1152, {"layer7", "layer10"}},
        {-65, {"layer0", "layer7", "layer8", "layer9", "layer10"}},
        {-577, {"layer0", "layer7", "layer8", "layer10"}},
        {Physics::AllLayers, {"layer0", "layer6", "layer7", "layer8", "layer9", "layer10"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Forward, 100.0f, c.mask)), c.expected);
        EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.3f, Forward, 100.0f, c.mask)), c.expected);
        // Centred at z = 7 with radius 6 it spans z = 1 to 13, which takes in the whole row from
        // 1.5 to 12.5.
        EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 7}, 6.0f, c.mask)), c.expected);
        EXPECT_EQ(Physics::CheckBox({0, 0, 7}, {0.2f, 0.2f, 6.0f}, glm::quat(1, 0, 0, 0), c.mask), !c.expected.empty());
    }
}

TEST_P(PhysicsTest, LayerChangesCountAtTheNextQuery) {
    BoxCollider* box = Box("unit", {0, 0, 5}, UnitLayer);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, Forward, 100.0f, 512).empty());
    // Only the layer changes, not the transform, so a synchronisation that looked at moves alone
    // would go on filtering by the old layer.
    box->gameObject()->SetLayer(RoadLayer);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Forward, 100.0f, 512).size(), 1u);
}

TEST_P(PhysicsTest, LinecastReportsTheFirstHitAndIgnoresTheShapeItStartsIn) {
    BoxCollider* source = Box("source", {0, 0, 0}, TowerLayer, glm::vec3(2.0f));
    BoxCollider* target = Box("target", {10, 0, 0}, TowerLayer, glm::vec3(2.0f));
    const glm::vec3 from = source->transform()->position();
    const glm::vec3 to = target->transform()->position();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast(from, to, hit, 1152));
    EXPECT_EQ(hit.collider, target);
    // The line starts at the centre of the source, which is not reported. The target is two units
    // wide around x = 10, so its near face is 9 away.
    EXPECT_NEAR(hit.distance, 9.0f, Tolerance);

    // A blocker between the two towers is met first: no line of sight.
    BoxCollider* blocker = Box("wall", {5, 0, 0}, BlockerLayer, {0.5f, 3.0f, 3.0f});
    ASSERT_TRUE(Physics::Linecast(from, to, hit, 1152));
    EXPECT_EQ(hit.collider, blocker);
    // ... unless the mask leaves its layer out.
    ASSERT_TRUE(Physics::Linecast(from, to, hit, 1 << TowerLayer));
    EXPECT_EQ(hit.collider, target);

    // The segment ends where it ends, and a tower's line to itself meets nothing.
    EXPECT_FALSE(Physics::Linecast(from, {3, 0, 0}, hit, 1152));
    // A line of no length counts as a plain miss, so a caller may pass the same point twice.
    EXPECT_FALSE(Physics::Linecast(from, from, hit, 1152));
}

TEST_P(PhysicsTest, SphereCastReportsShapesTouchedAtTheStartAtDistanceZero) {
    BoxCollider* self = Box("self", {0, 0, 0}, UnitLayer);
    BoxCollider* ahead = Box("ahead", {0, 0, 3}, TowerLayer);
    // Neither this box nor the one beside it may be reported. This one lies against the direction
    // of the sweep; the other begins at x = 2.5, while the sphere reaches only 0.5 to the side.
    Box("behind", {0, 0, -3}, TowerLayer);
    Box("beside", {3, 0, 1}, TowerLayer);

    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, Forward, 10.0f, -65);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"self", "ahead"}));
    EXPECT_EQ(hits[0].collider, self);
    // A shape already touched at the start has no point of first contact, so it gets fixed values:
    // distance zero, the zero vector as its point and the reversed direction as its normal.
    // Callers should read the distance before they use the point.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, glm::vec3(0.0f));
    EXPECT_EQ(hits[0].normal, -Forward);
    EXPECT_EQ(hits[1].collider, ahead);
    // The sphere's front meets the box's near face at z = 2.5.
    EXPECT_NEAR(hits[1].distance, 2.0f, Tolerance);
    // The point lies on the surface that was met. It is not the centre of the sphere, which stands
    // at z = 2 at that moment.
    EXPECT_NEAR(hits[1].point.z, 2.5f, Tolerance);
    EXPECT_NEAR(hits[1].normal.z, -1.0f, Tolerance);

    // A sweep too short to reach the box reports only what it starts in.
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.5f, Forward, 1.5f, -65)), (std::vector<std::string>{"self"}));
    // Five units up the sphere clears all the boxes, so the result is empty, not merely short.
    EXPECT_TRUE(Physics::SphereCastAll({0, 5, 0}, 0.5f, Forward, 10.0f, -65).empty());
}

TEST_P(PhysicsTest, UnitSweepPassesAThinRowOfUnitsAndReportsEachOnce) {
    // A march step's sweep: a short sphere cast that meets several units at once.
    for (int i = 0; i < 4; ++i) {
        auto* unit = GameObject::Create("unit" + std::to_string(i));
        unit->SetLayer(UnitLayer);
        // The capsules stand at z = 1.0 to 1.3, much closer together than the sphere is wide. The
        // sphere's front runs from 0.5 to 1.3 and so gets past the near side of the last one at
        // 1.28. Stopping at the first contact would lose the other three.
        unit->transform()->SetPosition({0.0f, 0.0f, 1.0f + 0.1f * i});
        unit->AddComponent<CapsuleCollider>()->SetRadius(0.02f);
    }
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, Forward, 0.8f, -65);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"unit0", "unit1", "unit2", "unit3"}));
}

TEST_P(PhysicsTest, OverlapSphereFindsTouchingShapesInInstanceIdOrder) {
    Box("b", {0.5f, 0, 0}, TowerLayer);
    // Its near face is at x = -0.7, inside the radius of 1. It is made after "b" and so has the
    // higher instance id, which puts it second.
    Box("a", {-1.2f, 0, 0}, UnitLayer);
    // Inside the sphere's bounding box but clear of the sphere itself.
    Box("corner", {1.3f, 1.3f, 0}, UnitLayer);
    // A hull a hair's breadth away: Bullet reports it as a contact with a positive distance.
    auto* gap = GameObject::Create("gap");
    gap->SetLayer(UnitLayer);
    // The flat base of the hull lies half a unit before its origin, at z = 1.01, which leaves a
    // gap of 0.01 to the sphere. It must not count as touching.
    gap->transform()->SetPosition({0, 0, 1.51f});
    gap->AddComponent<MeshCollider>()->SetConvexHull(
        {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0, 0, 0.5f}});
    Box("far", {5, 0, 0}, UnitLayer);

    const auto found = Physics::OverlapSphere({0, 0, 0}, 1.0f, 384);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"b", "a"}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_LT(found[0]->GetInstanceID(), found[1]->GetInstanceID());
    EXPECT_TRUE(Physics::OverlapSphere({0, 10, 0}, 1.0f).empty());
}

TEST_P(PhysicsTest, CheckBoxUsesTheBoxOrientation) {
    const glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // The turned offset comes to about (1.77, 0, -1.77). An unturned box reaches only 0.1 along z
    // and misses the post; with the same turn its long side runs right through it.
    Box("post", turn * glm::vec3(2.5f, 0, 0), BlockerLayer, glm::vec3(0.4f));
    const glm::vec3 halfExtents(3.0f, 0.5f, 0.1f);

    EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, halfExtents));
    EXPECT_TRUE(Physics::CheckBox({0, 0, 0}, halfExtents, turn));
    EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, halfExtents, turn, 1 << TowerLayer));
}

TEST_P(PhysicsTest, MovedObjectsAreSynchronisedBeforeQueries) {
    BoxCollider* box = Box("mover", {0, 0, 5});
    auto* parent = GameObject::Create("parent");
    auto* child = Box("child", {0, 0, 0});
    child->transform()->SetParent(parent->transform(), false);
    // Only the parent moves. The child keeps its local position, so its collider gets to x = 20
    // solely because the parent's move is passed down.
    parent->transform()->SetPosition({20, 0, 0});

    EXPECT_TRUE(HitsAt({0, 0, 0}, Forward, box));
    EXPECT_TRUE(HitsAt({20, 0, -5}, Forward, child));
    // The two queries above have already placed everything, which leaves nothing for an explicit
    // call.
    EXPECT_EQ(PhysicsWorld::Of(world).SyncTransforms(), 0);

    box->transform()->SetPosition({0, 5, 5});
    parent->transform()->SetPosition({30, 0, 0});
    // The box and the child are placed. The parent has no collider and does not count.
    EXPECT_EQ(PhysicsWorld::Of(world).SyncTransforms(), 2);
    EXPECT_FALSE(HitsAt({0, 0, 0}, Forward, box));
    EXPECT_TRUE(HitsAt({0, 5, 0}, Forward, box));
    EXPECT_TRUE(HitsAt({30, 0, -5}, Forward, child));

    // Scaling rebuilds the shape: twice as deep, the near face comes half a unit closer.
    box->transform()->SetLocalScale({1, 1, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Forward, hit));
    EXPECT_NEAR(hit.distance, 4.0f, Tolerance);

    // Without automatic synchronisation a move counts from the next explicit call.
    Physics::autoSyncTransforms = false;
    // The change is held back: the next query still finds the box at y = 5, and only the explicit
    // SyncTransforms brings it to y = 0.
    box->transform()->SetPosition({0, 0, 5});
    EXPECT_TRUE(HitsAt({0, 5, 0}, Forward, box));
    Physics::SyncTransforms();
    EXPECT_TRUE(HitsAt({0, 0, 0}, Forward, box));
}

TEST_P(PhysicsTest, InactiveObjectsAndDisabledCollidersAreNotHit) {
    auto* parent = GameObject::Create("group");
    BoxCollider* box = Box("box", {0, 0, 5});
    box->transform()->SetParent(parent->transform());
    ASSERT_TRUE(HitsAt({0, 0, 0}, Forward, box));

    box->gameObject()->SetActive(false);
    EXPECT_FALSE(HitsAt({0, 0, 0}, Forward, box));
    box->gameObject()->SetActive(true);
    EXPECT_TRUE(HitsAt({0, 0, 0}, Forward, box));

    box->SetEnabled(false);
    EXPECT_FALSE(HitsAt({0, 0, 0}, Forward, box));
    box->SetEnabled(true);
    EXPECT_TRUE(HitsAt({0, 0, 0}, Forward, box));

    // The box itself is still set active here. It has to leave the physics world because an object
    // above it is inactive.
    parent->SetActive(false);
    EXPECT_FALSE(box->InPhysicsWorld());
    EXPECT_FALSE(HitsAt({0, 0, 0}, Forward, box));

    // A collider added to an inactive object joins when the object wakes.
    auto* sleeper = GameObject::Create("sleeper");
    // The group stays inactive from here on. If it woke, its box at z = 5 would stand before the
    // sleeper at z = 8 and HitsAt would report the wrong collider.
    sleeper->SetActive(false);
    sleeper->transform()->SetPosition({0, 0, 8});
    auto* late = sleeper->AddComponent<SphereCollider>();
    EXPECT_FALSE(HitsAt({0, 0, 0}, Forward, late));
    sleeper->SetActive(true);
    EXPECT_TRUE(HitsAt({0, 0, 0}, Forward, late));
}

TEST_P(PhysicsTest, DestroyedObjectsAndCollidersLeaveThePhysicsWorld) {
    BoxCollider* first = Box("first", {0, 0, 5});
    BoxCollider* second = Box("second", {0, 0, 8});
    BoxCollider* third = Box("third", {0, 0, 11});
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    ASSERT_EQ(physics.ColliderCount(), 3);

    Destroy(first->gameObject());
    // Destroy only marks the object; the step carries it out. DestroyImmediate below needs no
    // step, and the query right after it must already miss the collider.
    world.Step(0.02f);
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Forward)), (std::vector<std::string>{"second", "third"}));

    DestroyImmediate(second->gameObject());
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Forward)), (std::vector<std::string>{"third"}));

    // Hands over the collider, not its object, so the component must take itself out of the
    // physics world without its object being destroyed.
    world.DestroyImmediate(third);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, Forward).empty());
    EXPECT_EQ(physics.ColliderCount(), 0);
}

TEST_P(PhysicsTest, EqualDistancesAreOrderedByInstanceId) {
    BoxCollider* older = Box("older", {0, 0, 5});
    Box("newer", {0, 0, 5});
    // Re-entering puts the older collider behind the newer one inside Bullet.
    older->SetEnabled(false);
    older->SetEnabled(true);

    const std::vector<std::string> expected = {"older", "newer"};
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Forward)), expected);
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.5f, Forward, 10.0f)), expected);
    // This sweep starts inside both boxes, so both have distance zero and the instance id alone
    // can order them.
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 5}, 0.5f, Forward, 10.0f)), expected);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 5}, 0.5f)), expected);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Forward, hit));
    // The single-hit query has to settle a tie the same way as the lists, or Raycast and the first
    // entry of RaycastAll could name different colliders.
    EXPECT_EQ(hit.collider, older);
}

// Each distance is the start of the ray, 10 units out, less the half extent the ray meets. Scale 4
// gives a half extent of 2 and so 8.0. After a quarter turn that length lies along z, and the ray
// along x meets the plain half unit at 9.5. A mirrored scale of -2 counts by its size: half extent
// 1, distance 9.0.
TEST_P(PhysicsTest, CollidersFollowScaleRotationAndCentre) {
    struct Case {
        const char* what;
        glm::vec3 scale;
        glm::vec3 eulerDegrees;
        glm::vec3 rayOrigin;
        glm::vec3 rayDirection;
        float distance;
    };
    // A box of size (1, 1, 1) centred one unit up from its object at the origin.
    const std::vector<Case> cases = {
        {"plain", {1, 1, 1}, {0, 0, 0}, {10, 1, 0}, {-1, 0, 0}, 9.5f},
        {"stretched along x", {4, 1, 1}, {0, 0, 0}, {10, 1, 0}, {-1, 0, 0}, 8.0f},
        {"stretched, turned a quarter", {4, 1, 1}, {0, 90, 0}, {10, 1, 0}, {-1, 0, 0}, 9.5f},
        {"stretched, turned, ray along z", {4, 1, 1}, {0, 90, 0}, {0, 1, -10}, {0, 0, 1}, 8.0f},
        {"tipped over: centre moves down", {1, 1, 1}, {180, 0, 0}, {10, -1, 0}, {-1, 0, 0}, 9.5f},
        {"mirrored scale", {-2, 1, 1}, {0, 0, 0}, {10, 1, 0}, {-1, 0, 0}, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own for each case; otherwise the boxes of earlier cases would stand
        // around the same origin and be hit instead.
        World caseWorld;
        auto* object = GameObject::Create("box");
        object->transform()->SetLocalScale(c.scale);
        object->transform()->SetEulerAngles(c.eulerDegrees);
        auto* box = object->AddComponent<BoxCollider>();
        box->SetCenter({0, 1, 0});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.rayOrigin, c.rayDirection, hit));
        EXPECT_NEAR(hit.distance, c.distance, Tolerance);
    }
}

TEST_P(PhysicsTest, SphereAndCapsuleSizesFollowTheirScaleRules) {
    auto* ball = GameObject::Create("ball");
    ball->transform()->SetLocalScale({1, 3, 1});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    // The largest axis sets the radius: 1.5 in every direction.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, Tolerance);

    auto* pill = GameObject::Create("pill");
    pill->transform()->SetPosition({0, 0, 20});
    pill->transform()->SetLocalScale({2, 1, 1});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    // Direction 2 is the z axis, as 0 is x in the prefab test below. The axis decides which scale
    // stretches the height and which two govern the radius.
    capsule->SetDirection(2);
    // Length 3 along z, radius 0.5 x the larger of the x and y scales.
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, Forward, hit));
    // The half length of 1.5 puts the near end at z = 18.5, 8.5 from the start. Across the axis
    // the radius is 0.5 x 2 = 1, which gives the 9.0 below. Capsules get a wider tolerance than
    // boxes here.
    EXPECT_NEAR(hit.distance, 8.5f, 0.01f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);

    // A capsule shorter than its diameter is a sphere.
    capsule->SetHeight(0.2f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, Forward, hit));
    // The height of 0.2 is below the diameter of 2, so what remains is a sphere of radius 1 around
    // z = 20 with its near side at 19.
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
}

TEST_P(PhysicsTest, MeshCollidersAreConvexHullsOrTriangleMeshes) {
    auto* rock = GameObject::Create("rock");
    auto* hull = rock->AddComponent<MeshCollider>();
    // A pyramid: base corners at y = 0, apex at y = 2.
    hull->SetConvexHull({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, Tolerance);
    ASSERT_TRUE(Physics::Raycast({10, 0.5f, 0}, {-1, 0, 0}, hit));
    // At y = 0.5 the pyramid has risen a quarter of its height, so its half width has shrunk from
    // 1 to 0.75 and the ray from x = 10 travels 9.25. The box around the hull would have given 9.
    EXPECT_NEAR(hit.distance, 9.25f, Tolerance);

    auto* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({20, 0, 0});
    floor->transform()->SetLocalScale({2, 1, 2});
    auto* mesh = floor->AddComponent<MeshCollider>();
    // Four corners and two triangles that share the diagonal from corner 0 to corner 2. The scale
    // of 2 stretches the floor to x = 18 to 22 and z = -2 to 2.
    mesh->SetTriangleMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3});
    // Hit from either side, within the scaled extent only.
    ASSERT_TRUE(Physics::Raycast({21.5f, 5, 1.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 5.0f, Tolerance);
    ASSERT_TRUE(Physics::Raycast({20, -3, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, Tolerance);
    EXPECT_FALSE(Physics::Raycast({22.5f, 5, 0}, {0, -1, 0}, hit));
    // The sphere rests over the shared diagonal and touches both triangles. The collider must
    // still be listed once, not once for each triangle.
    EXPECT_EQ(Physics::OverlapSphere({20, 0.2f, 0}, 0.5f).size(), 1u);
}

TEST_P(PhysicsTest, BrokenMeshDataIsLoggedAndLeftOut) {
    LogCapture capture;
    auto* object = GameObject::Create("broken");
    auto* mesh = object->AddComponent<MeshCollider>();
    // Two corners only, and index 7 points past them. The mesh has to be turned down before such
    // an index is used to read a corner.
    mesh->SetTriangleMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7});
    Physics::SyncTransforms();
    EXPECT_FALSE(mesh->InPhysicsWorld());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 2.0f).empty());
    bool logged = false;
    for (const LogLine& line : capture.Lines()) {
        // Looks for the object's name, so that the message tells which object carries the bad
        // data.
        logged = logged || line.text.find("broken") != std::string::npos;
    }
    EXPECT_TRUE(logged);

    // Fixed data brings it in.
    mesh->SetTriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    // The component was kept although its shape was refused, so good data is enough to bring it
    // in; nothing needs to be added or enabled again.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.0f).size(), 1u);
}

TEST_P(PhysicsTest, PrefabCollidersAreReadFromTheirKeys) {
    LogCapture capture;
    // One child for each collider type, plus "Odd", whose size is a string, whose centre has two
    // numbers instead of three and whose isTrigger is a number. Its enabled key is valid and must
    // still be obeyed.
    GameObject* prefab = Resources::PrefabFromText(R"({
        "name": "Tower", "layer": 7,
        "children": [
            { "name": "Body", "components": [ { "type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 2] } ] },
            { "name": "Top", "components": [ { "type": "SphereCollider", "center": [0, 4, 0], "radius": 1.0,
                                               "isTrigger": true } ] },
            { "name": "Flag", "components": [ { "type": "CapsuleCollider", "radius": 0.25, "height": 2, "direction": 0,
                                                "center": [0, 6, 0] } ] },
            { "name": "Base", "components": [ { "type": "MeshCollider",
                "points": [[-2, -1, -2], [2, -1, -2], [2, -1, 2], [-2, -1, 2]], "triangles": [0, 1, 2, 0, 2, 3] } ] },
            { "name": "Odd", "components": [ { "type": "BoxCollider", "size": "big", "center": [1, 2], "isTrigger": 3,
                                               "enabled": false } ] }
        ] })",
                                                   "Tower");
    ASSERT_NE(prefab, nullptr);
    GameObject* tower = world.Instantiate(prefab);
    tower->transform()->SetPosition({10, 0, 0});
    // The layer in the text belongs to the root alone. The children carry the colliders and need
    // the tower layer themselves, or the queries with mask 384 would pass them by.
    for (Transform* child : tower->transform()->children()) {
        child->gameObject()->SetLayer(TowerLayer);
    }

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {1, 0, 0}, hit, 100.0f, 384));
    EXPECT_EQ(hit.gameObject()->name(), "Body");
    EXPECT_NEAR(hit.distance, 9.0f, Tolerance);
    ASSERT_TRUE(Physics::Raycast({0, 4, 0}, {1, 0, 0}, hit, 100.0f, 384));
    EXPECT_EQ(hit.gameObject()->name(), "Top");
    EXPECT_TRUE(hit.collider->isTrigger);
    ASSERT_TRUE(Physics::Raycast({0, 6, 0}, {1, 0, 0}, hit, 100.0f, 384));
    EXPECT_EQ(hit.gameObject()->name(), "Flag");
    // Direction 0 lays the capsule along x. With height 2 around x = 10 its near end is at 9.
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
    // At x = 11.5 the ray passes beside the body, the top and the flag, which end at x = 11, and
    // meets only the base, which reaches x = 12.
    ASSERT_TRUE(Physics::Raycast({11.5f, -5, 1.5f}, {0, 1, 0}, hit, 100.0f, 384));
    EXPECT_EQ(hit.gameObject()->name(), "Base");

    // Wrong value types keep the defaults with a warning; the disabled collider stays out.
    auto* odd = tower->transform()->Find("Odd")->gameObject()->GetComponent<BoxCollider>();
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->size(), glm::vec3(1.0f));
    EXPECT_EQ(odd->center(), glm::vec3(0.0f));
    EXPECT_FALSE(odd->isTrigger);
    EXPECT_FALSE(odd->InPhysicsWorld());
    int warnings = 0;
    for (const LogLine& line : capture.Lines()) {
        warnings += line.type == LogType::Warning ? 1 : 0;
    }
    // One warning for each of the three bad keys on "Odd". A further one would mean that a valid
    // key of another child was misread.
    EXPECT_EQ(warnings, 3);
    // The template itself is never in the physics world.
    EXPECT_EQ(PhysicsWorld::Of(world).ColliderCount(), 4);
}

TEST_P(PhysicsTest, TriggersAreHitUnlessQueriesSkipThem) {
    BoxCollider* trigger = Box("trigger", {0, 0, 5});
    // Set straight on the field after the collider was made, so a query has to look at the flag
    // when it runs.
    trigger->isTrigger = true;
    EXPECT_TRUE(HitsAt({0, 0, 0}, Forward, trigger));
    Physics::queriesHitTriggers = false;
    EXPECT_FALSE(HitsAt({0, 0, 0}, Forward, trigger));
    // The overlap must skip triggers as the ray does, even though its sphere contains the box.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 1.0f).empty());
}

TEST_P(PhysicsTest, BadQueryArgumentsAreLoggedAndFindNothing) {
    Box("box", {0, 0, 0});
    LogCapture capture;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, Forward, hit, -1.0f));
    // A direction that is not a number fails every comparison, so a check for zero length alone
    // would let it through.
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, std::nanf(""), 1}, hit));
    EXPECT_TRUE(Physics::SphereCastAll({0, 0, -5}, -1.0f, Forward).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, {-1, 1, 1}));
    int warnings = 0;
    for (const LogLine& line : capture.Lines()) {
        warnings += line.type == LogType::Warning ? 1 : 0;
    }
    // Exactly one warning for each of the six calls above: zero direction, negative length, a
    // direction that is not a number, two negative radii and a negative half extent.
    EXPECT_EQ(warnings, 6);
}

TEST_P(PhysicsTest, InstantiatedCopiesCollideWhereTheyArePlaced) {
    BoxCollider* original = Box("unit", {0, 0, 5}, UnitLayer);
    GameObject* copy = world.Instantiate(original->gameObject());
    // Only the copy is moved. Finding both shows that the copy has a collider and a layer of its
    // own and that the original kept its place at z = 5.
    copy->transform()->SetPosition({0, 0, 9});
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Forward, 100.0f, 1 << UnitLayer)),
              (std::vector<std::string>{"unit", "unit(Clone)"}));
}

TEST_P(PhysicsTest, ScreenRayOfTheTiltedBoardCameraHitsTheTowerDrawnThere) {
    Screen::SetSize(720, 1560);
    auto* cameraObject = GameObject::Create("GameCamera");
    cameraObject->transform()->SetPosition({0, 40, -30});
    cameraObject->transform()->SetEulerAngles({55, 0, 0});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    // Half the height of the view in world units. 40 units over 1560 pixels make 39 pixels a unit,
    // so the width of 720 shows about 18.5 units, and towers out to x = 6 on either side fit.
    camera->orthographicSize = 20.0f;

    std::vector<BoxCollider*> towers;
    const std::vector<glm::vec3> places = {{-6, 1, 4}, {5, 1, 10}, {0, 1, -8}, {6, 1, 15}};
    for (size_t i = 0; i < places.size(); ++i) {
        towers.push_back(Box("tower" + std::to_string(i), places[i], TowerLayer, {2, 2, 2}));
    }

    for (BoxCollider* tower : towers) {
        SCOPED_TRACE(tower->name());
        // There and back: the tower's centre is turned into a pixel, and the ray through that
        // pixel must meet the same tower first. An error in either direction of the conversion
        // would move the ray off it.
        const glm::vec3 screen = camera->WorldToScreenPoint(tower->transform()->position());
        ASSERT_GT(screen.x, 0.0f);
        ASSERT_LT(screen.x, 720.0f);
        ASSERT_GT(screen.y, 0.0f);
        ASSERT_LT(screen.y, 1560.0f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(screen), hit, 100.0f, 384));
        EXPECT_EQ(hit.collider, tower);
    }

    // The middle of the screen looks along the camera's axis: put a tower where that meets the board.
    const glm::vec3 eye = cameraObject->transform()->position();
    const glm::vec3 axis = cameraObject->transform()->forward();
    // Follows the camera's axis until it has come down from y = 40 to y = 1, the height of the
    // tower centres. With the 55 degree tilt axis.y is about -0.82, so this is some 47.6 units
    // along the axis, well within the query's 100.
    const glm::vec3 onBoard = eye + axis * (-(eye.y - 1.0f) / axis.y);
    BoxCollider* centre = Box("centre", onBoard, TowerLayer, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay({360, 780, 0}), hit, 100.0f, 384));
    EXPECT_EQ(hit.collider, centre);
    // A point of empty board finds no tower.
    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay({20, 20, 0}), hit, 100.0f, 384));
}

} // namespace

// Instantiates the suite for false and true, the values ResetFirst reads as Bullet and grid. The
// suffix in the test name tells which of the two failed.
INSTANTIATE_TEST_SUITE_P(BulletAndGrid, PhysicsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Grid" : "Bullet"; });

namespace {

// Units in the grid, towers in Bullet: one query orders both together.
TEST(PhysicsGrid, HitsOfTheGridAndOfBulletComeNearestFirstThenByInstanceId) {
    StaticReset::ResetAll();
    World world;
    // The layer of a box decides its home: units go to the grid, the towers stay in Bullet. It is
    // set before the boxes are made.
    Physics::gridLayers = 1 << UnitLayer;
    const auto make = [](const std::string& name, float z, int layer) {
        GameObject* object = GameObject::Create(name);
        object->SetLayer(layer);
        object->transform()->SetPosition({0, 0, z});
        return object->AddComponent<BoxCollider>();
    };
    BoxCollider* towerFar = make("tower far", 6.0f, TowerLayer);
    BoxCollider* unitNear = make("unit near", 2.0f, UnitLayer);
    BoxCollider* tieOlder = make("tie older", 5.0f, UnitLayer);
    BoxCollider* towerMiddle = make("tower middle", 3.5f, TowerLayer);
    BoxCollider* tieNewer = make("tie newer", 5.0f, UnitLayer);
    make("unit start", 0.0f, UnitLayer);
    // Leaving and re-entering puts the older one after the newer in the grid's lists.
    tieOlder->SetEnabled(false);
    tieOlder->SetEnabled(true);
    // Settles the colliders before InGrid is asked. The checks that follow make sure the scene
    // really is split; with all boxes in one home the merging of hits would go untested.
    Physics::SyncTransforms();
    EXPECT_TRUE(unitNear->InGrid());
    EXPECT_TRUE(tieOlder->InGrid());
    EXPECT_TRUE(tieNewer->InGrid());
    EXPECT_FALSE(towerFar->InGrid());
    EXPECT_FALSE(towerMiddle->InGrid());

    const auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& hit : hits) {
            out.push_back(hit.gameObject()->name());
        }
        return out;
    };
    // The sweep starts inside "unit start"; the tie goes to the older collider.
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, Forward, 10.0f, -65);
    EXPECT_EQ(names(hits), (std::vector<std::string>{"unit start", "unit near", "tower middle", "tie older",
                                                     "tie newer", "tower far"}));
    ASSERT_EQ(hits.size(), 6u);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_NEAR(hits[1].distance, 1.0f, Tolerance);
    EXPECT_NEAR(hits[2].distance, 2.5f, Tolerance);
    // Compared exactly, without a tolerance: the instance id decides only between distances that
    // are truly equal.
    EXPECT_EQ(hits[3].distance, hits[4].distance);
    // A ray does not hit the box it starts in.
    EXPECT_EQ(names(Physics::RaycastAll({0, 0, 0}, Forward, 10.0f, -1)),
              (std::vector<std::string>{"unit near", "tower middle", "tie older", "tie newer", "tower far"}));
}

// What the comparison keeps of a hit. The name identifies the box across separate worlds, where
// pointers would differ; overlaps have no distance and store zero.
struct Answer {
    std::string name;
    float distance;
};

// Boxes turned every way and the battle's queries among them, answered by
// Bullet or by the grid; widen grows (or shrinks) every query by that much.
std::vector<std::vector<Answer>> AnswersOfOneBoard(bool grid, float widen = 0.0f) {
    StaticReset::ResetAll();
    World world;
    Physics::gridLayers = grid ? Physics::AllLayers : 0;
    // The fixed seed gives every call the same boxes and the same queries. Neither grid nor widen
    // may change how many numbers are drawn, or the boards would drift apart and the answers could
    // no longer be compared by index.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-8.0f, 8.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::uniform_real_distribution<float> extent(0.3f, 2.0f);
    for (int i = 0; i < 40; ++i) {
        GameObject* object = GameObject::Create("box" + std::to_string(i));
        object->transform()->SetPosition({place(random), place(random) * 0.1f, place(random)});
        // Every box is turned about the vertical, and every third one is tilted as well, so that
        // the boxes do not all stand upright.
        object->transform()->SetRotation(EulerToQuat({i % 3 == 0 ? angle(random) : 0.0f, angle(random), 0.0f}));
        object->AddComponent<BoxCollider>()->SetSize({extent(random), extent(random), extent(random)});
    }
    const auto collect = [](const std::vector<RaycastHit>& hits) {
        std::vector<Answer> out;
        for (const RaycastHit& hit : hits) {
            out.push_back({hit.gameObject()->name(), hit.distance});
        }
        return out;
    };
    std::vector<std::vector<Answer>> answers;
    // Each round adds three lists in a fixed order: sweep, ray, overlap. The test below relies on
    // that order: i % 3 == 1 picks out the rays among the 900 lists.
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 from(place(random), place(random) * 0.1f, place(random));
        const float heading = glm::radians(angle(random));
        const glm::vec3 along(std::sin(heading), 0.0f, std::cos(heading));
        answers.push_back(collect(Physics::SphereCastAll(from, 0.5f + widen, along, 3.0f, -1)));
        // A ray cannot shrink. Grown, it is a thin sphere, thicker than the
        // edge rounding that rays (unlike spheres) do not see.
        answers.push_back(collect(widen > 0.0f ? Physics::SphereCastAll(from, 0.04f + widen, along, 6.0f, -1)
                                               : Physics::RaycastAll(from, along, 6.0f, -1)));
        std::vector<Answer> touching;
        for (const Collider* collider : Physics::OverlapSphere(from, 1.5f + widen)) {
            touching.push_back({collider->name(), 0.0f});
        }
        answers.push_back(touching);
    }
    return answers;
}

// Gives the answer with that name, or null if the box was not met. The pointer leads into the list
// passed in and is good only as long as that list is.
const Answer* Named(const std::vector<Answer>& answers, const std::string& name) {
    for (const Answer& answer : answers) {
        if (answer.name == name) {
            return &answer;
        }
    }
    return nullptr;
}

TEST(PhysicsGrid, TheGridAnswersAsBulletDoesButForHairsBreadthGrazes) {
    // Bullet's casts are exact to a few thousandths: a query that grazes a box
    // may be a hit for one and a miss for the other, and nothing else may differ.
    constexpr float Hair = 0.005f;
    const auto bullet = AnswersOfOneBoard(false);
    const auto grid = AnswersOfOneBoard(true);
    const auto grown = AnswersOfOneBoard(true, Hair);
    // The same board with radii smaller by Hair. The grown and the shrunk run bracket the plain
    // one, so an answer of Bullet can be tested against limits instead of for equality.
    const auto shrunk = AnswersOfOneBoard(true, -Hair);
    ASSERT_EQ(bullet.size(), grid.size());
    int agreed = 0;
    int grazes = 0;
    for (size_t i = 0; i < bullet.size(); ++i) {
        SCOPED_TRACE(i);
        for (const Answer& answer : bullet[i]) {
            // A grown query meets the box no later than Bullet, a shrunk one no sooner.
            const Answer* early = Named(grown[i], answer.name);
            ASSERT_NE(early, nullptr) << answer.name;
            EXPECT_LE(early->distance, answer.distance + 1.0e-4f);
            // Rays have no shrunk form, so they are held against the plain grid answer with the
            // same small allowance.
            const Answer* late = Named(i % 3 == 1 ? grid[i] : shrunk[i], answer.name);
            // A box that the shrunk query misses is no failure: Bullet then met it by less than
            // Hair, and the check against the grown query has already covered it.
            if (late != nullptr) {
                EXPECT_GE(late->distance + 1.0e-4f, answer.distance) << answer.name;
            }
            if (Named(grid[i], answer.name) != nullptr) {
                ++agreed;
            } else {
                ++grazes;
            }
        }
        // The other direction: a box that only the grid reports. It must vanish once the query is
        // shrunk, which shows that it was barely touched.
        for (const Answer& answer : grid[i]) {
            if (Named(bullet[i], answer.name) == nullptr) {
                // Rays are not shrunk: only sweeps and overlaps say here.
                EXPECT_TRUE(i % 3 == 1 || Named(shrunk[i], answer.name) == nullptr) << answer.name;
                ++grazes;
            }
        }
    }
    EXPECT_GT(agreed, 300);
    // Keeps the allowance for grazes from hiding a real fault: at least 301 answers must agree,
    // and fewer than one graze is allowed for every fifty of them. The division is in whole
    // numbers.
    EXPECT_LT(grazes, agreed / 50);
}

TEST(PhysicsGrid, BoxesFarOutsideTheGridAreStillFound) {
    StaticReset::ResetAll();
    World world;
    Physics::gridLayers = Physics::AllLayers;
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 40; ++i) {
        GameObject* object = GameObject::Create("near" + std::to_string(i));
        // Eight to a row and two units apart, from (0, 0, 0) to (14, 0, 8). Unit boxes leave a gap
        // of one, so a ray from above meets one box at most.
        object->transform()->SetPosition({static_cast<float>(i % 8) * 2.0f, 0, static_cast<float>(i / 8) * 2.0f});
        object->AddComponent<BoxCollider>();
        boxes.push_back(object);
    }
    RaycastHit hit;
    // The query places all the boxes near the origin first, so the moves below start from a grid
    // laid out for this small area.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f, -1));
    // One box far off, then most of them: the grid folds them onto its border
    // and then lays its bounds anew.
    boxes[0]->transform()->SetPosition({5000, 0, -3000});
    ASSERT_TRUE(Physics::Raycast({5000, 5, -3000}, {0, -1, 0}, hit, 10.0f, -1));
    EXPECT_EQ(hit.gameObject(), boxes[0]);
    for (int i = 1; i < 35; ++i) {
        // 34 boxes go far to the other side while five stay at home, which leaves the old bounds
        // right for only a few. They keep their spacing of two units, so each can still be told
        // apart by a ray.
        boxes[i]->transform()->SetPosition({-4000.0f - 2.0f * i, 0, 9000});
    }
    for (int i = 1; i < 40; ++i) {
        const glm::vec3 at = boxes[i]->transform()->position();
        ASSERT_TRUE(Physics::Raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, hit, 10.0f, -1)) << i;
        EXPECT_EQ(hit.gameObject(), boxes[i]);
    }
    EXPECT_TRUE(Physics::Raycast({5000, 5, -3000}, {0, -1, 0}, hit, 10.0f, -1));
    // Box 0 stood here at first. Finding nothing shows that its old entry was removed and not
    // merely joined by a new one.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f, -1));
    // All forty are still in the grid, so the hits above were its answers and not those of boxes
    // moved over to Bullet.
    EXPECT_EQ(PhysicsWorld::Of(world).GridCount(), 40);
}

} // namespace

// Bullet's boxes are few in a battle and scanned in a flat list; past a few
// dozen the broadphase tree is walked instead. Both must give the same answers
// to the last bit.
TEST(PhysicsGrid, FewOrManyBulletObjectsGiveTheSameAnswers) {
    // Plays one seeded board and its 200 queries and writes each query's results as a line of
    // text. farOff is the only difference between the runs: 30 boxes against 90.
    const auto answers = [](int farOff) {
        StaticReset::ResetAll();
        World world;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> place(-8.0f, 8.0f);
        std::uniform_real_distribution<float> angle(0.0f, 360.0f);
        for (int i = 0; i < 30; ++i) {
            GameObject* object = GameObject::Create("box" + std::to_string(i));
            object->SetLayer(i % 2 == 0 ? TowerLayer : BlockerLayer);
            object->transform()->SetPosition({place(random), 0.0f, place(random)});
            object->transform()->SetRotation(EulerToQuat({0.0f, angle(random), 0.0f}));
            object->AddComponent<BoxCollider>()->SetSize({1.5f, 1.0f, 2.0f});
        }
        // Far from every query: they only make the list long.
        for (int i = 0; i < farOff; ++i) {
            GameObject* object = GameObject::Create("far" + std::to_string(i));
            // Queries start within 8 units of the origin and reach at most 6 further, so boxes
            // from 500 on cannot be met. They draw no random numbers either, which keeps the
            // queries the same in both runs.
            object->transform()->SetPosition({500.0f + 3.0f * static_cast<float>(i), 0.0f, 500.0f});
            object->AddComponent<BoxCollider>();
        }
        std::vector<std::string> out;
        for (int i = 0; i < 200; ++i) {
            const glm::vec3 from(place(random), 0.5f, place(random));
            const float heading = glm::radians(angle(random));
            const glm::vec3 along(std::sin(heading), 0.0f, std::cos(heading));
            // Every third query leaves out the blockers, half of the boxes, so the layer filter is
            // compared on both paths too.
            const int mask = i % 3 == 0 ? ~(1 << BlockerLayer) : Physics::AllLayers;
            std::string line;
            for (const RaycastHit& hit : Physics::SphereCastAll(from, 0.5f, along, 2.0f, mask)) {
                // Sweeps are marked with @ and rays with ~, so the count at the end can pick out
                // the queries whose sweep met something. The distance goes in with the six
                // decimals of std::to_string, and the order of the hits is part of the line.
                line += hit.gameObject()->name() + "@" + std::to_string(hit.distance) + " ";
            }
            for (const RaycastHit& hit : Physics::RaycastAll(from, along, 6.0f, mask)) {
                line += hit.gameObject()->name() + "~" + std::to_string(hit.distance) + " ";
            }
            for (const Collider* collider : Physics::OverlapSphere(from, 1.5f, mask)) {
                line += collider->name() + " ";
            }
            line += Physics::CheckBox(from, glm::vec3(0.7f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), mask) ? "box" : "-";
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> few = answers(0);
    const std::vector<std::string> many = answers(60);
    ASSERT_EQ(few.size(), many.size());
    int hits = 0;
    for (size_t i = 0; i < few.size(); ++i) {
        EXPECT_EQ(few[i], many[i]) << "query " << i;
        hits += few[i].find('@') != std::string::npos ? 1 : 0;
    }
    // The board is busy enough that many sweeps meet something.
    EXPECT_GT(hits, 40);
}

// A crowded cell keeps its first boxes in itself and the rest beside it; adding,
// moving and removing boxes in any order must leave each box found exactly
// where it stands, once.
TEST(PhysicsGrid, ACrowdedCellFindsEachOfItsBoxesOnceThroughAddsMovesAndRemovals) {
    BoxGrid grid;
    // Stand-ins for colliders: the grid only hands the pointers back.
    std::vector<char> tags(16);
    std::vector<Collider*> ids; // by entry index, as the grid moves entries
    const auto box = [](float x, float z) {
        OrientedBox b;
        b.center = {x, 0.0f, z};
        b.half = glm::vec3(0.1f);
        return b;
    };
    // Collects the colliders whose stored centre is exactly this place. The search area reaches
    // 0.2 to each side while the boxes stand 0.15 apart, so neighbours are visited too and have to
    // be sorted out. Exact comparison works because the centres come back as they were stored.
    const auto found = [&](float x, float z) {
        std::vector<Collider*> near;
        grid.ForEachNear({x - 0.2f, z - 0.2f}, {x + 0.2f, z + 0.2f}, [&](Collider* collider, const OrientedBox& b) {
            if (b.center.x == x && b.center.z == z) {
                near.push_back(collider);
            }
        });
        return near;
    };
    // Twelve boxes in one cell, a few apart so each can be told by its place.
    for (int i = 0; i < 12; ++i) {
        ids.push_back(reinterpret_cast<Collider*>(&tags[static_cast<size_t>(i)]));
        // The places are x = 0.1, 0.25, 0.4 and 0.55 in rows at z = 0.1, 0.6 and 1.1. Add must
        // hand out the indices in order, since ids is kept by index.
        EXPECT_EQ(grid.Add(ids.back(), box(0.1f + 0.15f * static_cast<float>(i % 4), 0.1f + 0.5f * static_cast<float>(i / 4))), i);
    }
    // Asks the grid where each entry stands and then searches there. A count of zero means that an
    // entry was lost from its cell, two that it is listed twice.
    const auto expectEachOnce = [&](const char* step) {
        SCOPED_TRACE(step);
        for (int index = 0; index < grid.Count(); ++index) {
            const OrientedBox& b = grid.Box(index);
            const std::vector<Collider*> near = found(b.center.x, b.center.z);
            EXPECT_EQ(std::count(near.begin(), near.end(), ids[static_cast<size_t>(index)]), 1) << index;
        }
    };
    expectEachOnce("added");
    // Out of the cell and back, from the front, the middle and the end of it.
    for (const int index : {0, 6, 11, 3}) {
        // Each goes to a place of its own at z = 9, with x = 9, 15, 20 and 12, so the search by
        // exact centre can still tell them apart.
        grid.Update(index, box(9.0f + static_cast<float>(index), 9.0f));
    }
    expectEachOnce("four moved out");
    EXPECT_EQ(found(0.1f, 0.1f).size(), 0u); // box 0's old place is empty
    // Index 6 was the third box of the second row, at (0.4, 0.6). The same expression gives back
    // the same value to the bit.
    grid.Update(6, box(0.1f + 0.15f * 2.0f, 0.1f + 0.5f * 1.0f));
    expectEachOnce("one moved back");
    // Removals move the last entry into the freed index.
    for (const int index : {0, 4, 2}) {
        // Returns the collider that now has this index, or null if the last entry was the one
        // removed. Whoever keeps indices must update that collider's index, as ids does here.
        Collider* moved = grid.Remove(index);
        // Read after the removal, so it is the index the moved entry had before. For 0, 4 and 2 it
        // is 11, 10 and 9.
        const int last = grid.Count();
        if (index != last) {
            EXPECT_EQ(moved, ids[static_cast<size_t>(last)]);
            ids[static_cast<size_t>(index)] = ids[static_cast<size_t>(last)];
        } else {
            EXPECT_EQ(moved, nullptr);
        }
        ids.pop_back();
    }
    expectEachOnce("three removed");
    EXPECT_EQ(grid.Count(), 9);
    // Down to a few boxes in the cell, below where the rest spill over, and
    // filled past it again.
    std::vector<OrientedBox> places;
    for (int index = 0; index < grid.Count(); ++index) {
        places.push_back(grid.Box(index));
        // Index by index to x = 20 to 28, so the crowded cell drains one box at a time. The places
        // are saved first because Update overwrites them.
        grid.Update(index, box(20.0f + static_cast<float>(index), 20.0f));
    }
    expectEachOnce("all moved out");
    for (int index = 0; index < grid.Count(); ++index) {
        grid.Update(index, places[static_cast<size_t>(index)]);
        // Checked after every single move, because the step from the cell's own storage to the
        // overflow happens somewhere in between. Seven of the nine go back to the crowded cell;
        // the other two had stayed outside it.
        expectEachOnce("moved back one by one");
    }
}

namespace {

// What a fixed set of rays and sphere sweeps meets around a point, to the bit.
std::vector<float> AnswersAround(const glm::vec3& at) {
    std::vector<float> answers;
    const auto keep = [&](const std::vector<RaycastHit>& hits) {
        // The number of hits goes in ahead of their values, seven floats for each hit. Without it,
        // a hit that slipped from one query to the next could leave the same row of numbers.
        answers.push_back(static_cast<float>(hits.size()));
        for (const RaycastHit& hit : hits) {
            answers.insert(answers.end(), {hit.distance, hit.point.x, hit.point.y, hit.point.z, hit.normal.x,
                                           hit.normal.y, hit.normal.z});
        }
    };
    std::vector<RaycastHit> hits;
    // Five starts around the point, each looking straight at it from a different side and height,
    // so that a wrong centre, turn or extent shows in at least some of the distances and normals.
    for (const glm::vec3& from : {glm::vec3(6, 1, 0.3f), glm::vec3(-5, 0.7f, -0.2f), glm::vec3(0.4f, 1.2f, 7),
                                  glm::vec3(-0.3f, 0.9f, -6), glm::vec3(4, 3, 4)}) {
        const glm::vec3 start = at + from;
        Physics::RaycastNonAlloc(start, -from, hits, 20.0f);
        keep(hits);
        Physics::SphereCastNonAlloc(start, 0.5f, -from, hits, 20.0f);
        keep(hits);
    }
    return answers;
}

} // namespace

// A grid box that only moved is placed by its centre alone; every other change
// (a turn of its own or of its parent, a new scale, size or centre) builds the
// box anew. Either way the queries must meet exactly the box a collider placed
// there for the first time meets.
TEST(PhysicsGrid, AMovedTurnedOrResizedBoxAnswersAsAFreshOneBitForBit) {
    StaticReset::ResetAll();
    Physics::gridLayers = 1 << UnitLayer;
    // All that determines where the box lies. build makes a collider from it in one go, while the
    // test brings an existing collider to the same state one change at a time.
    struct Placement {
        glm::vec3 parentEuler{0.0f};
        glm::vec3 parentScale{1.0f};
        glm::vec3 position{0.0f};
        glm::vec3 euler{0.0f};
        glm::vec3 size{1.0f, 2.0f, 1.0f};
        glm::vec3 center{0.0f, 1.0f, 0.0f};
    };
    const auto build = [](const Placement& p) {
        GameObject* parent = GameObject::Create("parent");
        parent->transform()->SetEulerAngles(p.parentEuler);
        parent->transform()->SetLocalScale(p.parentScale);
        GameObject* unit = GameObject::Create("unit");
        unit->SetLayer(UnitLayer);
        unit->transform()->SetParent(parent->transform(), false);
        // Set after the parenting and in world terms, so the parent's turn and scale do not shift
        // the starting place.
        unit->transform()->SetPosition(p.position);
        unit->transform()->SetEulerAngles(p.euler);
        auto* box = unit->AddComponent<BoxCollider>();
        box->SetSize(p.size);
        box->SetCenter(p.center);
        return box;
    };
    // One named change to the placement. The lambdas capture nothing and so convert to plain
    // function pointers. The changes add up: each step starts from the result of the one before.
    struct Step {
        const char* what;
        void (*change)(Placement&);
    };
    const std::vector<Step> steps = {
        {"a small move", [](Placement& p) { p.position += glm::vec3(0.01f, 0.0f, 0.3f); }},
        {"a move across cells", [](Placement& p) { p.position += glm::vec3(-5.3f, 0.0f, 7.1f); }},
        {"a move across zero", [](Placement& p) { p.position = glm::vec3(0.2f, 0.0f, -0.4f); }},
        {"a turn of its own", [](Placement& p) { p.euler = glm::vec3(0, 37, 0); }},
        {"a move after the turn", [](Placement& p) { p.position += glm::vec3(0.5f, 0.0f, 0.5f); }},
        {"a turn of the parent", [](Placement& p) { p.parentEuler = glm::vec3(0, -61, 0); }},
        {"a new scale of the parent", [](Placement& p) { p.parentScale = glm::vec3(1.5f, 1.0f, 0.5f); }},
        {"a new size", [](Placement& p) { p.size = glm::vec3(1.6f, 1.5f, 2.0f); }},
        {"a new centre", [](Placement& p) { p.center = glm::vec3(0.3f, 0.75f, -0.2f); }},
        {"a last move", [](Placement& p) { p.position += glm::vec3(0.0f, 0.0f, 0.3f); }},
    };
    World world;
    Placement placement;
    BoxCollider* moving = build(placement);
    // The answers are thrown away; the query is there to put the box into the grid. The first step
    // then updates an existing entry instead of adding one.
    AnswersAround(placement.position); // placed once, as a marching unit is
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Placement before = placement;
        step.change(placement);
        Transform* unit = moving->transform();
        Transform* parent = unit->parent();
        // Only the setters for what really changed are called. Setting everything each time would
        // mark the box for a full rebuild, and the shorter path for a plain move would go
        // untested.
        if (placement.parentEuler != before.parentEuler) {
            parent->SetEulerAngles(placement.parentEuler);
        }
        if (placement.parentScale != before.parentScale) {
            parent->SetLocalScale(placement.parentScale);
        }
        if (placement.position != before.position) {
            unit->SetPosition(placement.position);
        }
        if (placement.euler != before.euler) {
            unit->SetEulerAngles(placement.euler);
        }
        if (placement.size != before.size) {
            moving->SetSize(placement.size);
        }
        if (placement.center != before.center) {
            moving->SetCenter(placement.center);
        }
        // The fresh one gets the same local values straight away (a parent's
        // turn carries its child along).
        const std::vector<float> moved = AnswersAround(unit->position());
        // Five starts with two queries each give ten counts even if nothing is hit. More than 20
        // floats therefore means at least two hits, so two empty results cannot pass as equal.
        ASSERT_GT(moved.size(), 20u);
        std::vector<float> fresh;
        {
            // The fresh box lives in a world of its own, so the moved one at the same place is not
            // met along with it. The scope ends that world before the next step turns to the
            // moving box again.
            World freshWorld;
            Transform* built = build(placement)->transform();
            // After a turn or scale of the parent the unit no longer stands at placement.position.
            // Copying its local values gives both boxes the same inputs, and the check below
            // demands equal positions before any answers are compared.
            built->SetLocalPosition(unit->localPosition());
            built->SetLocalRotation(unit->localRotation());
            ASSERT_EQ(built->position(), unit->position());
            fresh = AnswersAround(built->position());
        }
        ASSERT_EQ(moved.size(), fresh.size());
        // Compares the bytes, not the values: even 0.0 against -0.0 counts as a difference.
        EXPECT_EQ(std::memcmp(moved.data(), fresh.data(), moved.size() * sizeof(float)), 0);
    }
}
