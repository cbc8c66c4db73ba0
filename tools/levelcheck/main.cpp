// Checks the shipped level tables: every level is placed on the board of the
// scene "Game" and each fault (a prefab that does not load, a tower that sees no
// other, a tower or obstacle outside the camera's view, a bad record) is printed
// on one line. Exits 1 when any fault was found.
//
//   levelcheck [--content-dir DIR] [--levels FILE] [--pvp FILE] [--play]
//
// --play then plays every campaign level and every PVP group headless, once
// with the automatic player and once with nobody on the blue side, and prints
// one line per battle: a quick look at how hard the levels are.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "LevelChecker.h"
#include "game/BattleRunner.h"
#include "battle/LevelConfigScriptObject.h"
#include "battle/PVPConfigScriptObject.h"
#include "game/GameComponents.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"

namespace {

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
}

void PlayAll(const LevelConfigScriptObject& campaign) {
    std::vector<BattleRequest> requests;
    for (const LevelConfig& level : campaign.levelArr) {
        BattleRequest request;
        request.level = level.LeveleID;
        requests.push_back(request);
    }
    for (int opponents = 1; opponents <= 3; ++opponents) {
        BattleRequest request;
        request.pvpOpponents = opponents;
        requests.push_back(request);
    }
    for (BattleRequest request : requests) {
        request.seeded = true;
        for (bool autoplay : {true, false}) {
            request.autoplay = autoplay;
            const BattleReport report = BattleRunner::Run(request);
            std::printf("%-12s %s\n", autoplay ? "autoplay" : "nobody", report.line.c_str());
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string contentDir;
    std::string levelsFile;
    std::string pvpFile;
    CLI::App app{"Checks the level tables: prefabs, lines of sight between towers, the camera's view."};
    app.add_option("--content-dir", contentDir, "Folder of the shipped content (scenes and resources)");
    app.add_option("--levels", levelsFile, "A campaign table to check in place of the shipped one");
    app.add_option("--pvp", pvpFile, "A PVP table to check in place of the shipped one");
    bool play = false;
    app.add_flag("--play", play, "Also play every level with the automatic player and with nobody");
    CLI11_PARSE(app, argc, argv);

    if (!contentDir.empty()) {
        Paths::SetContentPath(std::filesystem::absolute(contentDir).string());
    }
    // Nothing the checker does may touch a player's own save.
    const auto dataFolder =
        std::filesystem::temp_directory_path() / ("towerconquest-levelcheck-" + std::to_string(::getpid()));
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    Paths::SetPersistentDataPath(dataFolder.string());
    Log::SetConsoleEnabled(false);
    // Errors logged while the levels are placed (a malformed prefab, a missing
    // scene record) are faults of the content too.
    int logErrors = 0;
    bool counting = false;
    Log::AddListener([&logErrors, &counting](const LogLine& line) {
        if (counting && line.type == LogType::Error) {
            std::printf("error: %s\n", line.text.c_str());
            ++logErrors;
        }
    });

    // The portrait screen the boards are made for.
    Screen::SetSize(720, 1560);
    World world;
    RegisterGameComponents();
    if (!BattleRunner::PrepareGame()) {
        std::printf("levelcheck: the game cannot be prepared\n");
        return 1;
    }

    counting = true;
    auto* campaign = LevelConfigScriptObject::Instance();
    auto* pvp = PVPConfigScriptObject::Instance();
    for (const auto& [file, loader] :
         {std::pair<std::string, bool>(levelsFile, true), std::pair<std::string, bool>(pvpFile, false)}) {
        if (file.empty()) {
            continue;
        }
        std::string text;
        if (!ReadFile(file, text)) {
            std::printf("levelcheck: cannot read %s\n", file.c_str());
            return 1;
        }
        if (loader) {
            campaign->LoadFromText(text, file);
        } else {
            pvp->LoadFromText(text, file);
        }
    }

    LevelChecker checker;
    for (const LevelConfig& level : campaign->levelArr) {
        checker.CheckLevel(level, 0);
    }
    for (const LevelConfig& level : pvp->pvpArr) {
        checker.CheckLevel(level, level.LeveleID / 1000);
    }
    counting = false;
    for (const auto& [empty, name] : {std::pair<bool, const char*>(campaign->levelArr.empty(), "campaign"),
                                      std::pair<bool, const char*>(pvp->pvpArr.empty(), "PVP")}) {
        if (empty) {
            std::printf("the %s table holds no level\n", name);
            ++logErrors;
        }
    }
    for (const std::string& fault : checker.Faults()) {
        std::printf("%s\n", fault.c_str());
    }
    const int faults = static_cast<int>(checker.Faults().size()) + logErrors;
    std::printf("levelcheck: %d levels, %d faults\n", checker.CheckedLevels(), faults);
    if (play && faults == 0) {
        PlayAll(*campaign);
    }
    std::filesystem::remove_all(dataFolder, error);
    return faults == 0 ? 0 : 1;
}
