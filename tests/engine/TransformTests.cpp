/*
 * Checks that transforms compose position, rotation and scale through their parents, and that
 * values kept between reads are renewed when something above them changes. The tests build small
 * hierarchies in a fresh world, read a value once so that it is kept, change a parent, and compare
 * the next read with numbers worked out by hand or with an independent computation from local
 * values. The reads are therefore part of the setup: without one before a move, neither a stale
 * value nor a watcher's silence would be put to the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "support/TestWorld.h"

namespace {

// Compares axis by axis with an absolute tolerance, so a failure names the axis that is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(Transform, WorldValuesComposeThroughParents) {
    TestWorld world;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    // With false the child keeps its local values and takes its world placement from the parent.
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({0, 0, 1});

    // Yaw 90 turns forward (+z) into +x; scale 2 doubles the offset.
    ExpectNear(child->transform()->position(), {12, 0, 0});
    ExpectNear(child->transform()->forward(), {1, 0, 0});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    // Undoes the same steps in reverse: (12, 0, 0) less the parent's position is (2, 0, 0), turned
    // back it is (0, 0, 2), and halved (0, 0, 1).
    ExpectNear(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST(Transform, SetParentKeepsWorldPlacementWhenAsked) {
    TestWorld world;
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({5, 5, 5});
    parent->transform()->SetLocalEulerAngles({0, 45, 0});
    GameObject* stays = GameObject::Create("stays");
    // Both children start at the same world point, so the flag passed to SetParent is the only
    // difference between them.
    stays->transform()->SetPosition({1, 2, 3});
    GameObject* moves = GameObject::Create("moves");
    moves->transform()->SetPosition({1, 2, 3});

    stays->transform()->SetParent(parent->transform(), true);
    moves->transform()->SetParent(parent->transform(), false);

    ExpectNear(stays->transform()->position(), {1, 2, 3});
    ExpectNear(moves->transform()->localPosition(), {1, 2, 3});
    EXPECT_EQ(parent->transform()->childCount(), 2);
    // Both children have to leave the list of roots when they get a parent.
    EXPECT_EQ(world->Roots().size(), 1u);
}

TEST(Transform, EulerAnglesRoundTrip) {
    struct Case {
        glm::vec3 degrees;
    };
    const Case cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 270, 0}}, {{10, 20, 30}}, {{60, 180, 5}}};
    for (const Case& c : cases) {
        // The angles themselves are not compared, because one rotation has several Euler forms:
        // 270 about y is also -90. Both sets are turned into quaternions and the rotations
        // compared.
        const glm::vec3 back = QuatToEuler(EulerToQuat(c.degrees));
        const glm::quat a = EulerToQuat(c.degrees);
        const glm::quat b = EulerToQuat(back);
        // Same rotation (q and -q are equal rotations).
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z;
    }
}

TEST(Transform, FindWalksChildNamesAndSiblingOrderMoves) {
    TestWorld world;
    GameObject* root = GameObject::Create("Game");
    GameObject* ui = GameObject::Create("UIRoot");
    GameObject* first = GameObject::Create("FirstLayer");
    GameObject* second = GameObject::Create("SecondLayer");
    ui->transform()->SetParent(root->transform());
    first->transform()->SetParent(ui->transform());
    second->transform()->SetParent(ui->transform());

    EXPECT_EQ(root->transform()->Find("UIRoot/SecondLayer"), second->transform());
    EXPECT_EQ(root->transform()->Find("UIRoot/Missing"), nullptr);
    // The static lookup starts at a root and includes its name in the path; the one on a transform
    // starts below that transform.
    EXPECT_EQ(GameObject::Find("Game/UIRoot/FirstLayer"), first);

    first->transform()->SetAsLastSibling();
    // first moves from index 0 to 1, which shifts second down to 0.
    EXPECT_EQ(ui->transform()->GetChild(1), first->transform());
    EXPECT_EQ(first->transform()->GetSiblingIndex(), 1);

    // A parent cannot move under its own child.
    root->transform()->SetParent(first->transform());
    // first is two levels below root, so the refusal has to look up the whole chain of parents,
    // not just one step.
    EXPECT_EQ(root->transform()->parent(), nullptr);
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
    TestWorld world;
    GameObject* object = GameObject::Create("looker");
    object->transform()->SetPosition({1, 0, 1});
    object->transform()->LookAt({5, 0, 1});
    ExpectNear(object->transform()->forward(), {1, 0, 0});
    ExpectNear(object->transform()->up(), {0, 1, 0});
}

TEST(RectTransform, AnchoredPositionAndRectFollowTheParent) {
    TestWorld world;
    GameObject* canvas = GameObject::CreateUI("Canvas");
    auto* canvasRect = static_cast<RectTransform*>(canvas->transform());
    canvasRect->SetSizeDelta({720, 1560});

    GameObject* panel = GameObject::CreateUI("Panel");
    auto* rect = static_cast<RectTransform*>(panel->transform());
    rect->SetParent(canvasRect, false);
    rect->SetAnchorMin({0, 0});
    // Anchors at opposite corners span the whole parent, and the size delta is added to that span:
    // 720 + 0 by 1560 + 0.
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(rect->rect().width, 720);
    EXPECT_FLOAT_EQ(rect->rect().height, 1560);

    // A box anchored at the top centre, 300 below the top edge.
    GameObject* box = GameObject::CreateUI("Box");
    auto* boxRect = static_cast<RectTransform*>(box->transform());
    boxRect->SetParent(rect, false);
    boxRect->SetAnchorMin({0.5f, 1});
    boxRect->SetAnchorMax({0.5f, 1});
    // Both anchors are the same point, so they span nothing and the size delta is the size itself.
    boxRect->SetSizeDelta({200, 100});
    boxRect->SetAnchoredPosition({0, -300});
    // Measured from the parent's centre: its top edge is at 1560 / 2 = 780, and the box hangs 300
    // below.
    ExpectNear(boxRect->localPosition(), {0, 780 - 300, 0});
    const auto corners = boxRect->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right, each half the size from the centre:
    // 480 - 50 = 430 and 480 + 50 = 530.
    ExpectNear(corners[0], {-100, 430, 0});
    ExpectNear(corners[2], {100, 530, 0});

    // The offset runs from the anchor to the lower left corner, which was (-100, -350). Moving it
    // to (-150, -400) leaves the upper right corner in place, so the width becomes 100 + 150 =
    // 250.
    boxRect->SetOffsetMin({-150, -400});
    EXPECT_FLOAT_EQ(boxRect->rect().width, 250);
    ExpectNear(boxRect->GetWorldCorners()[2], {100, 530, 0});
}

TEST(Transform, KeptWorldValuesFollowEveryMoveOfAParentAndAReParenting) {
    TestWorld world;
    GameObject* root = GameObject::Create("root");
    GameObject* middle = GameObject::Create("middle");
    GameObject* leaf = GameObject::Create("leaf");
    middle->transform()->SetParent(root->transform(), false);
    leaf->transform()->SetParent(middle->transform(), false);
    middle->transform()->SetLocalPosition({0, 0, 2});
    leaf->transform()->SetLocalPosition({1, 0, 0});
    // Read once, so the leaf's world values are kept from here on.
    ExpectNear(leaf->transform()->position(), {1, 0, 2});

    // Works out the world matrix from local values alone. Going up from the leaf, each parent is
    // multiplied on from the left, so the result is root * middle * leaf and owes nothing to a
    // kept matrix.
    const auto expected = [](const Transform* t) {
        glm::mat4 matrix(1.0f);
        for (const Transform* at = t; at != nullptr; at = at->parent()) {
            matrix = glm::translate(glm::mat4(1.0f), at->localPosition()) * glm::mat4_cast(at->localRotation()) *
                     glm::scale(glm::mat4(1.0f), at->localScale()) * matrix;
        }
        return matrix;
    };
    // Also prepares the next step: reading the leaf here keeps its values again, so the move that
    // follows has something to make stale.
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const glm::mat4 want = expected(leaf->transform());
        const glm::mat4 kept = leaf->transform()->localToWorldMatrix();
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                EXPECT_NEAR(kept[c][r], want[c][r], 1e-4f);
            }
        }
        ExpectNear(leaf->transform()->position(), glm::vec3(want[3]));
        // The leaf's own world position has to map back to its local origin, which tests the
        // inverse against the same move.
        ExpectNear(leaf->transform()->InverseTransformPoint(glm::vec3(want[3])), glm::vec3(0.0f));
    };
    root->transform()->SetPosition({5, 0, 0});
    check("the root moved");
    root->transform()->SetLocalEulerAngles({0, 90, 0});
    check("the root turned");
    ExpectNear(leaf->transform()->forward(), {1, 0, 0});
    middle->transform()->SetLocalScale({2, 2, 2});
    check("the middle grew");
    ExpectNear(leaf->transform()->lossyScale(), {2, 2, 2});
    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({0, 7, 0});
    // The leaf keeps its local (1, 0, 0) and lands at (1, 7, 0); nothing of the old parents' turn
    // or scale may remain.
    leaf->transform()->SetParent(other->transform(), false);
    check("the leaf changed parents");
    other->transform()->Translate({0, 1, 0}, true);
    check("its new parent moved");
    // expected now walks up through other, so a leaf still tied to root would differ here.
    root->transform()->SetPosition({-5, 0, 0});
    check("its old parent moved");
}

TEST(Transform, AKeptActiveInHierarchyFollowsSwitchesReParentingAndDestruction) {
    TestWorld world;
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    GameObject* other = GameObject::Create("other");
    child->transform()->SetParent(root->transform(), false);
    ASSERT_TRUE(child->activeInHierarchy()); // read once: kept from here on
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    child->transform()->SetParent(other->transform(), false);
    // Nobody switched the child itself; the new parent alone makes it active again.
    EXPECT_TRUE(child->activeInHierarchy());
    other->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    other->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    GameObject* copy = world->Instantiate(child, root->transform());
    EXPECT_FALSE(copy->activeInHierarchy()) << "a copy under a switched-off parent";
    root->SetActive(true);
    // The copy's answer was read as false just before, so this fails if a kept false outlives the
    // switch.
    EXPECT_TRUE(copy->activeInHierarchy());
    // Destroying the copy's old sibling's parent leaves the copy as it was.
    world->DestroyImmediate(other);
    EXPECT_TRUE(copy->activeInHierarchy());
    // The copy is the one child left, since the original had moved to other and went with it.
    EXPECT_EQ(root->transform()->childCount(), 1);
}

namespace {

// Compares bytes because == would call 0.0 and -0.0 equal and a nan unequal to itself; the test
// needs the opposite in both cases.
bool SameBits(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0; }

// The local values of one level in a chain that is listed from the root down.
struct Placement {
    glm::vec3 position;
    glm::vec3 euler;
    glm::vec3 scale;
};

// The same chain of local values built anew: its world values are computed
// once, from nothing kept.
glm::mat4 FreshWorld(const std::vector<Placement>& chain) {
    // Needs at least one placement, since the last object made is read at the end. Each call adds
    // a separate hierarchy to the current world and does not touch the kept one.
    Transform* parent = nullptr;
    for (const Placement& at : chain) {
        GameObject* object = GameObject::Create("fresh");
        if (parent != nullptr) {
            object->transform()->SetParent(parent, false);
        }
        object->transform()->SetLocalPosition(at.position);
        object->transform()->SetLocalEulerAngles(at.euler);
        object->transform()->SetLocalScale(at.scale);
        parent = object->transform();
    }
    return parent->localToWorldMatrix();
}

} // namespace

// A move keeps what it can of the world matrix it had; the result must be the
// one a fresh computation gives, to the last bit (zeros' signs included), or
// seeded battles would play differently.
TEST(Transform, AMovedTransformHasTheWorldMatrixOfAFreshOneBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        const char* what;
        int level; // 0 the root, 1 the middle, 2 the leaf
        glm::vec3 position;
        glm::vec3 euler{-1.0f}; // below 0: unchanged
    };
    // The order matters, as each step starts from what the one before left. Returning from
    // infinity or nan is a case of its own: a matrix moved by the difference would stay nan,
    // because infinity minus infinity is nan.
    const Step steps[] = {
        {"the leaf moves", 2, {1.25f, 0.5f, -3.0f}},
        {"the leaf moves on", 2, {1.5f, 0.5f, -2.75f}},
        {"across zero on x", 2, {-0.25f, 0.5f, -2.5f}},
        {"onto a negative zero", 2, {-0.0f, 0.0f, -2.25f}},
        {"onto a positive zero", 2, {0.0f, -0.0f, 0.0f}},
        {"far off", 2, {1.0e30f, -1.0e-30f, 7.0f}},
        {"to infinity", 2, {inf, 0.0f, 1.0f}},
        {"back from infinity", 2, {2.0f, 0.0f, 1.0f}},
        {"to no number", 2, {nan, 1.0f, 1.0f}},
        {"back from no number", 2, {2.0f, 1.0f, 1.0f}},
        {"the middle moves", 1, {0.0f, 0.0f, -4.0f}},
        {"the leaf after the middle moved", 2, {2.5f, 1.0f, 1.0f}},
        {"the root moves", 0, {-3.0f, 2.0f, 9.0f}},
        {"the leaf turns and moves", 2, {2.5f, -1.0f, 1.0f}, {0.0f, 135.0f, 0.0f}},
        {"the leaf moves after turning", 2, {3.0f, -1.0f, 1.5f}},
        {"the middle turns", 1, {0.0f, 0.0f, -4.0f}, {10.0f, 20.0f, 30.0f}},
        {"the leaf after the middle turned", 2, {-3.0f, -1.0f, -1.5f}},
    };
    TestWorld world;
    // A turned root and a middle that mirrors y and scales unevenly show up any shortcut that
    // suits only plain parents.
    std::vector<Placement> chain = {{{10.0f, 0.0f, -2.0f}, {0.0f, 90.0f, 0.0f}, {2.0f, 2.0f, 2.0f}},
                                    {{0.0f, 1.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.5f}},
                                    {{1.0f, 0.5f, -3.0f}, {0.0f, 45.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}};
    std::vector<Transform*> kept;
    for (size_t i = 0; i < chain.size(); ++i) {
        GameObject* object = GameObject::Create("kept");
        if (!kept.empty()) {
            object->transform()->SetParent(kept.back(), false);
        }
        object->transform()->SetLocalPosition(chain[i].position);
        object->transform()->SetLocalEulerAngles(chain[i].euler);
        object->transform()->SetLocalScale(chain[i].scale);
        kept.push_back(object->transform());
    }
    EXPECT_TRUE(SameBits(kept[2]->localToWorldMatrix(), FreshWorld(chain)));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A reference into chain, so the description and the live transform below change together.
        Placement& at = chain[static_cast<size_t>(step.level)];
        at.position = step.position;
        kept[static_cast<size_t>(step.level)]->SetLocalPosition(step.position);
        // Only x decides, so a turn needs an x of 0 or more: {0, 135, 0} turns the leaf, while the
        // default of -1 leaves the angles alone.
        if (step.euler.x >= 0.0f) {
            at.euler = step.euler;
            kept[static_cast<size_t>(step.level)]->SetLocalEulerAngles(step.euler);
        }
        const glm::mat4 fresh = FreshWorld(chain);
        const glm::mat4 now = kept[2]->localToWorldMatrix();
        EXPECT_TRUE(SameBits(now, fresh));
        const glm::vec3 position = kept[2]->position();
        // Column 3 of the matrix is the translation; position() has to give the same three floats.
        EXPECT_EQ(std::memcmp(&position, &fresh[3], sizeof(glm::vec3)), 0);
    }
    // A move through the world position takes the same path.
    kept[2]->SetPosition({4.0f, -2.0f, 0.5f});
    // Setting a world point derives the local one with rounding, so it is read back to start the
    // fresh chain from the same floats.
    chain[2].position = kept[2]->localPosition();
    EXPECT_TRUE(SameBits(kept[2]->localToWorldMatrix(), FreshWorld(chain)));
}

namespace {

// Writes its name into a list shared with the other watchers, which shows the order across them.
// The list is not owned and has to be set before the first move, as it is used without a null
// check.
struct CountingWatcher : TransformWatcher {
    std::vector<std::string>* heard = nullptr;
    std::string name;
    void OnTransformMoved(Transform* /*moved*/) override { heard->push_back(name); }
    void OnTransformGone(Transform* /*gone*/) override { heard->push_back(name + " gone"); }
};

} // namespace

