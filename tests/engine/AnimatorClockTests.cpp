// An animator that keeps its clock lazily (bones posed for drawing only) must
// read and pose exactly as one whose update adds every frame's time: the same
// floats to the bit, whatever happened between the reads.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "support/TestWorld.h"

namespace {

// Plays each scripted case twice in a fresh TestWorld, once posing on every frame and once only
// for drawing, then compares the final state name, clock and Body pose. Play runs the actions set
// between frames itself, just before that frame's Step, and leaves the others to two PassHook
// components created on either side of the unit. The pose-on-draw switch is static, shared by
// every animator, so Play sets it before the unit exists. In the prefab, Run moves only Body's
// position and Die only its rotation, which decides what the test compares.
const char* const UnitPrefab = R"({ "name": "Unit", "components": [ { "type": "Animator", "defaultState": "Run",
  "states": [
    { "name": "Run", "loop": true, "length": 1.0, "curves": [
      { "path": "Body", "property": "position", "keys": [[0, 0,0,0], [0.37, 0,2.3,0.1], [1.0, 0,0,0]] } ] },
    { "name": "Die", "curves": [
      { "path": "Body", "property": "rotation", "keys": [[0, 0,0,0], [0.5, 90,10,0]] } ] } ] } ],
  "children": [ { "name": "Body" } ] })";

// Runs a hook from inside the update pass, at this component's place in it.
class PassHook : public ComponentOf<PassHook> {
public:
    static constexpr const char* Name = "PassHook";
    // Empty until Play fills it in, and Update skips an empty one, since calling an empty
    // std::function would throw.
    std::function<void()> run;
    void Update() override {
        if (run) {
            run();
        }
    }
};

// Handed to the actions by reference instead of being captured by them, so one ClockCase can be
// run against two different worlds. Its pointers are filled in by Play and are not owned here.
struct Scene {
    GameObject* unit = nullptr;
    Animator* animator = nullptr;
    World* world = nullptr;
};

// Between two frames, or in the frame's update pass by a component that comes
// into the world before the animator or after it.
enum class Where { BetweenFrames, BeforeIt, AfterIt };

// Frames count from 1. A BetweenFrames action for frame 5 runs after Step 4 and before Step 5,
// while the other two places run inside Step 5.
struct Action {
    int frame;
    Where where;
    std::function<void(Scene&)> act;
};

// Actions that share a frame and a place run in the order they are listed.
struct ClockCase {
    const char* name;
    int frames;
    std::vector<Action> actions;
};

