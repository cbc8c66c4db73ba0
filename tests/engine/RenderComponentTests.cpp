// Renderers, particles, trails and the animator, headless: their data and
// their behaviour over frames.

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/anim/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace {

// Compares axis by axis, not by distance: each component must differ by strictly less than the
// tolerance, so a tolerance of zero would reject even equal vectors.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// Parses the text into a prefab and returns a live instance of it in the given world, not the
// prefab itself. Text that gives no prefab yields null, so callers assert on the result before
// they use it.
GameObject* FromPrefab(TestWorld& world, const std::string& text) {
    GameObject* prefab = Resources::PrefabFromText(text, "test.prefab");
    return prefab != nullptr ? world->Instantiate(prefab) : nullptr;
}

} // namespace

TEST(RenderComponents, PropertyBlockRoundTripsThroughARenderer) {
    TestWorld world;
    auto* renderer = GameObject::Create("Tower")->AddComponent<MeshRenderer>();
    MaterialPropertyBlock block;
    // Reading from a renderer that was never given a block leaves the caller's block empty.
    renderer->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());

    block.SetInt("_Index", 3);
    block.SetVector("_MainTex_ST", glm::vec4(1.0f, 2.5f, 0.0f, 0.0f));
    renderer->SetPropertyBlock(block);
    // The renderer keeps its own copy.
    block.SetInt("_Index", 4);

    // A fresh block is read into, because the first one now holds 4 for "_Index"; getting 3 back
    // shows the value came from the renderer's own copy.
    MaterialPropertyBlock read;
    renderer->GetPropertyBlock(read);
    EXPECT_EQ(read.GetInt("_Index"), 3);
    EXPECT_EQ(read.GetVector("_MainTex_ST"), glm::vec4(1.0f, 2.5f, 0.0f, 0.0f));
    // A name that was never set reads as zero rather than failing.
    EXPECT_EQ(read.GetFloat("_Missing"), 0.0f);
}

