// Asset bundles from local storage: the manifest, dependencies, the choice of
// folder, damaged input, and the toolbox loaders that place bundle templates.

#include "assets/AssetBundleBuilder.h"
#include "core/GameTools.h"
#include "engine/Log.h"
#include "tests/assets/AssetTestSupport.h"

namespace {

// Position, rotation and scale all differ from the identity, so the toolbox test can tell a reset
// transform from one that was neutral anyway. The layer and the child are there to survive that
// reset.
const char* const TowerPrefab = R"({"name": "Tower_001", "layer": 7,
    "transform": {"position": [3, 4, 5], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
    "children": [{"name": "Top"}]})";
// Centred anchors with a fixed 300 by 200 size are the opposite of a stretched panel, which makes
// the stretching done by the panel loader visible.
const char* const PanelPrefab = R"({"name": "ShopPanel",
    "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 200]}})";

} // namespace

// Lays out bundles and manifests under the AssetBundles folder of whichever root a test passes,
// then loads them through the shared manager.
class AssetBundleTest : public AssetsTest {
protected:
    // Writes a bundle holding one text asset "Name" whose text is the bundle's name.
    void WriteBundle(const std::filesystem::path& root, const std::string& bundleName, const std::string& text = "") {
        AssetBundleBuilder builder;
        // Falling back to the bundle's name gives each bundle distinct contents, so a test notices
        // when the wrong bundle is handed over.
        builder.AddText("Texts/Name.txt", text.empty() ? bundleName : text);
        // A fatal assertion returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(builder.Write((root / "AssetBundles" / bundleName).string()));
    }
    void WriteManifest(const std::filesystem::path& root, const std::string& json) {
        WriteFile(root / "AssetBundles" / AssetBundleManager::ManifestFile, json);
    }
    // The text asset of a bundle as LoadAssetBundle hands it over, or "" when no bundle came.
    std::string LoadName(const std::string& bundleName) {
        // The callback writes into this local by reference, which relies on LoadAssetBundle
        // running it before it returns. A later callback would find the variable gone.
        std::string text;
        AssetBundleManager::Instance()->LoadAssetBundle(bundleName, [&](const std::shared_ptr<AssetBundle>& bundle) {
            if (const auto asset = bundle->LoadText("Name")) {
                text = asset->text;
            }
        });
        return text;
    }
};

TEST_F(AssetBundleTest, ABundleLoadsWithItsDependenciesBeforeTheCallReturns) {
    WriteManifest(Persistent(), R"({"bundles": {"ui": {"dependencies": ["common"]}, "common": {"dependencies": ["fonts"]},
        "fonts": {}}})");
    for (const char* name : {"ui", "common", "fonts"}) {
        WriteBundle(Persistent(), name);
    }
    AssetBundleManager* manager = AssetBundleManager::Instance();
    manager->Initialize();
    // The list is transitive and leaves out the bundle itself: ui names just common, and fonts
    // comes in through common.
    EXPECT_EQ(manager->Dependencies("ui"), (std::vector<std::string>{"common", "fonts"}));

    EXPECT_EQ(LoadName("ui"), "ui");
    EXPECT_TRUE(manager->IsBundleLoaded("common"));
    EXPECT_TRUE(manager->IsBundleLoaded("fonts"));
}

// Loading a brings in common. Its file is then deleted, so b and a direct request for common can
// succeed without errors just by using the copy already in memory.
TEST_F(AssetBundleTest, ABundleThatTwoOthersDependOnIsLoadedOnce) {
    WriteManifest(Persistent(), R"({"bundles": {"a": {"dependencies": ["common"]}, "b": {"dependencies": ["common"]},
        "common": {}}})");
    for (const char* name : {"a", "b", "common"}) {
        WriteBundle(Persistent(), name);
    }
    EXPECT_EQ(LoadName("a"), "a");
    // Were common read a second time, its missing file would now be reported.
    std::filesystem::remove(Persistent() / "AssetBundles" / "common");
    LogCapture capture;
    EXPECT_EQ(LoadName("b"), "b");
    EXPECT_EQ(LoadName("common"), "common");
    EXPECT_EQ(capture.CountErrors(), 0);
}

// Following a to b leads back to a, so the walk has to notice bundles it has already visited or it
// would not end. The test makes no Initialize call: loading a is enough for b to be found and
// loaded.
TEST_F(AssetBundleTest, ADependencyCycleEndsAndLoadsBoth) {
    WriteManifest(Persistent(), R"({"bundles": {"a": {"dependencies": ["b"]}, "b": {"dependencies": ["a"]}}})");
    WriteBundle(Persistent(), "a");
    WriteBundle(Persistent(), "b");
    EXPECT_EQ(LoadName("a"), "a");
    EXPECT_TRUE(AssetBundleManager::Instance()->IsBundleLoaded("b"));
    // The way from b through a leads back to b, yet b is not listed as its own dependency.
    EXPECT_EQ(AssetBundleManager::Instance()->Dependencies("b"), std::vector<std::string>{"a"});
}

