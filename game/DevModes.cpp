#include "game/DevModes.h"

#include <cstdio>
#include <filesystem>

#include "game/PaintScreen.h"
#include "battle/GameCtrl.h"
#include "core/MonoUpdateManager.h"
#include "game/BattleRunner.h"
#include "engine/Resources.h"
#include "engine/platform/Paths.h"
#include "ui/UIPanelManager.h"

namespace DevModes {

namespace {
constexpr size_t MaxNameLength = 64;

bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > MaxNameLength) {
        return false;
    }
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}
} // namespace

std::string ScenePath(const std::string& name) {
    // The name picks a file of the Scenes folder and nothing else: no separators, no "..".
    if (!PlainName(name)) {
        return "";
    }
    const std::filesystem::path path = std::filesystem::path(Paths::ContentPath()) / "Scenes" / (name + ".scene");
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path.string() : "";
}

bool LoadScene(const std::string& name) {
    const std::string path = ScenePath(name);
    if (path.empty()) {
        std::fprintf(stderr, "--scene wants the name of a shipped scene, for example Debug; %s is none.\n",
                     name.c_str());
        return false;
    }
    if (SceneLoader::LoadScene(path).empty()) {
        std::fprintf(stderr, "The scene %s cannot be loaded.\n", name.c_str());
        return false;
    }
    return true;
}

bool StartPaint(PaintScreen& screen) {
    // The level's scenery needs the tables, which arrive a frame after start-up.
    if (!BattleRunner::PrepareGame()) {
        return false;
    }
    UIPanelManager::Instance()->ClosePanel(PanelType::LoadingPanel);
    GameCtrl* game = GameCtrl::Instance();
    game->GameReady(-1);
    // The board is a still backdrop here: strokes across towers lay no roads,
    // and Space saves the picture instead of also advancing the player's level.
    MonoUpdateManager::RemoveUpdate(MonoUpdateManager::CallBack(game, &GameCtrl::OnUpdaten));
    return screen.Open();
}

} // namespace DevModes
