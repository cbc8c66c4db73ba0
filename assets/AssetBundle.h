#pragma once
// An asset bundle: a zip file whose entries are assets, named by their path inside
// the zip without extension ("Prefabs/Tower_001") or by the file name alone
// ("Tower_001") when that is unique. Prefabs (.prefab), textures (.png), text
// (.json, .txt, .csv, .bytes, .xml) and audio clips (.wav) load as in the built-in
// resources. Every entry is read into memory when the bundle loads; each asset is
// decoded on first use and kept.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"

class AssetBundle : public Asset {
public:
    // Limits that keep a damaged or hostile zip from exhausting memory.
    static constexpr std::int64_t MaxEntries = 10'000;
    static constexpr std::int64_t MaxTotalSize = 512LL * 1024 * 1024;

    // The bundle in the file, or nothing with an error line when it is missing or damaged.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, const std::string& bundleName);
    static std::shared_ptr<AssetBundle> LoadFromMemory(const std::vector<std::uint8_t>& bytes, const std::string& bundleName);

    // Entry paths in the zip, sorted.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& assetName) const;

    // The template of a prefab (instantiate it), or nothing with an error line.
    GameObject* LoadPrefab(const std::string& assetName);
    std::shared_ptr<TextAsset> LoadText(const std::string& assetName);
    std::shared_ptr<Texture2D> LoadTexture(const std::string& assetName);
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& assetName);

    template <class T>
    auto LoadAsset(const std::string& assetName) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return LoadPrefab(assetName);
        } else if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadText(assetName);
        } else if constexpr (std::is_same_v<T, Texture2D>) {
            return LoadTexture(assetName);
        } else {
            static_assert(std::is_same_v<T, AudioClip>, "bundles hold prefabs, text, textures and audio clips");
            return LoadAudioClip(assetName);
        }
    }

private:
    const std::string* FindEntry(const std::string& assetName, const std::vector<std::string>& extensions) const;
    void ReportMissing(const std::string& assetName) const;

    std::map<std::string, std::vector<std::uint8_t>> entries;
    // Templates live in the world; a new world (a new test) loads them again.
    std::map<std::string, ObjectRef<GameObject>> prefabs;
    std::map<std::string, std::shared_ptr<TextAsset>> texts;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
};
