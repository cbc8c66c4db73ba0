/*
 * Turns the results of played boards into a Markdown page and an SVG chart, and measures how
 * steadily the campaign's difficulty climbs. A result with no opponents is a campaign level; one
 * with opponents is a PVP board, and that test alone decides which table it lands in. MeasureCurve
 * works on plain (level, difficulty) pairs, so it serves both fresh results and a page read back
 * by ReadCurve. ReadCurve depends on the headings and the column order that DifficultyPage and Row
 * write, so those have to change together.
 */
#include "DifficultyReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "../levelgen/LevelPlans.h"

namespace {

// The format must take exactly one double. Text beyond 63 characters is cut off by snprintf.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// "3 / 2 / 4": blue, grey and opponent towers.
std::string TowerCounts(const LevelConfig& level) {
    // Colour 0 is blue and 2 is grey; whatever else is set counts as an opponent. Colours 0, 0, 2,
    // 1, 3 give "2 / 1 / 2".
    int blue = 0;
    int grey = 0;
    int opponents = 0;
    for (const LevelItem& item : level.ItemArr) {
        blue += item.ItemColor == 0 ? 1 : 0;
        grey += item.ItemColor == 2 ? 1 : 0;
        opponents += item.ItemColor != 0 && item.ItemColor != 2 ? 1 : 0;
    }
    return std::to_string(blue) + " / " + std::to_string(grey) + " / " + std::to_string(opponents);
}

// The pointer points into the caller's vector, so it holds only while that vector lives and is not
// resized. The first level with the id wins; nullptr means there is none.
const LevelConfig* FindLevel(const std::vector<LevelConfig>& levels, int id) {
    for (const LevelConfig& level : levels) {
        if (level.LeveleID == id) {
            return &level;
        }
    }
    return nullptr;
}

// "10 9 10 10 10": battles won in each block of ten seeds.
std::string BlockWins(const BoardResult& result, int firstSeed) {
    std::string text;
    for (const BoardResult::SeedBlock& block : result.Blocks(firstSeed)) {
        text += (text.empty() ? "" : " ") + std::to_string(block.wins);
    }
    return text;
}

// Writes ten cells, which must match both table headers in DifficultyPage. The difficulty has to
// stay last and the level first, because ReadCurve picks those two cells by their place. A null
// level leaves the towers cell blank and keeps the column count.
std::string Row(const BoardResult& result, const LevelConfig* level, const std::string& first,
                const std::string& idea, int firstSeed) {
    return "| " + first + " | " + idea + " | " + (level != nullptr ? TowerCounts(*level) : "") + " | " +
           std::to_string(result.Wins()) + "/" + std::to_string(result.runs.size()) + " | " +
           BlockWins(result, firstSeed) + " | " +
           Format("%.1f", result.MedianTime()) + " | " + Format("%.1f", result.LongestTime()) + " | " +
           Format("%.2f", result.MedianLowestShare()) + " | " + std::to_string(result.MedianTroops()) + " | " +
           Format("%.1f", result.Difficulty()) + " |\n";
}

// Ranks from 1, ties sharing their mean rank.
std::vector<double> Ranks(const std::vector<double>& values) {
    // Sorts indexes instead of the values, so that each rank can be written back to the place its
    // value came from.
    std::vector<size_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        // Stretches j to the last of a run of equal values; i to j are then the sorted places that
        // share a rank.
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) {
            ++j;
        }
        for (size_t k = i; k <= j; ++k) {
            // Places count from 0 and ranks from 1. For 5, 7, 7, 9 the tie covers places 1 and 2,
            // so both get 1.5 + 1 = 2.5 and the ranks are 1, 2.5, 2.5, 4.
            ranks[order[k]] = (static_cast<double>(i + j) / 2.0) + 1.0;
        }
        i = j + 1;
    }
    return ranks;
}