TEST(RenderComponents, PrefabRenderersDeserializeAndCopiesShareTheMaterialUntilChanged) {
    TestWorld world;
    GameObject* arrow = FromPrefab(world, R"({ "name": "Arrow", "components": [
        { "type": "MeshRenderer", "mesh": "Cone", "size": [0.2, 1, 0.2],
          "material": { "shader": "Game/TeamColor", "color": [1, 0, 0, 1] } } ],
      "children": [ { "name": "Trail", "components": [
        { "type": "TrailRenderer", "time": 0.3, "startWidth": 0.4,
          "material": { "vectors": { "_EmisColor": [0, 0, 1, 1] } } } ] },
        { "name": "Body", "components": [ { "type": "SkinnedMeshRenderer", "mesh": "Strip", "bones": ["Bone001"] },
                                          { "type": "MeshRenderer", "mesh": "Teapot" } ] } ] })");
    ASSERT_NE(arrow, nullptr);
    auto* mesh = arrow->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mesh.primitive, Mesh::Primitive::Cone);
    EXPECT_EQ(mesh->mesh.size, glm::vec3(0.2f, 1.0f, 0.2f));
    EXPECT_EQ(mesh->sharedMaterial()->shader, "Game/TeamColor");
    EXPECT_EQ(mesh->sharedMaterial()->color, glm::vec4(1, 0, 0, 1));

    // The trail sits on a child object, so it is reached through the transform by the child's
    // name.
    auto* trail = arrow->transform()->Find("Trail")->gameObject()->GetComponent<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->time, 0.3f);
    EXPECT_EQ(trail->sharedMaterial()->GetColor("_EmisColor"), glm::vec4(0, 0, 1, 1));
    // The root carries only a MeshRenderer, so this search has to descend to "Body" to find the
    // skinned one.
    auto* skinned = arrow->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->bones, std::vector<std::string>{"Bone001"});
    // An unknown shape falls back to a box.
    EXPECT_EQ(skinned->gameObject()->GetComponent<MeshRenderer>()->mesh.primitive, Mesh::Primitive::Box);

    // The copy is made from the live instance rather than from the prefab, so sharing has to hold
    // between two objects in the world.
    GameObject* copy = world->Instantiate(arrow);
    auto* copyTrail = copy->transform()->Find("Trail")->gameObject()->GetComponent<TrailRenderer>();
    // Compares the material handles, not their contents: right after copying, both trails refer to
    // one and the same material.
    EXPECT_EQ(copyTrail->sharedMaterial(), trail->sharedMaterial());
    // Asking for material() instead of sharedMaterial() gives this renderer a material of its own,
    // so the write stays with the copy. The next call must return that same private material with
    // the new colour in it, while the original trail still reads blue.
    copyTrail->material()->SetColor("_EmisColor", glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(copyTrail->material()->GetColor("_EmisColor"), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(trail->sharedMaterial()->GetColor("_EmisColor"), glm::vec4(0, 0, 1, 1));
}

TEST(RenderComponents, ANonLoopingParticleSystemFinishesAfterItsLastParticle) {
    TestWorld world;
    GameObject* burst = GameObject::Create("Burst");
    // The object is inactive while its fields are set, so playOnAwake is already false by the time
    // it is switched on; otherwise the step below could find it playing.
    burst->SetActive(false);
    auto* system = burst->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->loop = false;
    system->duration = 0.5f;
    system->startLifetime = 0.3f;
    system->rateOverTime = 20.0f;
    system->burst = 10;
    burst->SetActive(true);
    world.Step();
    EXPECT_FALSE(system->isPlaying());
    EXPECT_TRUE(system->isStopped());

    system->Play();
    world.Step();
    EXPECT_TRUE(system->isPlaying());
    // The burst of 10 arrives at once on the first step. The check is a lower bound because the
    // rate of 20 a second may already have added to it.
    EXPECT_GE(system->particleCount(), 10);

    // Emission ends at 0.5 s; the last particles live 0.3 s more.
    world.Advance(0.6f);
    // About 0.6 s into playback: past the 0.5 s of emission, but a particle born near the end
    // lives until about 0.8 s. A system that runs out by itself counts as playing until its last
    // particle dies, even though it no longer emits.
    EXPECT_TRUE(system->isPlaying());
    EXPECT_FALSE(system->isEmitting());
    // This brings the total to about 0.9 s, beyond the 0.8 s at which the last particle can still
    // be alive.
    world.Advance(0.3f);
    EXPECT_FALSE(system->isPlaying());
    EXPECT_TRUE(system->isStopped());
    EXPECT_EQ(system->particleCount(), 0);
}

TEST(RenderComponents, ALoopingSystemPlaysOnUntilStoppedAndClearEndsTheFadeOut) {
    TestWorld world;
    auto* system = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    system->loop = true;
    system->duration = 0.2f;
    system->startLifetime = 1.0f;
    system->rateOverTime = 50.0f;
    world.Step();
    EXPECT_TRUE(system->isPlaying()) << "plays on awake by default";

    world.Advance(1.0f);
    EXPECT_TRUE(system->isPlaying());
    const int alive = system->particleCount();
    // Tells looping from a single pass: one 0.2 s cycle at 50 a second gives only about 10
    // particles, while a full second of looping gives about 50, as each lives for 1 s.
    EXPECT_GT(alive, 20);

    system->Stop();
    // After an explicit Stop the system is neither playing nor stopped while particles remain.
    // This differs from a system that reaches the end of its duration, which still reports playing
    // during its fade-out.
    EXPECT_FALSE(system->isPlaying());
    EXPECT_FALSE(system->isStopped()) << "live particles fade out first";
    world.Step();
    // Nothing new is emitted after Stop, so the count can only hold or fall as particles expire.
    EXPECT_LE(system->particleCount(), alive);
    system->Clear();
    EXPECT_TRUE(system->isStopped());
    EXPECT_EQ(system->particleCount(), 0);
}

TEST(RenderComponents, ParticlesAreTheSameFromRunToRun) {
    std::vector<glm::vec3> first;
    for (int run = 0; run < 2; ++run) {
        // Each run builds its own world and system, so state carried over from the first run would
        // show as different positions in the second.
        TestWorld world;
        auto* system = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
        system->burst = 8;
        world.Advance(0.1f);
        std::vector<glm::vec3> positions;
        for (const auto& particle : system->Particles()) {
            positions.push_back(particle.position);
        }
        if (run == 0) {
            first = positions;
        } else {
            // The comparison is exact, with no tolerance: the same steps must give bit-for-bit
            // equal positions in the same order.
            EXPECT_EQ(positions, first);
        }
    }
}

TEST(RenderComponents, TrailRecordsMovementForgetsOldPointsAndClears) {
    TestWorld world;
    GameObject* arrow = GameObject::Create("Arrow");
    auto* trail = arrow->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->minVertexDistance = 0.5f;

    // The first step records the starting point at the origin, which is the one point counted
    // below after the 0.2 move falls short of the 0.5 minimum.
    world.Step();
    arrow->transform()->SetPosition(glm::vec3(0.2f, 0, 0)); // too close for a new point
    world.Step();
    EXPECT_EQ(trail->positionCount(), 1);
    arrow->transform()->SetPosition(glm::vec3(1, 0, 0));
    world.Step();
    arrow->transform()->SetPosition(glm::vec3(2, 0, 0));
    world.Step();
    // The origin plus the two moves of one unit each. The points run from oldest to newest, and
    // all of them must still be younger than 0.1 s, so the steps up to here have to stay short.
    ASSERT_EQ(trail->positionCount(), 3);
    EXPECT_EQ(trail->GetPosition(0), glm::vec3(0, 0, 0));
    EXPECT_EQ(trail->GetPosition(2), glm::vec3(2, 0, 0));

    // Standing still, the ribbon shrinks to the points younger than its time.
    world.Advance(0.2f);
    // By now all three recorded points are older than 0.1 s, yet one remains instead of none: a
    // standing trail keeps a single point while it emits.
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // Emission goes off before the next step, which would otherwise record a new point just as the
    // first step did.
    trail->emitting = false;
    world.Step();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(RenderComponents, LineRendererKeepsItsPoints) {
    TestWorld world;
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, glm::vec3(4, 5, 6));
    // Index 7 lies outside the two points; the write is ignored and neither grows the line nor
    // disturbs its neighbours.
    line->SetPosition(7, glm::vec3(1, 1, 1));
    EXPECT_EQ(line->positionCount(), 2);
    // A point that was counted in but never set reads as the origin.
    EXPECT_EQ(line->GetPosition(0), glm::vec3(0.0f));
    EXPECT_EQ(line->GetPosition(1), glm::vec3(4, 5, 6));
}

namespace {
// Each key is a time followed by three values. "Run" lifts Body from 0 to 2 and back within a
// second, so its height is 4 units times the time up to 0.5 s. "Die" gives neither a length nor a
// loop flag and so relies on the defaults, and its "Body/Missing" curve names a child that does
// not exist, which must not stop the state from playing.
const char* const UnitPrefab = R"({ "name": "Unit", "components": [ { "type": "Animator", "defaultState": "Run",
  "states": [
    { "name": "Run", "loop": true, "length": 1.0, "curves": [
      { "path": "Body", "property": "position", "keys": [[0, 0,0,0], [0.5, 0,2,0], [1.0, 0,0,0]] } ] },
    { "name": "Die", "curves": [
      { "path": "Body", "property": "rotation", "keys": [[0, 0,0,0], [0.5, 90,0,0]] },
      { "path": "Body/Missing", "property": "scale", "keys": [[0, 1,1,1]] } ] } ] } ],
  "children": [ { "name": "Body" } ] })";
} // namespace

