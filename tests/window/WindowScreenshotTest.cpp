// Checks a screenshot of the window build, written by the window smoke test
// (tests/programs/window_smoke.cmake) with the towers' screen positions in a
// .json beside it. Outside that test there is no picture, and it is skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "engine/render/gl/DrawList.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // Rows from the bottom, as the game's screen points count them.
    glm::vec3 At(int x, int y) const {
        const int row = height - 1 - std::clamp(y, 0, height - 1);
        const size_t at = (static_cast<size_t>(row) * width + std::clamp(x, 0, width - 1)) * 3;
        return glm::vec3(rgb[at], rgb[at + 1], rgb[at + 2]) / 255.0f;
    }
};

bool Load(const std::string& path, Picture& picture) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data == nullptr) {
        return false;
    }
    picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(data);
    return true;
}

// The team whose colour is closest in hue and saturation: light and shade
// scale a colour but keep its proportions.
int NearestTeam(const glm::vec3& colour) {
    auto proportions = [](glm::vec3 c) { return c / std::max(c.r + c.g + c.b, 1e-4f); };
    int best = -1;
    float bestDistance = 1e9f;
    for (int team = 0; team < 5; ++team) {
        const glm::vec3 diff = proportions(colour) - proportions(glm::vec3(DrawList::TeamColor(team)));
        const float distance = diff.x * diff.x + diff.y * diff.y + diff.z * diff.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = team;
        }
    }
    return best;
}

class WindowScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("WINDOW_SCREENSHOT");
        if (path == nullptr) {
            GTEST_SKIP() << "run by the window smoke test, which sets WINDOW_SCREENSHOT";
        }
        ASSERT_TRUE(Load(path, picture)) << "the screenshot does not load: " << path;
        std::filesystem::path infoPath(path);
        infoPath.replace_extension(".json");
        std::ifstream file(infoPath);
        ASSERT_TRUE(file) << "no tower list beside the screenshot";
        info = nlohmann::json::parse(file, nullptr, false);
        ASSERT_FALSE(info.is_discarded());
    }

    Picture picture;
    nlohmann::json info;
};

TEST_F(WindowScreenshot, HasTheWindowsSizeAndIsNotBlank) {
    EXPECT_EQ(picture.width, info["width"].get<int>());
    EXPECT_EQ(picture.height, info["height"].get<int>());
    std::set<std::array<unsigned char, 3>> colours;
    for (size_t at = 0; at + 2 < picture.rgb.size(); at += 3 * 7) {
        colours.insert({picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]});
    }
    EXPECT_GT(colours.size(), 50u) << "a drawn board has light, shade and several colours";
}

TEST_F(WindowScreenshot, EveryTowerShowsItsTeamColourWhereItStands) {
    const auto& towers = info["towers"];
    ASSERT_GE(towers.size(), 2u);
    std::set<int> teams;
    for (const auto& tower : towers) {
        const int x = static_cast<int>(tower["x"].get<float>());
        const int y = static_cast<int>(tower["y"].get<float>());
        const int color = tower["color"].get<int>();
        teams.insert(color);
        // Most of a small patch around the point, so one unit passing by does not decide.
        int matching = 0;
        int samples = 0;
        for (int dy = -3; dy <= 3; dy += 3) {
            for (int dx = -3; dx <= 3; dx += 3) {
                matching += NearestTeam(picture.At(x + dx, y + dy)) == color ? 1 : 0;
                ++samples;
            }
        }
        EXPECT_GE(matching * 2, samples + 1) << "tower " << tower["index"] << " of colour " << color << " at (" << x
                                             << ", " << y << ")";
    }
    EXPECT_GE(teams.size(), 2u) << "a battle has more than one side";
}

} // namespace
