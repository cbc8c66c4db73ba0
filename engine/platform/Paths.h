#pragma once
// The application's folders. The persistent data folder defaults to the XDG data
// folder of the game; the command line or a test may point it elsewhere before
// the game first asks for it.

#include <string>

class Paths {
public:
    // Folder where the player's data lives (save file, key-value store, downloads).
    static std::string PersistentDataPath();
    // Read-only data shipped beside the game (the binary tables).
    static std::string StreamingAssetsPath();
    // The shipped content folder (resources, scenes).
    static std::string ContentPath();
    // Built-in resources: prefabs, tables, audio, textures.
    static std::string ResourcesPath();
    // Resources the build makes from sources (the sprite atlases), looked up
    // after ResourcesPath(); "" for none.
    static std::string BuiltResourcesPath();
    // The application's own data folder (developer dumps and captures).
    static std::string DataPath();

    static void SetPersistentDataPath(const std::string& path);
    static void SetStreamingAssetsPath(const std::string& path);
    static void SetResourcesPath(const std::string& path);
    static void SetBuiltResourcesPath(const std::string& path);
    // Moves content and resources together.
    static void SetContentPath(const std::string& path);
    static void SetDataPath(const std::string& path);

    // $XDG_DATA_HOME/towerconquest, or ~/.local/share/towerconquest.
    static std::string DefaultPersistentDataPath();

    // An installed game keeps its content in <prefix>/share/games/towerconquest
    // beside <prefix>/games/<executable>. When that folder holds the content,
    // points content, built resources and streaming assets at it and returns
    // its path; otherwise changes nothing (a build-tree run) and returns "".
    static std::string UseInstalledContent(const std::string& executablePath);
    // The running executable's own path ("" where the system cannot tell).
    static std::string ExecutablePath();
};
