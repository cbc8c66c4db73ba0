/*
 * Fires arrows along +z at a tower, unit or block at the origin, lets the world run for 0.2
 * seconds and reads the result from the arrow's IsAlive and the target's blood or colour. Arrows
 * come from a pool, so several tests depend on which instance is handed out and on disposing what
 * is still in play. Towers that are not the target stand far from the line of flight.
 */
#include <gtest/gtest.h>

#include "BattleBoard.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <glm/geometric.hpp>

namespace {

const glm::vec3 North{0, 0, 1};

constexpr float TowerShot = -9.0f; // before a tower at the origin
constexpr float UnitShot = -8.0f;  // before a unit at the origin

class ArrowTest : public ::testing::Test {
protected:
    // Built anew for each test, but shared by the passes of a loop inside one, which therefore
    // clear up after themselves or place the towers again.
    BattleBoard board;
};

TEST_F(ArrowTest, AnArrowAddsToATowerOfItsColourAndWearsDownOthers) {
    struct Case {
        int blood;
        int color;
        int bloodAfter;
        int colorAfter;
    };
    // The arrow has colour 3: a tower of colour 3 goes from 5 to 6, while one of colour 0 with 1
    // left drops to 0 and turns to colour 3.
    for (const Case& c : {Case{5, 3, 6, 3}, Case{1, 0, 0, 3}}) {
        SCOPED_TRACE(c.color);
        board.Place({Item({0, 0, 0}, c.blood, c.color), Item({-40, 0, -40}, 5, 0), Item({40, 0, 40}, 5, 1)});
        ItemArrow* arrow = BattleBoard::Arrow(3, {0, 2, TowerShot}, North);
        board.world.Advance(0.2f);
        EXPECT_FALSE(arrow->IsAlive);
        EXPECT_EQ(arrow->transform()->position(), Common::HidePos);
        EXPECT_EQ(board.Tower(0)->BloodValue(), c.bloodAfter);
        EXPECT_EQ(board.Tower(0)->ItemType(), c.colorAfter);
    }
}

TEST_F(ArrowTest, TwoArrowsKillATankButOnePooledArrowHitsItOnlyOnce) {
    board.Place({Item({-40, 0, -40}, 5, 0), Item({40, 0, 40}, 5, 1)});
    ItemPlayer* tank = BattleBoard::Tank(0, {0, 0, 0}, glm::vec3(0.0f));
    ItemArrow* first = BattleBoard::Arrow(1, {0, 1, UnitShot}, North);
    const int firstId = first->GetInstanceID();
    board.world.Advance(0.2f);
    ASSERT_FALSE(first->IsAlive);
    EXPECT_EQ(tank->BloodValue(), 1);

    ItemArrow* again = BattleBoard::Arrow(1, {0, 1, UnitShot}, North);
    ASSERT_EQ(again->GetInstanceID(), firstId); // the pool hands out the same arrow
    board.world.Advance(0.2f);
    EXPECT_FALSE(again->IsAlive);
    // Still 1, as a tank ignores a second hit from an arrow instance that has already struck it.
    EXPECT_EQ(tank->BloodValue(), 1);

    // Taking two arrows at once forces a second instance out of the pool. The first is disposed
    // before the world moves, so only the other can bring the tank from 1 to 0.
    ItemArrow* held = BattleBoard::Arrow(1, {0, 1, UnitShot}, North);
    ItemArrow* other = BattleBoard::Arrow(1, {0, 1, UnitShot}, North);
    ASSERT_NE(held, other);
    held->Dispose();
    board.world.Advance(0.2f);
    EXPECT_EQ(tank->BloodValue(), 0);
    EXPECT_TRUE(tank->IsDying());
}

TEST_F(ArrowTest, AnArrowCannotSlipThroughAUnitBetweenTwoLooks) {
    // Three units a step against a unit one unit deep: wherever the arrow starts, it hits.
    board.Place({Item({-40, 0, -40}, 5, 0), Item({40, 0, 40}, 5, 1)});
    // The starts are spread over one three-unit step. From -8 the arrow stands at -2 and then at
    // 1, so a check of those points alone would miss the unit.
    for (const float start : {-8.0f, -8.5f, -9.0f, -9.5f, -10.0f, -10.75f}) {
        SCOPED_TRACE(start);
        ItemPlayer* tank = BattleBoard::Tank(0, {0, 0, 0}, glm::vec3(0.0f));
        ItemArrow* arrow = BattleBoard::Arrow(1, {0, 1, start}, North);
        board.world.Advance(0.2f);
        EXPECT_FALSE(arrow->IsAlive);
        EXPECT_EQ(tank->BloodValue(), 1);
        tank->Dispose();
    }
}

TEST_F(ArrowTest, SceneryAndRoadsLetArrowsPassAndAnythingElseStopsThem) {
    board.Place({Item({-40, 0, -40}, 5, 0), Item({40, 0, 40}, 5, 1)});
    for (const int layer : {6, 9, 0}) {
        SCOPED_TRACE(layer);
        GameObject* block = GameObject::Create("Block");
        block->SetLayer(layer);
        block->AddComponent<BoxCollider>()->SetSize({4, 4, 3});
        block->transform()->SetPosition({0, 1, 0});
        ItemArrow* arrow = BattleBoard::Arrow(2, {0, 1, TowerShot}, North);
        board.world.Advance(0.2f);
        EXPECT_EQ(arrow->IsAlive, layer != 0);
        // An arrow that passed through is still flying and must not reach the next block.
        arrow->Dispose();
        board.world->DestroyImmediate(block);
    }
}

TEST_F(ArrowTest, AnArrowTakesTheColourOfItsTowerOnBodyAndTrail) {
    board.Place({Item({-40, 0, -40}, 5, 0), Item({40, 0, 40}, 5, 1)});
    ItemArrow* arrow = BattleBoard::Arrow(4, {0, 1, 0}, {1, 0, 1});
    EXPECT_EQ(arrow->GetComponent<MeshRenderer>()->PropertyBlock().GetInt("_Index"), 4);
    const glm::vec4 glow = arrow->transform()->Find("Trail")->gameObject()->GetComponent<TrailRenderer>()->material()->GetColor(
        "_EmisColor");
    EXPECT_EQ(glow, glm::vec4(1.0f, 0.92156863f, 0.015686275f, 1.0f));
    EXPECT_EQ(ItemArrow::TrailColor(0), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(ItemArrow::TrailColor(7), glm::vec4(0, 0, 1, 1));
    // The direction was given with length 1.414, so the dot product is 1 only if the arrow
    // normalised it.
    EXPECT_NEAR(glm::dot(arrow->MoveDirection(), glm::normalize(glm::vec3(1, 0, 1))), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(arrow->transform()->forward(), arrow->MoveDirection()), 1.0f, 1e-5f);
}

TEST_F(ArrowTest, ArrowsStrikeUnitsOfEveryColourTheirOwnIncluded) {
    // Arrows are untagged, so no unit tag matches theirs.
    board.Place({Item({-40, 0, -40}, 5, 0), Item({40, 0, 40}, 5, 1)});
    ItemPlayer* ownColour = BattleBoard::Soldier(3, {0, 0, 0}, glm::vec3(0.0f));
    BattleBoard::Arrow(3, {0, 1, UnitShot}, North);
    board.world.Advance(0.2f);
    // Colour 3 against colour 3 still kills, whereas a tower of the arrow's colour gains blood.
    EXPECT_TRUE(ownColour->IsDying());
}

} // namespace
