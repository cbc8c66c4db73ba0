// The text engine on the shipped fonts: decoding, shaping, line breaking,
// alignment, best fit, fallback fonts, bad font files and the glyph atlas.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/ui/text/TextEngine.h"

namespace {

std::string FontFile(const std::string& name) { return std::string(GAME_FONTS_DIR) + "/" + name; }

const std::string GameFont = FontFile(TextEngine::GameFontFile);
const std::string DejaVuBold = FontFile("DejaVuSans-Bold.ttf");
const std::string DejaVu = FontFile("DejaVuSans.ttf");

std::vector<GlyphQuad> QuadsOf(const TextLayout& layout, GlyphLayer layer) {
    std::vector<GlyphQuad> quads;
    for (const GlyphQuad& quad : layout.quads) {
        if (quad.layer == layer) quads.push_back(quad);
    }
    return quads;
}

// The coverage the atlas holds under a quad's UV rectangle: zero means the quad
// points at empty texels (a stale or wrong UV).
int CoverageUnder(const GlyphAtlas& atlas, const GlyphQuad& quad) {
    const int x0 = static_cast<int>(quad.uvMin.x * atlas.Width() + 0.5f);
    const int y0 = static_cast<int>(quad.uvMin.y * atlas.Height() + 0.5f);
    const int x1 = static_cast<int>(quad.uvMax.x * atlas.Width() + 0.5f);
    const int y1 = static_cast<int>(quad.uvMax.y * atlas.Height() + 0.5f);
    int sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) sum += atlas.Pixels()[static_cast<std::size_t>(y) * atlas.Width() + x];
    }
    return sum;
}

class TextEngineTest : public ::testing::Test {
protected:
    TextEngineTest() {
        game = engine.LoadFont("Game", GameFont, {DejaVuBold, DejaVu});
        dejaVu = engine.LoadFont("DejaVu", DejaVu);
    }

    TextSettings Settings(float size = 32.0f) const {
        TextSettings settings;
        settings.font = game;
        settings.pixelSize = size;
        return settings;
    }

    TextEngine engine;
    FontId game = NoFont;
    FontId dejaVu = NoFont;
};

}  // namespace

