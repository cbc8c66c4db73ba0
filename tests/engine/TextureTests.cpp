// A loaded image knows its size at once and is decoded on the first look at
// its pixels, so that nothing a run never draws costs a decode.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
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

// Once the renderer holds its copy, a picture that is still its file's gives
// back its pixels and decodes them again, the same, if anything looks later;
// pictures changed or made in memory keep theirs, as nothing could rebuild them.
TEST(Texture, ReleasedPixelsOfAFilePictureComeBackTheSame) {
    Texture2D loaded;
    ASSERT_TRUE(loaded.LoadImage(SmallPng()));
    const std::vector<std::uint8_t> first = std::as_const(loaded).Pixels();
    loaded.ReleasePixels();
    EXPECT_TRUE(loaded.Undecoded());
    EXPECT_EQ(std::as_const(loaded).Pixels(), first);
    EXPECT_FLOAT_EQ(loaded.GetPixel(2, 1).r, 1.0f);

    struct Case {
        const char* name;
        void (*change)(Texture2D&);
    };
    const Case cases[] = {
        {"painted", [](Texture2D& t) { t.SetPixel(0, 0, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)); }},
        {"written", [](Texture2D& t) { t.Pixels()[1] = 255; }},
        {"resized", [](Texture2D& t) { t.Resize(3, 2); t.SetPixel(0, 0, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)); }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        Texture2D changed;
        ASSERT_TRUE(changed.LoadImage(SmallPng()));
        entry.change(changed);
        const std::vector<std::uint8_t> before = std::as_const(changed).Pixels();
        changed.ReleasePixels();
        EXPECT_FALSE(changed.Undecoded());
        EXPECT_EQ(std::as_const(changed).Pixels(), before);
    }
    Texture2D made(2, 2);
    made.SetPixel(1, 1, glm::vec4(1.0f));
    made.ReleasePixels();
    EXPECT_FLOAT_EQ(made.GetPixel(1, 1).a, 1.0f);
}
