// Effects: wrappers per kind and their reuse, timed and endless plays, the
// coloured and delayed plays, stopping, disposing, and the coin fly.

#include <gtest/gtest.h>

#include <set>

#include "core/Common.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/audio/AudioBackend.h"
#include "engine/render/ParticleSystem.h"
#include "services/EffectManager.h"
#include "services/GamePoolManager.h"
#include "services/ServiceScene.h"
#include "support/TestWorld.h"

namespace {

// Each test plays effects through the EffectManager singleton, moves the clock of `world` forward
// and then reads the wrappers the manager keeps per kind. A fresh fixture is made for each test,
// so `world` exists before SetUp builds the service scene on it.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content path comes first, so that anything the scene loads while it is being built
        // is read from the fixtures.
        Paths::SetContentPath(ServiceFixtures());
        BuildServiceScene();
    }
    EffectManager& Effects() { return *EffectManager::Instance(); }
    // EffectsOf gives null for a kind that was never played or has been disposed. The shared empty
    // list stands in for it, so tests can ask for size() or empty() without a null check; indexing
    // still needs an earlier play.
    const std::vector<std::unique_ptr<Effect>>& Wrappers(EffectPoolType kind) {
        static const std::vector<std::unique_ptr<Effect>> none;
        const auto* list = Effects().EffectsOf(kind);
        return list != nullptr ? *list : none;
    }
    // The argument true takes in systems on inactive objects as well, so the list does not depend
    // on whether the effect is showing. The effect must have an object: EffectTrans() is
    // dereferenced unchecked.
    static std::vector<ParticleSystem*> Systems(const Effect& effect) {
        return effect.EffectTrans()->gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    }

    TestWorld world;
    const glm::vec3 towerPos{3.0f, 0.0f, 7.0f};
};

} // namespace

TEST_F(EffectTest, APlayShowsTheEffectAtThePositionForItsTime) {
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f);
    ASSERT_EQ(Wrappers(EffectPoolType::UpGradEffect).size(), 1u);
    const Effect& effect = *Wrappers(EffectPoolType::UpGradEffect)[0];
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_EQ(effect.EffectTrans()->position(), towerPos);
    const auto systems = Systems(effect);
    // Fixes the number of systems in the fixture's template, so that the loops over them cannot
    // pass by running over an empty list.
    ASSERT_EQ(systems.size(), 2u);
    for (ParticleSystem* system : systems) {
        EXPECT_TRUE(system->isPlaying());
    }

    // The two advances bracket the 0.5 s duration: still playing at 0.4 s, over at 0.6 s.
    world.Advance(0.4f);
    EXPECT_TRUE(effect.IsPlaying());
    world.Advance(0.2f);
    EXPECT_FALSE(effect.IsPlaying());
    // Moving to HidePos is more than hiding: the pool takes an object near that position as free,
    // so this is also what hands the object back.
    EXPECT_EQ(effect.EffectTrans()->position(), Common::HidePos);
    for (ParticleSystem* system : systems) {
        EXPECT_TRUE(system->isStopped());
        EXPECT_EQ(system->particleCount(), 0);
    }
}

TEST_F(EffectTest, OverlappingPlaysMakeNewWrappersAndAFinishedOneIsReusedFirst) {
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f);
    // At 0.2 s the first play has 0.3 s left, so its wrapper is busy and the second play needs a
    // wrapper and a pooled object of its own.
    world.Advance(0.2f);
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos + glm::vec3(5, 0, 0), 0.5f);
    const auto& wrappers = Wrappers(EffectPoolType::UpGradEffect);
    ASSERT_EQ(wrappers.size(), 2u);
    EXPECT_NE(wrappers[0]->EffectTrans(), wrappers[1]->EffectTrans());
    EXPECT_EQ(GamePoolManager::Instance()->PoolCount(EffectPoolType::UpGradEffect), 2);

    // The plays end at 0.5 s and 0.7 s, so at 1.2 s both wrappers are idle. The next play takes
    // the first one in the list and adds nothing. `wrappers` is a reference to the manager's own
    // list, so its size below is the current one.
    world.Advance(1.0f);
    Transform* firstObject = wrappers[0]->EffectTrans();
    Effects().PlayEffect(EffectPoolType::UpGradEffect, glm::vec3(1, 1, 1), 0.5f);
    EXPECT_EQ(wrappers.size(), 2u);
    EXPECT_TRUE(wrappers[0]->IsPlaying());
    EXPECT_FALSE(wrappers[1]->IsPlaying());
    EXPECT_EQ(wrappers[0]->EffectTrans(), firstObject);
    EXPECT_EQ(firstObject->position(), glm::vec3(1, 1, 1));
    EXPECT_EQ(GamePoolManager::Instance()->PoolCount(EffectPoolType::UpGradEffect), 2);
}