// --- decoding ------------------------------------------------------------------

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> codepoints;
    std::vector<int> offsets;
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8DecodeTest, DecodesOrReplacesEachSequence) {
    std::vector<char32_t> codepoints;
    std::vector<int> offsets;
    DecodeUtf8(GetParam().bytes, codepoints, offsets);
    EXPECT_EQ(codepoints, GetParam().codepoints);
    EXPECT_EQ(offsets, GetParam().offsets);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8DecodeTest,
    ::testing::Values(
        Utf8Case{"Ascii", "Go!", {U'G', U'o', U'!'}, {0, 1, 2}},
        Utf8Case{"TwoThreeFourBytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x8F\xB0", {0xE4, 0x20AC, 0x1F3F0}, {0, 2, 5}},
        Utf8Case{"StrayContinuation", "a\x80z", {U'a', 0xFFFD, U'z'}, {0, 1, 2}},
        Utf8Case{"InvalidLead", "\xFF\xFE", {0xFFFD, 0xFFFD}, {0, 1}},
        Utf8Case{"TruncatedAtEnd", "ok\xE2\x82", {U'o', U'k', 0xFFFD}, {0, 1, 2}},
        Utf8Case{"BrokenByAscii", "\xE2\x82Z", {0xFFFD, U'Z'}, {0, 2}},
        Utf8Case{"Overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}, {0, 1}},
        Utf8Case{"Surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, {0, 1, 2}},
        Utf8Case{"PastLastCodepoint", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, {0, 1, 2, 3}}),
    [](const ::testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.name); });

// --- shaping -------------------------------------------------------------------

TEST_F(TextEngineTest, KerningPullsPairsTogether) {
    TextSettings settings = Settings(48.0f);
    settings.font = dejaVu;
    const float pair = engine.Measure("AV", settings).preferredWidth;
    const float apart = engine.Measure("A", settings).preferredWidth + engine.Measure("V", settings).preferredWidth;
    EXPECT_LT(pair, apart - 1.0f);
}

TEST_F(TextEngineTest, LigatureDrawsOneGlyphWithACaretStopPerLetter) {
    TextSettings settings = Settings(48.0f);
    settings.font = dejaVu;
    const TextLayout layout = engine.Layout("fi", settings);
    ASSERT_EQ(QuadsOf(layout, GlyphLayer::Fill).size(), 1u);
    ASSERT_EQ(layout.carets.size(), 3u);
    EXPECT_LT(layout.carets[0].x, layout.carets[1].x);
    EXPECT_LT(layout.carets[1].x, layout.carets[2].x);
}

TEST_F(TextEngineTest, MultiByteCharactersKeepTheirByteOffsets) {
    const TextLayout layout = engine.Layout("F\xC3\xA4hre", Settings());
    std::vector<int> clusters;
    for (const GlyphQuad& quad : layout.quads) clusters.push_back(quad.cluster);
    EXPECT_EQ(clusters, (std::vector<int>{0, 1, 3, 4, 5}));
    std::vector<int> stops;
    for (const CaretStop& stop : layout.carets) stops.push_back(stop.byteOffset);
    EXPECT_EQ(stops, (std::vector<int>{0, 1, 3, 4, 5, 6}));
}

TEST_F(TextEngineTest, InvalidBytesDrawTheReplacementCharacter) {
    const TextLayout broken = engine.Layout("A\xFF\xC3" "B", Settings());
    const TextLayout replaced = engine.Layout("A\xEF\xBF\xBD\xEF\xBF\xBD" "B", Settings());
    ASSERT_EQ(broken.quads.size(), 4u);
    ASSERT_EQ(replaced.quads.size(), 4u);
    for (std::size_t index = 0; index < broken.quads.size(); ++index) {
        EXPECT_EQ(broken.quads[index].size, replaced.quads[index].size);
        EXPECT_EQ(broken.quads[index].uvMin, replaced.quads[index].uvMin);
    }
    EXPECT_GE(engine.FaceForCodepoint(game, 0xFFFD), 0);
}

TEST_F(TextEngineTest, TabsAndControlCharactersDrawNoBoxes) {
    EXPECT_EQ(engine.Layout("a\tb", Settings()).quads.size(), 2u);
    const TextLayout controls = engine.Layout("a\x01\x1B\x7F" "b", Settings());
    EXPECT_EQ(controls.quads.size(), 2u);
    EXPECT_EQ(controls.carets.size(), 6u);
    EXPECT_GT(engine.Measure("a\tb", Settings()).preferredWidth, engine.Measure("ab", Settings()).preferredWidth);
}

TEST_F(TextEngineTest, CharactersTheGameFontLacksComeFromTheFallback) {
    ASSERT_EQ(engine.LoadedFaceCount(game), 3);
    EXPECT_EQ(engine.FaceForCodepoint(game, U'A'), 0);
    const int cyrillic = engine.FaceForCodepoint(game, U'\u0416');
    ASSERT_GT(cyrillic, 0) << "the game font itself draws Zhe; pick a character it lacks";

    // The fallback draws the same glyph it draws in a family of its own.
    const FontId boldOnly = engine.LoadFont("DejaVuBold", DejaVuBold);
    TextSettings settings = Settings(40.0f);
    const TextLayout mixed = engine.Layout("A\xD0\x96", settings);
    settings.font = boldOnly;
    const TextLayout alone = engine.Layout("\xD0\x96", settings);
    ASSERT_EQ(mixed.quads.size(), 2u);
    ASSERT_EQ(alone.quads.size(), 1u);
    EXPECT_EQ(mixed.quads[1].size, alone.quads[0].size);
    EXPECT_EQ(CoverageUnder(engine.Atlas(), mixed.quads[1]), CoverageUnder(engine.Atlas(), alone.quads[0]));
}

TEST_F(TextEngineTest, MissingFontFileLogsOnceAndFallsBack) {
    LogCapture capture;
    const FontId font = engine.LoadFont("Lost", "no-such-folder/Lost.ttf", {DejaVu});
    ASSERT_EQ(capture.CountErrors(), 1);
    EXPECT_NE(capture.Errors()[0].find("the font file is missing: no-such-folder/Lost.ttf"), std::string::npos);
    EXPECT_EQ(engine.LoadedFaceCount(font), 1);

    TextSettings settings = Settings();
    settings.font = font;
    EXPECT_EQ(engine.Layout("Hi", settings).quads.size(), 2u);
    EXPECT_EQ(engine.Layout("Hi", settings).quads.size(), 2u);
    EXPECT_EQ(capture.CountErrors(), 1);
}

TEST_F(TextEngineTest, DamagedFontFileLogsOnceAndTheFamilyDrawsWithTheFirstFont) {
    const std::filesystem::path damaged = std::filesystem::temp_directory_path() / "text-engine-damaged.ttf";
    {
        std::ofstream file(damaged, std::ios::binary);
        file << "\x00\x01\x00\x00 this is no font at all";
    }
    LogCapture capture;
    const FontId font = engine.LoadFont("Damaged", damaged.string());
    std::filesystem::remove(damaged);
    ASSERT_EQ(capture.CountErrors(), 1);
    EXPECT_NE(capture.Errors()[0].find("malformed font"), std::string::npos);
    EXPECT_EQ(engine.LoadedFaceCount(font), 0);

    TextSettings settings = Settings();
    settings.font = font;
    const TextLayout layout = engine.Layout("Hi", settings);
    settings.font = game;
    const TextLayout reference = engine.Layout("Hi", settings);
    ASSERT_EQ(layout.quads.size(), 2u);
    EXPECT_EQ(layout.quads[0].uvMin, reference.quads[0].uvMin);
    EXPECT_EQ(capture.CountErrors(), 1);
}

TEST_F(TextEngineTest, LoadingANameAgainKeepsItsId) {
    EXPECT_EQ(engine.LoadFont("Game", DejaVu), game);
    EXPECT_EQ(engine.FindFont("DejaVu"), dejaVu);
    EXPECT_EQ(engine.FindFont("Nobody"), NoFont);
}

// --- line breaking and alignment -------------------------------------------------

TEST_F(TextEngineTest, EmptyTextHasOneLineAndOneCaretStop) {
    const TextLayout layout = engine.Layout("", Settings());
    EXPECT_TRUE(layout.quads.empty());
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.carets.size(), 1u);
    EXPECT_GT(layout.extentSize.y, 0.0f);
}

