// Generates the campaign levels and the PVP boards from their hand-set plans
// and a seed, puts the hand fixes on top and writes both level tables. Every
// board is placed on the game's board and checked as the level checker does
// (prefabs, sight between towers, the camera's view); a board with faults is
// laid out again.
//
//   levelgen [--content-dir DIR] [--seed N] [--fixes FILE] [--levels FILE] [--pvp FILE] [--check]
//
// Without --levels and --pvp it writes the shipped tables; --check writes
// nothing and fails when the shipped tables differ from what it makes.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "BoardMaker.h"
#include "HandFixes.h"
#include "LevelPlans.h"
#include "LevelWriter.h"
#include "../levelcheck/LevelChecker.h"
#include "engine/Log.h"
#include "engine/platform/Paths.h"

namespace {

// The seed the shipped tables were made with.
constexpr std::uint64_t ShippedSeed = 12;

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

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    std::string contentDir;
    std::uint64_t seed = ShippedSeed;
    std::string fixesFile;
    std::string levelsFile;
    std::string pvpFile;
    bool check = false;
    CLI::App app{"Generates the campaign levels and the PVP boards from their plans, a seed and the hand fixes."};
    app.add_option("--content-dir", contentDir, "Folder of the shipped content (scenes and resources)");
    app.add_option("--seed", seed, "Seed of the layouts");
    app.add_option("--fixes", fixesFile, "Hand fixes to apply (default: the content's source/levels/fixes.json)");
    app.add_option("--levels", levelsFile, "Where to write the campaign table (default: the shipped one)");
    app.add_option("--pvp", pvpFile, "Where to write the PVP table (default: the shipped one)");
    app.add_flag("--check", check, "Write nothing; fail when the shipped tables are not what this makes");
    CLI11_PARSE(app, argc, argv);

    Log::SetConsoleEnabled(false);
    const CheckerWorld board(contentDir);
    if (!board.Ready()) {
        std::printf("levelgen: the game cannot be prepared\n");
        return 1;
    }
    const std::string configs = Paths::ContentPath() + "/Resources/Configs/";
    const std::string shippedLevels = configs + "LevelConfig.json";
    const std::string shippedPvp = configs + "PVPConfig.json";
    if (fixesFile.empty()) {
        fixesFile = Paths::ContentPath() + "/source/levels/fixes.json";
    }

    LevelChecker checker;
    BoardMaker maker(checker, seed);
    std::vector<LevelConfig> campaign;
    std::vector<LevelConfig> pvp;
    int failures = 0;
    for (const LevelPlan& plan : CampaignPlans()) {
        LevelConfig level;
        std::vector<std::string> faults;
        if (!maker.MakeCampaign(plan, level, faults)) {
            std::printf("level %d: no sound board; last faults:\n", plan.id);
            for (const std::string& fault : faults) {
                std::printf("  %s\n", fault.c_str());
            }
            ++failures;
        }
        campaign.push_back(level);
    }
    for (const PvpPlan& plan : PvpPlans()) {
        LevelConfig level;
        std::vector<std::string> faults;
        if (!maker.MakePvp(plan, level, faults)) {
            std::printf("pvp board %d: no sound board; last faults:\n", plan.id);
            for (const std::string& fault : faults) {
                std::printf("  %s\n", fault.c_str());
            }
            ++failures;
        }
        pvp.push_back(level);
    }

    std::string fixes;
    if (!ReadFile(fixesFile, fixes)) {
        std::printf("levelgen: cannot read the hand fixes %s\n", fixesFile.c_str());
        return 1;
    }
    std::string fault;
    if (!ApplyHandFixes(fixes, campaign, pvp, fault)) {
        std::printf("levelgen: %s: %s\n", fixesFile.c_str(), fault.c_str());
        return 1;
    }
    // The fixed boards must be as sound as the generated ones.
    for (const LevelConfig& level : campaign) {
        for (const std::string& line : maker.Check(level, 0)) {
            std::printf("after the hand fixes, %s\n", line.c_str());
            ++failures;
        }
    }
    for (const LevelConfig& level : pvp) {
        for (const std::string& line : maker.Check(level, level.LeveleID / 1000)) {
            std::printf("after the hand fixes, %s\n", line.c_str());
            ++failures;
        }
    }
    if (failures > 0) {
        std::printf("levelgen: %d boards with faults; nothing written\n", failures);
        return 1;
    }

    const std::string levelsText = WriteLevelTable("levelArr", campaign);
    const std::string pvpText = WriteLevelTable("pvpArr", pvp);
    if (check) {
        int differ = 0;
        for (const auto& [path, text] : {std::pair{shippedLevels, levelsText}, std::pair{shippedPvp, pvpText}}) {
            std::string shipped;
            if (!ReadFile(path, shipped) || shipped != text) {
                std::printf("levelgen: %s is not what seed %llu and the hand fixes make\n", path.c_str(),
                            static_cast<unsigned long long>(seed));
                ++differ;
            }
        }
        if (differ == 0) {
            std::printf("levelgen: %zu levels and %zu PVP boards match the shipped tables\n", campaign.size(),
                        pvp.size());
        }
        return differ == 0 ? 0 : 1;
    }
    for (const auto& [path, text] : {std::pair{levelsFile.empty() ? shippedLevels : levelsFile, levelsText},
                                     std::pair{pvpFile.empty() ? shippedPvp : pvpFile, pvpText}}) {
        if (!WriteFile(path, text)) {
            std::printf("levelgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("levelgen: wrote %s\n", path.c_str());
    }
    return 0;
}