// The linear correlation of two lists, from -1 to 1; fed with ranks it becomes Spearman's. b must
// be at least as long as a, since a's size drives both loops.
double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double meanA = 0.0;
    double meanB = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        meanA += a[i] / n;
        meanB += b[i] / n;
    }
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - meanA) * (b[i] - meanB);
        aa += (a[i] - meanA) * (a[i] - meanA);
        bb += (b[i] - meanB) * (b[i] - meanB);
    }
    // A list whose values are all equal has no spread, and neither has an empty one; 0 is returned
    // then instead of dividing by zero.
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The figures the campaign is held to, in a few lines.
std::string Summary(const std::vector<BoardResult>& results, const ReportSettings& settings) {
    int passing = 0;
    int stalls = 0;
    int battles = 0;
    std::vector<int> blockWins;
    std::vector<int> blockPlayed;
    std::vector<double> levels;
    std::vector<double> difficulty;
    for (const BoardResult& result : results) {
        passing += result.Passes(settings.firstSeed, settings.seeds, settings.bar) ? 1 : 0;
        stalls += result.Stalls();
        battles += static_cast<int>(result.runs.size());
        const auto blocks = result.Blocks(settings.firstSeed);
        for (size_t b = 0; b < blocks.size(); ++b) {
            // The totals grow when a board first reaches block b, so boards with fewer blocks add
            // only to those they played. Both vectors grow together and keep the same length.
            if (blockWins.size() <= b) {
                blockWins.push_back(0);
                blockPlayed.push_back(0);
            }
            blockWins[b] += blocks[b].wins;
            blockPlayed[b] += blocks[b].played;
        }
        // Only campaign levels form a curve; the pass, stall and block totals above take in the
        // PVP boards too.
        if (result.opponents == 0) {
            levels.push_back(result.id);
            difficulty.push_back(result.Difficulty());
        }
    }
    std::string text = "## Figures\n\n";
    text += "- Boards at the bar in every block of ten seeds: " + std::to_string(passing) + " of " +
            std::to_string(results.size()) + ".\n";
    text += "- Battles won per block of ten seeds, all boards together:";
    for (size_t b = 0; b < blockWins.size(); ++b) {
        // The first seed of block b: with firstSeed 1 and blocks of ten, the third block (b = 2)
        // is labelled 21-30.
        const int first = settings.firstSeed + static_cast<int>(b) * SeedBlockSize;
        text += (b == 0 ? " " : ", ") + std::string("seeds ") + std::to_string(first) + "-" +
                std::to_string(first + SeedBlockSize - 1) + ": " + std::to_string(blockWins[b]) + "/" +
                std::to_string(blockPlayed[b]);
    }
    text += ".\n";
    text += "- Battles that reached the time limit: " + std::to_string(stalls) + " of " + std::to_string(battles) +
            ".\n";
    // A single level has no order to correlate, so the curve's two lines are left out below two
    // levels.
    if (levels.size() > 1) {
        std::vector<std::pair<int, double>> curve;
        for (size_t i = 0; i < levels.size(); ++i) {
            curve.push_back({static_cast<int>(levels[i]), difficulty[i]});
        }
        // The pairs keep the order of the results, and MeasureCurve looks back by position, so the
        // results must come in level order for the dips to mean anything.
        const CurveFigures figures = MeasureCurve(curve);
        // Writes dips as "17 (30 %)", joined by commas, or "none" so that the sentence on the page
        // stays whole when the list is empty.
        const auto list = [](const std::vector<CurveFigures::Dip>& dips) {
            std::string text;
            for (const CurveFigures::Dip& dip : dips) {
                text += (text.empty() ? "" : ", ") + std::to_string(dip.level) + " (" +
                        Format("%.0f", dip.below * 100.0) + " %)";
            }
            return text.empty() ? std::string("none") : text;
        };
        text += "- Rank correlation (Spearman) of level and difficulty: " +
                Format("%.2f", figures.rankCorrelation) + " (at least " + Format("%.1f", LowestRankCorrelation) +
                ").\n";
        text += "- Dips of more than 25 % below the mean of the five levels before: " + list(figures.dips) +
                "; at the tenth levels, the planned breathers: " + list(figures.breathers) + ".\n";
    }
    return text + "\n";
}

} // namespace