// Holds copies of the values, because the world they were read from is gone once Play returns.
struct Reading {
    std::string state;
    float normalizedTime = 0.0f;
    glm::vec3 bodyPosition{0.0f};
    glm::quat bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Uneven frames, so each addition rounds differently.
float FrameTime(int frame) { return 0.004f + 0.0131f * static_cast<float>(frame % 7); }

Reading Play(const ClockCase& clockCase, bool lazy) {
    TestWorld world;
    Animator::SetPoseOnDraw(lazy);
    Scene scene;
    scene.world = &world.Get();
    // The order of creation matters: this hook, then the unit, then the second hook. It gives the
    // hooks their places before and after the animator in the update pass, which BeforeIt and
    // AfterIt rely on.
    auto* before = GameObject::Create("before")->AddComponent<PassHook>();
    GameObject* prefab = Resources::PrefabFromText(UnitPrefab, "clock.prefab");
    scene.unit = prefab != nullptr ? world->Instantiate(prefab) : nullptr;
    if (scene.unit == nullptr) {
        ADD_FAILURE() << "the unit did not load";
        return {};
    }
    scene.animator = scene.unit->GetComponent<Animator>();
    auto* after = GameObject::Create("after")->AddComponent<PassHook>();
    // Matches on Time::frameCount(), while the loop below matches on its own counter. The two must
    // agree, with the first Step being frame 1, or actions in the pass would land on other frames
    // than the table says.
    const auto runAt = [&](Where where) {
        for (const Action& action : clockCase.actions) {
            if (action.frame == Time::frameCount() && action.where == where) {
                action.act(scene);
            }
        }
    };
    // Both hooks refer to locals of Play, so they must not run after it returns.
    before->run = [&] { runAt(Where::BeforeIt); };
    after->run = [&] { runAt(Where::AfterIt); };
    for (int frame = 1; frame <= clockCase.frames; ++frame) {
        for (const Action& action : clockCase.actions) {
            if (action.frame == frame && action.where == Where::BetweenFrames) {
                action.act(scene);
            }
        }
        world.Step(FrameTime(frame));
    }
    // Writes out a pose still waiting for a draw. Without it Body could hold an older pose in the
    // lazy run, and the transform reads below would compare different moments.
    Animator::PosePending();
    Reading reading;
    const AnimatorStateInfo info = scene.animator->GetCurrentState();
    reading.state = info.name;
    reading.normalizedTime = info.normalizedTime;
    Transform* body = scene.unit->transform()->Find("Body");
    reading.bodyPosition = body->localPosition();
    reading.bodyRotation = body->localRotation();
    // The switch outlives this world, so it is put back for whatever runs next in the process.
    Animator::SetPoseOnDraw(false);
    return reading;
}

Action Do(int frame, Where where, std::function<void(Scene&)> act) { return {frame, where, std::move(act)}; }
// Captures the bare pointer, not a copy of the text, so the name must outlive the case; the table
// passes string literals.
auto PlayState(const char* state, float from = 0.0f) {
    return [state, from](Scene& scene) { scene.animator->Play(state, from); };
}
auto Speed(float speed) {
    return [speed](Scene& scene) { scene.animator->SetSpeed(speed); };
}
auto Enabled(bool on) {
    return [on](Scene& scene) { scene.animator->SetEnabled(on); };
}
auto Active(bool on) {
    return [on](Scene& scene) { scene.unit->SetActive(on); };
}
// Goes through the scene's own world, so the change applies to the run being played.
auto TimeScale(float scale) {
    return [scale](Scene& scene) { scene.world->Time().timeScale = scale; };
}
// The result is dropped on purpose: the point is that a read part way through must not change
// where the clock ends.
auto Read() {
    return [](Scene& scene) { (void)scene.animator->GetCurrentState(); };
}

} // namespace