// Two kinds are started without an end, so that the stop can be shown to reach its own kind and
// leave the other one running.
TEST_F(EffectTest, ADurationOfZeroPlaysUntilItsKindIsStopped) {
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.0f);
    Effects().PlayEffect(EffectPoolType::BlueFragmentEffect, towerPos, 0.0f);
    world.Advance(3.0f);
    const Effect& upgrade = *Wrappers(EffectPoolType::UpGradEffect)[0];
    EXPECT_TRUE(upgrade.IsPlaying());

    Effects().StopEffect(EffectPoolType::UpGradEffect);
    EXPECT_FALSE(upgrade.IsPlaying());
    EXPECT_EQ(upgrade.EffectTrans()->position(), Common::HidePos);
    EXPECT_TRUE(Wrappers(EffectPoolType::BlueFragmentEffect)[0]->IsPlaying()) << "other kinds play on";
    Effects().StopEffect(EffectPoolType::SmokeEffect); // never played: nothing to stop
}

TEST_F(EffectTest, AStoppedEffectPlayedAgainRunsItsFullTime) {
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f);
    world.Advance(0.1f);
    Effects().StopEffect(EffectPoolType::UpGradEffect);
    world.Advance(0.1f);
    // The first play would have ended at 0.5 s and this one, begun at 0.2 s, ends at 0.7 s. The
    // checks fall at 0.6 s and 0.8 s, so a timer left over from the stopped play would show up as
    // an effect that ends too early.
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f);
    const Effect& effect = *Wrappers(EffectPoolType::UpGradEffect)[0];
    // The first play's timer would have ended it here.
    world.Advance(0.4f);
    EXPECT_TRUE(effect.IsPlaying());
    world.Advance(0.2f);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(EffectTest, TheColouredPlayStartsEverySystemInTheColour) {
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f, red);
    for (ParticleSystem* system : Systems(*Wrappers(EffectPoolType::UpGradEffect)[0])) {
        // The colour has to be on the system itself, because particles take it when they are
        // emitted. After one step the particles are checked for it too.
        EXPECT_EQ(system->startColor, red);
    }
    world.Step();
    for (ParticleSystem* system : Systems(*Wrappers(EffectPoolType::UpGradEffect)[0])) {
        for (const auto& particle : system->Particles()) {
            EXPECT_EQ(particle.color, red);
        }
    }
}

TEST_F(EffectTest, TheDelayedPlayWaitsRealSeconds) {
    Time::SetTimeScale(0.5f);
    // The third argument is the duration, the fourth the delay. At half time scale the two clocks
    // part: after 16 frames of 0.02 s, 0.32 real seconds have passed but only 0.16 scaled ones, so
    // a delay of 0.3 counted in scaled time would still be waiting at the last check.
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f, 0.3f);
    for (int frame = 0; frame < 13; ++frame) {
        world.Step(0.02f);
    }
    EXPECT_TRUE(Wrappers(EffectPoolType::UpGradEffect).empty()) << "0.26 real seconds in";
    for (int frame = 0; frame < 3; ++frame) {
        world.Step(0.02f);
    }
    ASSERT_EQ(Wrappers(EffectPoolType::UpGradEffect).size(), 1u);
    EXPECT_TRUE(Wrappers(EffectPoolType::UpGradEffect)[0]->IsPlaying());
}

TEST_F(EffectTest, FragmentsFollowTheTowerColour) {
    // Colours 0 to 4 each have a fragment kind. The values just outside, 5 and -1, must give None
    // and not a neighbouring kind.
    const std::vector<std::pair<int, EffectPoolType>> cases = {
        {0, EffectPoolType::BlueFragmentEffect}, {1, EffectPoolType::GreenFragmentEffect},
        {2, EffectPoolType::GreyFragmentEffect}, {3, EffectPoolType::RedFragmentEffect},
        {4, EffectPoolType::YellowFragmentEffect}, {5, EffectPoolType::None}, {-1, EffectPoolType::None}};
    for (const auto& [colour, kind] : cases) {
        EXPECT_EQ(FragmentEffectOf(colour), kind) << "colour " << colour;
    }
}

TEST_F(EffectTest, AKindWithoutATemplateShowsNothingAndStaysIdle) {
    LogCapture capture;
    Effects().PlayEffect(EffectPoolType::SmokeEffect, towerPos, 0.5f);
    Effects().PlayEffect(EffectPoolType::SmokeEffect, towerPos, 0.5f);
    EXPECT_EQ(capture.CountErrors(), 1) << "the pool reports the missing row once";
    // The first play got no object and left its wrapper idle, so the second play reuses that
    // wrapper instead of adding another. Its transform stays null.
    ASSERT_EQ(Wrappers(EffectPoolType::SmokeEffect).size(), 1u);
    EXPECT_EQ(Wrappers(EffectPoolType::SmokeEffect)[0]->EffectTrans(), nullptr);
    // Runs past the 0.5 s duration, so that anything the failed plays had scheduled would meet the
    // missing object here.
    world.Advance(1.0f);
}

