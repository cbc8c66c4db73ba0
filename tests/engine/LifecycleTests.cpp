/*
 * Checks when the world calls component hooks and when objects come to life and go away. Small
 * components write their hook calls to a shared journal, which the fixture points at its own list
 * of lines, and the tests compare that list after each step or call. Each test builds its own
 * TestWorld in its body, so that world is gone before TearDown clears the journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "support/TestWorld.h"

namespace {

// Set only while a LifecycleTest runs. Recorder tolerates null here, but OnlyFixed and OnlyLate
// write without checking, so they must not be stepped outside that fixture.
std::vector<std::string>* journal = nullptr;

// Journals the first Update and LateUpdate and merely counts the later ones, so expected lists
// stay short however many frames run. Fixed steps are counted but never journaled, which keeps the
// lists independent of the step length.
class Recorder : public ComponentOf<Recorder> {
public:
    static constexpr const char* Name = "Recorder";
    std::string label = "r";
    int updates = 0;
    int fixedUpdates = 0;

    void Note(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(label + ":" + what);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        if (updates == 1) {
            Note("Update");
        }
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override {
        // Relies on Update having run earlier in the same frame: the count is 1 in the first frame
        // and has moved on by the second.
        if (updates == 1) {
            Note("LateUpdate");
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Implements one per-frame hook each; the world may drop a component from the
// lists of the hooks it leaves empty, and nothing else may change.
class OnlyFixed : public ComponentOf<OnlyFixed> {
public:
    static constexpr const char* Name = "OnlyFixed";
    std::string label;
    void FixedUpdate() override { journal->push_back(label + ":Fixed"); }
};

class OnlyLate : public ComponentOf<OnlyLate> {
public:
    static constexpr const char* Name = "OnlyLate";
    std::string label;
    void LateUpdate() override { journal->push_back(label + ":Late"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &lines; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> lines;
};

} // namespace

TEST_F(LifecycleTest, HooksRunInOrder) {
    TestWorld world;
    GameObject* object = GameObject::Create("o");
    object->AddComponent<Recorder>();
    // On an active object AddComponent itself runs Awake and OnEnable; Start waits for the next
    // step.
    EXPECT_EQ(lines, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));

    world.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));

    lines.clear();
    // The id is read while the object still exists, because the pointer must not be used after the
    // step that destroys it.
    const int id = object->GetInstanceID();
    world->Destroy(object);
    EXPECT_TRUE(lines.empty()); // destruction waits for the end of the frame
    world.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_FALSE(world->IsAlive(id));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenActivated) {
    TestWorld world;
    GameObject* parent = GameObject::Create("parent");
    // The parent is switched off before the component is added, so even Awake is held back
    // although the child itself is active.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    auto* recorder = child->AddComponent<Recorder>();
    world.Step();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(recorder->updates, 0);

    parent->SetActive(true);
    // Activation runs both hooks inside SetActive, before any step.
    EXPECT_EQ(lines, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    world.Step();
    EXPECT_EQ(recorder->updates, 1);

    lines.clear();
    // Switching the parent off disables the child's component without destroying it. The child's
    // own flag stays true, so activeSelf and activeInHierarchy differ.
    parent->SetActive(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"r:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdates) {
    TestWorld world;
    GameObject* object = GameObject::Create("o");
    auto* recorder = object->AddComponent<Recorder>();
    world.Step();
    recorder->SetEnabled(false);
    world.Step();
    world.Step();
    // One update from the first step; the two disabled frames add none.
    EXPECT_EQ(recorder->updates, 1);
    recorder->SetEnabled(true);
    world.Step();
    EXPECT_EQ(recorder->updates, 2);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    TestWorld world;
    GameObject* object = GameObject::Create("o");
    auto* recorder = object->AddComponent<Recorder>();
    // 60 frames of 1/60 s make one second: 50 fixed steps of 0.02 s.
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(recorder->fixedUpdates, 50);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);

    // Time scale 0 stops game time and fixed steps, not real time.
    Time::SetTimeScale(0.0f);
    // At normal speed this frame would bring 25 more fixed steps. Stopped, it adds 0.5 s to real
    // time alone, from 1.0 to 1.5.
    world.Step(0.5f);
    EXPECT_EQ(recorder->fixedUpdates, 50);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime(), 1.5f, 1e-4f);
}

TEST_F(LifecycleTest, SlowFrameCatchUpIsCapped) {
    TestWorld world;
    GameObject* object = GameObject::Create("o");
    auto* recorder = object->AddComponent<Recorder>();
    world->maxFixedStepsPerFrame = 5;
    world.Step(0.3f); // 15 steps due, at most 5 run
    EXPECT_EQ(recorder->fixedUpdates, 5);
    // The ten steps over the cap are dropped, not carried over: this frame adds the one step it is
    // due, making 6 and not another 5.
    world.Step(0.02f);
    EXPECT_EQ(recorder->fixedUpdates, 6);
}

TEST_F(LifecycleTest, DestroyTimings) {
    TestWorld world;
    GameObject* later = GameObject::Create("later");
    GameObject* now = GameObject::Create("now");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(now->transform());
    later->AddComponent<Recorder>()->label = "later";
    const int laterId = later->GetInstanceID();
    const int nowId = now->GetInstanceID();
    const int childId = child->GetInstanceID();

    // The delayed destruction counts game time: at 0.4 s the object still lives, and at 0.52 s it
    // has passed its 0.5 s.
    world->Destroy(later, 0.5f);
    // Takes effect inside the call and takes the child along, so the ids are dead and Find returns
    // null without a step.
    world->DestroyImmediate(now);
    EXPECT_FALSE(world->IsAlive(nowId));
    EXPECT_FALSE(world->IsAlive(childId));
    EXPECT_EQ(GameObject::Find("now"), nullptr);

    world.Advance(0.4f);
    EXPECT_TRUE(world->IsAlive(laterId));
    world.Advance(0.12f);
    EXPECT_FALSE(world->IsAlive(laterId));
    EXPECT_EQ(lines.back(), "later:OnDestroy");
}

TEST_F(LifecycleTest, InstantiateCopiesTheTreeWithCloneSuffix) {
    TestWorld world;
    GameObject* original = GameObject::Create("Road_001");
    original->SetTag("Blue");
    original->SetLayer(9);
    // The label is changed from its default so that the copy can be seen to carry the component's
    // values and not just its type.
    original->AddComponent<Recorder>()->label = "copy";
    GameObject* bone = GameObject::Create("Bone001");
    bone->transform()->SetParent(original->transform());
    bone->transform()->SetLocalPosition({0, 0, 2});

    GameObject* copy = world->Instantiate(original);
    EXPECT_EQ(copy->name(), "Road_001(Clone)");
    EXPECT_EQ(copy->tag(), "Blue");
    EXPECT_EQ(copy->layer(), 9);
    EXPECT_NE(copy->GetInstanceID(), original->GetInstanceID());
    ASSERT_NE(copy->transform()->Find("Bone001"), nullptr);
    // The copied child must be a new object; sharing the original bone would let a move of one
    // tree disturb the other.
    EXPECT_NE(copy->transform()->Find("Bone001"), bone->transform());
    EXPECT_FLOAT_EQ(copy->transform()->Find("Bone001")->localPosition().z, 2.0f);
    auto* recorder = copy->GetComponent<Recorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->label, "copy");
    EXPECT_NE(recorder, original->GetComponent<Recorder>());
}

TEST_F(LifecycleTest, ObjectRefForgetsDestroyedObjects) {
    TestWorld world;
    GameObject* object = GameObject::Create("o");
    ObjectRef<GameObject> ref(object);
    EXPECT_EQ(ref.Get(), object);
    world->DestroyImmediate(object);
    // The reference turns null by itself once its object is destroyed, so a holder can test it
    // instead of keeping a dangling pointer.
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, EachHookReachesItsComponentsInTheirOrderFrameAfterFrame) {
    TestWorld world;
    GameObject* object = GameObject::Create("o");
    object->AddComponent<OnlyFixed>()->label = "a";
    object->AddComponent<OnlyLate>()->label = "b";
    object->AddComponent<Recorder>();
    auto* later = object->AddComponent<OnlyFixed>();
    later->label = "c";
    world.Step(); // the starts, and the recorder's first frame
    // All fixed hooks come before the late one, and within a hook the components follow the order
    // they were added, a before c. The Recorder is silent because its first frame has passed.
    const std::vector<std::string> frame{"a:Fixed", "c:Fixed", "b:Late"};
    for (int i = 0; i < 3; ++i) {
        lines.clear();
        world.Step(0.02f); // one fixed step a frame
        EXPECT_EQ(lines, frame) << "frame " << i;
    }
    // Switched off and on again, and one more come after: each is still called, in order.
    later->SetEnabled(false);
    lines.clear();
    world.Step(0.02f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a:Fixed", "b:Late"}));
    later->SetEnabled(true);
    object->AddComponent<OnlyLate>()->label = "d";
    // This frame brings c back and d in, and its lines are thrown away; the comparison uses the
    // settled frame after it.
    world.Step(0.02f);
    lines.clear();
    world.Step(0.02f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a:Fixed", "c:Fixed", "b:Late", "d:Late"}));
    auto* recorder = object->GetComponent<Recorder>();
    // Seven steps ran in all: the first, three in the loop, one with c switched off and two after.
    // The Recorder missed none while components around it came and went.
    EXPECT_EQ(recorder->updates, 7);
    EXPECT_EQ(recorder->fixedUpdates, 7);
}
