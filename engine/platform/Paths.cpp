/*
 * Holds the application's folders in one shared object that starts from build-time defaults and is
 * changed by the setters. The getters return copies, so a path fetched earlier does not follow a
 * later change. The persistent and data folders start empty and get their values on request, while
 * UseInstalledContent redirects the three shipped folders together.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace {

struct PathState {
    std::string persistent;
    std::string streaming = GAME_STREAMING_DIR;
    std::string content = GAME_CONTENT_DIR;
    std::string resources = std::string(GAME_CONTENT_DIR) + "/Resources";
    std::string builtResources = GAME_BUILT_RESOURCES_DIR;
    std::string data;
};

PathState& State() {
    static PathState state;
    return state;
}

std::string WithoutTrailingSlash(std::string path) {
    // "/data//" becomes "/data", but a lone "/" is kept, since stripping it would leave an empty
    // path.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string Paths::DefaultPersistentDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG specification asks, and the home folder is tried
    // next.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/towerconquest";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/towerconquest";
    }
    return (std::filesystem::temp_directory_path() / "towerconquest").string();
}

std::string Paths::PersistentDataPath() {
    PathState& state = State();
    // The default is worked out once and kept, so later changes to the environment have no effect.
    // Setting an empty path brings the default back at the next call.
    if (state.persistent.empty()) {
        state.persistent = DefaultPersistentDataPath();
    }
    return state.persistent;
}

std::string Paths::StreamingAssetsPath() { return State().streaming; }
std::string Paths::ContentPath() { return State().content; }
std::string Paths::ResourcesPath() { return State().resources; }
std::string Paths::BuiltResourcesPath() { return State().builtResources; }

std::string Paths::DataPath() {
    PathState& state = State();
    if (state.data.empty()) {
        // The fallback is not stored, so the data folder keeps following the persistent one until
        // it is set itself.
        return PersistentDataPath();
    }
    return state.data;
}

void Paths::SetPersistentDataPath(const std::string& path) { State().persistent = WithoutTrailingSlash(path); }
void Paths::SetStreamingAssetsPath(const std::string& path) { State().streaming = WithoutTrailingSlash(path); }
void Paths::SetResourcesPath(const std::string& path) { State().resources = WithoutTrailingSlash(path); }
void Paths::SetBuiltResourcesPath(const std::string& path) { State().builtResources = WithoutTrailingSlash(path); }
void Paths::SetContentPath(const std::string& path) {
    State().content = WithoutTrailingSlash(path);
    // This overwrites an earlier SetResourcesPath; a separate resources folder must be set after
    // the content folder.
    State().resources = State().content + "/Resources";
}
void Paths::SetDataPath(const std::string& path) { State().data = WithoutTrailingSlash(path); }

std::string Paths::ExecutablePath() {
    std::error_code error;
    // With the error code a failed read gives an empty path instead of an exception, and
    // UseInstalledContent answers that with an empty result.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string Paths::UseInstalledContent(const std::string& executablePath) {
    if (executablePath.empty()) {
        return {};
    }
    std::error_code error;
    // Resolves links and ".." steps, and accepts a path whose last parts do not exist, leaving
    // that to the folder test that follows.
    const std::filesystem::path installed =
        std::filesystem::weakly_canonical(std::filesystem::path(executablePath).parent_path() / GAME_INSTALLED_DATA, error);
    // Tested before the first setter runs, so a failed check leaves the paths as they were.
    if (error || !std::filesystem::is_directory(installed / "content" / "Resources", error)) {
        return {};
    }
    const std::string folder = installed.string();
    SetContentPath(folder + "/content");
    SetBuiltResourcesPath(folder + "/Resources");
    SetStreamingAssetsPath(folder + "/StreamingAssets");
    return folder;
}