TEST_F(TextEngineTest, WordWrapBreaksAtSpacesWithinTheBox) {
    TextSettings settings = Settings();
    const std::string text = "Capture every tower on the road";
    const float oneLine = engine.Measure(text, settings).preferredWidth;
    settings.boxWidth = oneLine * 0.45f;
    settings.wordWrap = true;
    const TextLayout layout = engine.Layout(text, settings);

    ASSERT_GE(layout.lines.size(), 3u);
    EXPECT_TRUE(layout.fits);
    for (const TextLine& line : layout.lines) {
        EXPECT_LE(line.width, settings.boxWidth + 0.01f);
        // Every line but the first starts at the beginning of a word.
        if (line.firstByte > 0) {
            EXPECT_EQ(text[line.firstByte - 1], ' ');
        }
    }
    EXPECT_EQ(layout.lines.front().firstByte, 0);
    EXPECT_EQ(layout.lines.back().endByte, static_cast<int>(text.size()));
    EXPECT_EQ(layout.extentSize.y, engine.Measure(text, settings).preferredHeight);

    settings.wordWrap = false;
    const TextLayout unwrapped = engine.Layout(text, settings);
    EXPECT_EQ(unwrapped.lines.size(), 1u);
    EXPECT_FALSE(unwrapped.fits);
}

TEST_F(TextEngineTest, WordLongerThanTheBoxIsBrokenBetweenLetters) {
    TextSettings settings = Settings();
    const std::string word = "Supercalifragilistic";
    settings.boxWidth = engine.Measure(word, settings).preferredWidth / 3.0f;
    settings.wordWrap = true;
    const TextLayout layout = engine.Layout(word, settings);

    ASSERT_GE(layout.lines.size(), 3u);
    int expectedStart = 0;
    for (const TextLine& line : layout.lines) {
        EXPECT_LE(line.width, settings.boxWidth + 0.01f);
        EXPECT_EQ(line.firstByte, expectedStart);
        expectedStart = line.endByte;
    }
    EXPECT_EQ(expectedStart, static_cast<int>(word.size()));
    EXPECT_EQ(QuadsOf(layout, GlyphLayer::Fill).size(), word.size());
}

