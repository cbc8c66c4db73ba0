#pragma once
// The difficulty page: a table of every played board and a chart of the
// campaign's difficulty curve, written as Markdown with an SVG picture beside it.

#include <string>
#include <vector>

#include "LevelPlayer.h"
#include "battle/LevelConfig.h"

struct ReportSettings {
    int seeds = 0;
    int firstSeed = 1;
    float bar = 0.9f;
    std::string command; // how the page was made, shown on it
};

// The Markdown page; chartName is the SVG file's name as the page links it.
std::string DifficultyPage(const std::vector<BoardResult>& results, const std::vector<LevelConfig>& campaign,
                           const std::vector<LevelConfig>& pvp, const ReportSettings& settings,
                           const std::string& chartName);

// How the campaign's difficulty climbs: the rank correlation (Spearman) of
// level and difficulty, and the dips, levels more than a quarter easier than
// the mean of the five levels before them. Every tenth level is a planned
// breather; its dips are listed apart and allowed.
struct CurveFigures {
    struct Dip {
        int level = 0;
        double below = 0.0; // the share under the mean of the five before: 0.3 is 30 %
    };
    double rankCorrelation = 0.0;
    std::vector<Dip> dips;
    std::vector<Dip> breathers;
};
constexpr double LowestRankCorrelation = 0.9;
constexpr double DipBelowMean = 0.25;
constexpr int BreatherEvery = 10;

// difficulty: (level, difficulty) in level order.
CurveFigures MeasureCurve(const std::vector<std::pair<int, double>>& difficulty);
// One line for each way the curve breaks the rules above; empty when it holds.
std::vector<std::string> CurveFaults(const CurveFigures& figures);
// The campaign table of a difficulty page read back: (level, difficulty) of
// each row, in the page's order; empty when the page holds no such table.
std::vector<std::pair<int, double>> ReadCurve(const std::string& page);

// The chart of the campaign levels' difficulty, level by level.
std::string DifficultyChart(const std::vector<BoardResult>& results);
