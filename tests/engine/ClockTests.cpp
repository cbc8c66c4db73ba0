// The clocks keep moving late in a long run: a frame of 1/60 s still advances
// game, real and fixed time, waits and timers after 2^20 s (about twelve days).

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/timer/Timers.h"
#include "support/TestWorld.h"

namespace {

class LateRunner : public ComponentOf<LateRunner> {
public:
    static constexpr const char* Name = "LateRunner";
    int fixedSteps = 0;
    double wokeAt = -1.0;

    void FixedUpdate() override { ++fixedSteps; }
    Routine Wait() {
        co_await WaitForSeconds(0.5f);
        wokeAt = Time::time();
    }
};

TEST(Clock, FramesStillAdvanceTheClocksAfterTwoToTheTwentySeconds) {
    TestWorld world;
    const double start = 1048576.0; // 2^20 s
    world->Time().time = start;
    world->Time().unscaledTime = start;
    world->Time().fixedTime = start;

    auto* runner = GameObject::Create("runner")->AddComponent<LateRunner>();
    GameObject* doomed = GameObject::Create("doomed");
    const int doomedId = doomed->GetInstanceID();
    world.Step(1.0f / 60.0f); // the runner starts
    runner->StartCoroutine(runner->Wait());
    Destroy(doomed, 0.5f);
    bool timerDone = false;
    Timers::Register(0.5f, [&] { timerDone = true; }, nullptr);
    const int fixedBefore = runner->fixedSteps;

    for (int frame = 0; frame < 60; ++frame) {
        world.Step(1.0f / 60.0f);
    }
    EXPECT_NEAR(world->Time().time - start, 61.0 / 60.0, 1e-6);
    EXPECT_NEAR(world->Time().unscaledTime - start, 61.0 / 60.0, 1e-6);
    EXPECT_NEAR(Time::time() - start, 61.0 / 60.0, 1e-6);
    // 50 Hz fixed steps over one second of frames.
    EXPECT_NEAR(runner->fixedSteps - fixedBefore, 50, 1);
    EXPECT_NEAR(runner->wokeAt - start, 1.0 / 60.0 + 0.5, 1.0 / 60.0 + 1e-6);
    EXPECT_TRUE(timerDone);
    EXPECT_FALSE(world->IsAlive(doomedId));
}

} // namespace
