/*
 * Checks three independent engine parts: when two delegates count as equal, which values the
 * random ranges can return, and how long an input edge stays visible. The random tests seed the
 * shared generator first, so their draws repeat from run to run. The input test drives one Input
 * object through several frames, where each BeginFrame ends the edges of the frame before.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Delegate.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/StaticReset.h"

namespace {
// Two methods with the same signature let a comparison differ in the function alone, with the
// object unchanged.
struct Counter {
    int hits = 0;
    void Hit() { ++hits; }
    void Other() {}
};
int freeHits = 0;
void FreeHit() { ++freeHits; }
} // namespace

TEST(Delegate, IdentityFollowsObjectAndFunction) {
    Counter a;
    Counter b;
    EXPECT_EQ(Delegate<>(&a, &Counter::Hit), Delegate<>(&a, &Counter::Hit));
    EXPECT_NE(Delegate<>(&a, &Counter::Hit), Delegate<>(&b, &Counter::Hit));
    EXPECT_NE(Delegate<>(&a, &Counter::Hit), Delegate<>(&a, &Counter::Other));
    EXPECT_EQ(Delegate<>(&FreeHit), Delegate<>(&FreeHit));

    // A callable has no object and method to compare, so identity comes from copying the delegate:
    // the copy is equal, while a second empty lambda is not.
    auto lambda = Delegate<>::FromCallable([] {});
    auto copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_NE(lambda, Delegate<>::FromCallable([] {}));

    Delegate<>(&a, &Counter::Hit)();
    EXPECT_EQ(a.hits, 1);
}

TEST(Random, IntegerRangeExcludesTheUpperBound) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = Random::Range(1, 4);
        ASSERT_GE(value, 1);
        ASSERT_LT(value, 4);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Random, FloatRangeIsClosedAndSeedsRepeat) {
    Random::InitState(42);
    // The extremes start at the opposite ends, so the draws themselves must pull them apart. Of
    // 20000 even draws about 20 fall below 0.001 and about 20 above 0.999.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float value = Random::Range(0.0f, 1.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);

    Random::InitState(99);
    const int first = Random::Range(0, 1000000);
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}

TEST(Input, EdgesLastOneFrame) {
    Input input;
    input.BeginFrame();
    input.PointerDown({10, 20});
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FLOAT_EQ(input.mousePosition().y, 20);

    // A new frame clears the press edge but not the held state.
    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    input.PointerMove({30, 40});
    input.PointerUp({30, 40});
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));

    input.KeyDown(KeyCode::Space);
    input.KeyDown(KeyCode::Space); // key repeat is not a new press
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    // The key is still held from the previous frame, so another KeyDown leaves the edge unset.
    input.BeginFrame();
    input.KeyDown(KeyCode::Space);
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
}
