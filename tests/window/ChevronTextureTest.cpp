// The road texture's smaller levels are made on the CPU: each is half the one
// above, every pixel the rounded mean of the four it covers, down to 1 x 1.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/gl/ChevronTexture.h"

TEST(ChevronTexture, EachSmallerLevelIsTheRoundedMeanOfTheOneAbove) {
    constexpr int Size = 64;
    const std::vector<std::uint8_t> image = ChevronTexture::Build(Size);
    const std::vector<std::vector<std::uint8_t>> levels = ChevronTexture::MipLevels(image, Size);
    ASSERT_EQ(levels.size(), 6u); // 32, 16, 8, 4, 2, 1
    const std::vector<std::uint8_t>* above = &image;
    int from = Size;
    for (const std::vector<std::uint8_t>& level : levels) {
        const int to = from / 2;
        SCOPED_TRACE(to);
        ASSERT_EQ(level.size(), static_cast<size_t>(to) * to * 4);
        for (int y = 0; y < to; ++y) {
            for (int x = 0; x < to; ++x) {
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                        sum += (*above)[((static_cast<size_t>(2 * y + dy) * from) + 2 * x + dx) * 4 + c];
                    }
                    ASSERT_EQ(level[(static_cast<size_t>(y) * to + x) * 4 + c], (sum + 2) / 4) << x << "," << y;
                }
            }
        }
        above = &level;
        from = to;
    }
    // The pattern's two shades (204 and 255) blend; full alpha stays full.
    EXPECT_GT(levels.back()[0], 204);
    EXPECT_LT(levels.back()[0], 255);
    EXPECT_EQ(levels.back()[3], 255);
}

TEST(ChevronTexture, AnImageOfTheWrongSizeGetsNoLevels) {
    const std::vector<std::uint8_t> image = ChevronTexture::Build(8);
    EXPECT_TRUE(ChevronTexture::MipLevels(image, 16).empty());
    EXPECT_TRUE(ChevronTexture::MipLevels({}, 8).empty());
    EXPECT_EQ(ChevronTexture::MipLevels(image, 8).size(), 3u);
}
