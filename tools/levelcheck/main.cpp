// Checks the shipped level tables: every level is placed on the board of the
// scene "Game" and each fault (a prefab that does not load, a tower that sees no
// other, towers that fall into groups out of each other's sight, a tower or
// obstacle outside the camera's view, a bad record) is printed on one line.
// Exits 2 when a tower or obstacle stands outside the playable view or two
// towers stand inside each other, else 1 when any fault was found.
//
//   levelcheck [--content-dir DIR] [--levels FILE] [--pvp FILE]
//              [--play N] [--seed S] [--only ID...] [--jobs J] [--bar RATE] [--report FILE]
//   levelcheck --curve PAGE
//
// --play N then plays every campaign level and every PVP board headless with
// the automatic player, seeds S to S + N - 1 (S is 1 unless given), and prints
// one line per board: how often it was won (in all, and in each block of ten
// seeds), median and longest battle time, the player's lowest share of the
// troops, the troops at the end and a difficulty figure. A board won less often
// than the bar (0.9) in any block of ten seeds, or any battle that reaches the
// time limit, is a fault.
// --report writes the difficulty page there (and its chart beside it, .svg).
// With every campaign level played on ten seeds or more, the difficulty curve
// must rise: a rank correlation of level and difficulty of 0.9 or more, and no
// level but the tenth ones more than 25 % easier than the five before it.
// --curve PAGE checks only that, on the campaign table of a difficulty page.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "DifficultyReport.h"
#include "LevelChecker.h"
#include "LevelPlayer.h"
#include "battle/LevelConfigScriptObject.h"
#include "battle/PVPConfigScriptObject.h"
#include "engine/Log.h"

namespace {

std::vector<LevelConfig> Copies(const std::vector<const LevelConfig*>& levels) {
    std::vector<LevelConfig> copies;
    copies.reserve(levels.size());
    for (const LevelConfig* level : levels) {
        copies.push_back(*level);
    }
    return copies;
}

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

// Places every level and prints its faults; the exit code: 2 when a tower or
// obstacle stands outside the playable view or two towers inside each other,
// else 1 for any fault, else 0.
int CheckStatically(const std::vector<LevelConfig>& campaign, const std::vector<LevelConfig>& pvp,
                    const std::string& campaignSource, const std::string& pvpSource, int& logErrors, bool& counting) {
    LevelChecker checker;
    checker.CheckPlayableArea();
    checker.SetSource(campaignSource);
    for (const LevelConfig& level : campaign) {
        checker.CheckLevel(level, 0);
    }
    checker.SetSource(pvpSource);
    for (const LevelConfig& level : pvp) {
        checker.CheckLevel(level, level.LeveleID / 1000);
    }
    checker.SetSource(campaignSource);
    checker.CheckNearCopies(campaign, "level");
    checker.SetSource(pvpSource);
    checker.CheckNearCopies(pvp, "pvp board");
    counting = false;
    for (const auto& [empty, name] : {std::pair<bool, const char*>(campaign.empty(), "campaign"),
                                      std::pair<bool, const char*>(pvp.empty(), "PVP")}) {
        if (empty) {
            std::printf("the %s table holds no level\n", name);
            ++logErrors;
        }
    }
    for (const std::string& fault : checker.Faults()) {
        std::printf("%s\n", fault.c_str());
    }
    const int faults = static_cast<int>(checker.Faults().size()) + logErrors;
    if (!checker.ClosestPair().empty()) {
        std::printf("levelcheck: the closest boards are %s, %.2f apart\n", checker.ClosestPair().c_str(),
                    static_cast<double>(checker.ClosestDistance()));
    }
    std::printf("levelcheck: %d levels, %d faults\n", checker.CheckedLevels(), faults);
    std::fflush(stdout);
    return checker.PlacementFaults() > 0 ? 2 : faults > 0 ? 1 : 0;
}

// Reads the campaign table of a difficulty page and holds its curve to the
// rules; 0 when it holds, 1 when it does not or the page has no such table.
int CheckCurve(const std::string& file) {
    std::string text;
    if (!ReadFile(file, text)) {
        std::printf("levelcheck: cannot read %s\n", file.c_str());
        return 1;
    }
    const std::vector<std::pair<int, double>> curve = ReadCurve(text);
    if (curve.size() < 2) {
        std::printf("levelcheck: %s holds no campaign table of difficulties\n", file.c_str());
        return 1;
    }
    const CurveFigures figures = MeasureCurve(curve);
    const std::vector<std::string> faults = CurveFaults(figures);
    for (const std::string& fault : faults) {
        std::printf("%s: %s\n", file.c_str(), fault.c_str());
    }
    std::printf("levelcheck: the curve of %zu levels: rank correlation %.2f, %zu dips outside the tenth levels, "
                "%zu faults\n",
                curve.size(), figures.rankCorrelation, figures.dips.size(), faults.size());
    return faults.empty() ? 0 : 1;
}

// Plays every board and prints its line; the number of boards that fail the bar
// and of the curve's faults.
int PlayAndReport(const std::vector<LevelConfig>& campaign, const std::vector<LevelConfig>& pvp,
                  const PlayOptions& options, float bar, const std::string& reportFile, const std::string& command) {
    const std::vector<BoardResult> results = PlayBoards(campaign, pvp, options);
    int failing = 0;
    for (const BoardResult& result : results) {
        const bool fails = !result.Passes(options.firstSeed, options.seeds, bar);
        failing += fails ? 1 : 0;
        std::printf("%s%s\n", DescribeResult(result).c_str(), fails ? "  FAILS" : "");
    }
    if (!reportFile.empty()) {
        const std::filesystem::path page(reportFile);
        const std::filesystem::path chart = std::filesystem::path(page).replace_extension(".svg");
        const ReportSettings settings{options.seeds, options.firstSeed, bar, command};
        if (!WriteFile(page.string(), DifficultyPage(results, campaign, pvp, settings,
                                                     chart.filename().string())) ||
            !WriteFile(chart.string(), DifficultyChart(results))) {
            std::printf("levelcheck: cannot write %s\n", reportFile.c_str());
            ++failing;
        } else {
            std::printf("levelcheck: wrote %s and %s\n", page.string().c_str(), chart.string().c_str());
        }
    }
    // The curve is held to its rules when the whole campaign was played on
    // enough seeds for its difficulty figures to settle.
    std::vector<std::pair<int, double>> curve;
    for (const BoardResult& result : results) {
        if (result.opponents == 0) {
            curve.push_back({result.id, result.Difficulty()});
        }
    }
    if (curve.size() == campaign.size() && options.seeds >= SeedBlockSize) {
        for (const std::string& fault : CurveFaults(MeasureCurve(curve))) {
            std::printf("levelcheck: %s\n", fault.c_str());
            ++failing;
        }
    }
    std::printf("levelcheck: %zu boards played %d times each, %d below the bar (seeds %d to %d)\n", results.size(),
                options.seeds, failing, options.firstSeed, options.firstSeed + options.seeds - 1);
    return failing;
}

} // namespace