TEST_F(TextEngineTest, LineBreaksStartNewLines) {
    for (const std::string& text : {std::string("one\ntwo\n\nfour"), std::string("one\r\ntwo\r\n\r\nfour")}) {
        const TextLayout layout = engine.Layout(text, Settings());
        ASSERT_EQ(layout.lines.size(), 4u) << text;
        EXPECT_EQ(layout.lines[2].width, 0.0f);
        EXPECT_GT(layout.lines[1].top, layout.lines[0].top);
        EXPECT_EQ(layout.quads.size(), 10u);
    }
}

TEST_F(TextEngineTest, CaretStopsCoverEveryCharacterOnceAcrossWrappedLines) {
    TextSettings settings = Settings();
    const std::string text = "ab cd\nef";
    settings.boxWidth = engine.Measure("ab c", settings).preferredWidth;
    settings.wordWrap = true;
    const TextLayout layout = engine.Layout(text, settings);
    ASSERT_EQ(layout.lines.size(), 3u);

    std::vector<int> bytes;
    std::vector<int> lines;
    for (const CaretStop& stop : layout.carets) {
        bytes.push_back(stop.byteOffset);
        lines.push_back(stop.line);
    }
    EXPECT_EQ(bytes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
}

struct AlignCase {
    TextAlignH horizontal;
    TextAlignV vertical;
    float expectLeft;  // share of the free width left of the text
    float expectTop;   // share of the free height above the text
};

class TextAlignTest : public TextEngineTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, PlacesTheLinesInTheBox) {
    TextSettings settings = Settings();
    settings.boxWidth = 500.0f;
    settings.boxHeight = 300.0f;
    settings.alignH = GetParam().horizontal;
    settings.alignV = GetParam().vertical;
    const TextLayout layout = engine.Layout("Wide line\nshort", settings);
    ASSERT_EQ(layout.lines.size(), 2u);

