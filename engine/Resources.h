#pragma once
// Built-in resources: files under the resources folder, named by their path
// without extension. Prefabs (.prefab) are JSON trees of objects; text (.json,
// .txt, .csv, .bytes), textures (.png) and audio clips (.wav, .ogg) load as assets.
// Loaded assets are cached for the life of the world.
//
// Prefab format:
//   { "name": "Road_001", "tag": "Untagged", "layer": 9, "active": true,
//     "transform": { "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1] },
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5],
//               "anchoredPosition": [0,0], "sizeDelta": [0,0] },      (UI objects)
//     "components": [ { "type": "BoxCollider", "size": [1,1,1] } ],
//     "children": [ { ... }, { "prefab": "Prefabs/Other", "name": "Renamed", "transform": {...} } ] }

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Assets.h"
#include "engine/GameObject.h"

class Resources {
public:
    // The template of a prefab (never active itself; instantiate it), or nothing.
    static GameObject* LoadPrefab(const std::string& path);
    static std::shared_ptr<TextAsset> LoadText(const std::string& path);
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
    static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
    static std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
    // On: an audio clip's file is read when the clip is first asked about (see
    // AudioClip::ReadOnFirstUse) instead of as it loads, for a run that has no
    // sound device: a clip it only keeps time for is never read. A file found
    // then to be no clip is told once and the clip plays as silence. Off (the
    // default) for the window, which has its sounds ready before they play.
    static void ReadSoundsWhenUsed(bool on);

    template <class T>
    static auto Load(const std::string& path) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return LoadPrefab(path);
        } else if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadText(path);
        } else if constexpr (std::is_same_v<T, Texture2D>) {
            return LoadTexture(path);
        } else if constexpr (std::is_same_v<T, Sprite>) {
            return LoadSprite(path);
        } else {
            static_assert(std::is_same_v<T, AudioClip>, "no resource loader for this type");
            return LoadAudioClip(path);
        }
    }

    // Every asset of the kind under a folder, sorted by path.
    static std::vector<GameObject*> LoadAllPrefabs(const std::string& folder);
    static std::vector<std::shared_ptr<TextAsset>> LoadAllText(const std::string& folder);
    static std::vector<std::shared_ptr<Texture2D>> LoadAllTextures(const std::string& folder);
    static std::vector<std::shared_ptr<Sprite>> LoadAllSprites(const std::string& folder);
    static std::vector<std::shared_ptr<AudioClip>> LoadAllAudioClips(const std::string& folder);

    template <class T>
    static auto LoadAll(const std::string& folder) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return LoadAllPrefabs(folder);
        } else if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadAllText(folder);
        } else if constexpr (std::is_same_v<T, Texture2D>) {
            return LoadAllTextures(folder);
        } else if constexpr (std::is_same_v<T, Sprite>) {
            return LoadAllSprites(folder);
        } else {
            static_assert(std::is_same_v<T, AudioClip>, "no resource loader for this type");
            return LoadAllAudioClips(folder);
        }
    }

    // Whether a file for the asset kind exists at the path (loadable or not).
    template <class T>
    static bool Exists(const std::string& path) {
        return !FindFile(path, Extensions<T>()).empty();
    }

    // Builds a template tree from prefab JSON text. sourceName names the file in
    // the error line when the text is malformed; the result is then nothing.
    static GameObject* PrefabFromText(const std::string& text, const std::string& sourceName);
    static GameObject* PrefabFromJson(const nlohmann::json& data, const std::string& sourceName);

    // Full path of the first file with one of the extensions, or "".
    static std::string FindFile(const std::string& path, const std::vector<std::string>& extensions);

    template <class T>
    static std::vector<std::string> Extensions() {
        if constexpr (std::is_same_v<T, GameObject>) {
            return {".prefab"};
        } else if constexpr (std::is_same_v<T, TextAsset>) {
            return {".json", ".txt", ".csv", ".bytes", ".xml"};
        } else if constexpr (std::is_same_v<T, AudioClip>) {
            return {".wav", ".ogg"};
        } else {
            return {".png"};
        }
    }

    // Drops every cached asset (the world's templates go with the world), and says
    // how often each fault told came back.
    static void ClearCache();

    // A resource fault is said once: true the first time fault (a kind and path)
    // is told, which records it unless record is false; false, counting a repeat,
    // once it has been recorded. The counts are said at the end of the run. A
    // failed prefab, texture or audio clip is not read again.
    static bool TellFault(const std::string& fault, bool record = true);
};

// Loads a scene file (a JSON object with "roots": [objects]) into the current
// world. Returns the root objects, or nothing when the file is missing or
// malformed (one error line names the file and the fault).
class SceneLoader {
public:
    static std::vector<GameObject*> LoadScene(const std::string& filePath);
};
