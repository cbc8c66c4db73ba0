/*
 * Checks one-shot timers by registering them in a fresh world, stepping it by 0.02 s frames and
 * comparing the handle's state with what the callbacks wrote into the test's locals. The callbacks
 * capture those locals by reference, so the locals have to outlive the frames that run them.
 * Durations such as 0.1 s are whole numbers of frames, which lets a test say in which frame a
 * callback falls: the fifth. The cases cover scaled and real time, cancelling, pausing, dying
 * owners and timers that start other work.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/timer/Timers.h"
#include "engine/tween/Tweens.h"
#include "support/TestWorld.h"

namespace {

// Gives a test an owner that can be destroyed while its GameObject lives on.
class Marker : public ComponentOf<Marker> {
public:
    static constexpr const char* Name = "Marker";
    bool IsBehaviour() const override { return false; }
};

void StepFrames(TestWorld& world, int frames) {
    for (int i = 0; i < frames; ++i) {
        world.Step(0.02f);
    }
}

} // namespace

TEST(Timer, UpdatesWithElapsedTimeThenCompletesOnce) {
    TestWorld world;
    std::vector<float> updates;
    int completions = 0;
    TimerPtr timer = Timers::Register(
        0.1f,
        [&] {
            ++completions;
            // Completing comes after the last update, which saw the full duration.
            EXPECT_EQ(updates.size(), 5u);
        },
        [&](float elapsed) { updates.push_back(elapsed); });

    StepFrames(world, 2);
    EXPECT_NEAR(timer->Remaining(), 0.06f, 1e-5f);
    EXPECT_FALSE(timer->IsDone());
    // Three frames bring the count to 0.1 s; the two after it show that nothing runs past the end.
    StepFrames(world, 5);

    ASSERT_EQ(updates.size(), 5u);
    for (size_t i = 0; i < updates.size(); ++i) {
        EXPECT_NEAR(updates[i], 0.02f * static_cast<float>(i + 1), 1e-5f);
    }
    // Exact, though adding 0.02 five times in floats need not give 0.1: the last update has to get
    // the duration itself.
    EXPECT_EQ(updates.back(), 0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(timer->IsCompleted());
    EXPECT_EQ(timer->Remaining(), 0.0f);
    EXPECT_EQ(Timers::ActiveCount(), 0);
}

TEST(Timer, RealTimeRunsWhileGameTimeStandsStill) {
    TestWorld world;
    bool gameDone = false;
    bool realDone = false;
    TimerPtr game = Timers::Register(0.5f, [&] { gameDone = true; });
    TimerPtr real = Timers::Register(0.5f, [&] { realDone = true; }, {}, true);
    world->Time().timeScale = 0.0f;

    // 25 frames are 0.5 s of real time, just the duration; game time adds nothing at scale 0.
    StepFrames(world, 25);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(gameDone);
    EXPECT_EQ(game->Elapsed(), 0.0f);

    world->Time().timeScale = 1.0f;
    StepFrames(world, 25);
    EXPECT_TRUE(gameDone);
}

TEST(Timer, CallbacksMayCancelThemselvesAndRegisterOthers) {
    TestWorld world;
    int updates = 0;
    int completions = 0;
    // Declared before Register so that the update callback can capture it by reference and read it
    // once assigned.
    TimerPtr self;
    self = Timers::Register(
        1.0f, [&] { ++completions; },
        [&](float elapsed) {
            ++updates;
            // Stops in the second frame; the margin keeps a sum slightly under 0.04 from costing a
            // third update.
            if (elapsed >= 0.04f - 1e-5f) {
                self->Cancel();
                self->Cancel();
            }
        });

    // A timer whose completion chains the next one and cancels a third.
    TimerPtr victim = Timers::Register(0.2f, [&] { ++completions; });
    TimerPtr chained;
    float chainedStart = -1.0f;
    Timers::Register(0.1f, [&] {
        victim->Cancel();
        chained = Timers::Register(0.1f, [&] { ++completions; });
        chainedStart = world->Time().time;
    });

    StepFrames(world, 5);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->Elapsed(), 0.0f) << "a timer registered during the count starts next frame";
    StepFrames(world, 60);

    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(self->IsCancelled());
    EXPECT_TRUE(victim->IsCancelled());
    EXPECT_TRUE(chained->IsCompleted());
    // The one completion is chained's: self and victim were cancelled before their ends at 1.0 and
    // 0.2 s.
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(chainedStart, 0.1f, 1e-4f);
}

TEST(Timer, PauseHoldsTheCountAndCancelAllStopsEverything) {
    TestWorld world;
    int completions = 0;
    TimerPtr timer = Timers::Register(0.2f, [&] { ++completions; });
    Timers::Register(0.3f, [&] { ++completions; });
    StepFrames(world, 5);
    timer->Pause();
    // The 0.3 s timer ends in frame 15, the last of these, while the paused one keeps its 0.1 s.
    StepFrames(world, 10);
    EXPECT_NEAR(timer->Remaining(), 0.1f, 1e-5f);
    EXPECT_EQ(completions, 1);
    timer->Resume();
    StepFrames(world, 5);
    EXPECT_EQ(completions, 2);

    Timers::Register(0.1f, [&] { ++completions; });
    Timers::Register(0.1f, [&] { ++completions; }, {}, true);
    EXPECT_EQ(Timers::ActiveCount(), 2);
    Timers::CancelAll();
    EXPECT_EQ(Timers::ActiveCount(), 0);
    StepFrames(world, 10);
    EXPECT_EQ(completions, 2);
}

TEST(Timer, DiesWithItsOwner) {
    TestWorld world;
    GameObject* unit = GameObject::Create("Soldier");
    GameObject* effect = GameObject::Create("Effect");
    Marker* marker = effect->AddComponent<Marker>();
    int calls = 0;
    TimerPtr byObject = Timers::Register(1.0f, [&] { ++calls; }, [&](float) { ++calls; }, true, unit);
    TimerPtr byComponent = Timers::Register(1.0f, [&] { ++calls; }, {}, false, marker);
    world.Step(0.02f);
    EXPECT_EQ(calls, 1);

    // The object goes at once, the component at the end of the next frame.
    DestroyImmediate(unit);
    EXPECT_TRUE(byObject->IsCancelled());
    Destroy(marker);
    // Goes past both 1.0 s durations, so a timer still alive would raise calls above byObject's
    // single update.
    world.Advance(1.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(byObject->IsCancelled());
    EXPECT_TRUE(byComponent->IsCancelled());
}

TEST(Timer, BadDurationIsReportedAndEndsNextFrame) {
    TestWorld world;
    LogCapture capture;
    bool done = false;
    TimerPtr timer = Timers::Register(-3.0f, [&] { done = true; });
    EXPECT_EQ(capture.Lines().size(), 1u);
    // The handle stays usable: -3 is cut to 0 and the timer completes in the next frame.
    EXPECT_EQ(timer->Duration(), 0.0f);
    world.Step(0.02f);
    EXPECT_TRUE(done);
}

TEST(Timer, CallbackMayStartTheWorldsFirstTween) {
    TestWorld world;
    GameObject* panel = GameObject::CreateUI("Panel");
    // The tween manager does not exist yet: the timer's callback adds it while
    // the world is walking its systems, with another system after the timers.
    Timers::Register(0.1f, [&] { Tweens::DOScale(panel->transform(), 2.0f, 0.2f); });
    {
        // Comes after Register, so that the system it brings in stands behind the timers; the
        // capture takes what the missing table logs.
        LogCapture quiet;
        Resources::LoadText("Configs/NoSuchTable");
    }
    world.Advance(0.4f);
    EXPECT_EQ(panel->transform()->localScale(), glm::vec3(2.0f));
}