TEST(RenderComponents, AnimatorPlaysItsDefaultStateAndLoops) {
    TestWorld world;
    GameObject* unit = FromPrefab(world, UnitPrefab);
    ASSERT_NE(unit, nullptr);
    auto* animator = unit->GetComponent<Animator>();
    Transform* body = unit->transform()->Find("Body");
    ASSERT_NE(animator, nullptr);

    world.Advance(0.25f);
    EXPECT_TRUE(animator->GetCurrentState().IsName("Run"));
    // A quarter second at 4 units a second gives a height of 1; the tolerance of 0.05 leaves room
    // for the clock landing slightly off 0.25 s.
    EXPECT_TRUE(Near(body->localPosition(), glm::vec3(0, 1, 0), 0.05f));

    // 1.25 s in: the second cycle, a quarter through.
    world.Advance(1.0f);
    // The normalized time keeps counting past 1 on a looping state: the whole part is the number
    // of finished cycles, the fraction the place within the current one.
    EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 1.25f, 0.02f);
    EXPECT_TRUE(Near(body->localPosition(), glm::vec3(0, 1, 0), 0.05f));
}

// Where frames are drawn, the clock runs every update but the bones are posed
// only when the drawing asks, once, however many updates came before; a
// destroyed animator leaves the waiting list.
TEST(RenderComponents, AnimatorPosesOnDrawWhenAskedTo) {
    TestWorld world;
    Animator::SetPoseOnDraw(true);
    GameObject* unit = FromPrefab(world, UnitPrefab);
    ASSERT_NE(unit, nullptr);
    auto* animator = unit->GetComponent<Animator>();
    Transform* body = unit->transform()->Find("Body");
    GameObject* other = FromPrefab(world, UnitPrefab);
    ASSERT_NE(other, nullptr);

    world.Advance(0.25f);
    EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.25f, 0.02f) << "the clock runs";
    EXPECT_TRUE(Near(body->localPosition(), glm::vec3(0.0f), 1e-6f)) << "no pose before the drawing";
    // Both units have updated without being posed, so both are waiting here. One is destroyed and
    // a step passes before the poses are asked for, so PosePending must not reach the destroyed
    // one.
    World::Current().Destroy(other);
    world.Step();
    Animator::PosePending();
    // The clip rises 4 units a second for its first half, then falls back.
    const auto height = [&] {
        // Takes the place within the cycle and mirrors the second half: 0.25 and 0.75 both give a
        // height of 1. It reads the clock at the time of the call, so the expected height matches
        // the latest update and a tolerance of 0.01 is enough.
        const float t = std::fmod(animator->GetCurrentState().normalizedTime, 1.0f);
        return t <= 0.5f ? 4.0f * t : 4.0f * (1.0f - t);
    };
    EXPECT_TRUE(Near(body->localPosition(), glm::vec3(0, height(), 0), 0.01f)) << body->localPosition().y;

    // Off again: every update poses at once, as before.
    Animator::SetPoseOnDraw(false);
    world.Advance(0.25f);
    EXPECT_TRUE(Near(body->localPosition(), glm::vec3(0, height(), 0), 0.01f)) << body->localPosition().y;
}

