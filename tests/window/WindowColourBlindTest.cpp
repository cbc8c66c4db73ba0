// Checks screenshots of the window build in the colour-blind mode, written by
// tests/programs/colour_blind.cmake with the towers' screen positions beside
// them. Outside those tests there is no picture, and the checks are skipped.
//
// WINDOW_SCREENSHOT: the board to check; WINDOW_SCREENSHOT_STANDARD: the same
// board, same seed and moment, with the mode off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "engine/render/ColourVision.h"

namespace {

using ColourVision::Deficiency;

// The closest two teams may come, in CIEDE2000 units, to any eye. About 1 to 2
// is the smallest difference seen with two patches side by side; colours that
// must be named apart at a glance, on small shapes in light and shade and a
// board's width apart, want many times more. 15 is about where two patches stop
// reading as one colour lighter or darker and read as two colours. On this board
// the standard palette falls to 11 under protanopia (green and yellow) and 9.5
// under deuteranopia (green and red); the colour-blind one keeps 18.
constexpr float MinDistance = 15.0f;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<glm::vec3> pixels; // rows from the top

    // y counts from the bottom, as the game's screen points do.
    const glm::vec3& At(int x, int y) const {
        const int row = height - 1 - std::clamp(y, 0, height - 1);
        return pixels[static_cast<size_t>(row) * width + std::clamp(x, 0, width - 1)];
    }
};

bool Load(const std::string& path, Picture& picture) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data == nullptr) {
        return false;
    }
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = glm::vec3(data[3 * i], data[3 * i + 1], data[3 * i + 2]) / 255.0f;
    }
    stbi_image_free(data);
    return true;
}

Picture Simulated(const Picture& picture, Deficiency deficiency) {
    Picture out = picture;
    for (glm::vec3& pixel : out.pixels) {
        pixel = ColourVision::Simulate(deficiency, pixel);
    }
    return out;
}

struct Tower {
    int x = 0;
    int y = 0;
    int colour = 0;
};

std::vector<Tower> Towers(const nlohmann::json& info) {
    std::vector<Tower> out;
    for (const auto& tower : info["towers"]) {
        out.push_back({static_cast<int>(tower["x"].get<float>()), static_cast<int>(tower["y"].get<float>()),
                       tower["color"].get<int>()});
    }
    return out;
}

// The pixels that show a tower's own colour: in a box round the tower's
// point, the most common colour (to a sixteenth a channel), leaving out the
// ink-dark door and outlines and the paper-white emblems. The same pixels are
// then read in the picture as each eye sees it.
std::vector<size_t> WallPixels(const Picture& picture, const Tower& tower) {
    const int halfWidth = std::max(3, picture.width / 30);
    const int halfHeight = std::max(3, picture.height / 60);
    std::map<int, std::vector<size_t>> bins;
    for (int y = tower.y - halfHeight; y <= tower.y + halfHeight; ++y) {
        for (int x = tower.x - halfWidth; x <= tower.x + halfWidth; ++x) {
            const int cx = std::clamp(x, 0, picture.width - 1);
            const int row = picture.height - 1 - std::clamp(y, 0, picture.height - 1);
            const size_t at = static_cast<size_t>(row) * picture.width + cx;
            const glm::vec3& c = picture.pixels[at];
            const float low = std::min(c.r, std::min(c.g, c.b));
            const float high = std::max(c.r, std::max(c.g, c.b));
            if (high < 0.2f || low > 0.86f) {
                continue;
            }
            const glm::ivec3 q(c * 15.99f);
            bins[(q.r * 16 + q.g) * 16 + q.b].push_back(at);
        }
    }
    std::vector<size_t> best;
    for (auto& [bin, pixels] : bins) {
        if (pixels.size() > best.size()) {
            best = pixels;
        }
    }
    return best;
}

// Each team's colour as the eye sees the picture: the mean over its towers' walls.
std::map<int, glm::vec3> TeamColours(const Picture& seen, const std::vector<Tower>& towers,
                                     const std::vector<std::vector<size_t>>& walls) {
    std::map<int, glm::vec3> sum;
    std::map<int, int> count;
    for (size_t i = 0; i < towers.size(); ++i) {
        if (walls[i].empty()) {
            continue;
        }
        glm::vec3 wall(0.0f);
        for (const size_t at : walls[i]) {
            wall += seen.pixels[at];
        }
        sum[towers[i].colour] += wall / static_cast<float>(walls[i].size());
        ++count[towers[i].colour];
    }
    for (auto& [team, colour] : sum) {
        colour /= static_cast<float>(count[team]);
    }
    return sum;
}

