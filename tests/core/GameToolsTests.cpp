/*
 * Exercises the general helpers of GameTools: name trimming, random draws, child objects, audio
 * and texture export, and timed tweens. Those that act over time run in a TestWorld, whose clock
 * moves when a test calls Advance or Step; checks shortly before and after a deadline pin down the
 * delay. Where a helper should report a problem, a LogCapture made before the call counts the
 * errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "core/GameTools.h"
#include "engine/Random.h"
#include "support/TestWorld.h"

TEST(GameTools, RemoveNameStripsTheCopySuffix) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // The last case shows the rule: the name is cut at its last opening bracket, closed or not,
    // while an earlier pair such as (big) stays.
    const Case cases[] = {
        {"Road_001(Clone)", "Road_001"},
        {"Tower (big)(Clone)", "Tower (big)"},
        {"Plain", "Plain"},
        {"Short(x", "Short"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameTools::RemoveName(c.name), c.expected) << c.name;
    }
}

TEST(GameTools, RandomArraysArePermutationsAndDraws) {
    StaticReset::ResetAll();
    Random::InitState(3);
    auto sorted = [](std::vector<int> values) {
        std::sort(values.begin(), values.end());
        return values;
    };
    // Two arguments mean start and count: 5, 4 gives 5 to 8. Three mean start, exclusive end and
    // count: 1, 7, 6 gives 1 to 6.
    EXPECT_EQ(sorted(GameTools::GetRandomArr(5, 4)), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(sorted(GameTools::GetRandomArr(1, 7, 6)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(GameTools::GetRandomArr(9, 0).empty());
    for (int round = 0; round < 50; ++round) {
        const auto three = GameTools::GetRandomArr(1, 7, 3);
        ASSERT_EQ(three.size(), 3u);
        const auto unique = sorted(three);
        // Sorting puts equal values side by side, so adjacent_find catches a value drawn twice.
        EXPECT_TRUE(std::adjacent_find(unique.begin(), unique.end()) == unique.end());
        EXPECT_GE(unique.front(), 1);
        EXPECT_LE(unique.back(), 6);
    }

    // Every order of three values turns up: the shuffle is not biased towards some.
    std::set<std::vector<int>> orders;
    // Three values have 6 orders; with a fair shuffle 300 rounds practically cannot miss one.
    for (int round = 0; round < 300; ++round) {
        orders.insert(GameTools::GetRandomArr(0, 3));
    }
    EXPECT_EQ(orders.size(), 6u);

    LogCapture capture;
    // Five values are asked of a range that holds two: the call logs one error and gives back the
    // two.
    EXPECT_EQ(sorted(GameTools::GetRandomArr(0, 2, 5)), (std::vector<int>{0, 1}));
    EXPECT_EQ(capture.CountErrors(), 1);
}

TEST(GameTools, ClearAllChildWaitsThreeTenthsOfASecond) {
    TestWorld world;
    GameObject* parent = GameObject::Create("parent");
    for (int i = 0; i < 3; ++i) {
        GameObject::Create("child")->transform()->SetParent(parent->transform());
    }
    GameTools::ClearAllChild(parent);
    EXPECT_EQ(parent->transform()->childCount(), 3);
    // 0.28 s is just short of the 0.3 s delay, and 0.28 + 0.04 = 0.32 s just past it.
    world.Advance(0.28f);
    EXPECT_EQ(parent->transform()->childCount(), 3);
    world.Advance(0.04f);
    EXPECT_EQ(parent->transform()->childCount(), 0);

    for (int i = 0; i < 2; ++i) {
        GameObject::Create("child")->transform()->SetParent(parent->transform());
    }
    GameTools::ClearAllChildImmediate(parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST(GameTools, SetChildLayerReachesEveryDescendant) {
    TestWorld world;
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    GameObject* grandChild = GameObject::Create("grandChild");
    child->transform()->SetParent(root->transform());
    grandChild->transform()->SetParent(child->transform());
    GameTools::SetChildLayer(root, 6);
    EXPECT_EQ(root->layer(), 6);
    EXPECT_EQ(child->layer(), 6);
    EXPECT_EQ(grandChild->layer(), 6);
}

TEST(GameTools, SaveAudioClipWritesRawLittleEndianSamples) {
    TestWorld world;
    AudioClip clip;
    clip.channels = 1;
    // Samples are multiplied by 32767 and cut off toward zero, not rounded: 0.5 gives 16383.5,
    // stored as 16383, or 0x3FFF, low byte first as FF 3F. The file has no header, so five samples
    // make ten bytes.
    clip.data = {0.0f, 1.0f, -1.0f, 0.5f, -0.00001f};
    GameTools::SaveAudioClip(clip);
    std::ifstream file(world.DataFolder() + "/1.bytes", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 0, 32767, -32767, 16383 (truncated), 0 (truncated toward zero)
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0x00, 0x00, 0xFF, 0x7F, 0x01, 0x80, 0xFF, 0x3F, 0x00, 0x00}));
}

TEST(GameTools, TextureFromSpriteCopiesOnlyAPartialRect) {
    TestWorld world;
    auto texture = std::make_shared<Texture2D>(4, 4);
    texture->SetPixel(2, 1, {1, 0, 0, 1});
    Sprite whole;
    whole.texture = texture;
    whole.rect = Rect{0, 0, 4, 4};
    EXPECT_EQ(GameTools::TextureFromSprite(whole), texture);

    Sprite part;
    part.texture = texture;
    // The width 2.7 is cut to 2. Pixel (2, 1) of the texture becomes (0, 0) of the copy, and (1,
    // 1) comes from the unset (3, 2).
    part.rect = Rect{2, 1, 2.7f, 2};
    auto copy = GameTools::TextureFromSprite(part);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, texture);
    EXPECT_EQ(copy->width(), 2);
    EXPECT_EQ(copy->height(), 2);
    EXPECT_EQ(copy->GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(copy->GetPixel(1, 1), glm::vec4(0, 0, 0, 0));
}

namespace {
// Gives the test a component on which StartCoroutine can be called.
struct Host : ComponentOf<Host> {
    static constexpr const char* Name = "Host";
};
} // namespace

TEST(GameTools, CaptureScreenWithoutAFrameSaysSo) {
    TestWorld world;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    LogCapture capture;
    host->StartCoroutine(GameTools::CaptureScreen(Rect{0, 0, 10, 10}));
    EXPECT_EQ(capture.CountErrors(), 0); // waits for the frame to be drawn
    world.Step();
    EXPECT_TRUE(capture.HasError("there is no drawn frame to capture (headless run)"));
}

TEST(GameTools, OpenTweenerGrowsFromZeroAndCallsBackOnce) {
    TestWorld world;
    GameObject* panel = GameObject::CreateUI("Panel");
    auto* rect = static_cast<RectTransform*>(panel->transform());
    int calls = 0;
    GameTools::PlayOpenTweener(rect, Delegate<>::FromCallable([&] { ++calls; }), Ease::OutBack);
    EXPECT_FLOAT_EQ(rect->localScale().x, 0.0f);
    world.Advance(0.2f);
    // No upper bound here, because OutBack runs past 1 before it settles.
    EXPECT_GT(rect->localScale().x, 0.0f);
    EXPECT_EQ(calls, 0);
    world.Advance(0.12f);
    EXPECT_FLOAT_EQ(rect->localScale().x, 1.0f);
    EXPECT_EQ(calls, 1);
    world.Advance(0.5f);
    EXPECT_EQ(calls, 1);

    GameTools::PlayCloseTweener(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->localScale().x, 1.0f);
    world.Advance(0.22f);
    EXPECT_FLOAT_EQ(rect->localScale().x, 0.0f);
}

TEST(GameTools, RegisterTimerRunsAValueFromStartToEnd) {
    TestWorld world;
    std::vector<float> values;
    bool done = false;
    GameTools::RegisterTimer(1.0f, 10.0f, 20.0f, [&] { done = true; }, [&](float value) { values.push_back(value); });
    world.Advance(0.5f);
    ASSERT_FALSE(values.empty());
    EXPECT_GT(values.back(), 10.0f);
    EXPECT_LT(values.back(), 20.0f);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FALSE(done);
    // 1.02 s in all, past the end: the last value must be 20 itself, not whatever the last frame
    // before the end gave.
    world.Advance(0.52f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(values.back(), 20.0f);
}