TEST(RenderComponents, AnimatorSwitchesStatesRunsAtItsSpeedAndHoldsTheLastKey) {
    TestWorld world;
    GameObject* unit = FromPrefab(world, UnitPrefab);
    ASSERT_NE(unit, nullptr);
    auto* animator = unit->GetComponent<Animator>();
    Transform* body = unit->transform()->Find("Body");
    world.Step();

    // Set before Play, and the timing below shows that the speed carries over into the new state.
    animator->SetSpeed(2.0f);
    animator->Play("Die");
    EXPECT_FALSE(animator->GetCurrentState().loop);
    EXPECT_FLOAT_EQ(animator->GetCurrentState().length, 0.5f) << "the last key sets the length";
    world.Advance(0.1f);
    const float played = animator->GetCurrentState().normalizedTime;
    // Double speed covers 0.2 s of the clip in 0.1 s, and 0.2 / 0.5 is 0.4.
    EXPECT_NEAR(played, 0.4f, 0.05f) << "0.1 s at double speed of a 0.5 s clip";
    // The angle is checked against the time actually played, so frame rounding does not matter: at
    // 0.4 the straight blend from 0 to 90 gives 36 degrees.
    EXPECT_NEAR(body->localEulerAngles().x, 90.0f * played, 0.5f);
    // Far beyond the end of the clip; a state that does not loop stays on its last key of 90
    // degrees instead of starting over.
    world.Advance(1.0f);
    EXPECT_NEAR(body->localEulerAngles().x, 90.0f, 0.5f);

    LogCapture capture;
    // An unknown state name leaves the current state running and logs exactly one line that
    // contains the name.
    animator->Play("Fly");
    EXPECT_TRUE(animator->GetCurrentState().IsName("Die"));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_THAT(capture.Lines()[0].text, ::testing::HasSubstr("Fly"));
}

