#pragma once
// The list of bundles and what each depends on, read from a JSON file:
//   { "bundles": { "ui": { "dependencies": ["common"] }, "common": {} } }
// Bundle names are paths below the bundle folder; a name that could leave that
// folder makes the whole manifest invalid.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Assets.h"

class AssetBundleManifest : public Asset {
public:
    // The manifest, or nothing with one error line naming sourceName and the fault.
    static std::shared_ptr<AssetBundleManifest> FromText(const std::string& text, const std::string& sourceName);
    static std::shared_ptr<AssetBundleManifest> LoadFromFile(const std::string& path);

    // Whether a bundle name stays inside the bundle folder.
    static bool IsSafeBundleName(const std::string& bundleName);

    // Every bundle, in the order of the file.
    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(const std::string& bundleName) const;
    // Direct and indirect dependencies, each once, depth first in the order of the
    // file; a cycle is cut where it closes and never includes the bundle itself.
    std::vector<std::string> GetAllDependencies(const std::string& bundleName) const;

private:
    void CollectDependencies(const std::string& bundleName, std::vector<std::string>& out,
        std::vector<std::string>& visiting) const;

    std::vector<std::pair<std::string, std::vector<std::string>>> bundles;
};
