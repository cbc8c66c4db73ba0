#pragma once
// Text on real fonts. FreeType loads and rasterises, HarfBuzz shapes (kerning,
// ligatures, marks), and every glyph lands in one single-channel atlas at the
// pixel size it is shown at. A font is a family: a main file and fallback files
// tried in order for characters the main one lacks.
//
// Coordinates of a layout are in layout units (the canvas's design units), y
// down, origin at the top-left corner of the text box. The display scale says
// how many screen pixels one layout unit covers; glyphs are rasterised and
// snapped at that scale, so text stays crisp at every window size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

enum class TextAlignH { Left, Centre, Right };
enum class TextAlignV { Top, Middle, Bottom };

// What happens to lines that do not fit the box's height.
enum class TextOverflow {
    Overflow,  // every line is placed, past the box if need be
    Truncate,  // lines that would end below the box are dropped (the first line always stays)
};

// Drawing order of the layers of one text: shadows first, then outlines, then fills.
enum class GlyphLayer : std::uint8_t { Shadow, Outline, Fill };

using FontId = int;
constexpr FontId NoFont = -1;

struct TextSettings {
    FontId font = 0;                 // 0 is the first loaded font (the game font in Shared())
    float pixelSize = 36.0f;         // em size in layout units
    float boxWidth = 0.0f;           // 0: unbounded (no wrapping, alignment against the widest line)
    float boxHeight = 0.0f;          // 0: unbounded
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wordWrap = false;           // wrap at spaces, break words longer than the box
    float lineSpacing = 1.0f;        // factor of the font's line height
    bool bestFit = false;            // shrink from pixelSize towards minPixelSize until it fits
    float minPixelSize = 12.0f;
    TextOverflow overflow = TextOverflow::Overflow;
    float outlineWidth = 0.0f;       // layout units around each glyph; 0: no outline layer
    bool shadow = false;             // a shadow layer under the text
    glm::vec2 shadowOffset{0.0f, 3.0f};
};

struct GlyphQuad {
    glm::vec2 position{0.0f};        // top-left corner
    glm::vec2 size{0.0f};
    glm::vec2 uvMin{0.0f};           // in the atlas, 0..1, v down (row 0 is the first row of Pixels())
    glm::vec2 uvMax{0.0f};
    GlyphLayer layer = GlyphLayer::Fill;
    int cluster = 0;                 // byte offset in the text of the character it draws
    int line = 0;
};

struct TextLine {
    int firstByte = 0;               // byte range of the text on this line, the line break excluded
    int endByte = 0;
    float left = 0.0f;               // pen start after alignment
    float width = 0.0f;              // advance width without trailing spaces
    float top = 0.0f;
    float baseline = 0.0f;
    float height = 0.0f;             // line height (ascender to descender, times line spacing)
};

// A place the caret can stand: before the character at byteOffset (or at the end).
struct CaretStop {
    int byteOffset = 0;
    int line = 0;
    float x = 0.0f;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;    // in drawing order: every shadow, then outlines, then fills
    std::vector<TextLine> lines;
    std::vector<CaretStop> carets;   // in byte order, one per character boundary
    float usedPixelSize = 0.0f;      // pixelSize, or what best fit shrank it to
    glm::vec2 extentMin{0.0f};       // the lines' box (advances, line heights), box coordinates
    glm::vec2 extentSize{0.0f};
    bool fits = true;                // the whole text fits the box (before Truncate drops lines)
    bool truncated = false;          // Truncate dropped lines
    std::uint64_t generation = 0;    // the engine's Generation() the UVs belong to
};

struct TextMeasure {
    float preferredWidth = 0.0f;     // the widest line, unwrapped
    float preferredHeight = 0.0f;    // height of all lines (wrapped at boxWidth if wordWrap)
};

// A single-channel glyph atlas kept on the CPU. The renderer uploads what changed:
// it compares Version() with what it uploaded and sends the dirty rectangle.
class GlyphAtlas {
public:
    struct Region {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool Empty() const { return width <= 0 || height <= 0; }
    };