int main(int argc, char** argv) {
    std::string contentDir;
    std::string levelsFile;
    std::string pvpFile;
    PlayOptions play;
    play.seeds = 0;
    float bar = 0.9f;
    std::string reportFile;
    CLI::App app{"Checks the level tables: prefabs, lines of sight between towers, the camera's view; and plays them."};
    app.add_option("--content-dir", contentDir, "Folder of the shipped content (scenes and resources)");
    app.add_option("--levels", levelsFile, "A campaign table to check in place of the shipped one");
    app.add_option("--pvp", pvpFile, "A PVP table to check in place of the shipped one");
    app.add_option("--play", play.seeds, "Also play every board with the automatic player, N seeds each")
        ->check(CLI::Range(1, 1000));
    app.add_option("--seed", play.firstSeed, "First seed of the --play sample: seeds S to S + N - 1")
        ->check(CLI::Range(0, 1000000));
    app.add_option("--only", play.only, "Play only these boards (level numbers, PVP board ids)");
    app.add_option("--jobs", play.jobs, "Worker processes for --play")->check(CLI::Range(1, 64));
    app.add_option("--bar", bar, "Lowest win rate a board may have")->check(CLI::Range(0.0f, 1.0f));
    app.add_option("--time-limit", play.timeLimit, "Game seconds after which a battle counts as stalled")
        ->check(CLI::PositiveNumber);
    app.add_option("--report", reportFile, "Write the difficulty page (Markdown, with an SVG chart beside it)");
    std::string curveFile;
    app.add_option("--curve", curveFile,
                   "Only check the difficulty curve of a difficulty page (its campaign table) and exit");
    CLI11_PARSE(app, argc, argv);
    if (!curveFile.empty()) {
        return CheckCurve(curveFile);
    }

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

    const CheckerWorld board(contentDir);
    if (!board.Ready()) {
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
    // Every record is read here, so a damaged one is told and counted as a fault.
    const std::vector<LevelConfig> campaignLevels = Copies(campaign->Levels());
    const std::vector<LevelConfig> pvpBoards = Copies(pvp->Boards());

    // The static checks place every board; they run in a copy of this process
    // so that the battles below start from the board as the game prepares it.
    std::fflush(stdout);
    const pid_t checking = ::fork();
    if (checking == 0) {
        ::_exit(CheckStatically(campaignLevels, pvpBoards, levelsFile.empty() ? "LevelConfig.json" : levelsFile,
                                pvpFile.empty() ? "PVPConfig.json" : pvpFile, logErrors, counting));
    }
    counting = false;
    int status = 0;
    const int staticCode = checking > 0 && ::waitpid(checking, &status, 0) == checking && WIFEXITED(status)
                               ? WEXITSTATUS(status)
                               : 1;
    int faults = staticCode;
    if (play.seeds > 0 && faults == 0) {
        std::string command = "levelcheck --play " + std::to_string(play.seeds);
        if (play.firstSeed != 1) {
            command += " --seed " + std::to_string(play.firstSeed);
        }
        if (!reportFile.empty()) {
            command += " --report " + std::filesystem::path(reportFile).filename().string();
        }
        faults += PlayAndReport(campaignLevels, pvpBoards, play, bar, reportFile, command);
    }
    if (staticCode == 2) {
        return 2;
    }
    return faults == 0 ? 0 : 1;
}
