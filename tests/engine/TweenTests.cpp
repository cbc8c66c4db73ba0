/*
 * Checks easing curves, single tweens and sequences by running them in a fresh world with frames
 * of a fixed length and comparing values and callback counts with ones worked out by hand. A tween
 * reads its start through a getter or its target, is advanced by each frame, writes the eased
 * value and then runs its callbacks; a sequence does this for the tweens placed on its timeline.
 * Callbacks write into locals captured by reference, so those locals outlive the frames. End
 * values are often compared exactly, because a tween has to land on its end rather than near it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "support/TestWorld.h"

namespace {

// A component that can be destroyed on its own, holding a value the way an
// image holds its fill amount.
class Gauge : public ComponentOf<Gauge> {
public:
    static constexpr const char* Name = "Gauge";
    bool IsBehaviour() const override { return false; }
    float fill = 0.0f;
};

// Counts warnings alone, so that errors and other lines in the capture do not change the number.
int CountWarnings(const LogCapture& capture) {
    int count = 0;
    for (const LogLine& line : capture.Lines()) {
        count += line.type == LogType::Warning ? 1 : 0;
    }
    return count;
}

// Runs a given number of frames, for tests that count updates; 50 of the default length are 1 s.
void StepFrames(TestWorld& world, int frames, float frameTime = 0.02f) {
    for (int i = 0; i < frames; ++i) {
        world.Step(frameTime);
    }
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

} // namespace

// --- easing ---------------------------------------------------------------------

TEST(Ease, CurvesGiveTheirKnownValues) {
    // The InOut curves are sampled at 0.25, since at 0.5 they all give 0.5 and would tell nothing
    // apart. InOutQuad there is half of InQuad at twice the time: 0.5 * 0.5 * 0.5 = 0.125.
    const std::vector<EaseCase> cases = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InCirc, 0.5f, 0.1339746f},   {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.75f, 0.0883883f}, {Ease::OutElastic, 0.25f, 0.9116117f},
        {Ease::InBounce, 0.5f, 0.234375f},  {Ease::OutBounce, 0.25f, 0.4726563f}, {Ease::OutBounce, 0.75f, 0.9726563f},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(EaseEvaluate(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndInMirrorsOut) {
    // Goes through the enum by number, so its values have to run without gaps from 0 and
    // InOutBounce has to stay the last; a curve added after it would go unchecked.
    for (int index = 0; index <= static_cast<int>(Ease::InOutBounce); ++index) {
        const Ease ease = static_cast<Ease>(index);
        // Exact at both ends, so that an eased tween can start and finish on its values without
        // rounding.
        EXPECT_EQ(EaseEvaluate(ease, 0.0f), 0.0f) << index;
        EXPECT_EQ(EaseEvaluate(ease, 1.0f), 1.0f) << index;
        // Progress outside 0..1 is clamped.
        EXPECT_EQ(EaseEvaluate(ease, -2.0f), 0.0f) << index;
        EXPECT_EQ(EaseEvaluate(ease, 3.0f), 1.0f) << index;
    }
    // Each family is In, Out, InOut in that order after Linear.
    for (int first = static_cast<int>(Ease::InSine); first <= static_cast<int>(Ease::InBounce); first += 3) {
        const Ease in = static_cast<Ease>(first);
        const Ease out = static_cast<Ease>(first + 1);
        const Ease inOut = static_cast<Ease>(first + 2);
        EXPECT_NEAR(EaseEvaluate(inOut, 0.5f), 0.5f, 1e-5f) << first;
        for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
            // In is Out turned about the middle. For the quadratic pair at 0.3, In gives 0.09 and
            // Out at 0.7 gives 0.91, and 1 - 0.91 is 0.09.
            EXPECT_NEAR(EaseEvaluate(in, t), 1.0f - EaseEvaluate(out, 1.0f - t), 1e-5f) << first << " at " << t;
            EXPECT_NEAR(EaseEvaluate(inOut, t), 1.0f - EaseEvaluate(inOut, 1.0f - t), 1e-5f) << first << " at " << t;
        }
    }
}

// --- single tweens -----------------------------------------------------------------

TEST(Tween, ScaleFromZeroToOneArrivesExactlyAfterItsDuration) {
    TestWorld world;
    GameObject* panel = GameObject::CreateUI("Panel");
    panel->transform()->SetLocalScale(glm::vec3(0.0f));
    int completions = 0;
    TweenPtr tween = Tweens::DOScale(panel->transform(), 1.0f, 0.3f)->OnComplete([&] { ++completions; });
    EXPECT_EQ(tween->GetEase(), Ease::OutQuad);

    world.Step(0.02f);
    // One frame is 0.02 / 0.3 = 1/15 of the way, passed through the default ease.
    EXPECT_NEAR(panel->transform()->localScale().x, EaseEvaluate(Ease::OutQuad, 1.0f / 15.0f), 1e-5f);
    // Fourteen frames make 0.28 s, the last moment before the end; the fifteenth reaches 0.3 s.
    StepFrames(world, 13);
    EXPECT_LT(panel->transform()->localScale().x, 1.0f);
    EXPECT_TRUE(tween->IsActive());
    EXPECT_EQ(completions, 0);

    world.Step(0.02f);
    EXPECT_EQ(panel->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(Tweens::PlayingCount(), 0);

    // Changed by hand after the end, so a tween that still ran would overwrite it.
    panel->transform()->SetLocalScale(glm::vec3(0.5f));
    world.Advance(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(panel->transform()->localScale(), glm::vec3(0.5f)) << "a finished tween leaves its object alone";
}

TEST(Tween, CallbacksRunInOrderAndAsOftenAsTheyShould) {
    TestWorld world;
    std::vector<std::string> events;
    float value = 0.0f;
    TweenPtr tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.2f);
    tween->SetDelay(0.1f)
        ->SetLoops(2)
        ->OnStart([&] { events.push_back("start"); })
        ->OnUpdate([&] { events.push_back("update"); })
        ->OnStepComplete([&] { events.push_back("step"); })
        ->OnComplete([&] { events.push_back("complete"); })
        ->OnKill([&] { events.push_back("kill"); });

    StepFrames(world, 4);
    EXPECT_TRUE(events.empty()) << "nothing runs during the delay";
    StepFrames(world, 40);

    // Started on frame 5 with the delay spent; then 20 frames of 0.02 s over two loops.
    std::vector<std::string> expected{"start"};
    // Frame 5 ends the delay at 0.1 s and already updates, with no time played, so 21 updates come
    // in all. Frame 15, at 0.3 s, ends the first loop, and its step follows its update.
    for (int frame = 5; frame <= 25; ++frame) {
        expected.push_back("update");
        if (frame == 15) {
            expected.push_back("step");
        }
    }
    // The last loop reports its own step before the whole tween completes; being removed comes
    // last.
    expected.insert(expected.end(), {"step", "complete", "kill"});
    EXPECT_EQ(events, expected);
    EXPECT_EQ(value, 1.0f);
}

TEST(Tween, StartValueIsReadWhenTheDelayEnds) {
    TestWorld world;
    GameObject* coin = GameObject::Create("Coin");
    TweenPtr tween = Tweens::DOLocalMove(coin->transform(), {10, 0, 0}, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f);

    world.Advance(0.3f);
    // Moved during the delay. A start read when the tween was made would be 0 instead of 5.
    coin->transform()->SetLocalPosition({5, 0, 0});
    world.Advance(0.18f);
    EXPECT_EQ(coin->transform()->localPosition().x, 5.0f) << "the delay leaves the value alone";

    // 1.0 s have passed, 0.5 of them after the delay: 5 + (10 - 5) * 0.5 = 7.5. Starting from 0
    // would give 5.
    world.Advance(0.52f);
    EXPECT_NEAR(coin->transform()->localPosition().x, 7.5f, 1e-3f);
    EXPECT_NEAR(tween->Elapsed(), 0.5f, 1e-4f);
}

TEST(Tween, EndlessYoyoPulseSwellsAndShrinksWithoutDrift) {
    TestWorld world;
    GameObject* button = GameObject::CreateUI("StartBtn");
    int steps = 0;
    TweenPtr pulse = Tweens::DOScale(button->transform(), 1.1f, 1.0f)
                         ->SetLoops(-1, LoopType::Yoyo)
                         ->SetEase(Ease::Linear)
                         ->OnStepComplete([&] { ++steps; });
    const auto scale = [&] { return button->transform()->localScale().x; };
    // Frames of 1/64 s add up exactly, so any error seen below is the tween's own.
    constexpr float frame = 1.0f / 64.0f;
    const auto play = [&](int frames) { StepFrames(world, frames, frame); };

    // 32 frames are half a second, so the scale is halfway from 1.0 to 1.1.
    play(32);
    EXPECT_NEAR(scale(), 1.05f, 1e-6f);
    play(32);
    EXPECT_NEAR(scale(), 1.1f, 1e-6f);
    play(32);
    EXPECT_NEAR(scale(), 1.05f, 1e-6f);
    play(32);
    EXPECT_NEAR(scale(), 1.0f, 1e-6f);
    EXPECT_EQ(steps, 2);

    // Forty minutes on the start screen.
    play(64 * 2400 - 128);
    // With the 128 frames played before, this makes 2400 loops of one second. An even number of
    // yoyo loops ends at the start value.
    EXPECT_EQ(steps, 2400);
    EXPECT_NEAR(scale(), 1.0f, 1e-6f);
    // A quarter of a second into a rising loop: 1 + 0.1 * 0.25 = 1.025.
    play(16);
    EXPECT_NEAR(scale(), 1.025f, 1e-6f);
    play(48);
    EXPECT_NEAR(scale(), 1.1f, 1e-6f);
    EXPECT_EQ(steps, 2401);
    EXPECT_TRUE(pulse->IsPlaying());
    EXPECT_EQ(Tweens::PlayingCount(), 1);
    // Endless loops have no finite total, so code that uses Duration() has to allow for that.
    EXPECT_FALSE(std::isfinite(pulse->Duration()));
}

TEST(Tween, FiniteLoopsOfEachType) {
    struct Case {
        LoopType type;
        float at025, at125, at225, end;
    };
    // At 1.25 s the second loop is a quarter done. Restart gives 0.25 again, Yoyo runs back from 1
    // to 0.75, and Incremental goes on from 1 to 1.25. Three yoyo loops end at 1 because the third
    // runs forward.
    const std::vector<Case> cases = {
        {LoopType::Restart, 0.25f, 0.25f, 0.25f, 1.0f},
        {LoopType::Yoyo, 0.25f, 0.75f, 0.25f, 1.0f},
        {LoopType::Incremental, 0.25f, 1.25f, 2.25f, 3.0f},
    };
    for (const Case& c : cases) {
        TestWorld world;
        float value = 0.0f;
        int steps = 0;
        TweenPtr tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                             ->SetEase(Ease::Linear)
                             ->SetLoops(3, c.type)
                             ->OnStepComplete([&] { ++steps; });
        const int type = static_cast<int>(c.type);
        world.Advance(0.25f, 0.05f);
        EXPECT_NEAR(value, c.at025, 1e-4f) << type;
        world.Advance(1.0f, 0.05f);
        EXPECT_NEAR(value, c.at125, 1e-4f) << type;
        EXPECT_EQ(steps, 1) << type;
        world.Advance(1.0f, 0.05f);
        EXPECT_NEAR(value, c.at225, 1e-4f) << type;
        // Brings the total to 3 s, the end of the third loop, where the value has to be exact.
        world.Advance(0.75f, 0.05f);
        EXPECT_EQ(value, c.end) << type;
        EXPECT_EQ(steps, 3) << type;
        EXPECT_FALSE(tween->IsActive()) << type;
    }
}

TEST(Tween, AnchoredPositionAndSizeTweensMoveTheirRectangle) {
    TestWorld world;
    GameObject* hand = GameObject::CreateUI("Hand");
    auto* rect = static_cast<RectTransform*>(hand->transform());
    rect->SetAnchoredPosition({40, -300});
    Tweens::DOAnchorPosY(rect, 70.0f, 2.0f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Restart);
    Tweens::DOSizeDelta(rect, {300, 200}, 1.0f)->SetEase(Ease::Linear);

    world.Advance(1.0f);
    // Halfway through 2 s: -300 + 370 * 0.5 = -115. The x of 40 must stay, since this tween drives
    // y alone.
    EXPECT_NEAR(rect->anchoredPosition().y, -115.0f, 1e-3f);
    EXPECT_EQ(rect->anchoredPosition().x, 40.0f);
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(300, 200));
    // The total is 2.5 s, so the second loop is 0.5 s in, a quarter of its length.
    world.Advance(1.5f);
    EXPECT_NEAR(rect->anchoredPosition().y, -300.0f + 370.0f * 0.25f, 1e-3f) << "each loop restarts from -300";

    Tweens::DOAnchorPos(rect, {0, 0}, 0.5f);
    // Kills by target, so it ends both the endless tween and the one just made, which has not had
    // a frame yet.
    Tweens::Kill(rect);
    EXPECT_FALSE(Tweens::IsTweening(rect));
}

TEST(Tween, LocalRotateTurnsTheShortWay) {
    TestWorld world;
    GameObject* icon = GameObject::Create("Icon");
    icon->transform()->SetLocalEulerAngles({0, 0, 350});
    // From 350 to 10 is 20 degrees across the wrap, with 0 halfway; the long way round would pass
    // 180.
    Tweens::DOLocalRotate(icon->transform(), {0, 0, 10}, 1.0f)->SetEase(Ease::Linear);
    world.Advance(0.5f);
    const float z = icon->transform()->localEulerAngles().z;
    // Rounding can leave the angle on either side of the wrap, so values near 0 and near 360 both
    // pass.
    EXPECT_TRUE(std::abs(z) < 1e-2f || std::abs(z - 360.0f) < 1e-2f) << z;
}

TEST(Tween, RealTimeTweensIgnoreTheTimeScale) {
    TestWorld world;
    float gameValue = 0.0f;
    float realValue = 0.0f;
    Tweens::To([&] { return gameValue; }, [&](float v) { gameValue = v; }, 1.0f, 1.0f);
    TweenPtr real = Tweens::To([&] { return realValue; }, [&](float v) { realValue = v; }, 1.0f, 1.0f)->SetUpdate(true);
    world->Time().timeScale = 0.0f;

    // 50 frames are 1 s of real time, the full duration, while no game time passes.
    StepFrames(world, 50);
    EXPECT_EQ(gameValue, 0.0f);
    EXPECT_EQ(realValue, 1.0f);
    EXPECT_FALSE(real->IsActive());

    world->Time().timeScale = 1.0f;
    StepFrames(world, 50);
    EXPECT_EQ(gameValue, 1.0f);
}

TEST(Tween, TweenMadeDuringAnUpdateStartsWithTheNextOne) {
    TestWorld world;
    TweenPtr second;
    float value = 0.0f;
    Tweens::Value(0.0f, 1.0f, 0.1f, [](float) {})->OnComplete([&] {
        second = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; })->SetEase(Ease::Linear);
    });
    StepFrames(world, 5);
    ASSERT_NE(second, nullptr);
    // Made inside the fifth frame's update, it must not be advanced by that same frame; its first
    // 0.02 s come with the next.
    EXPECT_EQ(second->Elapsed(), 0.0f);
    world.Step(0.02f);
    EXPECT_NEAR(second->Elapsed(), 0.02f, 1e-6f);
    EXPECT_NEAR(value, 0.02f, 1e-6f);
}

TEST(Tween, PauseGotoAndRestart) {
    TestWorld world;
    float value = 0.0f;
    // With auto-kill off the tween stays active after completing, which the restart below relies
    // on.
    TweenPtr tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                         ->SetEase(Ease::Linear)
                         ->SetAutoKill(false);
    world.Advance(0.5f);
    tween->Pause();
    world.Advance(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    EXPECT_FALSE(tween->IsPlaying());

    // Writes the value at once, although the tween is paused and no frame runs in between.
    tween->Goto(0.25f);
    EXPECT_NEAR(value, 0.25f, 1e-6f);
    tween->Play();
    // Goes on from 0.25, so 0.75 s finish it; the time spent paused does not count.
    world.Advance(0.75f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_TRUE(tween->IsActive()) << "kept alive for a restart";

    // Set by hand so that a restart which read its start again would show 5 instead of 0.
    value = 5.0f;
    tween->Restart();
    EXPECT_EQ(value, 0.0f) << "a restart keeps the start value read the first time";
    world.Advance(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST(Tween, KillStopsWhereItIsOrJumpsToTheEnd) {
    for (bool complete : {false, true}) {
        TestWorld world;
        float value = 0.0f;
        int completions = 0;
        int kills = 0;
        TweenPtr tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                             ->SetEase(Ease::Linear)
                             ->OnComplete([&] { ++completions; })
                             ->OnKill([&] { ++kills; });
        world.Advance(0.5f);
        // Plain Kill leaves the value at 0.5 and skips OnComplete; with true the value jumps to
        // 1.0 and OnComplete runs. OnKill runs once either way.
        tween->Kill(complete);
        EXPECT_NEAR(value, complete ? 1.0f : 0.5f, 1e-4f) << complete;
        EXPECT_EQ(completions, complete ? 1 : 0) << complete;
        EXPECT_EQ(kills, 1) << complete;
        EXPECT_FALSE(tween->IsActive());

        // A dead handle is harmless.
        tween->Play();
        tween->Restart();
        // In the round without completion this must not move the value to 1.0 after all, nor may
        // OnKill run twice.
        tween->Kill(true);
        world.Advance(1.0f);
        EXPECT_NEAR(value, complete ? 1.0f : 0.5f, 1e-4f) << complete;
        EXPECT_EQ(kills, 1) << complete;
    }
}

TEST(Tween, KillInsideItsOwnUpdateStopsIt) {
    TestWorld world;
    GameObject* hand = GameObject::CreateUI("Hand");
    auto* rect = static_cast<RectTransform*>(hand->transform());
    bool dragging = false;
    int updates = 0;
    // Declared first, because the callback captures it by reference and kills through it.
    TweenPtr handTween;
    handTween = Tweens::DOAnchorPosY(rect, 70.0f, 2.0f)->SetLoops(-1)->OnUpdate([&] {
        ++updates;
        if (dragging) {
            handTween->Kill();
        }
    });
    world.Advance(0.1f);
    dragging = true;
    world.Advance(0.1f);
    // Five updates in the first 0.1 s, then the sixth, which sees dragging and kills the tween
    // while it is being updated.
    EXPECT_EQ(updates, 6);
    EXPECT_FALSE(handTween->IsActive());
}

TEST(Tween, KillByTargetKillsOnlyThatTargetsTweens) {
    TestWorld world;
    GameObject* label = GameObject::Create("Label");
    GameObject* other = GameObject::Create("Other");
    Tweens::DOScale(label->transform(), 1.5f, 0.1f);
    Tweens::DOLocalMove(label->transform(), {1, 1, 1}, 0.1f);
    Tweens::DOScale(other->transform(), 2.0f, 1.0f);
    world.Step(0.02f);

    // Returns how many tweens it ended: the scale and the move of this one target.
    EXPECT_EQ(Tweens::Kill(label->transform()), 2);
    EXPECT_FALSE(Tweens::IsTweening(label->transform()));
    EXPECT_TRUE(Tweens::IsTweening(other->transform()));
    EXPECT_EQ(Tweens::PlayingCount(), 1);
    const glm::vec3 frozen = label->transform()->localScale();
    // Long enough for both 0.1 s tweens to have finished, so an unchanged scale shows that they
    // stopped.
    world.Advance(0.2f);
    EXPECT_EQ(label->transform()->localScale(), frozen);
    EXPECT_GT(other->transform()->localScale().x, 1.0f);

    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(Tween, DiesQuietlyWhenItsTargetIsDestroyed) {
    TestWorld world;
    GameObject* unit = GameObject::Create("Unit");
    GameObject* meter = GameObject::Create("Meter");
    Gauge* gauge = meter->AddComponent<Gauge>();
    int callbacks = 0;
    TweenPtr scale = Tweens::DOScale(unit->transform(), 3.0f, 1.0f)
                         ->OnUpdate([&] { ++callbacks; })
                         ->OnComplete([&] { ++callbacks; })
                         ->OnKill([&] { ++callbacks; });
    // The getter and setter hold a raw pointer, so the gauge is also passed as the target: once it
    // is destroyed the tween must not call them again.
    TweenPtr fill = Tweens::DOFloat(gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; },
                                    1.0f, 1.0f);
    world.Advance(0.2f);
    // Ten frames of scale's OnUpdate; the fill tween has no callbacks.
    EXPECT_EQ(callbacks, 10);

    // Both go at the end of the next frame, which still updates them. Only the
    // component goes on its own: the world tells no system, the tween finds out.
    Destroy(unit);
    Destroy(gauge);
    world.Step(0.02f);
    EXPECT_EQ(callbacks, 11);
    world.Advance(2.0f);
    // Still 11: a tween whose target is gone ends without running OnComplete or OnKill.
    EXPECT_EQ(callbacks, 11);
    EXPECT_FALSE(scale->IsActive());
    EXPECT_FALSE(fill->IsActive());
    EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST(Tween, MissingObjectOrWorldGivesAnEndedTween) {
    {
        TestWorld world;
        LogCapture capture;
        // Returns an ended tween rather than null, so chained calls such as SetEase still work.
        TweenPtr tween = Tweens::DOScale(nullptr, 1.0f, 0.3f)->SetEase(Ease::OutBack);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_TRUE(capture.HasError("a tween cannot run on a null object"));
        EXPECT_EQ(Tweens::PlayingCount(), 0);

        TweenPtr negative = Tweens::Value(0.0f, 1.0f, -1.0f, [](float) {});
        EXPECT_EQ(negative->Duration(), 0.0f);
    }
    // The world went with the block above; if one were still current, the rest would not test what
    // it means to.
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    LogCapture capture;
    float value = 0.0f;
    TweenPtr orphan = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    EXPECT_FALSE(orphan->IsActive());
    EXPECT_TRUE(capture.HasError("a tween needs a world to run in"));
}

// --- sequences -----------------------------------------------------------------------

TEST(Sequence, SearchAnimationRunsItsStepsAtTheirTimes) {
    TestWorld world;
    GameObject* banner = GameObject::CreateUI("Battle");
    auto* rect = static_cast<RectTransform*>(banner->transform());
    rect->SetAnchoredPosition({0, 1560});
    std::vector<std::pair<std::string, float>> events;
    // Stamps each event with the game time, to be compared with its place on the timeline.
    const auto note = [&](const std::string& what) { events.emplace_back(what, world->Time().time); };
    int frames = 0;

    SequencePtr sequence = Tweens::Sequence();
    sequence->AppendInterval(2.0f);
    sequence->AppendCallback([&] { note("names"); });
    sequence->AppendInterval(0.5f);
    sequence->AppendCallback([&] { note("list"); });
    sequence->Append(Tweens::DOAnchorPosY(rect, 0.0f, 0.5f)->SetEase(Ease::OutBounce));
    sequence->AppendInterval(1.0f);
    sequence->AppendCallback([&] { note("battle"); });
    sequence->OnUpdate([&] { ++frames; });
    // 2.0 + 0.5 + 0.5 + 1.0 = 4.0; callbacks take no time.
    EXPECT_NEAR(sequence->Duration(), 4.0f, 1e-6f);

    world.Advance(2.2f);
    // Someone moves the banner before its tween starts: the tween starts from there.
    rect->SetAnchoredPosition({0, 1000});
    // Reaches 2.5 s, where the banner's tween begins and has not moved anything yet.
    world.Advance(0.3f);
    EXPECT_EQ(rect->anchoredPosition().y, 1000.0f);
    // 0.24 of 0.5 s is a progress of 0.48. The way goes from 1000 down to 0, so what remains is
    // 1000 times one minus the eased progress.
    world.Advance(0.24f);
    EXPECT_NEAR(rect->anchoredPosition().y, 1000.0f * (1.0f - EaseEvaluate(Ease::OutBounce, 0.48f)), 0.05f);
    world.Advance(0.26f);
    EXPECT_EQ(rect->anchoredPosition().y, 0.0f);
    world.Advance(2.0f);

    ASSERT_EQ(events.size(), 3u);
    const std::vector<std::pair<std::string, float>> times{{"names", 2.0f}, {"list", 2.5f}, {"battle", 4.0f}};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].first, times[i].first);
        EXPECT_NEAR(events[i].second, times[i].second, 1e-3f) << events[i].first;
    }
    // 4.0 s of 0.02 s frames; the second played after the end adds none.
    EXPECT_EQ(frames, 200);
    EXPECT_FALSE(sequence->IsActive());
}

TEST(Sequence, JoinInsertAndPrependPlaceTweensOnTheTimeline) {
    TestWorld world;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    int calls = 0;
    // The inner lambdas capture a reference parameter and so refer to the caller's float, which
    // stays valid after this returns.
    const auto tweenOf = [](float& value) {
        return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f)
            ->SetEase(Ease::Linear);
    };
    SequencePtr sequence = Tweens::Sequence();
    // Join starts together with the tween appended before it, so a and b run from 0 to 1 and c
    // from 0.5 to 1.5.
    sequence->Append(tweenOf(a))->Join(tweenOf(b))->Insert(0.5f, tweenOf(c));
    sequence->InsertCallback(0.75f, [&] { ++calls; });
    // Moves everything already placed: a and b now run from 0.5 to 1.5, c from 1.0 to 2.0, and the
    // callback comes at 1.25.
    sequence->PrependInterval(0.5f);
    EXPECT_NEAR(sequence->Duration(), 2.0f, 1e-6f);
    EXPECT_EQ(Tweens::PlayingCount(), 1) << "tweens in a sequence are the sequence's";

    world.Advance(0.5f);
    EXPECT_EQ(a, 0.0f);
    world.Advance(0.5f);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_NEAR(c, 0.0f, 1e-4f);
    world.Advance(0.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    EXPECT_EQ(calls, 1);
    world.Advance(0.5f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sequence->IsActive());
}

TEST(Sequence, LoopsReplayTheirChildrenAndCallbacks) {
    struct Case {
        LoopType type;
        float at15, at175, end;
        int calls;
    };
    // Restart plays the second loop like the first and passes the callback again. Yoyo plays it
    // backwards, so 1.75 s gives 0.25 and the end is 0; the callback, which sits at the turning
    // point, runs once.
    for (const Case& c : {Case{LoopType::Restart, 0.5f, 0.75f, 1.0f, 2}, Case{LoopType::Yoyo, 0.5f, 0.25f, 0.0f, 1}}) {
        TestWorld world;
        float value = 0.0f;
        int calls = 0;
        int steps = 0;
        SequencePtr sequence = Tweens::Sequence();
        sequence->Append(
            Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)->SetEase(Ease::Linear));
        sequence->AppendCallback([&] { ++calls; });
        sequence->SetLoops(2, c.type)->OnStepComplete([&] { ++steps; });
        const int type = static_cast<int>(c.type);

        world.Advance(1.5f, 0.05f);
        EXPECT_NEAR(value, c.at15, 1e-4f) << type;
        world.Advance(0.25f, 0.05f);
        EXPECT_NEAR(value, c.at175, 1e-4f) << type;
        // Goes to 2.25 s, past the end at 2.0, so the last frame cannot fall short of it.
        world.Advance(0.5f, 0.05f);
        EXPECT_EQ(value, c.end) << type;
        EXPECT_EQ(calls, c.calls) << type;
        EXPECT_EQ(steps, 2) << type;
    }
}

TEST(Sequence, KillDiscardsTheRestAndAChildWhoseTargetDies) {
    TestWorld world;
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    std::vector<std::string> events;
    SequencePtr sequence = Tweens::Sequence();
    TweenPtr firstMove = Tweens::DOLocalMove(first->transform(), {1, 0, 0}, 0.5f);
    sequence->Append(firstMove);
    sequence->AppendCallback([&] { events.push_back("half"); });
    sequence->Append(Tweens::DOLocalMove(second->transform(), {1, 0, 0}, 0.5f));
    sequence->AppendCallback([&] { events.push_back("end"); });

    world.Advance(0.2f);
    // The first move has 0.3 s left here, and its time on the timeline stays: the second one still
    // starts at 0.5 s.
    DestroyImmediate(first);
    world.Advance(1.0f);
    EXPECT_FALSE(firstMove->IsActive());
    EXPECT_EQ(second->transform()->localPosition().x, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"half", "end"})) << "the sequence goes on without the dead child";

    // A new search discards the old sequence before it is over.
    int battles = 0;
    SequencePtr old = Tweens::Sequence()->AppendInterval(4.0f)->AppendCallback([&] { ++battles; });
    // The old sequence is stopped halfway, before its callback at 4.0 s.
    world.Advance(2.0f);
    old->Kill();
    SequencePtr fresh = Tweens::Sequence()->AppendInterval(4.0f)->AppendCallback([&] { ++battles; });
    // 5 s after the old one began and 3 s after the new one, so a callback here could only be the
    // old one's.
    world.Advance(3.0f);
    EXPECT_EQ(battles, 0);
    world.Advance(1.0f);
    EXPECT_EQ(battles, 1);
    EXPECT_FALSE(fresh->IsActive());
}

TEST(Sequence, RefusesChangesOnceStartedAndTweensAlreadyTaken) {
    TestWorld world;
    LogCapture capture;
    float value = 0.0f;
    TweenPtr child = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    SequencePtr sequence = Tweens::Sequence()->Append(child);
    // Both calls are refused, with a warning each: the child already belongs to the first
    // sequence, and the other is null. That leaves this one empty.
    SequencePtr other = Tweens::Sequence()->Append(child)->Append(nullptr);
    EXPECT_NEAR(other->Duration(), 0.0f, 1e-6f);
    EXPECT_EQ(CountWarnings(capture), 2);
    child->SetLoops(3);
    EXPECT_EQ(child->Loops(), 1) << "a child's timing belongs to its sequence";

    world.Step(0.02f);
    sequence->AppendInterval(5.0f);
    EXPECT_NEAR(sequence->Duration(), 1.0f, 1e-6f);
    // Two more since the last count: one for SetLoops on the child and one for appending to a
    // sequence that has started.
    EXPECT_EQ(CountWarnings(capture), 4);
    world.Advance(1.0f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(child->IsActive());
}