// Correlates the ranks of levels and difficulties, then holds each value against the plain mean of
// the five before it. Ranks are used so that only the order counts: a curve that climbs in uneven
// steps still reaches 1.
CurveFigures MeasureCurve(const std::vector<std::pair<int, double>>& difficulty) {
    CurveFigures figures;
    std::vector<double> levels;
    std::vector<double> values;
    for (const auto& [level, value] : difficulty) {
        levels.push_back(level);
        values.push_back(value);
    }
    // With fewer than two levels the correlation stays at 0, which CurveFaults reports as too low.
    if (levels.size() > 1) {
        figures.rankCorrelation = Pearson(Ranks(levels), Ranks(values));
    }
    // The first five entries have no five before them and so cannot be dips.
    for (size_t i = 5; i < values.size(); ++i) {
        double mean = 0.0;
        for (size_t j = i - 5; j < i; ++j) {
            mean += values[j] / 5.0;
        }
        // After five levels of 20 the limit is 20 × 0.75 = 15: a 14 is a dip with below = 0.3,
        // while exactly 15 is not. The test for a positive mean also keeps the division on the
        // next line from dividing by zero.
        if (mean > 0.0 && values[i] < mean * (1.0 - DipBelowMean)) {
            // The level number, not the position in the list, decides where a dip goes: level 30
            // is a breather, level 31 a fault.
            const CurveFigures::Dip dip{difficulty[i].first, 1.0 - values[i] / mean};
            (difficulty[i].first % BreatherEvery == 0 ? figures.breathers : figures.dips).push_back(dip);
        }
    }
    return figures;
}

// The breathers are left out on purpose: a dip at a tenth level breaks no rule, however deep it
// is.
std::vector<std::string> CurveFaults(const CurveFigures& figures) {
    std::vector<std::string> faults;
    if (figures.rankCorrelation < LowestRankCorrelation) {
        faults.push_back("the difficulty does not rise steadily: rank correlation of level and difficulty " +
                         Format("%.2f", figures.rankCorrelation) + ", below " +
                         Format("%.2f", LowestRankCorrelation));
    }
    for (const CurveFigures::Dip& dip : figures.dips) {
        faults.push_back("level " + std::to_string(dip.level) + " is " + Format("%.0f", dip.below * 100.0) +
                         " % easier than the mean of the five levels before it, and is no tenth level");
    }
    return faults;
}

std::vector<std::pair<int, double>> ReadCurve(const std::string& page) {
    std::vector<std::pair<int, double>> curve;
    // The newlines on both sides make the match a whole line, so "## Campaign" inside a sentence
    // or a longer heading is passed over. It also means the heading cannot be the very first line
    // of the page.
    const size_t start = page.find("\n## Campaign\n");
    if (start == std::string::npos) {
        return curve;
    }
    // Skips the newline that was matched, so that the first line read is the heading itself.
    std::istringstream lines(page.substr(start + 1));
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        // The next heading of the same level ends the table. Without this stop the PVP rows, which
        // have the same shape, would be read as campaign levels.
        if (line.rfind("## ", 0) == 0) {
            break;
        }
        // Needs a bar and a space, so the "|---:|" line under the column names drops out here.
        if (line.rfind("| ", 0) != 0) {
            continue;
        }
        // The first cell is the level, the last the difficulty.
        std::vector<std::string> cells;
        // Without its leading bar the row's first cell is the level; with it, an empty cell would
        // come first.
        std::istringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) {
            cells.push_back(cell);
        }
        // Blank text after the closing bar would count as a last cell and hide the difficulty, so
        // blank cells are taken off the end.
        while (!cells.empty() && cells.back().find_first_not_of(" \t\r") == std::string::npos) {
            cells.pop_back();
        }
        if (cells.size() < 2) {
            continue;
        }
        char* end = nullptr;
        const long level = std::strtol(cells.front().c_str(), &end, 10);
        char* valueEnd = nullptr;
        const double value = std::strtod(cells.back().c_str(), &valueEnd);
        // The column names read as no number.
        if (end != cells.front().c_str() && valueEnd != cells.back().c_str() && level > 0) {
            curve.push_back({static_cast<int>(level), value});
        }
    }
    return curve;
}

