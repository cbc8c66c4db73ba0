// A sample sheet to look at by eye: a sentence drawn on the CPU from the glyph
// atlas at two sizes (plain, and white with a dark outline and a shadow as the
// numbers over the board use), a caption at the small window's scale, a close
// look at the edges, and the atlas itself below. Disabled by default;
// run it with
//   game_tests --gtest_also_run_disabled_tests --gtest_filter='TextSampleSheet.*'
// It writes text-sample.png to TEXT_SAMPLE_DIR (or the temp folder) and can try
// another main font through TEXT_SAMPLE_FONT.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/text/TextEngine.h"

namespace {

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    Canvas(int w, int h, unsigned char r, unsigned char g, unsigned char b)
        : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3) {
        for (std::size_t at = 0; at < rgb.size(); at += 3) {
            rgb[at] = r;
            rgb[at + 1] = g;
            rgb[at + 2] = b;
        }
    }

    void Blend(int x, int y, float alpha, const unsigned char colour[3]) {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f) return;
        unsigned char* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        for (int channel = 0; channel < 3; ++channel) {
            pixel[channel] = static_cast<unsigned char>(pixel[channel] * (1.0f - alpha) + colour[channel] * alpha);
        }
    }
};

// Draws the quads the way the renderer would: texel for pixel at the engine's
// display scale.
void Draw(Canvas& canvas, const TextEngine& engine, const TextLayout& layout, int originX, int originY,
          const unsigned char fill[3], const unsigned char outline[3], const unsigned char shadow[3]) {
    const GlyphAtlas& atlas = engine.Atlas();
    const float scale = engine.DisplayScale();
    for (const GlyphQuad& quad : layout.quads) {
        const unsigned char* colour = quad.layer == GlyphLayer::Fill ? fill
                                      : quad.layer == GlyphLayer::Outline ? outline
                                                                          : shadow;
        const int texelX = static_cast<int>(quad.uvMin.x * atlas.Width() + 0.5f);
        const int texelY = static_cast<int>(quad.uvMin.y * atlas.Height() + 0.5f);
        const int width = static_cast<int>(quad.size.x * scale + 0.5f);
        const int height = static_cast<int>(quad.size.y * scale + 0.5f);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const std::uint8_t coverage =
                    atlas.Pixels()[static_cast<std::size_t>(texelY + row) * atlas.Width() + texelX + column];
                const float alpha = (quad.layer == GlyphLayer::Shadow ? 0.5f : 1.0f) * coverage / 255.0f;
                canvas.Blend(originX + static_cast<int>(std::lround(quad.position.x * scale)) + column,
                             originY + static_cast<int>(std::lround(quad.position.y * scale)) + row, alpha, colour);
            }
        }
    }
}

}  // namespace

TEST(TextSampleSheet, DISABLED_WritesSentenceAtTwoSizes) {
    TextEngine engine;
    const char* fontOverride = std::getenv("TEXT_SAMPLE_FONT");
    const std::string mainFont = fontOverride != nullptr ? fontOverride
                                                         : std::string(GAME_FONTS_DIR) + "/" + TextEngine::GameFontFile;
    const FontId font = engine.LoadFont("Sample", mainFont,
                                        {std::string(GAME_FONTS_DIR) + "/DejaVuSans-Bold.ttf"});

    const std::string sentence = "Conquer 12 towers! Fähre, Straße, Ωmega, Привет → ★ 1 234 567";
    Canvas canvas(1100, 900, 0x3C, 0x8A, 0x4F);
    const unsigned char white[3] = {255, 255, 255};
    const unsigned char dark[3] = {0x1E, 0x22, 0x30};
    const unsigned char black[3] = {0, 0, 0};

    int y = 16;
    for (float size : {24.0f, 48.0f}) {
        TextSettings plain;
        plain.font = font;
        plain.pixelSize = size;
        plain.boxWidth = 1060.0f;
        plain.wordWrap = true;
        const TextLayout plainLayout = engine.Layout(sentence, plain);
        Draw(canvas, engine, plainLayout, 20, y, dark, dark, dark);
        y += static_cast<int>(plainLayout.extentSize.y) + 12;

        TextSettings board = plain;
        board.outlineWidth = size / 12.0f;
        board.shadow = true;
        board.shadowOffset = {0.0f, size / 16.0f};
        const TextLayout boardLayout = engine.Layout(sentence, board);
        Draw(canvas, engine, boardLayout, 20, y, white, dark, black);
        y += static_cast<int>(boardLayout.extentSize.y) + 20;
    }

    // The caption size on the small window (360 x 780): half a pixel per unit.
    TextEngine small;
    small.SetDisplayScale(0.5f);
    TextSettings caption;
    caption.font = small.LoadFont("Sample", mainFont, {std::string(GAME_FONTS_DIR) + "/DejaVuSans-Bold.ttf"});
    caption.pixelSize = 28.0f;
    caption.outlineWidth = 3.0f;
    const TextLayout captionLayout = small.Layout(sentence, caption);
    Draw(canvas, small, captionLayout, 20, y, white, dark, black);
    y += static_cast<int>(captionLayout.extentSize.y * 0.5f) + 12;

    // The start of the 24-pixel lines four times enlarged, texel for texel, to
    // judge the edges.
    const int zoom = 4;
    const int zoomWidth = 270;
    const int zoomHeight = 70;
    for (int row = 0; row < zoomHeight * zoom; ++row) {
        for (int column = 0; column < zoomWidth * zoom; ++column) {
            const std::size_t from = (static_cast<std::size_t>(16 + row / zoom) * canvas.width + 16 + column / zoom) * 3;
            const std::size_t to = (static_cast<std::size_t>(y + row) * canvas.width + column) * 3;
            std::copy_n(&canvas.rgb[from], 3, &canvas.rgb[to]);
        }
    }
    y += zoomHeight * zoom + 8;

    // The atlas under the text, as much as fits.
    const GlyphAtlas& atlas = engine.Atlas();
    const unsigned char ink[3] = {255, 255, 255};
    for (int row = 0; row < std::min(atlas.Height(), canvas.height - y); ++row) {
        for (int column = 0; column < std::min(atlas.Width(), canvas.width); ++column) {
            canvas.Blend(column, y + row, atlas.Pixels()[static_cast<std::size_t>(row) * atlas.Width() + column] / 255.0f,
                         ink);
        }
    }

    const char* folder = std::getenv("TEXT_SAMPLE_DIR");
    const std::filesystem::path path =
        std::filesystem::path(folder != nullptr ? folder : std::filesystem::temp_directory_path().string()) /
        "text-sample.png";
    ASSERT_NE(stbi_write_png(path.c_str(), canvas.width, canvas.height, 3, canvas.rgb.data(), canvas.width * 3), 0);
    std::printf("sample sheet: %s\n", path.c_str());
}
