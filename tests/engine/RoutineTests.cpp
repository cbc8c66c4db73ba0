/*
 * Checks that coroutines start, wait and stop in step with the frames of a test world. Runner's
 * routines record times or count their turns, and each test advances the world by hand and reads
 * those records. StartCoroutine runs a routine up to its first wait before it returns, so the
 * counts include that first turn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "support/TestWorld.h"

namespace {

class Runner : public ComponentOf<Runner> {
public:
    static constexpr const char* Name = "Runner";
    std::vector<float> marks;
    int steps = 0;

    Routine Timed() {
        marks.push_back(Time::time());
        co_await WaitForSeconds(0.5f);
        marks.push_back(Time::time());
        co_await WaitForNextFrame();
        marks.push_back(Time::time());
    }
    Routine Endless() {
        for (;;) {
            // Counted before the wait, so the start itself adds one.
            ++steps;
            co_await WaitForNextFrame();
        }
    }
    Routine RealTime() {
        co_await WaitForSecondsRealtime(0.1f);
        marks.push_back(Time::unscaledTime());
    }
};

} // namespace

TEST(Routine, RunsAtOnceThenWaitsForGameTime) {
    TestWorld world;
    auto* runner = GameObject::Create("r")->AddComponent<Runner>();
    runner->StartCoroutine(runner->Timed());
    ASSERT_EQ(runner->marks.size(), 1u); // up to the first wait at once
    world.Advance(0.48f);
    EXPECT_EQ(runner->marks.size(), 1u);
    world.Advance(0.02f);
    ASSERT_EQ(runner->marks.size(), 2u);
    EXPECT_NEAR(runner->marks[1], 0.5f, 1e-4f);
    world.Step();
    ASSERT_EQ(runner->marks.size(), 3u);
    EXPECT_EQ(world->RunningRoutineCount(), 0);
}

TEST(Routine, StopsWithItsObject) {
    TestWorld world;
    GameObject* object = GameObject::Create("r");
    auto* runner = object->AddComponent<Runner>();
    runner->StartCoroutine(runner->Endless());
    world.Step();
    world.Step();
    // One turn at the start and one for each of the two steps.
    EXPECT_EQ(runner->steps, 3);

    object->SetActive(false);
    world.Step();
    EXPECT_EQ(runner->steps, 3);
    // Deactivating removes the routine; it is not merely paused.
    EXPECT_EQ(world->RunningRoutineCount(), 0);

    object->SetActive(true);
    const int handle = runner->StartCoroutine(runner->Endless());
    runner->StopCoroutine(handle);
    world.Step();
    // Only the new routine's first turn was added: it was stopped before the step, and the old one
    // did not resume on reactivation.
    EXPECT_EQ(runner->steps, 4);
}

TEST(Routine, RealTimeWaitIgnoresTimeScale) {
    TestWorld world;
    auto* runner = GameObject::Create("r")->AddComponent<Runner>();
    Time::SetTimeScale(0.0f);
    runner->StartCoroutine(runner->RealTime());
    for (int i = 0; i < 6; ++i) {
        world.Step(0.02f);
    }
    ASSERT_EQ(runner->marks.size(), 1u);
    // The wait ends on the fifth step, 5 x 0.02 = 0.1; ending on the sixth, at 0.12, would miss
    // the tolerance.
    EXPECT_NEAR(runner->marks[0], 0.1f, 1e-3f);
}
