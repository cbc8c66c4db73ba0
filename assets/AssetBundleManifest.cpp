/*
 * Reads a JSON manifest of bundles and answers which bundles each one depends on. LoadFromFile
 * reads the text and hands it to FromText, which checks it and fills the bundles list, keeping the
 * order of the file. The query methods only read that list, and GetAllDependencies follows it
 * recursively through CollectDependencies.
 */
#include "assets/AssetBundleManifest.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool AssetBundleManifest::IsSafeBundleName(const std::string& bundleName) {
    if (bundleName.empty() || bundleName.front() == '/' || bundleName.back() == '/') {
        return false;
    }
    // JSON text can carry an escaped NUL character, which would cut the name short wherever it is
    // used as a C string.
    if (bundleName.find('\\') != std::string::npos || bundleName.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= bundleName.size()) {
        // When no slash is left, min turns npos into the length, so the last segment is checked
        // like the others. "a//b" fails on its empty middle segment.
        const size_t slash = std::min(bundleName.find('/', start), bundleName.size());
        const std::string segment = bundleName.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromText(const std::string& text,
    const std::string& sourceName) {
    const auto fail = [&](const std::string& fault) {
        Log::Error("the bundle manifest is malformed" + sourceName + ": " + fault);
        return std::shared_ptr<AssetBundleManifest>();
    };

    // With exceptions switched off, a syntax error gives a discarded value instead of a throw.
    // ordered_json keeps the keys in file order.
    const nlohmann::ordered_json data = nlohmann::ordered_json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        return fail("not JSON");
    }
    if (!data.is_object() || !data.contains("bundles") || !data["bundles"].is_object()) {
        return fail("no \"bundles\" object");
    }

    auto manifest = std::make_shared<AssetBundleManifest>();
    manifest->name = "AssetBundleManifest";
    for (const auto& [bundleName, entry] : data["bundles"].items()) {
        // One bad entry rejects the whole manifest, so callers never get a partly filled one.
        if (!IsSafeBundleName(bundleName)) {
            return fail("bad bundle name \"" + bundleName + "\"");
        }
        if (!entry.is_object()) {
            return fail("bundle \"" + bundleName + "\" is not an object");
        }
        std::vector<std::string> dependencies;
        if (entry.contains("dependencies")) {
            const auto& list = entry["dependencies"];
            if (!list.is_array()) {
                return fail("the dependencies of \"" + bundleName + "\" are not a list");
            }
            for (const auto& dependency : list) {
                if (!dependency.is_string() || !IsSafeBundleName(dependency.get<std::string>())) {
                    return fail("bad dependency of \"" + bundleName + "\"");
                }
                // A repeated dependency is dropped and the first position kept. The name need not
                // be listed as a bundle itself.
                if (!ContainsName(dependencies, dependency.get<std::string>())) {
                    dependencies.push_back(dependency.get<std::string>());
                }
            }
        }
        manifest->bundles.emplace_back(bundleName, std::move(dependencies));
    }
    return manifest;
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::LoadFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Returns null without a log line, unlike malformed text, which FromText reports.
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return FromText(text, path);
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [bundleName, dependencies] : bundles) {
        names.push_back(bundleName);
    }
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundleName) const {
    for (const auto& [entryName, dependencies] : bundles) {
        if (entryName == bundleName) {
            return dependencies;
        }
    }
    // An unknown bundle looks the same as one without dependencies.
    return {};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundleName) const {
    std::vector<std::string> out;
    // Starting with the bundle itself keeps it out of its own list when a cycle leads back to it.
    std::vector<std::string> visiting{bundleName};
    CollectDependencies(bundleName, out, visiting);
    return out;
}

void AssetBundleManifest::CollectDependencies(const std::string& bundleName, std::vector<std::string>& out,
    std::vector<std::string>& visiting) const {
    for (const std::string& dependency : GetDirectDependencies(bundleName)) {
        // The check against out lists a shared dependency once and stops cycles among the names
        // found so far; visiting adds the starting bundle, which is not in out.
        if (ContainsName(visiting, dependency) || ContainsName(out, dependency)) {
            continue;
        }
        // Added before its own dependencies: if A needs B and C, and B needs D, the result is B,
        // D, C. This is not a load order, since B comes before the D it needs.
        out.push_back(dependency);
        visiting.push_back(dependency);
        CollectDependencies(dependency, out, visiting);
        visiting.pop_back();
    }
}
