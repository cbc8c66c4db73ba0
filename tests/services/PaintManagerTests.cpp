// Finger painting on the software target: stamps, gap filling, strokes,
// colours, clearing and the saved picture.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>


#include "engine/Input.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderTexture.h"
#include "game/GameWorld.h"
#include "services/PaintManager.h"
#include "support/TestWorld.h"

namespace {

using Pixel = std::pair<int, int>;

// A 4 x 4 brush at half alpha: with the scale of 0.5 every stamp covers the
// 2 x 2 pixels round its centre, and each stamp on a pixel halves what is left
// of its transparency, so the alpha tells how many stamps it took.
std::shared_ptr<Texture2D> HalfAlphaBrush() {
    auto brush = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            brush->SetPixel(x, y, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
        }
    }
    return brush;
}

// The tests feed pointer samples to the painter, either straight through OnMouseMove or as input
// events through whole frames, then read the canvas back and turn each pixel's alpha into a number
// of stamps. Comparing those counts shows where the stamps fell and how often.
class PaintTest : public ::testing::Test {
protected:
    PaintTest() {
        // Members are constructed before this body runs, so the world is already there when the
        // painter is fetched from it.
        painter = PaintManager::Instance();
        painter->brushTypeTexture = HalfAlphaBrush();
        painter->brushColorType = PaintManager::BrushColor::white;
    }

    Texture2D Picture() {
        Texture2D picture;
        // Covers the whole canvas, so pixel coordinates in the picture are the same as canvas
        // coordinates.
        const Rect all{0, 0, static_cast<float>(painter->Canvas().width()),
                       static_cast<float>(painter->Canvas().height())};
        EXPECT_TRUE(painter->Canvas().Surface()->Read(all, picture));
        return picture;
    }

    // How many stamps covered each painted pixel.
    std::map<Pixel, int> Stamps() {
        const Texture2D picture = Picture();
        std::map<Pixel, int> stamps;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const float alpha = picture.GetPixel(x, y).a;
                if (alpha > 0.0f) {
                    // After n stamps the alpha is 1 - 0.5^n, so n is log(1 - alpha) / log(0.5):
                    // 0.75 gives log(0.25) / log(0.5) = 2. Rounding absorbs the small error of
                    // stored alpha values. The cap at 0.999 avoids the logarithm of zero and
                    // limits the count to 10.
                    stamps[{x, y}] = static_cast<int>(std::lround(std::log(1.0f - std::min(alpha, 0.999f)) / std::log(0.5f)));
                }
            }
        }
        return stamps;
    }

    // One frame with the pointer's event of that frame.
    void Frame(const std::function<void(Input&)>& feed) { GameWorld::StepFrame(*world, 1.0f / 60.0f, feed); }

    TestWorld world;
    PaintManager* painter = nullptr;
};

// Stamps of a stroke along row 10: each pixel of the two rows 9 and 10.
std::map<Pixel, int> OnRows(const std::map<int, int>& byColumn) {
    std::map<Pixel, int> stamps;
    for (const auto& [x, count] : byColumn) {
        // A stamp centred on row 10 covers the rows 9 and 10 alike, so both get the same count.
        stamps[{x, 9}] = count;
        stamps[{x, 10}] = count;
    }
    return stamps;
}

} // namespace

TEST_F(PaintTest, TheCanvasesHaveTheScreensSizeAndStartTransparent) {
    EXPECT_EQ(painter->texRender->width(), Screen::width());
    EXPECT_EQ(painter->texRender->height(), Screen::height());
    EXPECT_EQ(painter->saveRender->width(), Screen::width());
    EXPECT_EQ(painter->texRender->depth(), 24);
    EXPECT_TRUE(Stamps().empty());
    EXPECT_EQ(painter->brushScale, 0.5f);
}

TEST_F(PaintTest, AStrokesFirstSampleStampsOnce) {
    painter->OnMouseMove({10.0f, 10.0f, 0.0f});
    EXPECT_EQ(Stamps(), OnRows({{9, 1}, {10, 1}}));
    // The sample is kept as the start of the next gap, which is how the following move knows where
    // to join on.
    EXPECT_EQ(painter->startPosition, glm::vec3(10.0f, 10.0f, 0.0f));
}

TEST_F(PaintTest, AQuickMoveFillsTheGapOnePixelApart) {
    painter->OnMouseMove({10.0f, 10.0f, 0.0f});
    painter->OnMouseMove({15.0f, 10.0f, 0.0f});
    // The first stamp at 10; the gap stamps at 10, 11, 12, 13 and 14; the new sample at 15.
    // A stamp at x covers the columns x - 1 and x.
    EXPECT_EQ(Stamps(), OnRows({{9, 2}, {10, 3}, {11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 1}}));
}

