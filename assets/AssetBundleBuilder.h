#pragma once
// Writes asset bundles: zip files whose entry paths are the asset paths
// ("Prefabs/Tower_001.prefab"). Used by the bundle tool and by tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AssetBundleBuilder {
public:
    void Add(const std::string& entryPath, std::vector<std::uint8_t> bytes);
    void AddText(const std::string& entryPath, const std::string& text);
    // Adds a file from disk under entryPath; false (logged) when it cannot be read.
    bool AddFile(const std::string& entryPath, const std::string& filePath);

    // Writes the zip, replacing outPath; false (logged) on failure.
    bool Write(const std::string& outPath) const;

private:
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
};
