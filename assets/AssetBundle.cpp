/*
 * Turns a zip archive into named assets in two stages. Loading copies the file entries into a map
 * from path to raw bytes and closes the archive, so later work needs neither the file nor the zip
 * library. The typed load methods then resolve a name to an entry with FindEntry, decode its bytes
 * and keep the result in a cache under the entry's full path, so a short name and a full path lead
 * to the same object. Failures are logged and come back as a null pointer.
 */
#include "assets/AssetBundle.h"

#include <fstream>
#include <iterator>

#include <zip.h>

#include "engine/Log.h"

namespace {

// A dot counts only after the last slash. "Prefabs/Tower_001.prefab" becomes "Prefabs/Tower_001",
// while "v1.2/Tower" stays whole because its dot belongs to the folder.
std::string WithoutExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path;
    }
    return path.substr(0, dot);
}

// Returns what WithoutExtension cuts off, with its dot: ".png" for "Icons/a.png", and an empty
// string when there is no extension.
std::string Extension(const std::string& path) {
    const std::string stem = WithoutExtension(path);
    return path.substr(stem.size());
}

std::string FileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasExtension(const std::string& path, const std::vector<std::string>& extensions) {
    const std::string extension = Extension(path);
    for (const std::string& allowed : extensions) {
        // The match is exact, including the dot and upper or lower case.
        if (extension == allowed) {
            return true;
        }
    }
    return false;
}

// Reads every file entry of an open archive; false (logged) when the archive is damaged.
bool ReadEntries(zip_t* archive, const std::string& bundleName, std::map<std::string, std::vector<std::uint8_t>>& out) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > AssetBundle::MaxEntries) {
        Log::Error("the asset bundle has too many entries" + bundleName);
        return false;
    }
    std::int64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in the valid field which values it filled in. The name and the size are
        // both used below, so an entry lacking either one counts as damage.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0) {
            Log::Error("the asset bundle is damaged" + bundleName);
            return false;
        }
        const std::string name = stat.name;
        if (name.empty() || name.back() == '/') {
            continue; // a folder entry
        }
        // Adds up the unpacked sizes the archive declares, before the buffer for this entry is
        // allocated. With two entries of 300 MiB, the second brings the sum to 600 MiB, over the
        // limit of 512, and loading stops without allocating it.
        total += static_cast<std::int64_t>(stat.size);
        if (total > AssetBundle::MaxTotalSize) {
            Log::Error("the asset bundle is too large" + bundleName);
            return false;
        }

        std::vector<std::uint8_t> data(static_cast<size_t>(stat.size));
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr) {
            Log::Error("the asset bundle entry cannot be opened" + bundleName + "/" + name);
            return false;
        }
        // zip_fread gives -1 on an error and a smaller count when data runs out. Both differ from
        // the declared size and fail the test below; an empty entry skips the read and passes with
        // 0.
        const zip_int64_t read = data.empty() ? 0 : zip_fread(file, data.data(), data.size());
        // Closed before the result is judged, so the failure path has no open entry left behind.
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(data.size())) {
            Log::Error("the asset bundle entry is damaged" + bundleName + "/" + name);
            return false;
        }
        // After a later failure the map may be partly filled; LoadFromMemory then drops the whole
        // bundle, so callers do not see half of one.
        out[name] = std::move(data);
    }
    return true;
}

} // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, const std::string& bundleName) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("the asset bundle file cannot be read" + path);
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        Log::Error("the asset bundle file cannot be read" + path);
        return nullptr;
    }
    // The bytes are a local of this function. That is enough, because LoadFromMemory copies the
    // entries out and closes the archive before it returns.
    return LoadFromMemory(bytes, bundleName);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(const std::vector<std::uint8_t>& bytes,
    const std::string& bundleName) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's and must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        Log::Error("the asset bundle cannot be opened" + bundleName);
        zip_error_fini(&error);
        return nullptr;
    }
    // The consistency flag makes libzip compare the archive's headers more strictly and refuse a
    // file whose records disagree.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        Log::Error("the asset bundle is not a zip file" + bundleName + ": " + zip_error_strerror(&error));
        // A failed open leaves the source with the caller, so it is freed here; after a successful
        // open it belongs to the archive.
        zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);

    auto bundle = std::make_shared<AssetBundle>();
    bundle->name = bundleName;
    const bool ok = ReadEntries(archive, bundleName, bundle->entries);
    zip_discard(archive); // also frees the source
    return ok ? bundle : nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [path, data] : entries) {
        names.push_back(path);
    }
    return names;
}