// Builds the whole page as one string: how it was made, what the columns mean, the summary, the
// new ideas, the chart's link and the two tables. The chart itself is not drawn here; chartName is
// only put into the link.
std::string DifficultyPage(const std::vector<BoardResult>& results, const std::vector<LevelConfig>& campaign,
                           const std::vector<LevelConfig>& pvp, const ReportSettings& settings,
                           const std::string& chartName) {
    // Keyed by level, so the table of ideas comes out in level order whatever the order of the
    // plans. The map holds pointers to the plans' texts, not copies.
    std::map<int, const char*> ideas;
    for (const LevelPlan& plan : CampaignPlans()) {
        if (plan.idea != nullptr) {
            ideas[plan.id] = plan.idea;
        }
    }
    std::string page = "# Difficulty of the campaign and the PVP boards\n\n";
    page += "Every board played headless by the automatic player, " + std::to_string(settings.seeds) +
            " seeds each (seeds " + std::to_string(settings.firstSeed) + " to " +
            std::to_string(settings.firstSeed + settings.seeds - 1) + "), made with:\n\n    " +
            settings.command + "\n\n";
    page += "- **Won**: battles won of those played; **per ten seeds**: won in each block of ten seeds. A board "
            "passes at " + Format("%.0f", settings.bar * 100.0) +
            " % or more in every block, and no battle may reach the time limit.\n";
    page += "- **Median** and **longest**: game seconds to the decision (the median over the won battles).\n";
    page += "- **Lowest share**: the smallest share of all troops the player held from the tenth second on "
            "(median over the seeds): how close the battle came to being lost.\n";
    page += "- **Troops**: the player's troops when the board was decided (median).\n";
    page += "- **Difficulty**: median seconds × (1 − lowest share), plus 100 × the share of battles lost.\n";
    page += "- **Towers**: blue / grey / opponent towers at the start.\n\n";
    page += Summary(results, settings);
    page += "## New ideas\n\nThe level where each idea first comes; the levels after it mix it with the ideas "
            "met before.\n\n| First level | Idea |\n|---:|---|\n";
    for (const auto& [level, idea] : ideas) {
        page += "| " + std::to_string(level) + " | " + idea + " |\n";
    }
    page += "\n";
    page += "![The campaign's difficulty, level by level, with the mean of the ten levels around each](" +
            chartName + ")\n\n";
    // ReadCurve searches for this exact heading, and the blank line written before it supplies the
    // newline the search needs.
    page += "## Campaign\n\n";
    page += "| Level | New idea | Towers | Won | Per ten seeds | Median s | Longest s | Lowest share | Troops | Difficulty |\n";
    page += "|---:|---|---|---:|---|---:|---:|---:|---:|---:|\n";
    // Rows follow the order of the results. A level without a new idea gets an empty cell, so the
    // later columns stay in place.
    for (const BoardResult& result : results) {
        if (result.opponents == 0) {
            const auto idea = ideas.find(result.id);
            page += Row(result, FindLevel(campaign, result.id), std::to_string(result.id),
                        idea != ideas.end() ? idea->second : "", settings.firstSeed);
        }
    }
    // This heading also marks for ReadCurve where the campaign table ends.
    page += "\n## PVP boards\n\n";
    page += "| Board | Opponents | Towers | Won | Per ten seeds | Median s | Longest s | Lowest share | Troops | Difficulty |\n";
    page += "|---:|---|---|---:|---|---:|---:|---:|---:|---:|\n";
    for (const BoardResult& result : results) {
        if (result.opponents > 0) {
            page += Row(result, FindLevel(pvp, result.id), std::to_string(result.id),
                        std::to_string(result.opponents), settings.firstSeed);
        }
    }
    return page;
}