TEST(RenderComponents, AnimatorCopiesPlayOnTheirOwnTransforms) {
    TestWorld world;
    GameObject* first = FromPrefab(world, UnitPrefab);
    ASSERT_NE(first, nullptr);
    // Copied from a live unit, so the copy's curves must find the copy's own "Body" rather than
    // the one they were copied from.
    GameObject* second = world->Instantiate(first);
    world.Step();
    second->GetComponent<Animator>()->Play("Die");
    // Half a second is the full length of "Die", so the copy ends at 90 degrees. The first unit is
    // still in "Run", which moves only the position, so its rotation has to stay at zero.
    world.Advance(0.5f);
    EXPECT_TRUE(first->GetComponent<Animator>()->GetCurrentState().IsName("Run"));
    EXPECT_NEAR(second->transform()->Find("Body")->localEulerAngles().x, 90.0f, 0.5f);
    EXPECT_NEAR(first->transform()->Find("Body")->localEulerAngles().x, 0.0f, 0.01f);
}

TEST(RenderComponents, ABoundCurveFollowsItsTargetWhenItIsReParentedAndDropsItWhenItIsDestroyed) {
    TestWorld world;
    GameObject* unit = FromPrefab(world, UnitPrefab);
    ASSERT_NE(unit, nullptr);
    Transform* body = unit->transform()->Find("Body");
    // Lets the curve bind and play before the hierarchy changes; the rest of the test depends on
    // that binding.
    world.Advance(0.25f);
    ASSERT_TRUE(Near(body->localPosition(), glm::vec3(0, 1, 0), 0.05f));

    // Under a new parent the path "Body" no longer leads to it; the bound curve still does.
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetParent(unit->transform(), false);
    body->SetParent(holder->transform(), false);
    // Confirms the premise: Find looks for a direct child by that name, and Body now sits one
    // level down under the holder.
    ASSERT_EQ(unit->transform()->Find("Body"), nullptr);
    world.Advance(0.25f);
    // The bounce peaks half way: 2 units up.
    const float cycle = std::fmod(unit->GetComponent<Animator>()->GetCurrentState().normalizedTime, 1.0f);
    // Makes sure the clock has moved on from the quarter point, so that the height checked next
    // was written after the new parent was set and is not left over from before.
    ASSERT_GT(cycle, 0.3f);
    EXPECT_NEAR(body->localPosition().y, 4.0f * std::min(cycle, 1.0f - cycle), 0.01f);

    // A destroyed target drops out; the clip plays on without it.
    world->DestroyImmediate(body->gameObject());
    // The next updates run with the curve's target already gone; the state must carry on
    // regardless.
    world.Advance(0.5f);
    EXPECT_TRUE(unit->GetComponent<Animator>()->GetCurrentState().IsName("Run"));
}

TEST(RenderComponents, ACurvesRotationIsTheTransformsEulerRotation) {
    // The angles cover no turn, single axes, negative values, one beyond a full circle, and mixed
    // axes, where the order in which the axes are applied changes the result.
    for (const glm::vec3 degrees : {glm::vec3(0.0f), glm::vec3(20, 0, 0), glm::vec3(0, -135, 0), glm::vec3(0, 0, 400),
                                    glm::vec3(30, 60, -90), glm::vec3(-10, 200, 5)}) {
        const glm::quat fast = AnimationClip::RotationOf(degrees);
        const glm::quat full = EulerToQuat(degrees);
        for (int i = 0; i < 4; ++i) {
            // Compares raw components, so the sign counts too, although a quaternion and its
            // negative mean the same rotation. A turn of 400 degrees has a half angle of 200 and a
            // w of about -0.94, while wrapping it to 40 degrees first would give +0.94 and fail if
            // only one side did so.
            EXPECT_NEAR(fast[i], full[i], 1e-6f) << degrees.x << " " << degrees.y << " " << degrees.z;
        }
    }
}
