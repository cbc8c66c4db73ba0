// Sprites by atlas and name: the cache, and the misses.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "services/AtlasManager.h"
#include "services/ServiceScene.h"
#include "support/TestWorld.h"

namespace {

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::SetContentPath(ServiceFixtures()); }
    AtlasManager& Atlases() { return *AtlasManager::Instance(); }
    TestWorld world;
};

} // namespace

TEST_F(AtlasTest, SpritesComeFromTheAtlasWhichLoadsOnce) {
    LogCapture capture;
    const auto red = Atlases().LoadSprite("TestAtlas", "Red");
    const auto blue = Atlases().LoadSprite("TestAtlas", "Blue");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(Atlases().AtlasLoads(), 1);
    EXPECT_EQ(red->texture, blue->texture);
    EXPECT_EQ(red->rect.x, 0.0f);
    EXPECT_EQ(blue->rect.x, 2.0f);
    EXPECT_EQ(blue->rect.width, 2.0f);
    EXPECT_EQ(blue->pivot, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(red->pivot, glm::vec2(0.5f, 0.5f));
    // The rects cut the right pixels out of the image.
    EXPECT_EQ(red->texture->GetPixel(static_cast<int>(red->rect.x), 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(blue->texture->GetPixel(static_cast<int>(blue->rect.x), 0), glm::vec4(0, 0, 1, 1));
    // A sprite reaching outside the image is dropped when the atlas loads.
    EXPECT_TRUE(capture.HasError("malformed atlas Atlas/TestAtlas.json: the sprite \"TooBig\" is skipped"));
    EXPECT_EQ(Atlases().LoadSprite("TestAtlas", "Red"), red);
}

TEST_F(AtlasTest, MissingSpritesAndAtlasesYieldNothingWithALine) {
    LogCapture capture;
    EXPECT_EQ(Atlases().LoadSprite("TestAtlas", "Green"), nullptr);
    EXPECT_TRUE(capture.HasError("the sprite is not existTestAtlas/Green"));

    EXPECT_EQ(Atlases().LoadSprite("Nowhere", "Red"), nullptr);
    EXPECT_EQ(Atlases().LoadSprite("Nowhere", "Blue"), nullptr);
    EXPECT_TRUE(capture.HasError("the sprite atlas is not existNowhere"));
    EXPECT_EQ(Atlases().AtlasLoads(), 2) << "a missing atlas is looked for once";
}

TEST_F(AtlasTest, DisposeEmptiesTheCache) {
    ASSERT_NE(Atlases().LoadSprite("TestAtlas", "Red"), nullptr);
    Atlases().Dispose();
    ASSERT_NE(Atlases().LoadSprite("TestAtlas", "Red"), nullptr);
    EXPECT_EQ(Atlases().AtlasLoads(), 2);
}

TEST_F(AtlasTest, ADamagedAtlasIsToldOnceAndHowOftenItCameBackIsToldAtTheEnd) {
    struct Case {
        std::string atlas;
        std::string loaderLine; // what reading the damaged files says, once
    };
    const Case cases[] = {
        {"Damaged", "malformed atlas Atlas/Damaged.json: not a JSON object"},
        {"Undecodable", "malformed texture Atlas/Undecodable.png: the image cannot be decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atlas);
        LogCapture capture;
        // A board and its screens ask for the atlas's sprites every time they draw one.
        for (int ask = 0; ask < 50; ++ask) {
            EXPECT_EQ(Atlases().LoadSprite(c.atlas, ask % 2 == 0 ? "Red" : "Blue"), nullptr);
        }
        EXPECT_EQ(Atlases().AtlasLoads(), 1 + static_cast<int>(&c - cases)) << "read once, however often asked";
        EXPECT_TRUE(capture.HasError(c.loaderLine)) << ::testing::PrintToString(capture.Errors());
        EXPECT_TRUE(capture.HasError("the sprite atlas is not exist" + c.atlas));
        EXPECT_LE(capture.CountErrors(), 3) << ::testing::PrintToString(capture.Errors());
    }

    // A sprite that an intact atlas lacks is told once too (the atlas itself says once that it skipped TooBig).
    LogCapture capture;
    for (int ask = 0; ask < 30; ++ask) {
        EXPECT_EQ(Atlases().LoadSprite("TestAtlas", "Green"), nullptr);
    }
    EXPECT_EQ(capture.CountErrors(), 2) << ::testing::PrintToString(capture.Errors());

    // The end of the run says how often each came back.
    capture.Clear();
    Resources::ClearCache();
    std::vector<std::string> warnings;
    for (const LogLine& line : capture.Lines()) {
        if (line.type == LogType::Warning) {
            warnings.push_back(line.text);
        }
    }
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "sprite TestAtlas/Green: the same fault came back 29 more times after its first line",
                            "sprite atlas Damaged: the same fault came back 49 more times after its first line",
                            "sprite atlas Undecodable: the same fault came back 49 more times after its first line"}));
}