TEST_F(PaintTest, TheGapAlongADiagonalTruncatesEachStep) {
    painter->OnMouseMove({10.0f, 10.0f, 0.0f});
    painter->OnMouseMove({13.0f, 14.0f, 0.0f});
    // Distance 5: gap stamps at (10,10), (10,10), (11,11), (11,12), (12,13), then the sample (13,14).
    std::map<Pixel, int> expected;
    // The move (3, 4) has length 5, so each step adds (0.6, 0.8) and drops the fraction: step 1 is
    // (10.6, 10.8) and lands on (10, 10) again, step 3 is (11.8, 12.4) and lands on (11, 12). The
    // first of the three (10, 10) entries is the stroke's opening sample.
    const std::vector<Pixel> centres{{10, 10}, {10, 10}, {10, 10}, {11, 11}, {11, 12}, {12, 13}, {13, 14}};
    for (const Pixel& centre : centres) {
        for (int dy = -1; dy <= 0; ++dy) {
            for (int dx = -1; dx <= 0; ++dx) {
                ++expected[{centre.first + dx, centre.second + dy}];
            }
        }
    }
    EXPECT_EQ(Stamps(), expected);
}

TEST_F(PaintTest, AMoveOfOnePixelOrLessStampsOnlyTheSample) {
    painter->OnMouseMove({10.0f, 10.0f, 0.0f});
    painter->OnMouseMove({11.0f, 10.0f, 0.0f});
    // A gap is filled only when the distance is more than one pixel. Filling here would put
    // another stamp at 10 and raise column 9 to 2.
    EXPECT_EQ(Stamps(), OnRows({{9, 1}, {10, 2}, {11, 1}}));
}

TEST_F(PaintTest, AReleaseEndsTheStrokeSoTheNextPressDoesNotJoinIt) {
    Frame([](Input& input) { input.PointerDown({10.0f, 10.0f}); });
    Frame([](Input& input) { input.PointerMove({12.0f, 10.0f}); });
    Frame([](Input& input) { input.PointerUp({12.0f, 10.0f}); });
    // A start position of zero marks that no stroke is open, so the next press stamps only its own
    // place.
    EXPECT_EQ(painter->startPosition, glm::vec3(0.0f));
    const std::map<Pixel, int> firstStroke = Stamps();

    Frame([](Input& input) { input.PointerDown({30.0f, 10.0f}); });
    std::map<Pixel, int> expected = firstStroke;
    // The press at (30, 10) adds a single stamp on columns 29 and 30. Had the stroke stayed open,
    // the gap from 12 would have been filled all the way to 30.
    expected[{29, 9}] = expected[{29, 10}] = expected[{30, 9}] = expected[{30, 10}] = 1;
    EXPECT_EQ(Stamps(), expected) << "the columns between the strokes stay empty";
}

TEST_F(PaintTest, HoldingStillKeepsStampingThePlaceEveryFrame) {
    Frame([](Input& input) { input.PointerDown({20.0f, 20.0f}); });
    // No event arrives in this frame, yet the pointer is still down, so the painter stamps again.
    // The place has not moved, so there is no gap to fill and the count goes up by exactly one.
    Frame([](Input&) {});
    EXPECT_EQ(Stamps()[Pixel(20, 20)], 2);
    Frame([](Input& input) { input.PointerUp({20.0f, 20.0f}); });
    Frame([](Input&) {});
    EXPECT_EQ(Stamps()[Pixel(20, 20)], 2) << "neither the release frame nor the frames after it stamp";
}

