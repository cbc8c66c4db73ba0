/*
 * Checks that a collider is found where its transform now stands, whichever way it came to move:
 * by itself, through its parent, by changing parents, or by a new size. Each test first lets a
 * query or SyncTransforms place the colliders, then changes something and asks again with a ray
 * from above. The count that SyncTransforms returns shows that colliders which did not change are
 * left alone.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace {

GameObject* Box(const glm::vec3& position, int layer = 8) {
    GameObject* object = GameObject::Create("box");
    object->SetLayer(layer);
    object->AddComponent<BoxCollider>();
    object->transform()->SetPosition(position);
    return object;
}

// The ray starts 10 above the point and runs 20 down, so it reports a box of any layer standing at
// that x and z. The query synchronises first, so calling this also places whatever has moved since
// the last one.
bool HitsAt(const glm::vec3& point) {
    RaycastHit hit;
    return Physics::Raycast(point + glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), hit, 20.0f, -1);
}

} // namespace

// Only what moved is synchronised; these check that nothing that moved is missed.
TEST(PhysicsSync, ACollidersParentMovingCarriesIt) {
    TestWorld world;
    GameObject* holder = GameObject::Create("holder");
    GameObject* box = Box({0, 0, 0});
    // With false the box keeps its local position, so it sits at its parent's origin and takes on
    // the parent's place.
    box->transform()->SetParent(holder->transform(), false);
    ASSERT_TRUE(HitsAt({0, 0, 0}));

    holder->transform()->SetPosition({20, 0, 0});
    EXPECT_FALSE(HitsAt({0, 0, 0}));
    EXPECT_TRUE(HitsAt({20, 0, 0}));

    // Re-parenting moves it in the world too.
    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({-20, 0, 0});
    box->transform()->SetParent(other->transform(), false);
    EXPECT_TRUE(HitsAt({-20, 0, 0}));
    EXPECT_FALSE(HitsAt({20, 0, 0}));
}

TEST(PhysicsSync, AMoveAmongThousandsOfOthersIsSynchronised) {
    TestWorld world;
    GameObject* box = Box({0, 0, 0});
    ASSERT_TRUE(HitsAt({0, 0, 0}));
    // Thousands of objects without colliders move between two queries; the
    // box's own move comes last.
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 9000; ++i) {
        crowd.push_back(GameObject::Create("walker"));
    }
    for (GameObject* walker : crowd) {
        walker->transform()->SetPosition({1, 2, 3});
    }
    box->transform()->SetPosition({0, 0, 30});
    EXPECT_FALSE(HitsAt({0, 0, 0}));
    EXPECT_TRUE(HitsAt({0, 0, 30}));
}

TEST(PhysicsSync, AResizedColliderIsRebuiltWithoutMoving) {
    TestWorld world;
    GameObject* box = Box({0, 0, 0});
    ASSERT_FALSE(HitsAt({2, 0, 0}));
    // The unit box reaches x = 0.5 and misses the ray at x = 2; at size 6 it reaches x = 3. The
    // transform is untouched, so the size alone must mark the collider as changed.
    box->GetComponent<BoxCollider>()->SetSize({6, 1, 1});
    EXPECT_TRUE(HitsAt({2, 0, 0}));
}

TEST(PhysicsSync, OnlyCollidersUnderAMovedTransformArePlaced) {
    TestWorld world;
    PhysicsWorld& physics = PhysicsWorld::Of(*world);
    GameObject* holder = GameObject::Create("holder");
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 50; ++i) {
        boxes.push_back(Box({static_cast<float>(i) * 3.0f, 0, 0}));
    }
    boxes[0]->transform()->SetParent(holder->transform(), false);
    boxes[1]->transform()->SetParent(holder->transform(), false);
    physics.SyncTransforms();
    // The call before placed all fifty boxes; with nothing changed since, there is nothing left to
    // do. The counts below rest on starting from zero.
    EXPECT_EQ(physics.SyncTransforms(), 0);

    boxes[10]->transform()->SetPosition({30, 0, 5});
    holder->transform()->SetPosition({0, 0, -5}); // carries two boxes
    boxes[20]->GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    // Box 10 moved by itself, boxes 0 and 1 went along with the holder, and box 20 was resized:
    // four colliders placed.
    EXPECT_EQ(physics.SyncTransforms(), 4);
    EXPECT_TRUE(HitsAt({30, 0, 5}));
    EXPECT_TRUE(HitsAt({0, 0, -5}));

    // Moving it twice before a sync places it once.
    boxes[30]->transform()->SetPosition({90, 0, 1});
    boxes[30]->transform()->SetPosition({90, 0, 2});
    EXPECT_EQ(physics.SyncTransforms(), 1);
    EXPECT_TRUE(HitsAt({90, 0, 2}));
}