// Draws the campaign levels in a fixed 900 by 360 picture: grid and axis labels first, then the
// curve, its moving mean and a dot for each level. SVG paints in document order, so later parts
// lie on top of earlier ones.
std::string DifficultyChart(const std::vector<BoardResult>& results) {
    std::vector<std::pair<int, float>> points;
    for (const BoardResult& result : results) {
        if (result.opponents == 0) {
            points.push_back({result.id, result.Difficulty()});
        }
    }
    constexpr float Width = 900.0f;
    constexpr float Height = 360.0f;
    constexpr float Left = 60.0f;
    constexpr float Right = 20.0f;
    constexpr float Top = 30.0f;
    constexpr float Bottom = 50.0f;
    // These starting values give the axes a usable scale even without points. As highest is at
    // least 10, the axis top is at least 20; a highest value of 47 gives 50, and 40 gives 50 too,
    // so the curve stays below the top line.
    int lastLevel = 1;
    float highest = 10.0f;
    for (const auto& [level, value] : points) {
        lastLevel = std::max(lastLevel, level);
        highest = std::max(highest, value);
    }
    // A round top for the axis, in steps of ten.
    const float top = static_cast<float>(static_cast<int>(highest / 10.0f) + 1) * 10.0f;
    // Level 1 lands at 60 and the last level at 880. The max keeps the divisor at 1 or more when
    // level 1 is the only one.
    auto x = [&](float level) { return Left + (level - 1.0f) / std::max(1, lastLevel - 1) * (Width - Left - Right); };
    // SVG counts y downwards, so the value is subtracted from the base line: 0 lands at 310 and
    // the axis top at 30.
    auto y = [&](float value) { return Height - Bottom - value / top * (Height - Top - Bottom); };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"360\" viewBox=\"0 0 900 "
                      "360\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "  <rect width=\"900\" height=\"360\" fill=\"#ffffff\"/>\n";
    svg += "  <text x=\"450\" y=\"18\" text-anchor=\"middle\" font-size=\"14\">Campaign difficulty by level</text>\n";
    // Six lines, the base line included, split the axis into five equal parts: a top of 50 gives
    // 0, 10, 20 and so on to 50.
    for (int step = 0; step <= 5; ++step) {
        const float value = top * static_cast<float>(step) / 5.0f;
        svg += "  <line x1=\"" + Format("%.1f", Left) + "\" y1=\"" + Format("%.1f", y(value)) + "\" x2=\"" +
               Format("%.1f", Width - Right) + "\" y2=\"" + Format("%.1f", y(value)) +
               "\" stroke=\"#dddddd\"/>\n";
        svg += "  <text x=\"" + Format("%.1f", Left - 8.0f) + "\" y=\"" + Format("%.1f", y(value) + 4.0f) +
               "\" text-anchor=\"end\">" + Format("%.0f", value) + "</text>\n";
    }
    // The first step is 9 and the later ones 10, so the labels read 1, 10, 20, 30 instead of 1,
    // 11, 21.
    for (int level = 1; level <= lastLevel; level += level == 1 ? 9 : 10) {
        svg += "  <text x=\"" + Format("%.1f", x(static_cast<float>(level))) + "\" y=\"" +
               Format("%.1f", Height - Bottom + 18.0f) + "\" text-anchor=\"middle\">" + std::to_string(level) +
               "</text>\n";
    }
    svg += "  <text x=\"450\" y=\"" + Format("%.1f", Height - 10.0f) + "\" text-anchor=\"middle\">level</text>\n";
    svg += "  <text x=\"16\" y=\"" + Format("%.1f", Height / 2.0f) +
           "\" text-anchor=\"middle\" transform=\"rotate(-90 16 " + Format("%.1f", Height / 2.0f) +
           ")\">difficulty</text>\n";
    std::string line;
    for (const auto& [level, value] : points) {
        line += Format("%.1f", x(static_cast<float>(level))) + "," + Format("%.1f", y(value)) + " ";
    }
    svg += "  <polyline fill=\"none\" stroke=\"#2b6cb0\" stroke-width=\"1.5\" points=\"" + line + "\"/>\n";
    // The trend: the mean over the ten levels around each one.
    std::string trend;
    // The window runs from five entries before to four after, itself included: ten in the middle,
    // fewer at the ends. For the first point it holds entries 0 to 4. It counts entries, not level
    // numbers.
    for (size_t i = 0; i < points.size(); ++i) {
        const size_t from = i >= 5 ? i - 5 : 0;
        const size_t to = std::min(points.size(), i + 5);
        float sum = 0.0f;
        for (size_t j = from; j < to; ++j) {
            sum += points[j].second;
        }
        // Divides by the entries really summed, so the shorter windows at both ends are still true
        // means. The window holds at least the point itself, so the divisor is never 0.
        trend += Format("%.1f", x(static_cast<float>(points[i].first))) + "," +
                 Format("%.1f", y(sum / static_cast<float>(to - from))) + " ";
    }
    svg += "  <polyline fill=\"none\" stroke=\"#dd6b20\" stroke-width=\"3\" points=\"" + trend + "\"/>\n";
    svg += "  <text x=\"" + Format("%.1f", Left + 10.0f) + "\" y=\"" + Format("%.1f", Top + 4.0f) +
           "\" fill=\"#dd6b20\">mean of the ten levels around each</text>\n";
    // Drawn last, so that the dots stay visible above both lines.
    for (const auto& [level, value] : points) {
        svg += "  <circle cx=\"" + Format("%.1f", x(static_cast<float>(level))) + "\" cy=\"" +
               Format("%.1f", y(value)) + "\" r=\"2.5\" fill=\"#2b6cb0\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}