TEST(AnimatorClock, ALazyClockReadsAndPosesAsTheEveryFrameOneToTheBit) {
    using W = Where;
    // Which side of the animator a change falls on decides whether that frame counts. Disabled
    // before its place in frame 6 and enabled after it in frame 12, it misses frames 6 to 12,
    // seven in all; with the sides swapped it misses only 7 to 11. Seven frame times add up to
    // 0.3031 seconds, so 60 frames come to about 2.57 and the one-second Run loops twice.
    const std::vector<ClockCase> cases = {
        {"left alone", 60, {}},
        {"played by a component before its place", 30, {Do(11, W::BeforeIt, PlayState("Die"))}},
        {"played by a component after its place", 30, {Do(11, W::AfterIt, PlayState("Die"))}},
        {"played between frames, part way in", 30, {Do(11, W::BetweenFrames, PlayState("Run", 0.3f))}},
        {"played in its first frame", 20, {Do(1, W::BeforeIt, PlayState("Die")), Do(2, W::AfterIt, PlayState("Run"))}},
        {"disabled before its place, enabled after it",
         30,
         {Do(6, W::BeforeIt, Enabled(false)), Do(12, W::AfterIt, Enabled(true))}},
        {"disabled after its place, enabled before it",
         30,
         {Do(6, W::AfterIt, Enabled(false)), Do(12, W::BeforeIt, Enabled(true))}},
        {"disabled and enabled again in one frame",
         30,
         {Do(6, W::BeforeIt, Enabled(false)), Do(6, W::AfterIt, Enabled(true)), Do(9, W::AfterIt, Enabled(false)),
          Do(10, W::BeforeIt, Enabled(true))}},
        {"played while disabled",
         30,
         {Do(4, W::BeforeIt, Enabled(false)), Do(7, W::BetweenFrames, PlayState("Die", 0.25f)),
          Do(9, W::AfterIt, Enabled(true))}},
        {"its object put away and taken out",
         30,
         {Do(5, W::BetweenFrames, Active(false)), Do(9, W::BeforeIt, Active(true)), Do(14, W::AfterIt, Active(false)),
          Do(17, W::BetweenFrames, Active(true))}},
        {"speed changed around its place",
         40,
         {Do(3, W::BeforeIt, Speed(2.5f)), Do(8, W::AfterIt, Speed(0.3f)), Do(13, W::BetweenFrames, Speed(1.7f)),
          Do(20, W::AfterIt, Speed(0.0f)), Do(25, W::BeforeIt, Speed(1.13f))}},
        {"negative speed stops at the start",
         40,
         {Do(4, W::AfterIt, Speed(-3.1f)), Do(15, W::BeforeIt, Speed(0.9f)), Do(22, W::BetweenFrames, Speed(-0.01f))}},
        {"the game clock stopped and started",
         30,
         {Do(5, W::BetweenFrames, TimeScale(0.0f)), Do(11, W::BetweenFrames, TimeScale(0.5f)),
          Do(18, W::BetweenFrames, TimeScale(1.0f))}},
        {"read in between",
         30,
         {Do(5, W::BeforeIt, Read()), Do(5, W::AfterIt, Read()), Do(6, W::BeforeIt, Speed(1.9f)),
          Do(9, W::BetweenFrames, Read()), Do(9, W::AfterIt, Speed(0.7f)), Do(12, W::BeforeIt, Read())}},
        {"posed for drawing no longer, then again",
         30,
         {Do(6, W::BetweenFrames, [](Scene&) { Animator::SetPoseOnDraw(false); }), Do(9, W::AfterIt, Speed(1.4f)),
          Do(14, W::BetweenFrames, [](Scene&) { Animator::SetPoseOnDraw(true); }), Do(20, W::BeforeIt, Speed(0.6f))}},
        // Past the frames the world keeps for lazy clocks.
        {"a long run", 4500, {Do(4300, W::AfterIt, Speed(1.21f)), Do(4400, W::BeforeIt, PlayState("Run", 0.1f))}},
    };
    for (const ClockCase& clockCase : cases) {
        SCOPED_TRACE(clockCase.name);
        const Reading everyFrame = Play(clockCase, false);
        const Reading lazy = Play(clockCase, true);
        EXPECT_EQ(lazy.state, everyFrame.state);
        // Compares bytes because float equality would let 0.0 and -0.0 pass as the same.
        EXPECT_EQ(std::memcmp(&lazy.normalizedTime, &everyFrame.normalizedTime, sizeof(float)), 0)
            << lazy.normalizedTime << " against " << everyFrame.normalizedTime;
        // The pose of what the playing state moves (what an earlier state left
        // on the others depends on when frames were drawn, not on the clock).
        if (lazy.state == "Run") {
            // Run has no rotation curve, so only the position is its own work; Die is the reverse.
            EXPECT_EQ(std::memcmp(&lazy.bodyPosition, &everyFrame.bodyPosition, sizeof(glm::vec3)), 0)
                << lazy.bodyPosition.y << " against " << everyFrame.bodyPosition.y;
        } else {
            EXPECT_EQ(std::memcmp(&lazy.bodyRotation, &everyFrame.bodyRotation, sizeof(glm::quat)), 0)
                << lazy.bodyRotation.x << " against " << everyFrame.bodyRotation.x;
        }
    }
}
