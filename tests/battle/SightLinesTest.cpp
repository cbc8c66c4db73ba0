// The automatic player's lines of sight between towers: an answer kept from an
// earlier look is used only while nothing that a line could meet has changed.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "battle/SightLines.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace {

constexpr int TowerLayer = 7;
constexpr int WallLayer = 10;
// Only layers 7 and 10 can be met by a line, so the crate on layer 8 below does not block it at
// first.
constexpr int Sight = (1 << TowerLayer) | (1 << WallLayer);
const glm::vec3 From{0.0f, 0.0f, 0.0f};
const glm::vec3 To{10.0f, 0.0f, 0.0f};

GameObject* Box(const std::string& name, const glm::vec3& position, int layer) {
    GameObject* object = GameObject::Create(name);
    object->SetLayer(layer);
    object->AddComponent<BoxCollider>();
    object->transform()->SetPosition(position);
    return object;
}

// The uncached answer to compare with: true only when the thing the line meets is the target
// itself, so a wall in front gives false. It goes straight to Physics and leaves the count in
// Casts() alone.
bool CastSees(const GameObject* target) {
    RaycastHit hit;
    return Physics::Linecast(From, To, hit, Sight) && hit.gameObject() == target;
}

} // namespace

// Each change to what stands about the line: the answer kept before it is not
// used after it, and the new one is the line cast's.
TEST(SightLines, AChangedBlockerIsSeenAtTheNextLook) {
    struct Case {
        const char* name;
        std::function<GameObject*()> before; // the wall (or nothing) as it first stands
        // Takes the pointer by reference so that a case can replace it: building a wall sets it,
        // pulling one down clears it.
        std::function<void(GameObject*&)> change;
        bool seesBefore;
        bool seesAfter;
    };
    const Case cases[] = {
        {"moved into the line", [] { return Box("wall", {5, 0, 20}, WallLayer); },
         [](GameObject*& wall) { wall->transform()->SetPosition({5, 0, 0}); }, true, false},
        {"moved out of the line", [] { return Box("wall", {5, 0, 0}, WallLayer); },
         [](GameObject*& wall) { wall->transform()->SetPosition({5, 0, 20}); }, false, true},
        {"turned across the line",
         [] {
             // Lying along x it covers z from 2.5 to 3.5 and misses the line at z 0. Turned by 90
             // degrees, its length of 8 runs along z from -1 to 7 and crosses the line.
             GameObject* wall = Box("wall", {5, 0, 3}, WallLayer);
             wall->GetComponent<BoxCollider>()->SetSize({8, 1, 1});
             return wall;
         },
         [](GameObject*& wall) { wall->transform()->SetEulerAngles({0, 90, 0}); }, true, false},
        {"stretched across the line", [] { return Box("wall", {5, 0, 3}, WallLayer); },
         [](GameObject*& wall) { wall->transform()->SetLocalScale({1, 1, 8}); }, true, false},
        {"its box made longer", [] { return Box("wall", {5, 0, 3}, WallLayer); },
         [](GameObject*& wall) { wall->GetComponent<BoxCollider>()->SetSize({1, 1, 8}); }, true, false},
        {"its box moved on the object", [] { return Box("wall", {5, 0, 3}, WallLayer); },
         [](GameObject*& wall) { wall->GetComponent<BoxCollider>()->SetCenter({0, 0, -3}); }, true, false},
        {"carried by its parent",
         [] {
             // The holder is returned, not the wall, so the change moves only the parent: the wall
             // goes from z 20 to z 0 while its own local position stays the same.
             GameObject* holder = GameObject::Create("holder");
             GameObject* wall = Box("wall", {5, 0, 20}, WallLayer);
             wall->transform()->SetParent(holder->transform(), true);
             return holder;
         },
         [](GameObject*& holder) { holder->transform()->SetPosition({0, 0, -20}); }, true, false},
        {"its collider switched off", [] { return Box("wall", {5, 0, 0}, WallLayer); },
         [](GameObject*& wall) { wall->GetComponent<BoxCollider>()->SetEnabled(false); }, false, true},
        {"put away", [] { return Box("wall", {5, 0, 0}, WallLayer); },
         [](GameObject*& wall) { wall->SetActive(false); }, false, true},
        {"put on a sight layer", [] { return Box("crate", {5, 0, 0}, 8); },
         [](GameObject*& wall) { wall->SetLayer(WallLayer); }, true, false},
        {"built", [] { return static_cast<GameObject*>(nullptr); },
         [](GameObject*& wall) { wall = Box("wall", {5, 0, 0}, WallLayer); }, true, false},
        {"pulled down", [] { return Box("wall", {5, 0, 0}, WallLayer); },
         [](GameObject*& wall) {
             World::Current().DestroyImmediate(wall);
             wall = nullptr;
         },
         false, true},
        {"a trigger, once queries meet triggers",
         [] {
             GameObject* wall = Box("wall", {5, 0, 0}, WallLayer);
             wall->GetComponent<BoxCollider>()->isTrigger = true;
             // A global setting rather than a property of the wall, so kept answers have to depend
             // on it as well. It starts as false so that the trigger lets the line through.
             Physics::queriesHitTriggers = false;
             return wall;
         },
         [](GameObject*&) { Physics::queriesHitTriggers = true; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the boxes, which are created without naming a world; a fresh one per case
        // keeps the last case's wall out of the way.
        TestWorld world;
        GameObject* target = Box("tower", To, TowerLayer);
        GameObject* wall = c.before();
        SightLines sight(Sight);

        // Look comes before the questions: it settles whether kept answers still hold, and Sees
        // then uses them or casts.
        sight.Look();
        ASSERT_EQ(sight.Sees(From, To, target), c.seesBefore);
        ASSERT_EQ(CastSees(target), c.seesBefore);
        // Nothing changed: the kept answer, no new cast.
        sight.Look();
        // The repeated question must leave this count as it is; after the change, one question
        // costs exactly one more cast.
        const int casts = sight.Casts();
        EXPECT_EQ(sight.Sees(From, To, target), c.seesBefore);
        EXPECT_EQ(sight.Casts(), casts);

        c.change(wall);
        sight.Look();
        EXPECT_EQ(sight.Sees(From, To, target), c.seesAfter);
        EXPECT_EQ(CastSees(target), c.seesAfter);
        EXPECT_EQ(sight.Casts(), casts + 1);
    }
}

// Another line, or another target on the same line, is an answer of its own.
TEST(SightLines, EachLineAndTargetHasItsOwnAnswer) {
    TestWorld world;
    // This box stands at x 5, in front of the other at x 10. The first two questions share both
    // end points, so an answer kept by line alone would wrongly report the far box as seen.
    GameObject* near = Box("near", {5, 0, 0}, TowerLayer);
    GameObject* far = Box("far", To, TowerLayer);
    SightLines sight(Sight);
    sight.Look();
    EXPECT_TRUE(sight.Sees(From, To, near));
    EXPECT_FALSE(sight.Sees(From, To, far));
    EXPECT_FALSE(sight.Sees(To, {20, 0, 0}, nullptr));
    EXPECT_TRUE(sight.Sees({10, 0, -5}, To, far));
    EXPECT_EQ(sight.Casts(), 4);
}

// Where the look cannot vouch for the casts, every question is cast.
TEST(SightLines, NothingIsKeptForAShapeItDoesNotCheckOrWithoutTheSyncBeforeEachCast) {
    TestWorld world;
    GameObject* target = Box("tower", To, TowerLayer);
    GameObject* ball = GameObject::Create("ball");
    ball->SetLayer(WallLayer);
    ball->AddComponent<SphereCollider>();
    ball->transform()->SetPosition({5, 0, 6});
    SightLines sight(Sight);
    sight.Look();
    EXPECT_TRUE(sight.Sees(From, To, target));
    // The ball's centre is 6 away from the line, so a radius of 7 brings it into the way without
    // moving it.
    ball->GetComponent<SphereCollider>()->SetRadius(7.0f);
    sight.Look();
    EXPECT_FALSE(sight.Sees(From, To, target));
    EXPECT_EQ(sight.Casts(), 2);

    // With the ball gone only a box is left, so the casts that follow are due to the sync setting
    // alone.
    World::Current().DestroyImmediate(ball);
    Physics::autoSyncTransforms = false;
    // With automatic sync off, pending transform changes reach the physics queries only through
    // this call.
    Physics::SyncTransforms();
    sight.Look();
    EXPECT_TRUE(sight.Sees(From, To, target));
    sight.Look();
    EXPECT_TRUE(sight.Sees(From, To, target));
    // Two casts with the ball and two more without automatic sync, though nothing changed between
    // the last two looks.
    EXPECT_EQ(sight.Casts(), 4);
}
