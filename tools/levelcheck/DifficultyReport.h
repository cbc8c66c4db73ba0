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

// The chart of the campaign levels' difficulty, level by level.
std::string DifficultyChart(const std::vector<BoardResult>& results);