// The choice of folder is made bundle by bundle: shop exists in both folders and comes from the
// persistent one, while home falls back to the shipped copy. The manifest lies in the streaming
// folder alone and is still found.
TEST_F(AssetBundleTest, ThePersistentFolderWinsOverTheStreamingAssets) {
    WriteManifest(Streaming(), R"({"bundles": {"shop": {}, "home": {}}})");
    WriteBundle(Streaming(), "shop", "shipped shop");
    WriteBundle(Persistent(), "shop", "downloaded shop");
    WriteBundle(Streaming(), "home", "shipped home");
    EXPECT_EQ(LoadName("shop"), "downloaded shop");
    EXPECT_EQ(LoadName("home"), "shipped home");
    // The names come in the order the manifest lists them; sorted, home would be first.
    EXPECT_EQ(AssetBundleManager::Instance()->Manifest()->GetAllAssetBundles(),
        (std::vector<std::string>{"shop", "home"}));
}

TEST_F(AssetBundleTest, AMissingOrDamagedBundleIsLoggedAndNotHandedOver) {
    WriteManifest(Persistent(), R"({"bundles": {"ui": {"dependencies": ["gone"]}, "broken": {}}})");
    WriteBundle(Persistent(), "ui");
    WriteFile(Persistent() / "AssetBundles" / "broken", "this is no zip file");

    LogCapture capture;
    // The flag is shared by the three failing loads and not reset between them, so one unwanted
    // callback would fail the later checks too.
    bool called = false;
    AssetBundleManager::Instance()->LoadAssetBundle("nothing", [&](const auto&) { called = true; });
    EXPECT_FALSE(called);
    // The bundle name follows the message without a space, hence the joined word at the end.
    EXPECT_TRUE(capture.HasError("the asset bundle is not existnothing"));

    AssetBundleManager::Instance()->LoadAssetBundle("broken", [&](const auto&) { called = true; });
    EXPECT_FALSE(called);
    // This bundle is in the manifest and its file exists, but the contents cannot be opened. Such
    // a bundle must not be remembered as loaded, or later requests would count on it.
    EXPECT_FALSE(AssetBundleManager::Instance()->IsBundleLoaded("broken"));

    // A name that climbs out of the bundle folder gets a message of its own, different from that
    // of a bundle that does not exist.
    AssetBundleManager::Instance()->LoadAssetBundle("../outside", [&](const auto&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(capture.HasError("the bundle name is not safe../outside"));

    // A missing dependency is reported, the bundle itself still arrives.
    capture.Clear();
    EXPECT_EQ(LoadName("ui"), "ui");
    EXPECT_TRUE(capture.HasError("the asset bundle is not existgone"));
}

TEST_F(AssetBundleTest, AMissingManifestIsReported) {
    LogCapture capture;
    AssetBundleManager::Instance()->Initialize();
    EXPECT_TRUE(capture.HasError("initlize failed the mainfest is none"));
    EXPECT_FALSE(AssetBundleManager::Instance()->Manifest());
}

TEST_F(AssetBundleTest, AMalformedManifestKeepsTheDependenciesItHad) {
    WriteManifest(Persistent(), R"({"bundles": {"ui": {"dependencies": ["common"]}}})");
    AssetBundleManager* manager = AssetBundleManager::Instance();
    manager->Initialize();
    // Sets the baseline for the loop below: a good manifest is in place before the damaged ones
    // are read.
    ASSERT_EQ(manager->Dependencies("ui"), std::vector<std::string>{"common"});

    // In order: broken JSON, a list at the top level, no "bundles" key, a bundle that is not an
    // object, dependencies that are not a list, a dependency that is not a string, a bundle name
    // that climbs upwards, and a dependency given as an absolute path.
    const std::vector<std::string> malformed = {
        "{ not json",
        R"(["ui"])",
        R"({"bundle": {}})",
        R"({"bundles": {"ui": ["common"]}})",
        R"({"bundles": {"ui": {"dependencies": "common"}}})",
        R"({"bundles": {"ui": {"dependencies": [3]}}})",
        R"({"bundles": {"../../x": {}}})",
        R"({"bundles": {"ui": {"dependencies": ["/etc"]}}})",
    };
    for (const std::string& text : malformed) {
        SCOPED_TRACE(text);
        WriteManifest(Persistent(), text);
        LogCapture capture;
        manager->Initialize();
        EXPECT_TRUE(capture.HasError("initlize failed the mainfest is none"));
        EXPECT_EQ(capture.CountErrors(), 2); // the fault, then the failure
        // The same manager reads all the damaged texts in turn, so this would come back empty if
        // old data were cleared before the new text had passed its checks.
        EXPECT_EQ(manager->Dependencies("ui"), std::vector<std::string>{"common"});
    }
}

TEST_F(AssetBundleTest, EveryKindOfAssetLoadsFromABundle) {
    AssetBundleBuilder builder;
    builder.AddText("Prefabs/Tower_001.prefab", TowerPrefab);
    builder.AddText("Configs/Notes.json", R"({"a": 1})");
    Texture2D picture(2, 1);
    // Setting the right-hand pixel of a 2 by 1 picture means that reading it back at (1, 0) checks
    // both the size and the column order.
    picture.SetPixel(1, 0, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    const std::vector<std::uint8_t> png = picture.EncodeToPNG();
    builder.Add("Textures/Dot.png", png);
    const std::string wav = MakeWav({100, 200});
    builder.Add("Audio/Click.wav", std::vector<std::uint8_t>(wav.begin(), wav.end()));
    // The name promises a picture but the contents are none, so the entry is found and then fails
    // to decode.
    builder.AddText("Textures/Broken.png", "no picture");
    ASSERT_TRUE(builder.Write((Persistent() / "AssetBundles" / "mixed").string()));

    // The pointer is copied out of the callback, so the bundle can be used after the load call has
    // ended.
    std::shared_ptr<AssetBundle> bundle;
    AssetBundleManager::Instance()->LoadAssetBundle("mixed", [&](const auto& loaded) { bundle = loaded; });
    ASSERT_TRUE(bundle);

    GameObject* prefab = bundle->LoadAsset<GameObject>("Prefabs/Tower_001");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(prefab->IsTemplate());
    // An asset answers to its path without extension and to its bare file name. Both give the same
    // object, so the template is not built twice.
    EXPECT_EQ(bundle->LoadAsset<GameObject>("Tower_001"), prefab);
    ASSERT_TRUE(bundle->LoadAsset<TextAsset>("Notes"));
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Notes")->text, R"({"a": 1})");
    const auto texture = bundle->LoadAsset<Texture2D>("Dot");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_FLOAT_EQ(texture->GetPixel(1, 0).r, 1.0f);
    const auto clip = bundle->LoadAsset<AudioClip>("Audio/Click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 2);

    // Capturing starts here, so the two errors counted below belong to these two lookups: one
    // entry that cannot be decoded, and one name that exists as a prefab but not as a clip.
    LogCapture capture;
    EXPECT_FALSE(bundle->LoadAsset<Texture2D>("Broken"));
    EXPECT_FALSE(bundle->LoadAsset<AudioClip>("Tower_001")); // no clip of that name
    EXPECT_EQ(capture.CountErrors(), 2);
}

TEST_F(AssetBundleTest, ToolboxLoadersPlaceBundleTemplates) {
    AssetBundleBuilder builder;
    builder.AddText("Prefabs/Tower_001.prefab", TowerPrefab);
    builder.AddText("Panel/ShopPanel.prefab", PanelPrefab);
    ASSERT_TRUE(builder.Write((Persistent() / "AssetBundles" / "level").string()));

    GameObject* parent = GameObject::Create("Board");
    parent->transform()->SetLocalPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    GameObject* tower = GameTools::AssetLoad("level", "Tower_001", parent->transform());
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->name(), "Tower_001");
    // The loader places a copy in the scene; the template stays behind in the bundle.
    EXPECT_FALSE(tower->IsTemplate());
    EXPECT_EQ(tower->transform()->parent(), parent->transform());
    // The file says position (3, 4, 5), a 90 degree turn and scale 2, but placing under a parent
    // resets all three. Layer and children are kept from the file.
    EXPECT_EQ(tower->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(tower->transform()->localScale(), glm::vec3(1.0f));
    // The first quaternion argument is w, so this is the identity rotation.
    EXPECT_EQ(tower->transform()->localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(tower->layer(), 7);
    EXPECT_EQ(tower->transform()->childCount(), 1);

    GameObject* canvas = GameObject::CreateUI("Canvas");
    GameObject* panel = GameTools::AssetLoadPanel("level", "ShopPanel", canvas);
    ASSERT_NE(panel, nullptr);
    // The cast gives null if the copy lost its UI layout and came back with a plain transform.
    auto* rect = dynamic_cast<RectTransform*>(panel->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(panel->name(), "ShopPanel");
    // Anchors from 0 to 1 with a zero size delta make the panel fill its parent, whatever the file
    // said.
    EXPECT_EQ(rect->anchorMin(), glm::vec2(0.0f));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1.0f));
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(0.0f));

    LogCapture capture;
    // The first call finds the bundle but not the asset, the second finds no bundle. Both return
    // null, with two errors logged in total.
    EXPECT_EQ(GameTools::AssetLoad("level", "Missing_001", parent->transform()), nullptr);
    EXPECT_EQ(GameTools::AssetLoad("nolevel", "Tower_001"), nullptr);
    EXPECT_EQ(capture.CountErrors(), 2);
}
