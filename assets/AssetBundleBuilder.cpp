/*
 * Collects named byte buffers in memory and packs them into one zip file. AddText and AddFile turn
 * their input into bytes and pass it to Add; nothing reaches the disk until Write, which leaves
 * the entries in place.
 */
#include "assets/AssetBundleBuilder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <zip.h>

#include "engine/Log.h"

void AssetBundleBuilder::Add(const std::string& entryPath, std::vector<std::uint8_t> bytes) {
    entries.emplace_back(entryPath, std::move(bytes));
}

void AssetBundleBuilder::AddText(const std::string& entryPath, const std::string& text) {
    Add(entryPath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool AssetBundleBuilder::AddFile(const std::string& entryPath, const std::string& filePath) {
    std::ifstream file(filePath, std::ios::binary);
    if (!file) {
        Log::Error("the bundle input cannot be read" + filePath);
        return false;
    }
    // The stream buffer iterators copy raw bytes, whitespace included, until the end of the file.
    Add(entryPath, std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    return true;
}

bool AssetBundleBuilder::Write(const std::string& outPath) const {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(outPath).parent_path();
    if (!parent.empty()) {
        // The error code keeps this call from throwing; a folder that could not be made shows up
        // as a failed zip_open below.
        std::filesystem::create_directories(parent, error);
    }

    int openError = 0;
    zip_t* archive = zip_open(outPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (archive == nullptr) {
        Log::Error("the bundle cannot be created" + outPath);
        return false;
    }
    for (const auto& [entryPath, bytes] : entries) {
        // libzip reads the buffer when the archive is closed; the entries outlive that.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // With ZIP_FL_OVERWRITE, a path added twice ends up with the bytes added last.
        if (source == nullptr || zip_file_add(archive, entryPath.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            Log::Error("the bundle entry cannot be added" + entryPath + ": " + zip_strerror(archive));
            if (source != nullptr) {
                // The archive takes over the source only when zip_file_add succeeds, so after a
                // failure it must be freed here.
                zip_source_free(source);
            }
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) != 0) {
        Log::Error("the bundle cannot be written" + outPath + ": " + zip_strerror(archive));
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        return false;
    }
    return true;
}
