// The toolbox's loaders that take their templates from asset bundles.

#include "assets/AssetBundleManager.h"
#include "core/GameTools.h"

// The callback writes the copy into a local by reference, so this relies on LoadAssetBundle
// running it before it returns. The result stays null when the bundle yields no prefab of that
// name.
GameObject* GameTools::AssetLoad(const std::string& bundleName, const std::string& assetName) {
    GameObject* copy = nullptr;
    AssetBundleManager::Instance()->LoadAssetBundle(bundleName, [&](const std::shared_ptr<AssetBundle>& bundle) {
        if (GameObject* prefab = bundle->LoadPrefab(assetName)) {
            copy = World::Current().Instantiate(prefab);
        }
    });
    return copy;
}

GameObject* GameTools::AssetLoad(const std::string& bundleName, const std::string& assetName, Transform* parent) {
    GameObject* copy = Place(AssetLoad(bundleName, assetName), parent);
    if (copy != nullptr) {
        // glm's quaternion takes w first, so this is the identity: the copy ends up aligned with
        // its parent, whatever rotation it had before.
        copy->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    return copy;
}

GameObject* GameTools::AssetLoadPanel(const std::string& bundleName, const std::string& assetName,
    Transform* parentTrans) {
    GameObject* copy = Place(AssetLoad(bundleName, assetName), parentTrans);
    if (copy == nullptr) {
        return nullptr;
    }
    // A panel fills its parent.
    if (auto* rect = dynamic_cast<RectTransform*>(copy->transform())) {
        // Anchors at (0,0) and (1,1) span the parent's rectangle, and the zero size delta adds
        // nothing to it. A copy with a plain transform skips this.
        rect->SetSizeDelta(glm::vec2(0.0f));
        rect->SetAnchorMin(glm::vec2(0.0f));
        rect->SetAnchorMax(glm::vec2(1.0f));
    }
    return copy;
}

GameObject* GameTools::AssetLoadPanel(const std::string& bundleName, const std::string& assetName,
    GameObject* parentObj) {
    // The conditional has type Transform*, so even a null parent picks the overload above.
    return AssetLoadPanel(bundleName, assetName, parentObj != nullptr ? parentObj->transform() : nullptr);
}