bool AssetBundle::Contains(const std::string& assetName) const {
    for (const auto& [path, data] : entries) {
        // Accepts the full path with extension, the path without it, or the bare file name.
        // Neither type nor uniqueness is looked at, so a true result does not promise that a
        // particular load method will succeed.
        if (path == assetName || WithoutExtension(path) == assetName || WithoutExtension(FileName(path)) == assetName) {
            return true;
        }
    }
    return false;
}

// Looks only at entries with a fitting extension, so a text and a texture may share a name. The
// result points to a key of the entries map and stays valid as long as that entry does.
const std::string* AssetBundle::FindEntry(const std::string& assetName, const std::vector<std::string>& extensions) const {
    const std::string* byFileName = nullptr;
    int fileNameMatches = 0;
    for (const auto& [path, data] : entries) {
        if (!HasExtension(path, extensions)) {
            continue;
        }
        // A full path wins at once, even if several files share that name. For "Tower" with
        // "Tower.png" and "Old/Tower.png", the first matches as a path; if both lay in folders,
        // the name would be ambiguous and give null.
        if (WithoutExtension(path) == assetName) {
            return &path;
        }
        if (WithoutExtension(FileName(path)) == assetName) {
            byFileName = &path;
            ++fileNameMatches;
        }
    }
    if (fileNameMatches > 1) {
        Log::Error("the asset name is not unique in the bundle, use its path" + assetName);
        return nullptr;
    }
    return byFileName;
}

void AssetBundle::ReportMissing(const std::string& assetName) const {
    Log::Error("the asset is not exist in the bundle " + name + ": " + assetName);
}

GameObject* AssetBundle::LoadPrefab(const std::string& assetName) {
    const std::string* path = FindEntry(assetName, Resources::Extensions<GameObject>());
    if (path == nullptr) {
        ReportMissing(assetName);
        return nullptr;
    }
    // The reference gives null once there is no live template behind it, and the prefab is then
    // built again from the bytes in memory.
    if (GameObject* cached = prefabs[*path].Get()) {
        return cached;
    }
    if (World::CurrentOrNull() == nullptr) {
        Log::Error("there is no world to hold the prefab " + name + ": " + *path);
        return nullptr;
    }
    const std::vector<std::uint8_t>& data = entries.at(*path);
    GameObject* prefab = Resources::PrefabFromText(std::string(data.begin(), data.end()), name + "/" + *path);
    // A failed build is not stored, so the next request tries again.
    if (prefab != nullptr) {
        prefabs[*path] = ObjectRef<GameObject>(prefab);
    }
    return prefab;
}

std::shared_ptr<TextAsset> AssetBundle::LoadText(const std::string& assetName) {
    const std::string* path = FindEntry(assetName, Resources::Extensions<TextAsset>());
    if (path == nullptr) {
        ReportMissing(assetName);
        return nullptr;
    }
    // Indexing creates an empty slot on first use, and filling it through the reference stores the
    // asset. Later callers share that same object, so a change made through one pointer is seen by
    // the others.
    auto& cached = texts[*path];
    if (!cached) {
        const std::vector<std::uint8_t>& data = entries.at(*path);
        cached = std::make_shared<TextAsset>();
        cached->name = WithoutExtension(FileName(*path));
        cached->text.assign(data.begin(), data.end());
    }
    return cached;
}

std::shared_ptr<Texture2D> AssetBundle::LoadTexture(const std::string& assetName) {
    const std::string* path = FindEntry(assetName, Resources::Extensions<Texture2D>());
    if (path == nullptr) {
        ReportMissing(assetName);
        return nullptr;
    }
    auto& cached = textures[*path];
    if (!cached) {
        auto texture = std::make_shared<Texture2D>();
        // Decoding goes into a separate object that reaches the cache only on success. After
        // damage the slot stays empty, so a later call decodes and logs again instead of returning
        // a broken texture.
        if (!texture->LoadImage(entries.at(*path))) {
            Log::Error("the texture in the bundle is damaged " + name + ": " + *path);
            return nullptr;
        }
        texture->name = WithoutExtension(FileName(*path));
        cached = texture;
    }
    return cached;
}

std::shared_ptr<AudioClip> AssetBundle::LoadAudioClip(const std::string& assetName) {
    const std::string* path = FindEntry(assetName, Resources::Extensions<AudioClip>());
    if (path == nullptr) {
        ReportMissing(assetName);
        return nullptr;
    }
    auto& cached = clips[*path];
    if (!cached) {
        auto clip = std::make_shared<AudioClip>();
        // Follows the same rule as textures: a clip that fails to decode is dropped and the slot
        // remains empty.
        if (!clip->LoadWav(entries.at(*path))) {
            Log::Error("the audio clip in the bundle is damaged " + name + ": " + *path);
            return nullptr;
        }
        clip->name = WithoutExtension(FileName(*path));
        cached = clip;
    }
    return cached;
}