    int Width() const { return width; }
    int Height() const { return height; }
    // width * height bytes, rows top to bottom; 0 transparent, 255 covered.
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    // Grows by one whenever pixels or the size change.
    std::uint64_t Version() const { return version; }
    // What changed since the last TakeDirty; the whole atlas after a resize or a rebuild.
    Region Dirty() const { return dirty; }
    Region TakeDirty();
    // The size changed since the last TakeDirty (the texture must be made anew).
    bool Resized() const { return resized; }
    int GlyphCount() const { return glyphCount; }

private:
    friend class TextEngine;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t version = 0;
    Region dirty;
    bool resized = false;
    int glyphCount = 0;
};

class TextEngine {
public:
    struct Options {
        int atlasStartSize = 512;    // square, in texels
        int atlasMaxSize = 4096;     // grows up to this, then is rebuilt from what is shown
    };

    TextEngine();
    explicit TextEngine(const Options& options);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The game's engine: font "Game" (the shipped game font with the DejaVu
    // fallbacks, then Droid's for Chinese and Japanese) loaded on first use.
    // Tests get a fresh one after StaticReset.
    static TextEngine& Shared();

    // Loads a family under a name: the main file, then fallbacks tried in order.
    // A missing or damaged file logs one line and is skipped; a family with no
    // usable file still gets an id and draws with the first family's faces.
    // Loading a name again returns the id it already has.
    FontId LoadFont(const std::string& name, const std::string& mainFile,
                    const std::vector<std::string>& fallbackFiles = {});
    // NoFont when no family has that name.
    FontId FindFont(const std::string& name) const;
    // How many of the family's files loaded (0 when none did or the id is unknown).
    int LoadedFaceCount(FontId font) const;
    // Which loaded face of the family draws a code point: 0 the main one, 1 the
    // first fallback that loaded, ...; -1 when none has it.
    int FaceForCodepoint(FontId font, char32_t codepoint) const;

    // Shapes, breaks and places the text and puts its glyphs into the atlas.
    TextLayout Layout(const std::string& utf8, const TextSettings& settings);
    // Sizes for layout groups; shapes but touches no atlas. Ignores bestFit.
    TextMeasure Measure(const std::string& utf8, const TextSettings& settings);

    // Screen pixels per layout unit. A change evicts every glyph rasterised at the
    // old scale and bumps Generation(), so texts lay out anew at the new one.
    void SetDisplayScale(float pixelsPerUnit);
    float DisplayScale() const { return displayScale; }

    // Changes whenever UVs of earlier layouts may have gone stale (the atlas grew
    // or was rebuilt, the scale changed). A text whose layout carries another
    // generation lays out again before it draws.
    std::uint64_t Generation() const { return generation; }

    const GlyphAtlas& Atlas() const { return atlas; }
    GlyphAtlas& Atlas() { return atlas; }

    // The family Shared() loads, and the file of its main face in the fonts folder.
    static constexpr const char* GameFontName = "Game";
    static constexpr const char* GameFontFile = "Dosis-ExtraBold.otf";

private:
    struct Impl;
    struct GlyphKey;
    long RasterSize26(float pixelSize) const;
    void ResetAtlas(int size);
    bool Pack(int width, int height, int& x, int& y);
    bool Grow();
    bool AddGlyph(const GlyphKey& key);
    void EnsureGlyphs(const std::vector<GlyphKey>& keys);

    std::unique_ptr<Impl> impl;
    GlyphAtlas atlas;
    float displayScale = 1.0f;
    std::uint64_t generation = 1;
};

// Sends the atlas's changes to a GL texture (GL_R8) and returns true when the
// texture is current. Does nothing and returns false when no GL context is
// current (headless runs). texture 0 makes one; uploadedVersion tracks the atlas.
bool UploadGlyphAtlas(GlyphAtlas& atlas, unsigned int& texture, std::uint64_t& uploadedVersion);

// Decodes UTF-8, one code point per character; each invalid or truncated
// sequence becomes U+FFFD. offsets receives the byte offset of each code point.
void DecodeUtf8(const std::string& utf8, std::vector<char32_t>& codepoints, std::vector<int>& offsets);