// Watchers hear each move once after the placement was read, in the order they
// came, a child's too when its parent moves; a child that was not read since
// its last move is not told again.
TEST(Transform, WatchersHearMovesInTheirOrderAndOnceUntilRead) {
    TestWorld world;
    std::vector<std::string> heard;
    CountingWatcher a;
    CountingWatcher b;
    CountingWatcher c;
    CountingWatcher onChild;
    for (auto [watcher, name] : {std::pair{&a, "a"}, {&b, "b"}, {&c, "c"}, {&onChild, "child"}}) {
        watcher->heard = &heard;
        watcher->name = name;
    }
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform(), false);
    Transform* p = parent->transform();
    Transform* k = child->transform();
    p->AddWatcher(&a);
    p->AddWatcher(&b);
    p->AddWatcher(&c);
    p->AddWatcher(&a); // once only
    k->AddWatcher(&onChild);

    // Empties the list before the move and returns a copy after it, so each expectation sees that
    // move alone.
    const auto moves = [&](const std::function<void()>& move) {
        heard.clear();
        move();
        return heard;
    };
    using Names = std::vector<std::string>;
    // Reading the child works out its parent's placement too, so both count as read and the next
    // move reaches the watchers of both.
    k->position();
    EXPECT_EQ(moves([&] { p->SetPosition({1, 0, 0}); }), (Names{"a", "b", "c", "child"}));
    EXPECT_EQ(moves([&] { p->SetPosition({2, 0, 0}); }), Names{});
    p->localToWorldMatrix(); // the parent is read, the child is not
    EXPECT_EQ(moves([&] { p->SetPosition({3, 0, 0}); }), (Names{"a", "b", "c"}));
    k->position();
    // The rest have to keep their order: filling the gap with the last watcher would give c, b
    // instead of b, c.
    p->RemoveWatcher(&a);
    EXPECT_EQ(moves([&] { p->SetLocalEulerAngles({0, 90, 0}); }), (Names{"b", "c", "child"}));
    // Added again, it goes to the end of the list and is heard after b.
    p->AddWatcher(&a);
    p->RemoveWatcher(&c);
    k->position();
    EXPECT_EQ(moves([&] { p->SetLocalScale({2, 2, 2}); }), (Names{"b", "a", "child"}));
    // The child sits at the parent's origin, so the turn and the scale leave it at the parent's
    // (3, 0, 0).
    ExpectNear(k->position(), {3, 0, 0});
    // A child read under another parent hears that one's moves only.
    GameObject* other = GameObject::Create("other");
    k->SetParent(other->transform(), false);
    k->position();
    // The parent counts as read from the k->position() made while the child was still under it, so
    // its own watchers hear this move.
    EXPECT_EQ(moves([&] { p->SetPosition({4, 0, 0}); }), (Names{"b", "a"}));
    EXPECT_EQ(moves([&] { other->transform()->SetPosition({0, 1, 0}); }), (Names{"child"}));
    ExpectNear(k->position(), {0, 1, 0});
    // The watchers are destroyed before the world, which was made first, so they are taken off
    // while both exist.
    p->RemoveWatcher(&a);
    p->RemoveWatcher(&b);
    k->RemoveWatcher(&onChild);
}