// The pairs of teams closer than MinDistance, one line each; empty when all stay apart.
std::string TeamsRunningTogether(const Picture& picture, const std::vector<Tower>& towers, std::string& figures) {
    std::ostringstream faults;
    std::ostringstream report;
    std::vector<std::vector<size_t>> walls;
    for (const Tower& tower : towers) {
        walls.push_back(WallPixels(picture, tower));
    }
    for (const Deficiency view : ColourVision::Views) {
        const std::map<int, glm::vec3> teams = TeamColours(Simulated(picture, view), towers, walls);
        std::vector<int> ids;
        std::vector<glm::vec3> colours;
        for (const auto& [team, colour] : teams) {
            ids.push_back(team);
            colours.push_back(colour);
        }
        const ColourVision::Closest closest = ColourVision::ClosestPair(Deficiency::None, colours);
        if (closest.first < 0) {
            continue;
        }
        for (size_t i = 0; i < ids.size(); ++i) {
            report << "  team " << ids[i] << " (" << colours[i].r << ", " << colours[i].g << ", " << colours[i].b
                   << ")\n";
        }
        report << ColourVision::Name(view) << ": closest teams " << ids[static_cast<size_t>(closest.first)] << " and "
               << ids[static_cast<size_t>(closest.second)] << ", " << closest.distance << "\n";
        if (closest.distance < MinDistance) {
            faults << "teams " << ids[static_cast<size_t>(closest.first)] << " and "
                   << ids[static_cast<size_t>(closest.second)] << " run together under " << ColourVision::Name(view)
                   << ": " << closest.distance << " < " << MinDistance << "\n";
        }
    }
    figures = report.str();
    return faults.str();
}

bool Paper(const glm::vec3& c) {
    const float low = std::min(c.r, std::min(c.g, c.b));
    const float high = std::max(c.r, std::max(c.g, c.b));
    return low > 0.7f && high - low < 0.07f;
}

// Pixels that are paper-white (as the emblems are filled, in light or shade)
// in the one picture and not in the other, in a box round a tower's roof: from a
// little below its point to above its top, below its label. Both pictures come
// from the same seed at the same moment, so the labels, units and scenery they
// share cancel out.
int NewPaperAround(const Picture& with, const Picture& without, const Tower& tower) {
    const int halfWidth = with.width / 20;
    const int below = with.height / 100;
    const int above = with.height / 24;
    int count = 0;
    for (int y = tower.y - below; y <= tower.y + above; ++y) {
        for (int x = tower.x - halfWidth; x <= tower.x + halfWidth; ++x) {
            count += Paper(with.At(x, y)) && !Paper(without.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

class WindowColourBlind : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("WINDOW_SCREENSHOT");
        if (path == nullptr) {
            GTEST_SKIP() << "run by the colour-blind window tests, which set WINDOW_SCREENSHOT";
        }
        ASSERT_TRUE(Read(path, picture, towers));
    }

    static bool Read(const std::string& path, Picture& into, std::vector<Tower>& towersInto) {
        if (!Load(path, into)) {
            ADD_FAILURE() << "the screenshot does not load: " << path;
            return false;
        }
        std::filesystem::path infoPath(path);
        infoPath.replace_extension(".json");
        std::ifstream file(infoPath);
        const nlohmann::json info = nlohmann::json::parse(file, nullptr, false);
        if (info.is_discarded() || !info.contains("towers")) {
            ADD_FAILURE() << "no tower list beside the screenshot " << path;
            return false;
        }
        towersInto = Towers(info);
        return true;
    }

    Picture picture;
    std::vector<Tower> towers;
};

} // namespace

TEST_F(WindowColourBlind, TheFourTeamsStayApartForEveryEye) {
    std::map<int, int> perTeam;
    for (const Tower& tower : towers) {
        ++perTeam[tower.colour];
    }
    for (const int team : {0, 1, 3, 4}) {
        ASSERT_GT(perTeam[team], 0) << "the board shows the player and the three opponent colours; team " << team
                                    << " is missing";
    }
    std::string figures;
    const std::string faults = TeamsRunningTogether(picture, towers, figures);
    std::printf("%s", figures.c_str());
    EXPECT_EQ(faults, "");
}

TEST_F(WindowColourBlind, EveryTowerShowsItsEmblemOnlyWithTheModeOn) {
    const char* standardPath = std::getenv("WINDOW_SCREENSHOT_STANDARD");
    if (standardPath == nullptr) {
        GTEST_SKIP() << "WINDOW_SCREENSHOT_STANDARD names the same board without the mode";
    }
    Picture standard;
    std::vector<Tower> standardTowers;
    ASSERT_TRUE(Read(standardPath, standard, standardTowers));
    ASSERT_EQ(standardTowers.size(), towers.size());
    ASSERT_EQ(standard.width, picture.width);
    ASSERT_EQ(standard.height, picture.height);
    // An emblem fills a good part of its roof at any window size; the mode
    // takes no paper-white away (the standard picture has none of its own).
    const int enough = std::max(12, picture.width * picture.height / 20000);
    for (size_t i = 0; i < towers.size(); ++i) {
        const int added = NewPaperAround(picture, standard, towers[i]);
        const int removed = NewPaperAround(standard, picture, standardTowers[i]);
        std::printf("tower %zu of colour %d: %d paper pixels more with the mode, %d fewer\n", i, towers[i].colour,
                    added, removed);
        EXPECT_GE(added, enough) << "tower " << i << " of colour " << towers[i].colour;
        EXPECT_LE(removed, enough / 2) << "tower " << i << " shows paper-white only without the mode";
    }
}
