#pragma once
// Shared helpers: loading and placing resources, the standard panel tweens, a
// value timer, random index arrays, layers and children, developer dumps.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Assets.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "engine/tween/Ease.h"

class GameTools {
public:
    using CallBack = Delegate<>;

    // A new copy of the asset at path (a new object for prefabs), or nothing
    // with the error line "the path obj is null, check the path" + path.
    template <class T>
    static auto ResourceLoad(const std::string& path) {
        if constexpr (std::is_same_v<T, GameObject>) {
            GameObject* prefab = Resources::LoadPrefab(path);
            if (prefab == nullptr) {
                ReportMissing<GameObject>(path);
                return static_cast<GameObject*>(nullptr);
            }
            return World::Current().Instantiate(prefab);
        } else {
            auto asset = Resources::Load<T>(path);
            if (!asset) {
                ReportMissing<T>(path);
                return std::shared_ptr<T>();
            }
            return std::make_shared<T>(*asset);
        }
    }

    // Every asset of the kind under path, as loaded.
    template <class T>
    static auto ResourceLoadAll(const std::string& path) {
        auto all = Resources::LoadAll<T>(path);
        if (all.empty()) {
            Log::Error("the resources obj is null,check the path" + path);
        }
        return all;
    }

    static GameObject* ResourceLoad(const std::string& path, Transform* parent);
    static GameObject* ResourceLoadPanel(const std::string& path, Transform* parent);
    static GameObject* ResourceLoadPanel(const std::string& path, GameObject* parentObj);
    static GameObject* ResourceLoadRect(const std::string& path, Transform* parent);

    // From asset bundles (the bundle manager loads the bundle and its dependencies).
    static GameObject* AssetLoad(const std::string& bundleName, const std::string& assetName);
    static GameObject* AssetLoad(const std::string& bundleName, const std::string& assetName, Transform* parent);
    static GameObject* AssetLoadPanel(const std::string& bundleName, const std::string& assetName, Transform* parentTrans);
    static GameObject* AssetLoadPanel(const std::string& bundleName, const std::string& assetName, GameObject* parentObj);

    // The name without the 7-character copy suffix that starts at its last "(".
    static std::string RemoveName(const std::string& name);

    // Panel opening: scale 0 at once, then up to 1 over 0.3 s with the easing.
    static void PlayOpenTweener(RectTransform* anchorTrans, const CallBack& callBack, Ease ease);
    // Panel closing: scale 1 at once, then down to 0 over 0.2 s.
    static void PlayCloseTweener(RectTransform* anchorTrans, const CallBack& callBack);
    // A value running from start to end over time seconds.
    static void RegisterTimer(float time, float start, float end, std::function<void()> completeCallBack,
                              std::function<void(float)> updateCallBack);

    static std::vector<int> GetRandomArr(int start, int length);
    static std::vector<int> GetRandomArr(int start, int end, int length);

    static void SetChildLayer(GameObject* obj, int layer);
    static void SetChildLayer(Transform* trans, int layer);
    static void ClearAllChild(Transform* parentTrans);
    static void ClearAllChild(GameObject* parentObj);
    static void ClearAllChildImmediate(Transform* parentTrans);

    // Developer utilities.
    static void SaveAudioClip(const AudioClip& audioClip);
    static std::shared_ptr<Texture2D> TextureFromSprite(const Sprite& sprite);
    // Run as a routine: StartCoroutine(GameTools::CaptureScreen(rect)).
    static Routine CaptureScreen(Rect rect);

    // The save file's text layers: DES-CBC with the build's key and vector, in
    // Base64. Decrypt logs and returns "" for unsound text; TryDecrypt does not
    // log and gives the reason instead.
    static std::string Encrypt(const std::string& str);
    static std::string Decrypt(const std::string& str);
    static bool TryDecrypt(const std::string& str, std::string& text, std::string& error);

private:
    template <class T>
    static void ReportMissing(const std::string& path) {
        // A file that exists but is malformed has already been reported by the loader.
        if (!Resources::Exists<T>(path) && Resources::TellFault("missing " + path)) {
            Log::Error("the path obj is null, check the path" + path);
        }
    }
    static GameObject* Place(GameObject* copy, Transform* parent);
};
