// A loaded image knows its size at once and is decoded on the first look at
// its pixels, so that nothing a run never draws costs a decode.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace {

// A 3 x 2 PNG with one red pixel at (2, 1).
std::vector<std::uint8_t> SmallPng() {
    Texture2D picture(3, 2);
    picture.SetPixel(2, 1, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    return picture.EncodeToPNG();
}

} // namespace

TEST(Texture, AnImageIsDecodedOnTheFirstLookAtItsPixels) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loads;      // the header is readable
        bool decodes;    // the pixels are
    };
    std::vector<std::uint8_t> cut = SmallPng();
    cut.resize(cut.size() - 20); // the header whole, the picture data cut short
    const Case cases[] = {
        {"whole", SmallPng(), true, true},
        {"cut short", cut, true, false},
        {"no picture", {'n', 'o', 'p', 'e'}, false, false},
        {"empty", {}, false, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        LogCapture capture;
        Texture2D texture;
        texture.name = entry.name;
        ASSERT_EQ(texture.LoadImage(entry.bytes), entry.loads);
        if (!entry.loads) {
            continue;
        }
        EXPECT_EQ(texture.width(), 3);
        EXPECT_EQ(texture.height(), 2);
        EXPECT_TRUE(texture.Undecoded());
        const glm::vec4 red = texture.GetPixel(2, 1);
        EXPECT_FALSE(texture.Undecoded());
        EXPECT_EQ(texture.Pixels().size(), 3u * 2u * 4u);
        if (entry.decodes) {
            EXPECT_FLOAT_EQ(red.r, 1.0f);
            EXPECT_FLOAT_EQ(red.a, 1.0f);
            EXPECT_EQ(capture.CountErrors(), 0);
        } else {
            // Drawn transparent, said once, however often it is looked at.
            EXPECT_FLOAT_EQ(red.a, 0.0f);
            texture.GetPixel(0, 0);
            EXPECT_EQ(capture.CountErrors(), 1);
            ASSERT_FALSE(capture.Errors().empty());
            EXPECT_NE(capture.Errors().front().find(entry.name), std::string::npos);
        }
    }
}

TEST(Texture, WritingPixelsOrResizingNeedsNoDecodeOfTheOldImage) {
    Texture2D texture;
    ASSERT_TRUE(texture.LoadImage(SmallPng()));
    texture.Resize(4, 4);
    EXPECT_FALSE(texture.Undecoded());
    EXPECT_FLOAT_EQ(texture.GetPixel(2, 1).a, 0.0f);

    Texture2D painted;
    ASSERT_TRUE(painted.LoadImage(SmallPng()));
    painted.SetPixel(0, 0, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    // The change lands on the decoded picture: the old pixels are still there.
    EXPECT_FLOAT_EQ(painted.GetPixel(0, 0).g, 1.0f);
    EXPECT_FLOAT_EQ(painted.GetPixel(2, 1).r, 1.0f);
}