TEST_F(EffectTest, AnEffectObjectDestroyedByOthersOnlyLosesItsPlayingMark) {
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f);
    const Effect& effect = *Wrappers(EffectPoolType::UpGradEffect)[0];
    // The wrapper belongs to the manager and outlives its object. When the 0.5 s are over the end
    // of the play finds no object to park and may only clear the playing mark.
    DestroyImmediate(effect.EffectTrans()->gameObject());
    world.Advance(0.6f);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(EffectTest, DisposeDestroysThePooledObjectsSoTheNextPlayMakesNewOnes) {
    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f);
    // An ObjectRef turns false once its object is destroyed, which a raw pointer could not tell.
    // The wrapper itself is gone after Dispose, so nothing may be read through it below.
    ObjectRef<Transform> old(Wrappers(EffectPoolType::UpGradEffect)[0]->EffectTrans());
    Effects().Dispose();
    EXPECT_FALSE(old);
    EXPECT_EQ(Effects().EffectsOf(EffectPoolType::UpGradEffect), nullptr);
    world.Advance(1.0f); // the disposed wrapper's timer never fires

    Effects().PlayEffect(EffectPoolType::UpGradEffect, towerPos, 0.5f);
    ASSERT_EQ(Wrappers(EffectPoolType::UpGradEffect).size(), 1u);
    EXPECT_NE(Wrappers(EffectPoolType::UpGradEffect)[0]->EffectTrans(), nullptr);
    // A count of 1 shows that the destroyed object has left the pool too; had its entry stayed,
    // the new object would make it 2.
    EXPECT_EQ(GamePoolManager::Instance()->PoolCount(EffectPoolType::UpGradEffect), 1);
}

namespace {

// Adds a start point for the coins to the effect scene. The base SetUp has to run first, since the
// icon is created in the world it prepares. The coins become children of `start`, which is how the
// tests find and count them.
class CoinFlyTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        start = GameObject::CreateUI("GoldIcon")->transform();
        start->SetPosition(glm::vec3(10.0f, 20.0f, 0.0f));
    }
    Transform* start = nullptr;
    const glm::vec3 target{100.0f, 200.0f, 0.0f};
};

} // namespace

TEST_F(CoinFlyTest, CoinsLeaveOneAfterAnotherAndTheCallbackRunsAfterItsOwnTime) {
    // The reference cast throws if another backend is current, so the test fails here instead of
    // reading a history that does not exist.
    auto& backend = dynamic_cast<SilentAudioBackend&>(AudioBackend::Current());
    // A negative time stands for "not called yet", as the game clock does not go below zero.
    float doneAt = -1.0f;
    Effects().PlayDiamondEffect(start, target, 3, [&] { doneAt = Time::time(); }, PoolType::Solider2);
    ASSERT_FALSE(backend.History().empty());
    EXPECT_EQ(backend.History().back().clip, "coin");
    ASSERT_EQ(start->childCount(), 3);
    // Coins wait at the local point (1, 1, 1) of the start icon. The world position is kept here,
    // because any difference from it later means that the coin has left.
    const glm::vec3 waiting = start->TransformPoint(glm::vec3(1.0f));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(start->GetChild(i)->position(), waiting);
    }

    // Coin i starts at i x 0.1 s.
    for (int i = 0; i < 3; ++i) {
        // The looks fall at 0.06, 0.16 and 0.26 s, between the starts at 0, 0.1 and 0.2 s. In
        // round i exactly the coins 0 to i have moved: at 0.16 s coins 0 and 1 are under way and
        // coin 2 still waits.
        world.Advance(0.06f);
        for (int coin = 0; coin < 3; ++coin) {
            const bool moved = start->GetChild(coin)->position() != waiting;
            EXPECT_EQ(moved, coin <= i) << "coin " << coin << " at " << Time::time();
        }
        world.Advance(0.04f);
    }

    // Goes on to 1.2 s on the clock, just past the callback's time of about 1.1 s. By then the
    // last coin has landed too.
    world.Advance(1.2f - Time::time());
    EXPECT_NEAR(doneAt, 1.1f, 0.05f);
    for (int coin = 0; coin < 3; ++coin) {
        Transform* trans = start->GetChild(coin);
        EXPECT_EQ(trans->position(), Common::HidePos) << "landed and parked";
        EXPECT_FALSE(trans->gameObject()->activeSelf());
    }
}

TEST_F(CoinFlyTest, FlyNumMinusOneFliesOneToFourCoinsAndCoinsAreReused) {
    std::set<int> counts;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Random::InitState(seed);
        Effects().PlayDiamondEffect(start, target, -1, nullptr, PoolType::Solider2);
        int flying = 0;
        // Landed coins stay children of `start` but are inactive, so only the active ones belong
        // to the current play.
        for (Transform* coin : start->children()) {
            flying += coin->gameObject()->activeSelf() ? 1 : 0;
        }
        EXPECT_GE(flying, 1);
        EXPECT_LE(flying, 4);
        counts.insert(flying);
        // One second lets even a fourth coin, which starts at 0.3 s, land before the next round.
        // Without the wait, coins of two rounds would be counted together and the pool would grow
        // past four.
        world.Advance(1.0f);
    }
    EXPECT_GT(counts.size(), 1u) << "the count is drawn";
    // Landed coins go back to the pool, so the pool never holds more than four.
    EXPECT_LE(GamePoolManager::Instance()->PoolCount(PoolType::Solider2), 4);
    EXPECT_GE(GamePoolManager::Instance()->PoolCount(PoolType::Solider2), 1);
}