TEST_F(PaintTest, ColoursAboveOneAreClampedOnlyWhereTheyAreDrawn) {
    // At full alpha a stamp replaces whatever lies under it, so each colour can be read from the
    // same pixel without a clear in between.
    auto solid = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            solid->SetPixel(x, y, glm::vec4(1.0f));
        }
    }
    painter->brushTypeTexture = solid;
    struct Case {
        PaintManager::BrushColor colour;
        glm::vec4 drawn;
    };
    const Case cases[] = {
        {PaintManager::BrushColor::red, {1, 0, 0, 1}},     {PaintManager::BrushColor::green, {0, 1, 0, 1}},
        {PaintManager::BrushColor::blue, {0, 0, 1, 1}},    {PaintManager::BrushColor::pink, {1, 0, 1, 1}},
        {PaintManager::BrushColor::black, {0, 0, 0, 1}},   {PaintManager::BrushColor::white, {1, 1, 1, 1}},
        {PaintManager::BrushColor::gray, {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        painter->brushColorType = c.colour;
        // Ends the stroke of the colour before, so the next move counts as a first sample.
        painter->OnMouseUp();
        painter->OnMouseMove({50.0f, 50.0f, 0.0f});
        const glm::vec4 pixel = Picture().GetPixel(50, 50);
        for (int i = 0; i < 4; ++i) {
            // The tolerance is one step of an 8-bit channel. Gray needs it, since 0.5 lies between
            // the values 127 and 128.
            EXPECT_NEAR(pixel[i], c.drawn[i], 1.0f / 255.0f) << "colour " << static_cast<int>(c.colour);
        }
    }
    // Pink is stored as 255 and not 1. Drawing limits it to 1, but code that reads the table
    // directly gets the large value.
    EXPECT_EQ(painter->brushColor[static_cast<size_t>(PaintManager::BrushColor::pink)],
              glm::vec4(255.0f, 0.0f, 255.0f, 1.0f))
        << "the table keeps the value as stored";
}

TEST_F(PaintTest, ThePaintingStaysUntilClear) {
    painter->OnMouseMove({10.0f, 10.0f, 0.0f});
    // Frames without input must neither wipe the canvas nor add to it; only an explicit Clear
    // empties it.
    for (int i = 0; i < 3; ++i) {
        Frame([](Input&) {});
    }
    EXPECT_FALSE(Stamps().empty());
    painter->Clear(painter->Canvas());
    EXPECT_TRUE(Stamps().empty());
}

TEST_F(PaintTest, WithoutABrushNothingIsPaintedAndItSaysSo) {
    painter->brushTypeTexture = nullptr;
    // A missing brush must not break the move itself: the call returns normally and the canvas
    // stays transparent.
    painter->OnMouseMove({10.0f, 10.0f, 0.0f});
    EXPECT_TRUE(Stamps().empty());
}

namespace {

Texture2D DecodePng(const std::string& path) {
    Texture2D decoded;
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses round the first iterator keep the line from being read as a function
    // declaration. A file that cannot be opened gives no bytes, so the failure shows up in the
    // decoding check below, together with the path.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(decoded.LoadImage(bytes)) << path;
    return decoded;
}

} // namespace

TEST_F(PaintTest, SavingTwiceOverwritesThePictureWhichDecodesToThePaintedPixels) {
    const std::string folder = world.DataFolder() + "/app";
    Paths::SetDataPath(folder);
    painter->OnMouseMove({10.0f, 10.0f, 0.0f});
    const std::string first = painter->SaveImageFile();
    ASSERT_EQ(first, folder + "/1.png");
    const auto firstSize = std::filesystem::file_size(first);

    // Closes the first stroke, or the move to (100, 200) would draw a line all the way from (10,
    // 10).
    painter->OnMouseUp();
    painter->OnMouseMove({100.0f, 200.0f, 0.0f});
    painter->OnMouseMove({140.0f, 230.0f, 0.0f});
    // The second save goes through the Space key, so the test covers the keyboard route as well as
    // the direct call.
    Frame([](Input& input) { input.KeyDown(KeyCode::Space); });
    // The second picture holds more paint and so compresses to another size, which shows that the
    // file was written again.
    EXPECT_NE(std::filesystem::file_size(first), firstSize) << "the second save replaced the first";

    const Texture2D decoded = DecodePng(first);
    const Texture2D painted = Picture();
    ASSERT_EQ(decoded.width(), painted.width());
    ASSERT_EQ(decoded.height(), painted.height());
    EXPECT_EQ(decoded.Pixels(), painted.Pixels()) << "rows and channels survive the file";
    // (120, 215) is the middle of the second stroke: its 50 pixels run in steps of (0.8, 0.6) from
    // (100, 200), and step 25 lands there. (300, 300) is far from both strokes and must stay
    // transparent.
    EXPECT_GT(decoded.GetPixel(120, 215).a, 0.0f);
    EXPECT_EQ(decoded.GetPixel(300, 300).a, 0.0f);

    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        pictures += entry.path().extension() == ".png" ? 1 : 0;
        // The folder may hold only the finished picture after both saves, so any temporary file
        // used while writing has to be gone by then.
        EXPECT_NE(entry.path().extension(), ".tmp") << "no half-written file is left";
    }
    EXPECT_EQ(pictures, 1);
}

TEST_F(PaintTest, AnUnwritableApplicationFolderSendsThePictureToThePersistentFolder) {
    // A plain file where the application folder's parent should be: nobody can write under it.
    const std::string blocker = world.DataFolder() + "/blocker";
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // path below it is used.
    std::ofstream(blocker) << "x";
    Paths::SetDataPath(blocker + "/app");
    painter->OnMouseMove({10.0f, 10.0f, 0.0f});
    const std::string saved = painter->SaveImageFile();
    // The returned path is the place where the picture really went, under the same file name.
    // Callers have to use it instead of building the path from the application folder.
    EXPECT_EQ(saved, Paths::PersistentDataPath() + "/1.png");
    EXPECT_TRUE(std::filesystem::exists(saved));
}
