/*
 * Checks how prefabs, text and scenes load from a folder of test content, and what is logged when
 * they don't. The fixture points the content path at that folder, then a test asks for a resource
 * by its path without extension and compares the result with the log lines captured meanwhile. The
 * number of error lines matters as much as their text: a fault that comes back is counted, not
 * logged again. That record and the loaded templates are shared state, which Resources::ClearCache
 * resets.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/GameTools.h"
#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/audio/AudioSource.h"
#include "support/TestWorld.h"

namespace {

// GoogleTest builds a new fixture object for each test. capture is declared after world, so it is
// built later and destroyed first.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::SetContentPath(std::string(GAME_TEST_FIXTURES) + "/engine"); }
    TestWorld world;
    LogCapture capture;
};

} // namespace

TEST_F(ResourcesTest, PrefabLoadsAsAnInactiveTemplateOnce) {
    GameObject* prefab = Resources::LoadPrefab("Prefabs/Road_001");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(prefab->IsTemplate());
    EXPECT_EQ(prefab->layer(), 9);
    // The same pointer comes back, so a second load builds no second template.
    EXPECT_EQ(Resources::LoadPrefab("Prefabs/Road_001"), prefab);
    EXPECT_EQ(GameObject::Find("Road_001"), nullptr); // templates are not in the scene
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST_F(ResourcesTest, PlacedLoadKeepsTheTemplateNameAtTheParentOrigin) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* road = GameTools::ResourceLoad("Prefabs/Road_001", parent->transform());
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->name(), "Road_001");
    EXPECT_EQ(road->transform()->parent(), parent->transform());
    // The parent stands at x = 10. A copy that kept a world position of zero would have a local x
    // of -10 here, so zero shows it was placed at the parent's origin.
    EXPECT_EQ(road->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(road->transform()->localScale(), glm::vec3(1.0f));
    // A quaternion and its negative are the same rotation, so the dot product with the identity (w
    // comes first) may be 1 or -1; the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(road->transform()->localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
    EXPECT_NE(road->transform()->Find("Bone001"), nullptr);
}

TEST_F(ResourcesTest, NestedPrefabTakesTheReferringSettings) {
    GameObject* holder = GameTools::ResourceLoad<GameObject>("Prefabs/Holder");
    ASSERT_NE(holder, nullptr);
    Transform* inner = holder->transform()->Find("Inner");
    ASSERT_NE(inner, nullptr);
    // Road_001, which also has a Bone001 child, has layer 9 when loaded by itself; the nested
    // object must show 3.
    EXPECT_EQ(inner->gameObject()->layer(), 3);
    EXPECT_NE(inner->Find("Bone001"), nullptr);
}

TEST_F(ResourcesTest, AStyleUseChangesOnlyTheFieldsItNames) {
    GameObject* use = Resources::LoadPrefab("Prefabs/StyledUse");
    ASSERT_NE(use, nullptr) << ::testing::PrintToString(capture.Errors());
    Transform* wide = use->transform()->Find("Wide");
    ASSERT_NE(wide, nullptr);
    const Camera* camera = wide->gameObject()->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9.0f);
    EXPECT_FLOAT_EQ(camera->depth, 2.0f); // kept from the style
    // The use also names a Camera, and that must change the style's camera, not add a second one.
    EXPECT_EQ(wide->gameObject()->GetComponents<Camera>().size(), 1u);
    EXPECT_NE(wide->gameObject()->GetComponent<AudioSource>(), nullptr); // added by the use
    EXPECT_NE(wide->Find("Extra"), nullptr);
    Transform* lens = wide->Find("Lens");
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->gameObject()->layer(), 4);
    EXPECT_FLOAT_EQ(lens->gameObject()->GetComponent<Camera>()->depth, 3.0f);
    EXPECT_FLOAT_EQ(lens->gameObject()->GetComponent<Camera>()->orthographicSize, 1.0f);
}

TEST_F(ResourcesTest, AnOverrideOfAMissingChildFailsTheLoadWithItsPath) {
    EXPECT_EQ(Resources::LoadPrefab("Prefabs/BadOverride"), nullptr);
    // ASSERT, not EXPECT: the next line reads the first error, which must exist.
    ASSERT_EQ(capture.CountErrors(), 1);
    EXPECT_NE(capture.Errors()[0].find("the override target NoSuchChild does not exist"), std::string::npos)
        << capture.Errors()[0];
}

TEST_F(ResourcesTest, MissingResourceLogsTheToolboxLineAndGivesNothing) {
    EXPECT_EQ(GameTools::ResourceLoad("Prefabs/Nope", nullptr), nullptr);
    // The path follows the word "path" without a space, and the folder message has no space after
    // its comma. The expected strings must match the logged text in this.
    EXPECT_TRUE(capture.HasError("the path obj is null, check the pathPrefabs/Nope"));
    EXPECT_EQ(GameTools::ResourceLoad<TextAsset>("Configs/Nope"), nullptr);
    EXPECT_TRUE(capture.HasError("the path obj is null, check the pathConfigs/Nope"));
    EXPECT_TRUE(GameTools::ResourceLoadAll<TextAsset>("Nowhere").empty());
    EXPECT_TRUE(capture.HasError("the resources obj is null,check the pathNowhere"));
}

TEST_F(ResourcesTest, TextCopiesAreNewObjects) {
    auto text = GameTools::ResourceLoad<TextAsset>("Prefabs/Note");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello\n");
    // text is still held, so its address cannot be reused: different pointers do mean two objects.
    EXPECT_NE(text.get(), Resources::LoadText("Prefabs/Note").get());
    // Prefab files lie in the same folder and must not be counted as text.
    EXPECT_EQ(GameTools::ResourceLoadAll<TextAsset>("Prefabs").size(), 1u);
}

TEST_F(ResourcesTest, MalformedPrefabsGiveOneLineNamingTheFileAndNothing) {
    struct Case {
        const char* path;
        const char* fault;
    };
    // Each fault is a part of the expected line, not all of it. In the last case a limit on
    // nesting depth ends the load with an error instead of endless recursion.
    const Case cases[] = {
        {"Prefabs/BrokenJson", "not valid JSON"},
        {"Prefabs/UnknownType", "unknown component type NoSuchComponent"},
        {"Prefabs/BadLayer", "\"layer\" must be a whole number from 0 to 31"},
        {"Prefabs/SelfNest", "nest too deeply"},
    };
    for (const Case& c : cases) {
        // Without this the second case would count two errors, its own and the first one's.
        capture.Clear();
        EXPECT_EQ(GameTools::ResourceLoad(c.path, nullptr), nullptr) << c.path;
        // One line is logged only if the fault has not been told before, so these prefabs must not
        // have failed earlier without a reset.
        ASSERT_EQ(capture.CountErrors(), 1) << c.path;
        const std::string line = capture.Errors()[0];
        EXPECT_NE(line.find(std::string(c.path) + ".prefab"), std::string::npos) << line;
        EXPECT_NE(line.find(c.fault), std::string::npos) << line;
    }
}

TEST_F(ResourcesTest, PathsThatLeaveTheResourcesFolderAreRefused) {
    EXPECT_EQ(Resources::LoadText("../Scenes/Broken"), nullptr);
    EXPECT_EQ(Resources::LoadText("/etc/hostname"), nullptr);
}

TEST_F(ResourcesTest, MalformedSceneLoadsNothing) {
    const std::string file = std::string(GAME_TEST_FIXTURES) + "/engine/Scenes/Broken.scene";
    EXPECT_TRUE(SceneLoader::LoadScene(file).empty());
    ASSERT_EQ(capture.CountErrors(), 1);
    EXPECT_NE(capture.Errors()[0].find("Broken.scene"), std::string::npos);
    // A failed scene load must not leave objects behind in the world.
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_TRUE(SceneLoader::LoadScene(file + ".missing").empty());
}

TEST_F(ResourcesTest, BuiltResourcesAreFoundAfterTheShippedOnes) {
    // SetUp does not touch this static setting, so the test itself takes it back further down.
    Paths::SetBuiltResourcesPath(std::string(GAME_TEST_FIXTURES) + "/engine/BuiltResources");
    // Only the build made it: found there.
    const auto generated = Resources::LoadText("Prefabs/Generated");
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->text, "made by the build\n");
    // Both have it: the shipped file wins.
    const auto note = Resources::LoadText("Prefabs/Note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "hello\n");
    // A folder lists the files of both, each path once.
    EXPECT_EQ(Resources::LoadAllText("Prefabs").size(), 2u);
    // Without a built folder only the shipped files are there.
    Paths::SetBuiltResourcesPath("");
    // Text loaded while the built folder was set has to go first, or the lookups below could be
    // answered from the cache.
    Resources::ClearCache();
    EXPECT_EQ(Resources::LoadText("Prefabs/Generated"), nullptr);
    EXPECT_EQ(Resources::LoadAllText("Prefabs").size(), 1u);
    // A missing text was asked for just above, so Resources::LoadText gives null without logging
    // an error; the error line for a missing resource is seen with GameTools.
    EXPECT_EQ(capture.CountErrors(), 0);
}

TEST_F(ResourcesTest, LayoutValuesFarOutsideAnyScreenAreClampedWithALineNamingFileFieldAndRange) {
    // 1e308 and 1e39 are valid doubles but too large for a float, so the range has to be applied
    // before the values are narrowed.
    const nlohmann::json prefab = nlohmann::json::parse(R"({"name": "Start", "rect": {
        "anchorMin": [1e308, 0.5], "anchorMax": [0.5, -3], "sizeDelta": [1e39, 80], "anchoredPosition": [0, -1e12]}})");
    for (int build = 0; build < 2; ++build) {
        GameObject* object = Resources::PrefabFromJson(prefab, "UI/Test.prefab");
        ASSERT_NE(object, nullptr);
        const auto* rect = dynamic_cast<const RectTransform*>(object->transform());
        // The "rect" entry gives the object a RectTransform as its transform, hence the cast.
        ASSERT_NE(rect, nullptr);
        // Each component is clamped by itself: 1e308 becomes 1 while 0.5 stays. The two anchors
        // are not put in order, so the minimum x of 1 remains above the maximum of 0.5.
        EXPECT_EQ(rect->anchorMin(), glm::vec2(1.0f, 0.5f));
        EXPECT_EQ(rect->anchorMax(), glm::vec2(0.5f, 0.0f));
        EXPECT_EQ(rect->sizeDelta(), glm::vec2(100000.0f, 80.0f));
    }
    // Once each, however often the template is built.
    EXPECT_EQ(capture.Errors(),
              (std::vector<std::string>{
                  "UI/Test.prefab: Test.prefab: rect: \"anchorMin\" holds 1e+308, outside 0 to 1; 1 is used",
                  "UI/Test.prefab: Test.prefab: rect: \"anchorMax\" holds -3, outside 0 to 1; 0 is used",
                  "UI/Test.prefab: Test.prefab: rect: \"sizeDelta\" holds 1e+39, outside -100000 to 100000; 100000 is used",
                  "UI/Test.prefab: Test.prefab: rect: \"anchoredPosition\" holds -1000000000000.0, outside -100000 to "
                  "100000; -100000 is used"}));
}

TEST_F(ResourcesTest, AResourceFaultIsToldOnceAndHowOftenItCameBackIsToldAtTheEnd) {
    for (int load = 0; load < 50; ++load) {
        EXPECT_EQ(GameTools::ResourceLoad("Prefabs/BrokenJson", nullptr), nullptr);
        EXPECT_EQ(GameTools::ResourceLoad("Prefabs/NoSuchPrefab", nullptr), nullptr);
    }
    // A hundred failed loads leave two lines, in the order in which the two faults first appeared.
    ASSERT_EQ(capture.CountErrors(), 2) << ::testing::PrintToString(capture.Errors());
    EXPECT_NE(capture.Errors()[0].find("Prefabs/BrokenJson.prefab"), std::string::npos) << capture.Errors()[0];
    EXPECT_EQ(capture.Errors()[1], "the path obj is null, check the pathPrefabs/NoSuchPrefab");

    // The end of the run (the cache going) says the counts.
    capture.Clear();
    Resources::ClearCache();
    std::vector<std::string> warnings;
    // Only warnings are compared, so lines of other types do not matter here.
    for (const LogLine& line : capture.Lines()) {
        if (line.type == LogType::Warning) {
            warnings.push_back(line.text);
        }
    }
    // Of 50 failures the first was logged, which leaves 49. The missing prefab is listed first
    // although the broken one failed first.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "missing Prefabs/NoSuchPrefab: the same fault came back 49 more times after its first line",
                            "prefab Prefabs/BrokenJson: the same fault came back 49 more times after its first line"}));
    // A new start tells the fault again.
    EXPECT_EQ(GameTools::ResourceLoad("Prefabs/BrokenJson", nullptr), nullptr);
    // The warnings are still captured, but only errors are counted.
    EXPECT_EQ(capture.CountErrors(), 1);
}
