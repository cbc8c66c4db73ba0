// Compares the window build's pictures drawn through desktop OpenGL and through OpenGL ES,
// written by the ES test (tests/programs/gles.cmake) as pairs: the same frames of the same
// run must look the same either way. Outside that test there are no pictures, and it is
// skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image.h>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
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

struct Difference {
    double meanPerChannel = 0.0; // 0 to 255
    double shareOfFarPixels = 0.0; // pixels where a channel differs by more than FarStep
};

constexpr int FarStep = 32;
// Rounding of the two shader languages and of blending may move a channel by a step or two,
// and an edge by a pixel; anything beyond these bounds is a picture that differs.
constexpr double MeanBound = 1.5;
constexpr double FarShareBound = 0.005;

Difference Compare(const Picture& a, const Picture& b) {
    Difference difference;
    size_t far = 0;
    double sum = 0.0;
    for (size_t pixel = 0; pixel + 2 < a.rgb.size(); pixel += 3) {
        int largest = 0;
        for (size_t channel = 0; channel < 3; ++channel) {
            const int step = std::abs(static_cast<int>(a.rgb[pixel + channel]) - static_cast<int>(b.rgb[pixel + channel]));
            sum += step;
            largest = std::max(largest, step);
        }
        far += largest > FarStep ? 1 : 0;
    }
    const double pixels = static_cast<double>(a.rgb.size() / 3);
    difference.meanPerChannel = sum / (pixels * 3.0);
    difference.shareOfFarPixels = static_cast<double>(far) / pixels;
    return difference;
}

bool Match(const Difference& difference) {
    return difference.meanPerChannel <= MeanBound && difference.shareOfFarPixels <= FarShareBound;
}

std::vector<std::string> PicturePaths() {
    const char* list = std::getenv("GLES_PICTURES");
    std::vector<std::string> paths;
    if (list == nullptr) {
        return paths;
    }
    std::stringstream stream(list);
    for (std::string path; std::getline(stream, path, ';');) {
        paths.push_back(path);
    }
    return paths;
}

class GlesPicture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::string> paths = PicturePaths();
        if (paths.empty()) {
            GTEST_SKIP() << "run by the ES picture test, which sets GLES_PICTURES";
        }
        ASSERT_EQ(paths.size() % 2, 0u) << "pictures come in pairs: desktop, then ES";
        ASSERT_GE(paths.size(), 4u) << "a battle and a screen, each drawn both ways";
        for (const std::string& path : paths) {
            pictures.emplace_back();
            ASSERT_TRUE(Load(path, pictures.back())) << "the picture does not load: " << path;
        }
        names = paths;
    }

    std::vector<Picture> pictures;
    std::vector<std::string> names;
};

} // namespace

TEST_F(GlesPicture, EachFrameLooksTheSameThroughDesktopGlAndGles) {
    for (size_t pair = 0; pair + 1 < pictures.size(); pair += 2) {
        const Picture& desktop = pictures[pair];
        const Picture& es = pictures[pair + 1];
        ASSERT_EQ(desktop.width, es.width) << names[pair + 1];
        ASSERT_EQ(desktop.height, es.height) << names[pair + 1];
        const Difference difference = Compare(desktop, es);
        std::printf("%s against %s: mean step %.3f, far pixels %.3f %%\n", names[pair].c_str(), names[pair + 1].c_str(),
                    difference.meanPerChannel, difference.shareOfFarPixels * 100.0);
        EXPECT_TRUE(Match(difference)) << names[pair] << " against " << names[pair + 1] << ": mean step "
                                       << difference.meanPerChannel << ", far pixels "
                                       << difference.shareOfFarPixels * 100.0 << " %";
    }
}

// The comparison tells different pictures apart: the battle against the screen, and a
// picture against itself with a patch painted over a hundredth of it.
TEST_F(GlesPicture, TheComparisonFailsOnDifferentPictures) {
    const Picture& battle = pictures[0];
    const Picture& screen = pictures[2];
    if (battle.width == screen.width && battle.height == screen.height) {
        EXPECT_FALSE(Match(Compare(battle, screen)));
    }

    Picture patched = battle;
    const int side = std::max(1, static_cast<int>(std::sqrt(battle.width * battle.height / 100.0)));
    for (int y = 0; y < side && y < battle.height; ++y) {
        for (int x = 0; x < side && x < battle.width; ++x) {
            unsigned char* pixel = &patched.rgb[(static_cast<size_t>(y) * battle.width + x) * 3];
            pixel[0] = static_cast<unsigned char>(255 - pixel[0]);
            pixel[1] = static_cast<unsigned char>(255 - pixel[1]);
            pixel[2] = 255;
        }
    }
    EXPECT_TRUE(Match(Compare(battle, battle)));
    EXPECT_FALSE(Match(Compare(battle, patched)));
}