    for (const TextLine& line : layout.lines) {
        EXPECT_NEAR(line.left, (500.0f - line.width) * GetParam().expectLeft, 1.0f);
    }
    EXPECT_NEAR(layout.extentMin.y, (300.0f - layout.extentSize.y) * GetParam().expectTop, 1.0f);
    // The glyphs move with their line.
    for (const GlyphQuad& quad : layout.quads) {
        const TextLine& line = layout.lines[quad.line];
        EXPECT_GE(quad.position.x, line.left - 4.0f);
        EXPECT_LE(quad.position.x + quad.size.x, line.left + line.width + 4.0f);
        EXPECT_GE(quad.position.y, line.top - 1.0f);
        EXPECT_LE(quad.position.y + quad.size.y, line.top + line.height + 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(AlignCase{TextAlignH::Left, TextAlignV::Top, 0.0f, 0.0f},
                                           AlignCase{TextAlignH::Centre, TextAlignV::Middle, 0.5f, 0.5f},
                                           AlignCase{TextAlignH::Right, TextAlignV::Bottom, 1.0f, 1.0f}));

TEST_F(TextEngineTest, LineSpacingSpreadsTheLines) {
    TextSettings settings = Settings();
    const TextLayout single = engine.Layout("a\nb", settings);
    settings.lineSpacing = 1.5f;
    const TextLayout spread = engine.Layout("a\nb", settings);
    EXPECT_NEAR(spread.lines[1].top - spread.lines[0].top, 1.5f * (single.lines[1].top - single.lines[0].top), 0.01f);
}

// --- best fit and overflow --------------------------------------------------------

TEST_F(TextEngineTest, BestFitShrinksToTheLargestSizeThatFits) {
    TextSettings settings = Settings(64.0f);
    settings.boxWidth = 260.0f;
    settings.boxHeight = 80.0f;
    settings.bestFit = true;
    settings.minPixelSize = 12.0f;
    const std::string text = "Victory on every road";
    const TextLayout layout = engine.Layout(text, settings);

    EXPECT_LT(layout.usedPixelSize, 64.0f);
    EXPECT_GE(layout.usedPixelSize, 12.0f);
    EXPECT_TRUE(layout.fits);
    EXPECT_LE(layout.extentSize.x, 260.01f);

    TextSettings larger = settings;
    larger.bestFit = false;
    larger.pixelSize = layout.usedPixelSize + 1.0f;
    EXPECT_FALSE(engine.Layout(text, larger).fits);
}

TEST_F(TextEngineTest, BestFitWithWrapShrinksRatherThanBreakAWord) {
    TextSettings settings = Settings(64.0f);
    settings.boxWidth = 200.0f;
    settings.boxHeight = 200.0f;
    settings.wordWrap = true;
    settings.bestFit = true;
    const TextLayout layout = engine.Layout("Congratulations commander", settings);
    EXPECT_TRUE(layout.fits);
    for (const TextLine& line : layout.lines) {
        // Each line holds whole words only.
        const int end = line.endByte;
        EXPECT_TRUE(end == 25 || end == 16) << "line ends at byte " << end;
    }
}

TEST_F(TextEngineTest, BestFitKeepsTheSizeWhenTheTextFitsAndStopsAtTheMinimum) {
    TextSettings settings = Settings(40.0f);
    settings.boxWidth = 600.0f;
    settings.boxHeight = 100.0f;
    settings.bestFit = true;
    EXPECT_EQ(engine.Layout("OK", settings).usedPixelSize, 40.0f);

    settings.boxWidth = 30.0f;
    settings.minPixelSize = 20.0f;
    const TextLayout tooLong = engine.Layout("Far too long for the box", settings);
    EXPECT_EQ(tooLong.usedPixelSize, 20.0f);
    EXPECT_FALSE(tooLong.fits);
}

TEST_F(TextEngineTest, TruncateDropsTheLinesBelowTheBox) {
    TextSettings settings = Settings();
    const float lineHeight = engine.Layout("a\nb", settings).lines[1].top;
    settings.boxHeight = lineHeight * 2.2f;
    settings.overflow = TextOverflow::Truncate;
    const TextLayout layout = engine.Layout("1\n2\n3\n4\n5", settings);
    EXPECT_EQ(layout.lines.size(), 2u);
    EXPECT_TRUE(layout.truncated);
    EXPECT_FALSE(layout.fits);
    EXPECT_EQ(layout.quads.size(), 2u);

    settings.overflow = TextOverflow::Overflow;
    const TextLayout overflowing = engine.Layout("1\n2\n3\n4\n5", settings);
    EXPECT_EQ(overflowing.lines.size(), 5u);
    EXPECT_FALSE(overflowing.truncated);
}

// --- outline and shadow -----------------------------------------------------------

TEST_F(TextEngineTest, OutlineAndShadowLayersComeBeforeTheFill) {
    TextSettings settings = Settings(40.0f);
    settings.outlineWidth = 3.0f;
    settings.shadow = true;
    settings.shadowOffset = {0.0f, 4.0f};
    const TextLayout layout = engine.Layout("128", settings);

    ASSERT_EQ(layout.quads.size(), 9u);
    for (std::size_t index = 0; index < layout.quads.size(); ++index) {
        const GlyphLayer expected = index < 3 ? GlyphLayer::Shadow : index < 6 ? GlyphLayer::Outline : GlyphLayer::Fill;
        EXPECT_EQ(layout.quads[index].layer, expected) << index;
    }
    for (std::size_t glyph = 0; glyph < 3; ++glyph) {
        const GlyphQuad& shadow = layout.quads[glyph];
        const GlyphQuad& outline = layout.quads[3 + glyph];
        const GlyphQuad& fill = layout.quads[6 + glyph];
        // The outline reaches the stroke width around the fill on every side.
        EXPECT_NEAR(fill.position.x - outline.position.x, 3.0f, 1.0f);
        EXPECT_NEAR(fill.position.y - outline.position.y, 3.0f, 1.0f);
        EXPECT_NEAR(outline.size.x - fill.size.x, 6.0f, 2.0f);
        EXPECT_NEAR(outline.size.y - fill.size.y, 6.0f, 2.0f);
        EXPECT_EQ(shadow.position, outline.position + glm::vec2(0.0f, 4.0f));
        EXPECT_EQ(shadow.uvMin, outline.uvMin);
        EXPECT_NE(outline.uvMin, fill.uvMin);
        EXPECT_GT(CoverageUnder(engine.Atlas(), outline), CoverageUnder(engine.Atlas(), fill));
    }
}

// --- the glyph atlas -----------------------------------------------------------------

TEST_F(TextEngineTest, TextAlreadyInTheAtlasChangesNothing) {
    const TextLayout first = engine.Layout("Tower", Settings());
    const std::uint64_t version = engine.Atlas().Version();
    engine.Atlas().TakeDirty();
    const TextLayout second = engine.Layout("Tower", Settings());
    EXPECT_EQ(engine.Atlas().Version(), version);
    EXPECT_TRUE(engine.Atlas().Dirty().Empty());
    EXPECT_EQ(first.generation, second.generation);

    // A new glyph marks the rectangle it went into.
    const TextLayout added = engine.Layout("Z", Settings());
    const GlyphAtlas::Region dirty = engine.Atlas().Dirty();
    ASSERT_FALSE(dirty.Empty());
    const GlyphQuad& quad = added.quads.at(0);
    EXPECT_LE(dirty.x, quad.uvMin.x * engine.Atlas().Width());
    EXPECT_GE(dirty.x + dirty.width, quad.uvMax.x * engine.Atlas().Width());
    EXPECT_LE(dirty.y, quad.uvMin.y * engine.Atlas().Height());
    EXPECT_GE(dirty.y + dirty.height, quad.uvMax.y * engine.Atlas().Height());
}

TEST(TextAtlasTest, GrowsWhenFullAndKeepsEveryGlyph) {
    TextEngine engine(TextEngine::Options{64, 1024});
    const FontId font = engine.LoadFont("DejaVu", DejaVu);
    TextSettings settings;
    settings.font = font;
    settings.pixelSize = 40.0f;
    const std::uint64_t startGeneration = engine.Generation();

    const TextLayout layout = engine.Layout("The quick brown fox jumps over the lazy dog 0123456789", settings);
    EXPECT_GT(engine.Atlas().Width(), 64);
    EXPECT_NE(engine.Generation(), startGeneration);
    EXPECT_EQ(layout.generation, engine.Generation());
    EXPECT_TRUE(engine.Atlas().Resized());
    for (const GlyphQuad& quad : layout.quads) {
        EXPECT_GT(CoverageUnder(engine.Atlas(), quad), 0);
        EXPECT_LE(quad.uvMax.x, 1.0f);
        EXPECT_LE(quad.uvMax.y, 1.0f);
    }
}

TEST(TextAtlasTest, RebuildsWithWhatIsShownWhenFullAtItsLargest) {
    TextEngine engine(TextEngine::Options{64, 128});
    const FontId font = engine.LoadFont("DejaVu", DejaVu);
    TextSettings settings;
    settings.font = font;
    settings.pixelSize = 48.0f;

    const TextLayout first = engine.Layout("ABCDEF", settings);
    ASSERT_EQ(engine.Atlas().Width(), 128);
    ASSERT_EQ(engine.Atlas().GlyphCount(), 6);
    const std::uint64_t before = engine.Generation();
    const TextLayout second = engine.Layout("KLMNOPQR", settings);
    EXPECT_NE(second.generation, before);
    EXPECT_NE(first.generation, engine.Generation());  // the first text must lay out again
    EXPECT_LE(engine.Atlas().Width(), 128);
    EXPECT_EQ(engine.Atlas().GlyphCount(), 8);
    for (const GlyphQuad& quad : second.quads) EXPECT_GT(CoverageUnder(engine.Atlas(), quad), 0);

    const TextLayout again = engine.Layout("ABCDEF", settings);
    for (const GlyphQuad& quad : again.quads) EXPECT_GT(CoverageUnder(engine.Atlas(), quad), 0);
}

TEST_F(TextEngineTest, NewDisplayScaleEvictsTheGlyphsAndRasterisesAtTheNewScale) {
    const TextLayout atOne = engine.Layout("Gold 250", Settings());
    ASSERT_GT(engine.Atlas().GlyphCount(), 0);
    const std::uint64_t generation = engine.Generation();

    engine.SetDisplayScale(2.0f);
    EXPECT_EQ(engine.Atlas().GlyphCount(), 0);
    EXPECT_NE(engine.Generation(), generation);

    const TextLayout atTwo = engine.Layout("Gold 250", Settings());
    ASSERT_EQ(atOne.quads.size(), atTwo.quads.size());
    for (std::size_t index = 0; index < atOne.quads.size(); ++index) {
        const GlyphQuad& small = atOne.quads[index];
        const GlyphQuad& large = atTwo.quads[index];
        // The same place in layout units, twice the texels.
        EXPECT_NEAR(large.size.x, small.size.x, 1.0f);
        EXPECT_NEAR(large.position.x, small.position.x, 1.0f);
        const float smallTexels = (small.uvMax.x - small.uvMin.x) * 512.0f;
        const float largeTexels = (large.uvMax.x - large.uvMin.x) * static_cast<float>(engine.Atlas().Width());
        EXPECT_NEAR(largeTexels, 2.0f * smallTexels, 2.5f);
    }
    EXPECT_NEAR(atTwo.extentSize.x, atOne.extentSize.x, 1.0f);
}

TEST_F(TextEngineTest, UploadNeedsAGlContext) {
    engine.Layout("Headless", Settings());
    unsigned int texture = 0;
    std::uint64_t uploaded = 0;
    EXPECT_FALSE(UploadGlyphAtlas(engine.Atlas(), texture, uploaded));
    EXPECT_EQ(texture, 0u);
    EXPECT_EQ(uploaded, 0u);
    EXPECT_FALSE(engine.Atlas().Dirty().Empty());
}

TEST(TextSharedEngineTest, LoadsTheGameFontWithItsFallbacks) {
    StaticReset::ResetAll();
    TextEngine& shared = TextEngine::Shared();
    const FontId game = shared.FindFont(TextEngine::GameFontName);
    ASSERT_EQ(game, 0);
    EXPECT_EQ(shared.LoadedFaceCount(game), 4);
    TextSettings settings;
    EXPECT_EQ(shared.Layout("12", settings).quads.size(), 2u);
    // A player's name in any of these scripts draws: Greek and Cyrillic from DejaVu,
    // Chinese and Japanese from the last fallback.
    for (const char32_t letter : {U'\u03A3', U'\u0416', U'\u52C7', U'\u3072'}) {
        EXPECT_GT(shared.FaceForCodepoint(game, letter), 0) << static_cast<unsigned>(letter);
    }
    EXPECT_EQ(shared.FaceForCodepoint(game, U'\u52C7'), 3);
    StaticReset::ResetAll();
}

TEST(TextEngineFonts, EachFailedFontFileSaysWhatTheGameDoesWithoutIt) {
    struct Case {
        std::vector<std::string> before; // fonts loaded first
        std::string main;
        std::vector<std::string> fallbacks;
        std::vector<std::string> lines;
    };
    const std::string lost = "no-such-folder/Lost.ttf";
    const std::string gone = "no-such-folder/Gone.ttf";
    const Case cases[] = {
        {{}, lost, {DejaVu}, {"the font file is missing: " + lost + " (font F tries its next file)"}},
        {{}, DejaVu, {lost}, {"the font file is missing: " + lost + " (font F uses the files that loaded)"}},
        {{DejaVu}, lost, {},
         {"the font file is missing: " + lost + " (font F has no file of its own and draws with font First)"}},
        {{}, lost, {gone},
         {"the font file is missing: " + lost + " (font F tries its next file)",
          "the font file is missing: " + gone + "; no font could be loaded, so no text is drawn (the game looked at " +
              lost + ", " + gone + ")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        TextEngine engine;
        for (const std::string& file : c.before) {
            engine.LoadFont("First", file);
        }
        LogCapture capture;
        engine.LoadFont("F", c.main, c.fallbacks);
        EXPECT_EQ(capture.Errors(), c.lines);
    }
}
