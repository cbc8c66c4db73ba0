/*
 * Loads prefabs, text, textures, sprites, sounds and scenes, keeping all but scenes in a cache
 * that belongs to the current world, or to the process when there is none. A loader looks in the
 * cache first and then on disk; prefabs, textures and sounds that fail to decode go on a fault
 * list, so later requests return nothing without reading the file again. JSON becomes template
 * objects through PrefabBuilder, which stops at the first fault and leaves its message for the
 * caller to log. Scene templates are spawned and destroyed within the same call.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/JsonText.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/StaticReset.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SafeFiles.h"

namespace fs = std::filesystem;

namespace {

// Bounds the recursion of BuildNested: a prefab that names itself fails at the 17th level instead
// of running out of stack.
constexpr int MaxPrefabNesting = 16;

// The cache lives with the world, so the templates it holds go with it.
class ResourceCache : public WorldSystem {
public:
    ResourceCache() = default;
    // Lets the process-wide cache be replaced in place: the counts gathered so far are written
    // before the other's faults take over, and loose keeps its own value.
    ResourceCache& operator=(ResourceCache&& other) noexcept {
        ReportFaults();
        prefabs = std::move(other.prefabs);
        texts = std::move(other.texts);
        textures = std::move(other.textures);
        sprites = std::move(other.sprites);
        clips = std::move(other.clips);
        faults = std::move(other.faults);
        return *this;
    }
    ~ResourceCache() override {
        // The process-wide cache of tools goes after the log may have: it says nothing.
        if (!loose) {
            ReportFaults();
        }
    }

    // Each fault said once, then only counted: how often it came back is said
    // when the cache goes (at the end of the run).
    void ReportFaults() {
        // A count of 0 means the fault was met once and has had its line, so there is nothing to
        // add.
        for (const auto& [fault, repeats] : faults) {
            if (repeats > 0) {
                Log::Warning(fault + ": the same fault came back " + std::to_string(repeats) +
                             " more times after its first line");
            }
        }
        // Emptied so that the destructor does not repeat counts ClearCache has already reported;
        // it also gives the faulty resources another try.
        faults.clear();
    }

    // Plain pointers to templates the world created: clearing this map forgets them and destroys
    // none.
    std::map<std::string, GameObject*> prefabs;
    std::map<std::string, std::shared_ptr<TextAsset>> texts;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    // A fault's key (the resource's kind and path), and how often it came back.
    std::map<std::string, int> faults;
    // True for the process-wide cache alone; a cache added to a world keeps false and reports its
    // faults as it goes.
    bool loose = false;
};

// Tools and tests without a world still read text, images and sounds; they keep
// them in a process-wide cache. Prefabs always need a world to hold them.
ResourceCache& Cache() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        // The initialiser runs once, so the reset is registered a single time however often Cache
        // is called.
        static ResourceCache* loose = [] {
            static ResourceCache cache;
            cache.loose = true;
            StaticReset::Register([] {
                // Refilled in place: the object keeps its address, so the pointer returned below
                // stays good after a reset.
                cache = ResourceCache();
                cache.loose = true;
            });
            return &cache;
        }();
        return *loose;
    }
    if (auto* cache = world->GetSystem<ResourceCache>()) {
        return *cache;
    }
    // The first request in a world creates its cache, so what one world loaded is loaded anew in
    // the next.
    return *world->AddSystem<ResourceCache>();
}

bool ReadFile(const std::string& path, std::string& out) {
    // The reason for a failure stops here; callers learn only that the file could not be read.
    std::string error;
    return SafeFiles::ReadWhole(path, out, error);
}

std::string LastSegment(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A resource path must stay inside the resources folder.
bool SafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    // Compared part by part, so "a/../b" is refused while a name such as "a..b" passes.
    for (const auto& part : fs::path(path)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// The shipped resources first, then what the build made from sources.
std::vector<std::string> ResourceRoots() {
    std::vector<std::string> roots{Paths::ResourcesPath()};
    const std::string built = Paths::BuiltResourcesPath();
    // A built folder that is unset, or the same as the shipped one, is left out so that nothing is
    // searched twice.
    if (!built.empty() && built != roots.front()) {
        roots.push_back(built);
    }
    return roots;
}

// The clamp lines already written in this run.
std::set<std::string>& Told() {
    static ResettableValue<std::set<std::string>> told;
    return told.value;
}

// Turns one JSON tree into a tree of templates. Build picks a plain object or a nested prefab, and
// both return to it through AddChildren, so the two kinds mix at any depth. A failure travels up
// as nullptr or false with its reason in error; the where argument grows into the path that the
// messages show.
struct PrefabBuilder {
    std::string source;
    std::string error;
    // How many nested prefabs are open at once, not how many were met. A failed build leaves it
    // raised, which does no harm because each builder serves one root.
    int depth = 0;

    // Keeps the first message, the one nearest the fault, and returns false so that a bool method
    // can fail in one statement.
    bool Fail(const std::string& what) {
        if (error.empty()) {
            error = what;
        }
        return false;
    }

    GameObject* Build(const nlohmann::json& data, Transform* parent, const std::string& where) {
        if (!data.is_object()) {
            Fail(where + " is not an object");
            return nullptr;
        }
        GameObject* object = nullptr;
        if (data.contains("prefab")) {
            object = BuildNested(data, where);
        } else {
            object = BuildPlain(data, where);
        }
        if (object == nullptr) {
            return nullptr;
        }
        if (parent != nullptr) {
            // With false, the values read from the JSON stay local to the parent. A RectTransform
            // re-anchors itself at this point, since it had no parent rectangle to measure against
            // while it was being built.
            object->transform()->SetParent(parent, false);
        }
        return object;
    }

    GameObject* BuildNested(const nlohmann::json& data, const std::string& where) {
        if (!data["prefab"].is_string()) {
            Fail(where + ": \"prefab\" must be a resource path");
            return nullptr;
        }
        if (++depth > MaxPrefabNesting) {
            Fail(where + ": prefabs nest too deeply (a prefab that contains itself?)");
            return nullptr;
        }
        const std::string path = data["prefab"].get<std::string>();
        // Nested files bypass the prefab cache: each reference reads and builds its own copy,
        // because the settings below change it. A path that leaves the resources folder gives an
        // empty result and so reads as missing.
        const std::string file = Resources::FindFile(path, {".prefab"});
        std::string text;
        if (file.empty() || !ReadFile(file, text)) {
            Fail(where + ": the nested prefab " + path + " does not exist");
            return nullptr;
        }
        const nlohmann::json nested = JsonText::Parse(text);
        if (nested.is_discarded()) {
            Fail(where + ": the nested prefab " + path + " is not valid JSON");
            return nullptr;
        }
        // No parent is passed, as the outer Build attaches the copy once the referring entry has
        // been applied. The location restarts at the nested path, so messages name the prefab at
        // fault.
        GameObject* object = Build(nested, nullptr, path);
        // Lowered before the referring entry adds children: those sit beside the nested file's
        // content, not inside it, so many siblings never add up to a deep nesting.
        --depth;
        if (object == nullptr) {
            return nullptr;
        }
        // The referring entry may rename, re-tag and re-place the copy, set
        // fields of its components, add children, and do the same to objects
        // below it: a shared style with the values of one use.
        if (!ApplyObjectSettings(object, data, where) || !ApplyComponentSettings(object, data, where) ||
            !AddChildren(object, data, where) || !ApplyOverrides(object, data, where)) {
            return nullptr;
        }
        return object;
    }

    // "components" on a nested prefab: a type the copy has takes the listed
    // fields (the others keep the style's values); a type it lacks is added.
    bool ApplyComponentSettings(GameObject* object, const nlohmann::json& data, const std::string& where) {
        if (!data.contains("components")) {
            return true;
        }
        if (!data["components"].is_array()) {
            return Fail(where + ": \"components\" must be a list");
        }
        for (const auto& entry : data["components"]) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                return Fail(where + ": a component needs a \"type\" name");
            }
            Component* existing = object->GetComponentByName(entry["type"].get<std::string>());
            if (existing != nullptr) {
                existing->Deserialize(entry);
            } else if (!AddComponent(object, entry, where)) {
                return false;
            }
        }
        return true;
    }

    bool AddChildren(GameObject* object, const nlohmann::json& data, const std::string& where) {
        if (!data.contains("children")) {
            return true;
        }
        if (!data["children"].is_array()) {
            return Fail(where + ": \"children\" must be a list");
        }
        const std::string here = where + "/" + object->name();
        for (const auto& child : data["children"]) {
            if (Build(child, object->transform(), here) == nullptr) {
                return false;
            }
        }
        return true;
    }

    // "overrides": { "Path/Below": { settings and components as above } }.
    bool ApplyOverrides(GameObject* object, const nlohmann::json& data, const std::string& where) {
        // BuildNested calls this last, so a path may also lead to a child that the same entry has
        // just added.
        if (!data.contains("overrides")) {
            return true;
        }
        if (!data["overrides"].is_object()) {
            return Fail(where + ": \"overrides\" must be an object of paths");
        }
        // nlohmann::json keeps object keys sorted, so paths are handled in that order and not the
        // file's: "A" comes before "A/B", and a rename of A has happened by the time "A/B" is
        // looked up.
        for (const auto& [path, settings] : data["overrides"].items()) {
            Transform* target = object->transform()->Find(path);
            if (target == nullptr) {
                return Fail(where + ": the override target " + path + " does not exist");
            }
            if (!settings.is_object()) {
                return Fail(where + ": the override of " + path + " must be an object");
            }
            GameObject* targetObject = target->gameObject();
            // An "overrides" key inside these settings is not read; a deeper object is reached by
            // a longer path from the prefab's root.
            if (!ApplyObjectSettings(targetObject, settings, where + "/" + path) ||
                !ApplyComponentSettings(targetObject, settings, where + "/" + path) ||
                !AddChildren(targetObject, settings, where + "/" + path)) {
                return false;
            }
        }
        return true;
    }

    GameObject* BuildPlain(const nlohmann::json& data, const std::string& where) {
        if (!data.contains("name") || !data["name"].is_string()) {
            Fail(where + ": an object needs a \"name\" text");
            return nullptr;
        }
        // Whether the object gets a rect is settled at creation by the mere presence of the key;
        // its values are read afterwards by ApplyObjectSettings.
        const bool useRect = data.contains("rect");
        GameObject* object = World::Current().CreateTemplate(data["name"].get<std::string>(), useRect);
        if (!ApplyObjectSettings(object, data, where)) {
            return nullptr;
        }
        const std::string here = where + "/" + object->name();
        if (data.contains("components")) {
            if (!data["components"].is_array()) {
                Fail(here + ": \"components\" must be a list");
                return nullptr;
            }
            for (const auto& entry : data["components"]) {
                if (!AddComponent(object, entry, here)) {
                    return nullptr;
                }
            }
        }
        // Passes where and not here, because AddChildren appends the object's name itself; with
        // here the name would stand twice in messages.
        if (!AddChildren(object, data, where)) {
            return nullptr;
        }
        return object;
    }

    // Serves plain objects, nested copies and overrides alike, so every key is optional and an
    // absent one leaves the present value. A key of the wrong type fails the whole build, but
    // settings handled before it have already been applied to the object.
    bool ApplyObjectSettings(GameObject* object, const nlohmann::json& data, const std::string& where) {
        if (data.contains("name")) {
            if (!data["name"].is_string()) {
                return Fail(where + ": \"name\" must be text");
            }
            object->SetName(data["name"].get<std::string>());
        }
        if (data.contains("tag")) {
            if (!data["tag"].is_string()) {
                return Fail(where + ": \"tag\" must be text");
            }
            object->SetTag(data["tag"].get<std::string>());
        }
        if (data.contains("layer")) {
            // The integer test has to come first: get<int> would quietly cut 3.7 down to 3. A
            // layer written as 3.0 is refused too.
            if (!data["layer"].is_number_integer() || data["layer"].get<int>() < 0 || data["layer"].get<int>() > 31) {
                return Fail(where + ": \"layer\" must be a whole number from 0 to 31");
            }
            object->SetLayer(data["layer"].get<int>());
        }
        if (data.contains("active")) {
            if (!data["active"].is_boolean()) {
                return Fail(where + ": \"active\" must be true or false");
            }
            object->SetActive(data["active"].get<bool>());
        }
        // Both keys feed the same transform, "transform" first, so where they set the same value
        // "rect" wins.
        for (const char* key : {"transform", "rect"}) {
            if (!data.contains(key)) {
                continue;
            }
            if (!data[key].is_object()) {
                return Fail(where + ": \"" + key + "\" must be an object");
            }
            object->transform()->Deserialize(ClampedRect(data[key], where + ": " + key));
        }
        return true;
    }

    // A layout value far outside any screen puts a widget where it can never be
    // seen or pressed: anchors and pivots are held within 0 to 1 of the parent,
    // sizes and positions within RectLimit design units, each clamp with a line.
    nlohmann::json ClampedRect(const nlohmann::json& rect, const std::string& where) const {
        struct Range {
            const char* key;
            double lowest, highest;
        };
        static constexpr double RectLimit = 100000.0;
        static constexpr Range Ranges[] = {
            {"anchorMin", 0.0, 1.0},
            {"anchorMax", 0.0, 1.0},
            {"pivot", 0.0, 1.0},
            {"sizeDelta", -RectLimit, RectLimit},
            {"anchoredPosition", -RectLimit, RectLimit},
        };
        // The parsed data is const, so the clamping works on a copy. Keys outside the table pass
        // through untouched, as do entries that are not arrays.
        nlohmann::json clamped = rect;
        for (const Range& range : Ranges) {
            const auto it = clamped.find(range.key);
            if (it == clamped.end() || !it->is_array()) {
                continue;
            }
            for (auto& value : *it) {
                // Values that are not numbers are left for ReadVec2, which then falls back for the
                // whole pair.
                if (!value.is_number() || (value.get<double>() >= range.lowest && value.get<double>() <= range.highest)) {
                    continue;
                }
                const double number = value.get<double>();
                // Only numbers out of range get this far, so one that is not above the highest is
                // below the lowest: an anchor of 1.5 becomes 1 and one of -0.2 becomes 0.
                const double held = number > range.highest ? range.highest : range.lowest;
                std::ostringstream line;
                line << source << ": " << where << ": \"" << range.key << "\" holds " << value.dump() << ", outside "
                     << range.lowest << " to " << range.highest << "; " << held << " is used";
                // A template built again says it once.
                if (Told().insert(line.str()).second) {
                    Log::Error(line.str());
                }
                value = held;
            }
        }
        return clamped;
    }

    bool AddComponent(GameObject* object, const nlohmann::json& entry, const std::string& where) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            return Fail(where + ": a component needs a \"type\" name");
        }
        const std::string type = entry["type"].get<std::string>();
        std::unique_ptr<Component> component = ComponentRegistry::Create(type);
        if (!component) {
            return Fail(where + ": unknown component type " + type);
        }
        // Filled while still owned here, so the object never receives a component whose fields are
        // unread.
        component->Deserialize(entry);
        object->AddComponent(std::move(component));
        return true;
    }
};

// Lists the resources of type T below a folder as paths without extension, the form the loaders
// take. An unsafe folder, or one that no root has, gives an empty list.
template <class T>
std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> paths;
    // SafeRelativePath refuses an empty path, but here it stands for the whole resources folder
    // and is let through.
    if (!SafeRelativePath(folder) && !folder.empty()) {
        return paths;
    }
    const auto extensions = Resources::Extensions<T>();
    for (const std::string& rootFolder : ResourceRoots()) {
        const fs::path base = fs::path(rootFolder);
        const fs::path root = base / folder;
        // With an error code, a folder that one root lacks is skipped instead of throwing.
        std::error_code error;
        if (!fs::is_directory(root, error)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const std::string extension = entry.path().extension().string();
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) {
                continue;
            }
            // Relative to the root, not to the folder asked for: searching "Images" yields
            // "Images/Icons/star", which FindFile can resolve again.
            fs::path relative = fs::relative(entry.path(), base, error);
            relative.replace_extension();
            paths.push_back(relative.generic_string());
        }
    }
    // Directory iteration has no fixed order, so sorting makes the result repeatable. It also
    // brings equal paths together, from both roots or from two extensions, which unique needs in
    // order to drop them.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// The element type is whatever the loader returns, so this serves raw and shared pointers alike.
// An asset that fails to load is left out, and the result may be shorter than the list of files.
template <class T, class Loader>
auto LoadAllOf(const std::string& folder, Loader loader) {
    std::vector<decltype(loader(std::string()))> result;
    for (const std::string& path : FilesUnder<T>(folder)) {
        if (auto asset = loader(path)) {
            result.push_back(asset);
        }
    }
    return result;
}

} // namespace

// Tries every extension in one root before moving to the next, so a shipped file wins over a built
// one even when its extension comes later in the list. An empty string means nothing was found or
// the path was refused.
std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
    if (!SafeRelativePath(path)) {
        return "";
    }
    std::error_code error;
    for (const std::string& root : ResourceRoots()) {
        const fs::path base = fs::path(root) / path;
        for (const std::string& extension : extensions) {
            fs::path candidate = base;
            // Appended and not replaced, so a dot in the name survives: "icon.v2" becomes
            // "icon.v2.png".
            candidate += extension;
            if (fs::is_regular_file(candidate, error)) {
                return candidate.string();
            }
        }
    }
    return "";
}

namespace {
// The common way in for prefabs and scene roots; kind only words the messages. Whatever goes wrong
// in the JSON ends as one error line and nullptr.
GameObject* BuildTemplate(const nlohmann::json& data, const std::string& sourceName, const char* kind) {
    if (World::CurrentOrNull() == nullptr) {
        Log::Error(std::string("a ") + kind + " needs a world to live in: " + sourceName);
        return nullptr;
    }
    PrefabBuilder builder;
    builder.source = sourceName;
    GameObject* object = nullptr;
    // A component's Deserialize may read a value with get, which throws when the type does not
    // match. Caught here, that becomes an ordinary malformed-file message.
    try {
        object = builder.Build(data, nullptr, LastSegment(sourceName));
    } catch (const nlohmann::json::exception& error) {
        builder.Fail(std::string("a value has the wrong type: ") + error.what());
        object = nullptr;
    }
    if (object == nullptr) {
        Log::Error(std::string("malformed ") + kind + " " + sourceName + ": " + builder.error);
        return nullptr;
    }
    return object;
}
} // namespace

// Neither this nor PrefabFromText stores its result: each call builds a new template, and
// LoadPrefab does the caching.
GameObject* Resources::PrefabFromJson(const nlohmann::json& data, const std::string& sourceName) {
    return BuildTemplate(data, sourceName, "prefab");
}

GameObject* Resources::PrefabFromText(const std::string& text, const std::string& sourceName) {
    const nlohmann::json data = JsonText::Parse(text);
    if (data.is_discarded()) {
        Log::Error("malformed prefab " + sourceName + ": not valid JSON");
        return nullptr;
    }
    return PrefabFromJson(data, sourceName);
}

GameObject* Resources::LoadPrefab(const std::string& path) {
    // Has to precede Cache(), which without a world would hand out the process-wide cache.
    if (World::CurrentOrNull() == nullptr) {
        Log::Error("a prefab needs a world to live in: " + path);
        return nullptr;
    }
    ResourceCache& cache = Cache();
    if (const auto it = cache.prefabs.find(path); it != cache.prefabs.end()) {
        return it->second;
    }
    // With record false this only asks whether the prefab has failed before, though asking about a
    // known fault raises its count.
    if (!TellFault("prefab " + path, false)) {
        return nullptr;
    }
    const std::string file = FindFile(path, Extensions<GameObject>());
    std::string text;
    // A missing file is neither logged nor recorded, so the prefab loads normally once the file
    // exists.
    if (file.empty() || !ReadFile(file, text)) {
        return nullptr;
    }
    GameObject* prefab = PrefabFromText(text, path + ".prefab");
    if (prefab != nullptr) {
        cache.prefabs[path] = prefab;
    } else {
        // The reason has been logged by now; this marks the path so that the next request stops at
        // the check above.
        TellFault("prefab " + path);
    }
    return prefab;
}

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& path) {
    ResourceCache& cache = Cache();
    if (const auto it = cache.texts.find(path); it != cache.texts.end()) {
        return it->second;
    }
    // There is no fault check, as text has nothing to decode: the only failure is a file that
    // cannot be found or read, and that is tried afresh each time.
    const std::string file = FindFile(path, Extensions<TextAsset>());
    auto asset = std::make_shared<TextAsset>();
    if (file.empty() || !ReadFile(file, asset->text)) {
        return nullptr;
    }
    asset->name = LastSegment(path);
    cache.texts[path] = asset;
    return asset;
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& path) {
    ResourceCache& cache = Cache();
    if (const auto it = cache.textures.find(path); it != cache.textures.end()) {
        return it->second;
    }
    if (!TellFault("texture " + path, false)) {
        return nullptr;
    }
    const std::string file = FindFile(path, Extensions<Texture2D>());
    if (file.empty()) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>();
    if (!texture->LoadFromFile(file)) {
        TellFault("texture " + path);
        Log::Error("malformed texture " + path + ".png: the image cannot be decoded");
        return nullptr;
    }
    texture->name = LastSegment(path);
    cache.textures[path] = texture;
    return texture;
}

// A sprite has no file of its own: it covers a whole texture, so a 64 by 32 image gives the rect
// 0, 0, 64, 32. The texture comes from LoadTexture, which shares it through its own cache and
// reports any fault.
std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
    ResourceCache& cache = Cache();
    if (const auto it = cache.sprites.find(path); it != cache.sprites.end()) {
        return it->second;
    }
    auto texture = LoadTexture(path);
    if (!texture) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name;
    sprite->texture = texture;
    sprite->rect = Rect{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    cache.sprites[path] = sprite;
    return sprite;
}

namespace {
// The flag registers its own reset to false the first time it is read or set.
bool& SoundsReadWhenUsed() {
    static bool when = [] {
        StaticReset::Register([] { SoundsReadWhenUsed() = false; });
        return false;
    }();
    return when;
}

// Reads a clip's file into it, telling a file that is not a clip once.
bool ReadAudioClip(AudioClip& clip, const std::string& path, const std::string& file) {
    std::string bytes;
    // An unreadable file returns false with no line and no recorded fault, unlike one that fails
    // to decode.
    if (!ReadFile(file, bytes)) {
        return false;
    }
    std::vector<std::uint8_t> fileBytes(bytes.begin(), bytes.end());
    bytes = std::string();
    // The extension picks the decoder, and whatever is not exactly ".ogg" is read as WAV.
    if (fs::path(file).extension() == ".ogg") {
        if (!clip.LoadOgg(std::move(fileBytes))) {
            Resources::TellFault("audio clip " + path);
            Log::Error("malformed audio clip " + path + ".ogg: not a readable Ogg Vorbis file");
            return false;
        }
    } else if (!clip.LoadWav(fileBytes)) {
        Resources::TellFault("audio clip " + path);
        Log::Error("malformed audio clip " + path + ".wav: not a readable WAV file");
        return false;
    }
    return true;
}
} // namespace

// Affects clips loaded from now on; those already in the cache stay as they were made.
void Resources::ReadSoundsWhenUsed(bool on) { SoundsReadWhenUsed() = on; }

std::shared_ptr<AudioClip> Resources::LoadAudioClip(const std::string& path) {
    ResourceCache& cache = Cache();
    if (const auto it = cache.clips.find(path); it != cache.clips.end()) {
        return it->second;
    }
    if (!TellFault("audio clip " + path, false)) {
        return nullptr;
    }
    const std::string file = FindFile(path, Extensions<AudioClip>());
    if (file.empty()) {
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = LastSegment(path);
    // In this mode a malformed file still yields a clip, which is cached like a good one; its
    // fault is told only when the clip is first read.
    if (SoundsReadWhenUsed()) {
        // Path and file are captured by value, because the read happens after this call has
        // returned.
        clip->ReadOnFirstUse([path, file](AudioClip& unread) { return ReadAudioClip(unread, path, file); });
    } else if (!ReadAudioClip(*clip, path, file)) {
        return nullptr;
    }
    cache.clips[path] = clip;
    return clip;
}

// Each LoadAll method hands the listed paths to the single loader, so it shares that loader's
// cache, and loading a folder twice gives the same objects.
std::vector<GameObject*> Resources::LoadAllPrefabs(const std::string& folder) {
    return LoadAllOf<GameObject>(folder, [](const std::string& path) { return LoadPrefab(path); });
}
std::vector<std::shared_ptr<TextAsset>> Resources::LoadAllText(const std::string& folder) {
    return LoadAllOf<TextAsset>(folder, [](const std::string& path) { return LoadText(path); });
}
std::vector<std::shared_ptr<Texture2D>> Resources::LoadAllTextures(const std::string& folder) {
    return LoadAllOf<Texture2D>(folder, [](const std::string& path) { return LoadTexture(path); });
}
std::vector<std::shared_ptr<Sprite>> Resources::LoadAllSprites(const std::string& folder) {
    return LoadAllOf<Sprite>(folder, [](const std::string& path) { return LoadSprite(path); });
}
std::vector<std::shared_ptr<AudioClip>> Resources::LoadAllAudioClips(const std::string& folder) {
    return LoadAllOf<AudioClip>(folder, [](const std::string& path) { return LoadAudioClip(path); });
}

// Returns true while the fault is unknown and adds it when record is set. Three requests for one
// broken texture record it at 0, then raise it to 1 and 2, so the report says it came back 2 more
// times.
bool Resources::TellFault(const std::string& fault, bool record) {
    auto& faults = Cache().faults;
    const auto it = faults.find(fault);
    if (it != faults.end()) {
        ++it->second;
        return false;
    }
    if (record) {
        faults.emplace(fault, 0);
    }
    return true;
}

void Resources::ClearCache() {
    ResourceCache& cache = Cache();
    // Must come before new loads, as it also empties the fault list and so lets broken resources
    // be tried again.
    cache.ReportFaults();
    cache.texts.clear();
    cache.textures.clear();
    cache.sprites.clear();
    cache.clips.clear();
    cache.prefabs.clear();
}

// The path is opened as given, without the resource roots or an added extension. An empty result
// stands for a failed load as well as for an empty "roots" list; only the failure logs an error.
std::vector<GameObject*> SceneLoader::LoadScene(const std::string& filePath) {
    std::string text;
    if (!ReadFile(filePath, text)) {
        Log::Error("the scene file is missing: " + filePath);
        return {};
    }
    const nlohmann::json data = JsonText::Parse(text);
    if (data.is_discarded()) {
        Log::Error("malformed scene " + filePath + ": not valid JSON");
        return {};
    }
    if (!data.is_object() || !data.contains("roots") || !data["roots"].is_array()) {
        Log::Error("malformed scene " + filePath + ": it needs a \"roots\" list of objects");
        return {};
    }
    // Build every root first, so that a fault anywhere loads nothing.
    std::vector<GameObject*> templates;
    for (const auto& root : data["roots"]) {
        GameObject* templateRoot = BuildTemplate(root, filePath, "scene");
        if (templateRoot == nullptr) {
            for (GameObject* built : templates) {
                // No cache knows these templates, so the ones already built are removed here
                // before giving up.
                World::Current().DestroyImmediate(built);
            }
            return {};
        }
        templates.push_back(templateRoot);
    }
    std::vector<GameObject*> spawned;
    for (GameObject* templateRoot : templates) {
        spawned.push_back(World::Current().Spawn(templateRoot, nullptr, templateRoot->name()));
        // Each template serves a single spawn, so it goes as soon as its copy exists.
        World::Current().DestroyImmediate(templateRoot);
    }
    return spawned;
}
