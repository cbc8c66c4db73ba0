/*
 * Loads the game scene into a fresh TestWorld and checks what loading alone provides, then steps
 * the world to see what the first frame adds. Loading fills the anchors and settings read through
 * Common; the first step brings the dispatcher object, the managers and the configuration tables.
 * The remaining tests hand delegates to MonoUpdateManager and count their calls over stepped
 * frames. Order matters throughout: the world must exist before the scene is loaded or a handler
 * is registered, and the screen size must be set before loading.
 */
#include <gtest/gtest.h>

#include "assets/AssetBundleManager.h"
#include "battle/GameCtrl.h"
#include "core/Common.h"
#include "core/MonoUpdateManager.h"
#include "data/catalogue/ConfigData.h"
#include "data/catalogue/ConfigManager.h"
#include "game/Game.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioSource.h"
#include "support/TestWorld.h"

namespace {

// A function and not a constant, so the content path is read when a test runs and not during
// static initialisation.
std::string GameScene() { return Paths::ContentPath() + "/Scenes/Game.scene"; }

} // namespace

TEST(Startup, TheSceneProvidesEveryAnchor) {
    TestWorld world;
    LogCapture capture;
    // Stops the test at once if the scene does not give exactly one root, since every check below
    // reads something that root provides.
    ASSERT_EQ(SceneLoader::LoadScene(GameScene()).size(), 1u);

    EXPECT_EQ(Common::MainGameObject(), GameObject::Find("Game"));
    EXPECT_NE(Common::FirstLayerObj(), nullptr);
    EXPECT_NE(Common::SecondLayerObj(), nullptr);
    EXPECT_NE(Common::ThirdLayerObj(), nullptr);
    EXPECT_NE(Common::LevelSceneTrans(), nullptr);
    EXPECT_NE(Common::LevelTowerTrans(), nullptr);
    EXPECT_NE(Common::LevelPlayerTrans(), nullptr);
    EXPECT_NE(Common::LevelEffectTrans(), nullptr);
    EXPECT_NE(Common::LevelBlockTrans(), nullptr);
    EXPECT_NE(Common::PlayerTrans(), nullptr);
    EXPECT_NE(Common::GameCamera(), nullptr);
    EXPECT_NE(Common::UICamera(), nullptr);
    EXPECT_NE(Common::BGAudioSource(), nullptr);
    EXPECT_NE(Common::AudioClipSource(), nullptr);
    // Two accessors lead to one and the same effects source, while the background music has a
    // source of its own.
    EXPECT_EQ(Common::AudioClipSource(), Common::ClipAudioSource());
    EXPECT_NE(Common::BGAudioSource(), Common::AudioClipSource());
    EXPECT_EQ(Common::LevelTowerTrans()->gameObject()->name(), "Tower");

    EXPECT_TRUE(Application::runInBackground);
    EXPECT_EQ(Screen::sleepTimeout, SleepTimeoutNeverSleep);
    EXPECT_FALSE(world->GetInput().multiTouchEnabled);
    EXPECT_TRUE(Game::InitState);
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST(Startup, TheFirstFrameCreatesTheDispatcherFirst) {
    TestWorld world;
    SceneLoader::LoadScene(GameScene());
    // Loading must not create the dispatcher; it appears within the first step.
    EXPECT_EQ(GameObject::Find("MonoUpdateManager"), nullptr);
    world.Step();
    GameObject* dispatcher = GameObject::Find("MonoUpdateManager");
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_TRUE(dispatcher->persistent);
    EXPECT_EQ(dispatcher->GetComponent<MonoUpdateManager>(), MonoUpdateManager::Instance());
}

TEST(Startup, TheFirstFrameCreatesTheManagersInOrderAndFetchesTheTables) {
    TestWorld world;
    LogCapture capture;
    SceneLoader::LoadScene(GameScene());
    world.Step();

    // Nothing but the first frame asked for the tables: they arrived in its poll.
    EXPECT_NE(ConfigManager::Instance()->GetTable<SceneConfig>(), nullptr);
    EXPECT_NE(ConfigData::Instance()->SceneArr(), nullptr);
    EXPECT_NE(ConfigData::Instance()->PlayerDataArr(), nullptr);
    EXPECT_NE(ConfigData::Instance()->TankArr(), nullptr);
    EXPECT_NE(ConfigData::Instance()->HeadArr(), nullptr);
    EXPECT_NE(ConfigData::Instance()->NameArr(), nullptr);
    EXPECT_NE(ConfigData::Instance()->FlagArr(), nullptr);

    // The managers that poll each frame joined the dispatcher as they were
    // created: the asset-bundle manager before the game flow controller.
    const int assets = MonoUpdateManager::UpdatePosition(
        MonoUpdateManager::CallBack(AssetBundleManager::Instance(), &AssetBundleManager::OnUpdaten));
    const int game = MonoUpdateManager::UpdatePosition(MonoUpdateManager::CallBack(GameCtrl::Instance(), &GameCtrl::OnUpdaten));
    EXPECT_EQ(assets, 0);
    EXPECT_EQ(game, 1);
    // With positions 0 and 1 taken, a count of 2 proves that no further handler joined during the
    // first frame.
    EXPECT_EQ(MonoUpdateManager::UpdateCount(), 2u);
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST(Startup, ASecondRootDestroysItselfAndLeavesTheFirst) {
    TestWorld world;
    SceneLoader::LoadScene(GameScene());
    // The pointers and the camera size are taken before the second load, so the comparisons below
    // can tell a kept root from one that was replaced by an equal copy.
    GameObject* first = Common::MainGameObject();
    Camera* camera = Common::GameCamera();
    const float size = camera->orthographicSize;

    SceneLoader::LoadScene(GameScene());
    EXPECT_EQ(world->Roots().size(), 1u);
    EXPECT_EQ(Common::MainGameObject(), first);
    EXPECT_EQ(Common::GameCamera(), camera);
    EXPECT_FLOAT_EQ(camera->orthographicSize, size); // fitted once only
}

// The correction is the larger of the aspect and 9/16 divided by the smaller, so it does not fall
// below 1 in these cases. 0.75 / 0.5625 gives 1.3333, and 720 / 1560 = 0.4615 gives 0.5625 /
// 0.4615 = 1.21875. An aspect of zero yields 1 instead of a division by zero.
TEST(Startup, TheCameraCorrectionComparesAnAspectWithNineBySixteen) {
    EXPECT_FLOAT_EQ(Common::ComputeAspectRatio(9.0f / 16.0f), 1.0f);
    EXPECT_NEAR(Common::ComputeAspectRatio(0.75f), 1.33333f, 1e-4f);
    EXPECT_NEAR(Common::ComputeAspectRatio(720.0f / 1560.0f), 1.21875f, 1e-4f);
    EXPECT_FLOAT_EQ(Common::ComputeAspectRatio(0.0f), 1.0f);
}

// The camera is fitted for the portrait frame: a window no wider than the
// 720 x 1560 design by its own aspect, a wider one by the design's, so the
// board in the frame is as a phone shows it and the view reaches further out.
TEST(Startup, CameraFitFollowsTheAspectRatio) {
    struct Case {
        int width;
        int height;
        float ratio;
    };
    // 600 / 1560 = 0.3846 is narrower than the design, so its own aspect counts: 0.5625 / 0.3846 =
    // 1.4625. 900 / 1600 = 0.5625 is wider than 0.4615, so the design's 1.21875 is used, as it is
    // for the landscape window.
    const Case cases[] = {{720, 1560, 1.21875f}, {600, 1560, 1.4625f}, {360, 1000, 1.5625f},
                          {900, 1600, 1.21875f}, {1080, 1920, 1.21875f}, {750, 1000, 1.21875f},
                          {1560, 720, 1.21875f}};
    for (const Case& c : cases) {
        // A new world for each case, because the camera is fitted once, as the scene loads. The
        // size therefore has to be set before LoadScene.
        TestWorld world;
        Screen::SetSize(c.width, c.height);
        SceneLoader::LoadScene(GameScene());
        EXPECT_NEAR(Common::AspectRatio(), c.ratio, 1e-4f) << c.width << "x" << c.height;
        // The unfitted half-height is 20, so the design window gives 20 * 1.21875 = 24.375.
        EXPECT_NEAR(Common::GameCamera()->orthographicSize, 20.0f * c.ratio, 1e-3f);
    }
}

TEST(Startup, IntervalTimeStartsAtEight) {
    TestWorld world;
    EXPECT_FLOAT_EQ(Common::IntervalTime, 8.0f);
    EXPECT_EQ(Common::HidePos, glm::vec3(5000.0f));
    EXPECT_EQ(Common::StrKey.size(), 8u);
    EXPECT_EQ(Common::StrIV.size(), 8u);
}

namespace {
struct Tick {
    int count = 0;
    void OnUpdaten() { ++count; }
};
} // namespace

TEST(MonoUpdateManager, RegistrationsRunPerFrameInOrder) {
    TestWorld world;
    Tick tick;
    const Delegate<> handler(&tick, &Tick::OnUpdaten);
    std::vector<int> order;
    MonoUpdateManager::RegisterUpdate(Delegate<>::FromCallable([&] { order.push_back(1); }));
    MonoUpdateManager::RegisterUpdate(handler);
    // Registering an equal delegate again adds a second entry, so tick runs twice in the next
    // step.
    MonoUpdateManager::RegisterUpdate(handler);
    MonoUpdateManager::RegisterUpdate(Delegate<>::FromCallable([&] { order.push_back(2); }));
    world.Step();
    EXPECT_EQ(tick.count, 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Removes a single entry of the two; the one left raises the count from 2 to 3.
    MonoUpdateManager::RemoveUpdate(handler);
    world.Step();
    EXPECT_EQ(tick.count, 3);

    int fixed = 0;
    int late = 0;
    MonoUpdateManager::RegisterFixedUpdate(Delegate<>::FromCallable([&] { ++fixed; }));
    MonoUpdateManager::RegisterLateUpdate(Delegate<>::FromCallable([&] { ++late; }));
    // Fixed updates follow elapsed time and late updates follow frames: this one step of 0.04
    // seconds is expected to run the first twice and the second once.
    world.Step(0.04f);
    EXPECT_EQ(fixed, 2);
    EXPECT_EQ(late, 1);
}

TEST(MonoUpdateManager, AHandlerMayRemoveItself) {
    TestWorld world;
    int calls = 0;
    Delegate<> self;
    // self is declared before the lambda and captured by reference, so by the time the handler
    // runs it equals the registered delegate and can be found for removal.
    self = Delegate<>::FromCallable([&] {
        ++calls;
        MonoUpdateManager::RemoveUpdate(self);
    });
    MonoUpdateManager::RegisterUpdate(self);
    world.Step();
    world.Step();
    EXPECT_EQ(calls, 1);
}

TEST(MonoUpdateManager, DestroyingTheDispatcherEmptiesTheLists) {
    TestWorld world;
    int calls = 0;
    MonoUpdateManager::RegisterUpdate(Delegate<>::FromCallable([&] { ++calls; }));
    world.Step();
    // Destroying the dispatcher's object drops the registrations too, so the step after it leaves
    // calls at 1.
    world->DestroyImmediate(MonoUpdateManager::Instance()->gameObject());
    EXPECT_EQ(MonoUpdateManager::UpdateCount(), 0u);
    world.Step();
    EXPECT_EQ(calls, 1);
}

TEST(MonoUpdateManager, WithoutAWorldRegistrationIsRefused) {
    // Leaves no world for the dispatcher to live in, so the registration is logged and dropped,
    // not kept for later.
    StaticReset::ResetAll();
    LogCapture capture;
    MonoUpdateManager::RegisterUpdate(Delegate<>::FromCallable([] {}));
    EXPECT_TRUE(capture.HasError("the instance is null"));
    EXPECT_EQ(MonoUpdateManager::UpdateCount(), 0u);
}
