/*
 * Turns UTF-8 text and settings into glyph quads, line boxes and caret stops, with the rasterised
 * glyphs kept in one atlas. A layout decodes the text, shapes it with HarfBuzz, breaks it into
 * lines, places the pens, rasterises missing glyphs with FreeType and only then writes quads. The
 * work is done in device pixels and divided by the display scale at the end. The buffers in Impl
 * are shared by layouts and measurements, so line spans hold only until the next shaping. A
 * layout's UVs hold while its generation equals the engine's, which changes when the atlas is
 * reset or grows.
 */
#include "engine/ui/text/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <hb.h>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/platform/Paths.h"
#include "engine/ui/text/FontFace.h"

#ifndef GAME_FONTS_DIR
#define GAME_FONTS_DIR GAME_BUILT_RESOURCES_DIR "/Fonts"
#endif

namespace {

// Every engine draws its generations from one counter, so a layout made by an
// engine that was replaced never looks current to the new one.
std::uint64_t NextGeneration() {
    // The first value handed out is 1, so a generation of zero matches no engine.
    static std::uint64_t counter = 0;
    return ++counter;
}

// Empty texels between neighbouring glyphs and along the atlas edges, so that linear filtering at
// a quad's border does not pick up the next glyph.
constexpr int AtlasPadding = 1;
// Slack in pixels for width and height comparisons. Without it, float rounding could wrap a text
// whose box was sized to exactly its measured width.
constexpr float Epsilon = 0.01f;
// Bounds of the raster em size in pixels: below one nothing shows, and above the
// upper bound one glyph could fill most of a full atlas.
constexpr float MinRasterSize = 1.0f;
constexpr float MaxRasterSize = 768.0f;

// A rasterised glyph: where it sits in the atlas and where its bitmap goes
// relative to the pen on the baseline (top counts upwards).
struct GlyphEntry {
    int x = 0;
    int y = 0;
    // A zero width or height marks a glyph with nothing to draw, such as a space or one that
    // failed to rasterise.
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// One glyph from the shaper, in pixels at the raster size. Several glyphs can share a cluster, as
// a letter and its accent may, and one glyph can stand for several code points, as a ligature
// does.
struct ShapedGlyph {
    // Index into Impl::faces, not the position within the family.
    int face = 0;
    unsigned int glyph = 0;
    int cluster = 0;  // code point index
    float advance = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// A line's share of the shaped glyphs and code points; pixels at raster size.
struct LineSpan {
    // Both ranges are half-open. The code points leave out the line break itself but keep the
    // spaces at a wrap, while width leaves trailing spaces out.
    int firstGlyph = 0;
    int endGlyph = 0;
    int firstCp = 0;
    int endCp = 0;
    float width = 0.0f;
};

struct LineSet {
    std::vector<LineSpan> lines;
    float widest = 0.0f;
    // Set when a word was split between characters; best fit then treats the size as too large
    // even if the lines fit the box.
    bool brokeWord = false;
};

// The smallest piece a line can be broken into: all glyphs of one cluster, so that a wrap never
// splits a ligature or parts a letter from marks in its cluster.
struct Unit {
    int firstGlyph = 0;
    int endGlyph = 0;
    int firstCp = 0;
    int endCp = 0;
    float advance = 0.0f;
    bool space = false;
};

// The no-break space (0xA0) is not among these, so it counts as part of a word and the words it
// joins wrap together.
bool IsBreakSpace(char32_t codepoint) { return codepoint == U' ' || codepoint == U'\t' || codepoint == 0x3000; }

// What the shaper sees for a character: a tab shapes as a space, and other
// control characters as a zero-width space, which draws nothing.
hb_codepoint_t ShapedCodepoint(char32_t codepoint) {
    if (codepoint == U'\t') return U' ';
    if (codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0)) return 0x200B;
    return codepoint;
}

// Format characters count too, so a zero-width joiner can stay in the run of the letters it joins.
bool IsMark(char32_t codepoint) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), codepoint)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        return true;
    default:
        return false;
    }
}

// The smallest rectangle covering both: {0, 0, 4, 4} and {10, 2, 5, 6} give {0, 0, 15, 8}. An
// empty side is skipped, since its position would otherwise stretch the result.
GlyphAtlas::Region Union(const GlyphAtlas::Region& a, const GlyphAtlas::Region& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The share of the spare room that goes before the text: none, half or all of it.
float AlignFactor(TextAlignH align) {
    return align == TextAlignH::Left ? 0.0f : align == TextAlignH::Centre ? 0.5f : 1.0f;
}

float AlignFactor(TextAlignV align) {
    return align == TextAlignV::Top ? 0.0f : align == TextAlignV::Middle ? 0.5f : 1.0f;
}

}  // namespace

// A glyph as the atlas holds it: one face, one glyph, one raster size, one outline width.
struct TextEngine::GlyphKey {
    int face = 0;
    unsigned int glyph = 0;
    // Whole 64ths of a pixel, so keys compare exactly and float sizes that round to the same 64th
    // share one bitmap.
    long size26 = 0;
    // Zero is the plain fill; a larger value is the stroke radius in 64ths of a pixel.
    long outline26 = 0;

    bool operator==(const GlyphKey& other) const {
        return face == other.face && glyph == other.glyph && size26 == other.size26 && outline26 == other.outline26;
    }

    struct Hash {
        std::size_t operator()(const GlyphKey& key) const {
            // Takes in the same four fields as operator==, so a field added to the key has to be
            // added to the comparison at least, or different bitmaps would share an entry.
            std::size_t hash = std::hash<long>()(key.size26);
            hash = hash * 31 + std::hash<long>()(key.outline26);
            hash = hash * 31 + std::hash<unsigned int>()(key.glyph);
            return hash * 31 + std::hash<int>()(key.face);
        }
    };
};

struct TextEngine::Impl {
    // Faces are listed in order of preference, the main file first. The list stays empty when no
    // file loaded.
    struct Family {
        std::string name;
        std::vector<int> faces;
    };
    // A horizontal strip of the atlas filled from left to right. Here x is the next free column
    // and height includes the padding. Shelves are stacked downwards, so the last one marks where
    // free space begins.
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    // A glyph's pen on its line, before the atlas has it.
    struct Placed {
        GlyphKey fill;
        float penX = 0.0f;
        float baseline = 0.0f;
        // A byte offset into the UTF-8 text, unlike ShapedGlyph::cluster, which is a code point
        // index.
        int cluster = 0;
        int line = 0;
    };
    // Scratch space for the glyph rasterised last: one coverage byte per pixel, rows packed
    // without gaps.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> pixels;
    };

    Options options;
    FT_Library library = nullptr;
    FT_Stroker stroker = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::vector<Family> families;
    std::unordered_map<GlyphKey, GlyphEntry, GlyphKey::Hash> glyphs;
    std::vector<Shelf> shelves;
    bool warnedTooLarge = false;

    // Buffers reused from one layout to the next.
    std::vector<char32_t> codepoints;
    std::vector<int> offsets;
    std::vector<hb_codepoint_t> shapingText;
    std::vector<ShapedGlyph> shaped;
    std::vector<Unit> units;
    std::vector<Placed> placed;
    std::vector<GlyphKey> wanted;
    Bitmap bitmap;

    ~Impl() {
        // Faces have to go before the library, because FT_Done_FreeType also destroys the faces
        // still open on it. Left to the member destructors, they would go after this body has run.
        faces.clear();
        if (buffer != nullptr) hb_buffer_destroy(buffer);
        if (stroker != nullptr) FT_Stroker_Done(stroker);
        if (library != nullptr) FT_Done_FreeType(library);
    }

    // The result can still be empty, when there are no families or the first one has no faces
    // either, so callers check before taking its front.
    const std::vector<int>& FacesOf(FontId font) const {
        static const std::vector<int> none;
        if (font >= 0 && font < static_cast<int>(families.size()) && !families[font].faces.empty()) {
            return families[font].faces;
        }
        // A family none of whose files loaded draws with the first family.
        return families.empty() ? none : families.front().faces;
    }

    // Returns a position within the family, not an index into faces; current is such a position
    // too, or -1 at the start of a paragraph. The search starts from the main face for each other
    // character, so text returns to it as soon as it has the character again.
    int ChooseFace(const std::vector<int>& family, char32_t codepoint, int current) const {
        // Spaces and marks stay with the run they are in, so accents sit on their letter.
        if (current >= 0 && (IsBreakSpace(codepoint) || IsMark(codepoint)) &&
            faces[family[current]]->HasCodepoint(codepoint)) {
            return current;
        }
        for (int index = 0; index < static_cast<int>(family.size()); ++index) {
            if (faces[family[index]]->HasCodepoint(codepoint)) return index;
        }
        // No face has the character: staying with the current run avoids a needless split, and
        // that face draws its missing-glyph shape.
        return current >= 0 ? current : 0;
    }

    // HarfBuzz gets the whole paragraph with the run as a window into it, so it can see the
    // characters on either side. Clusters therefore count from the paragraph start: in a paragraph
    // starting at 10, a run from 14 to 18 returns clusters from 4 up, stored as 14 up.
    void ShapeRun(int face, int paragraphStart, int paragraphEnd, int runStart, int runEnd) {
        // This also drops the direction, script and language of the previous run, so they are set
        // again below.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_codepoints(buffer, shapingText.data() + paragraphStart, paragraphEnd - paragraphStart,
                                 static_cast<unsigned int>(runStart - paragraphStart),
                                 runEnd - runStart);
        // Left to right only: the game's languages need no bidirectional reordering.
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        // Fills in script and language from the text and leaves the direction set above alone.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(faces[face]->Shaper(), buffer, nullptr, 0);

        unsigned int count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned int index = 0; index < count; ++index) {
            ShapedGlyph glyph;
            glyph.face = face;
            glyph.glyph = infos[index].codepoint;
            glyph.cluster = paragraphStart + static_cast<int>(infos[index].cluster);
            // Positions come in 64ths of a pixel: 704 is 11 pixels.
            glyph.advance = static_cast<float>(positions[index].x_advance) / 64.0f;
            glyph.offsetX = static_cast<float>(positions[index].x_offset) / 64.0f;
            glyph.offsetY = static_cast<float>(positions[index].y_offset) / 64.0f;
            shaped.push_back(glyph);
        }
    }

    // Appends the paragraph's glyphs to shaped, a run for each stretch of code
    // points that one face of the family draws.
    void ShapeParagraph(const std::vector<int>& family, int first, int end) {
        // An empty paragraph has no first character to choose a face for. Its blank line comes
        // from BreakParagraph, which then sees no glyphs.
        if (first >= end) return;
        int runStart = first;
        int runFace = ChooseFace(family, shapingText[first], -1);
        for (int index = first + 1; index < end; ++index) {
            const int face = ChooseFace(family, shapingText[index], runFace);
            if (face != runFace) {
                ShapeRun(family[runFace], first, end, runStart, index);
                runStart = index;
                runFace = face;
            }
        }
        ShapeRun(family[runFace], first, end, runStart, end);
    }

    // Fills lines greedily, moving a word to the next line when it would pass maxWidth. With
    // maxWidth 100, words of 40, 40 and 30 and spaces of 10, the pen stands at 100 before the
    // third word, so that word wraps. The first line keeps its trailing space but reports a width
    // of 90.
    void BreakParagraph(int glyphStart, int glyphEnd, int first, int end, float maxWidth, LineSet& set) {
        units.clear();
        for (int index = glyphStart; index < glyphEnd;) {
            Unit unit;
            unit.firstGlyph = index;
            unit.firstCp = shaped[index].cluster;
            while (index < glyphEnd && shaped[index].cluster == unit.firstCp) {
                unit.advance += shaped[index].advance;
                ++index;
            }
            unit.endGlyph = index;
            unit.space = IsBreakSpace(codepoints[unit.firstCp]);
            units.push_back(unit);
        }
        // A unit ends where the next begins, which gives a ligature all the code points it covers;
        // the last unit runs to the paragraph's end.
        for (std::size_t index = 0; index < units.size(); ++index) {
            units[index].endCp = index + 1 < units.size() ? units[index + 1].firstCp : end;
        }
        // A blank line still takes up height and needs a caret stop, so it gets a span without
        // glyphs.
        if (units.empty()) {
            set.lines.push_back({glyphStart, glyphStart, first, end, 0.0f});
            return;
        }

        const bool bounded = maxWidth > 0.0f;
        const int count = static_cast<int>(units.size());
        int lineStart = 0;
        float pen = 0.0f;    // with trailing spaces
        float width = 0.0f;  // up to the last character that is not a space
        bool hasInk = false;
        // Closes the current line before endUnit and starts the next one there. It needs at least
        // one unit in the line, as it reads units[endUnit - 1].
        auto emit = [&](int endUnit) {
            LineSpan span;
            span.firstGlyph = units[lineStart].firstGlyph;
            span.endGlyph = units[endUnit - 1].endGlyph;
            // The first and last lines take the paragraph's own bounds, so code points there that
            // have no unit of their own still belong to a line.
            span.firstCp = lineStart == 0 ? first : units[lineStart].firstCp;
            span.endCp = endUnit == count ? end : units[endUnit].firstCp;
            span.width = width;
            set.lines.push_back(span);
            set.widest = std::max(set.widest, width);
            lineStart = endUnit;
            pen = 0.0f;
            width = 0.0f;
            hasInk = false;
        };

        for (int unit = 0; unit < count;) {
            if (units[unit].space) {
                // Spaces never start a new line. They move the pen, and count towards width only
                // once a word follows them on the same line.
                pen += units[unit].advance;
                ++unit;
                continue;
            }
            int wordEnd = unit;
            float wordWidth = 0.0f;
            while (wordEnd < count && !units[wordEnd].space) {
                wordWidth += units[wordEnd].advance;
                ++wordEnd;
            }
            // Without the hasInk test, leading spaces before a long word would be left behind as a
            // line that looks blank.
            if (bounded && hasInk && pen + wordWidth > maxWidth + Epsilon) {
                emit(unit);
            }
            if (bounded && pen + wordWidth > maxWidth + Epsilon) {
                // The word alone is wider than the box: break it between characters.
                for (int piece = unit; piece < wordEnd; ++piece) {
                    // Each line takes at least one unit whatever its width, so a box narrower than
                    // one character gives one unit per line instead of empty lines.
                    if (hasInk && pen + units[piece].advance > maxWidth + Epsilon) {
                        emit(piece);
                        set.brokeWord = true;
                    }
                    pen += units[piece].advance;
                    width = pen;
                    hasInk = true;
                }
            } else {
                pen += wordWidth;
                width = pen;
                hasInk = true;
            }
            unit = wordEnd;
        }
        // Each earlier emit stopped before a unit that was still to be placed, so at least one is
        // left here.
        emit(count);
    }

    // Shapes the text at a raster size and breaks it into lines no wider than
    // maxWidth pixels (0: only at line breaks).
    LineSet BuildLines(const std::vector<int>& family, long size26, float maxWidth) {
        // The size must be set before shaping, as advances depend on it. It also stays set
        // afterwards, and callers read the main face's ascender and line height at this size.
        for (int face : family) faces[face]->SetSize(size26);
        shaped.clear();
        LineSet set;
        const int count = static_cast<int>(codepoints.size());
        int first = 0;
        // Runs one step past the last code point so that the end of the text closes the last
        // paragraph. Empty text therefore gives one blank line and "a\n" gives two, and callers
        // that compute the line count minus one rely on there being a line.
        for (int index = 0; index <= count; ++index) {
            const bool atEnd = index == count;
            const bool lineBreak = !atEnd && (codepoints[index] == U'\n' || codepoints[index] == U'\r');
            if (!atEnd && !lineBreak) continue;

            const int glyphStart = static_cast<int>(shaped.size());
            ShapeParagraph(family, first, index);
            BreakParagraph(glyphStart, static_cast<int>(shaped.size()), first, index, maxWidth, set);
            // A carriage return followed by a line feed is one break, not two.
            if (!atEnd && codepoints[index] == U'\r' && index + 1 < count && codepoints[index + 1] == U'\n') {
                ++index;
            }
            first = index + 1;
        }
        return set;
    }

    // Both code point buffers have the same length, so a cluster from the shaper indexes the
    // original characters and their byte offsets alike.
    void Decode(const std::string& utf8) {
        DecodeUtf8(utf8, codepoints, offsets);
        shapingText.resize(codepoints.size());
        std::transform(codepoints.begin(), codepoints.end(), shapingText.begin(), ShapedCodepoint);
    }

    // An index past the table means the end of the text, as for a caret after the last character.
    int ByteOffset(int codepoint, const std::string& utf8) const {
        return codepoint < static_cast<int>(offsets.size()) ? offsets[codepoint] : static_cast<int>(utf8.size());
    }

    // A stop before every code point of the line and one at its end, unless the
    // next line starts right there (a wrap), where the caret stands on that line.
    void AddCarets(const LineSpan& span, const LineSpan* next, float left, int line, const std::string& utf8,
                   std::vector<CaretStop>& carets) const {
        float pen = left;
        for (int index = span.firstGlyph; index < span.endGlyph;) {
            const int cluster = shaped[index].cluster;
            float advance = 0.0f;
            while (index < span.endGlyph && shaped[index].cluster == cluster) {
                advance += shaped[index].advance;
                ++index;
            }
            const int clusterEnd = index < span.endGlyph ? shaped[index].cluster : span.endCp;
            // A ligature or a letter with its marks shares its advance among its code points.
            const int count = std::max(1, clusterEnd - cluster);
            // A ligature of three code points that is 18 pixels wide gets stops at 0, 6 and 12
            // pixels from the pen.
            for (int part = 0; part < count; ++part) {
                carets.push_back({ByteOffset(cluster + part, utf8), line,
                                  pen + advance * static_cast<float>(part) / static_cast<float>(count)});
            }
            pen += advance;
        }
        if (next == nullptr || next->firstCp != span.endCp) {
            carets.push_back({ByteOffset(span.endCp, utf8), line, pen});
        }
    }

    // Leaves the result in bitmap, overwriting the glyph before it. The size is set again here
    // because a face is shared by all raster sizes.
    bool Rasterise(const GlyphKey& key) {
        Bitmap& out = bitmap;
        out.width = 0;
        out.height = 0;
        FontFace& font = *faces[key.face];
        if (!font.SetSize(key.size26) || FT_Load_Glyph(font.Face(), key.glyph, FontFace::LoadFlags) != 0) {
            return false;
        }
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(font.Face()->glyph, &glyph) != 0) return false;
        // Takes only the outer border of the stroke, which gives a filled silhouette grown by the
        // radius rather than a ring; the fill is drawn over it later. A glyph that is not an
        // outline keeps its own shape.
        if (key.outline26 > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Stroker_Set(stroker, key.outline26, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
        }
        // On success the source glyph is freed and replaced by the bitmap glyph. On failure it is
        // still held here and has to be released.
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
            FT_Done_Glyph(glyph);
            return false;
        }

        const auto* rendered = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& source = rendered->bitmap;
        out.width = static_cast<int>(source.width);
        out.height = static_cast<int>(source.rows);
        out.left = rendered->left;
        out.top = rendered->top;
        out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
        for (int row = 0; row < out.height; ++row) {
            // Rows are stepped by pitch, since FreeType's rows may be padded and so differ from
            // the width.
            const unsigned char* line = source.buffer + static_cast<std::ptrdiff_t>(row) * source.pitch;
            for (int column = 0; column < out.width; ++column) {
                std::uint8_t value = 0;
                if (source.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    value = line[column];
                } else if (source.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // One bit per pixel, the highest bit leftmost: column 10 is in byte 1 under
                    // the mask 0x20. Set bits become full coverage.
                    value = (line[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
                }
                out.pixels[static_cast<std::size_t>(row) * out.width + column] = value;
            }
        }
        FT_Done_Glyph(glyph);
        return true;
    }
};

// Clears the region and the resized flag together, so it belongs after the texels have reached the
// texture; called earlier, it would lose the record of what to send.
GlyphAtlas::Region GlyphAtlas::TakeDirty() {
    const Region taken = dirty;
    dirty = {};
    resized = false;
    return taken;
}

TextEngine::TextEngine() : TextEngine(Options{}) {}

TextEngine::TextEngine(const Options& options) : impl(std::make_unique<Impl>()) {
    impl->options = options;
    // The start size is clamped first because it is the lower bound for the largest size: a start
    // of 10000 becomes 8192 and forces the maximum to 8192 as well.
    impl->options.atlasStartSize = std::clamp(options.atlasStartSize, 64, 8192);
    impl->options.atlasMaxSize = std::clamp(options.atlasMaxSize, impl->options.atlasStartSize, 8192);
    generation = NextGeneration();
    if (FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        Log::Error("the font library could not start; texts stay empty");
    } else if (FT_Stroker_New(impl->library, &impl->stroker) != 0) {
        // Layout checks for this and leaves out the outline layer, while fills and shadows are
        // still drawn.
        impl->stroker = nullptr;
    }
    impl->buffer = hb_buffer_create();
    ResetAtlas(impl->options.atlasStartSize);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TextEngine::~TextEngine() = default;

// The engine and its font are made on the first call, and made again on the first call after a
// reset. References kept across a reset dangle.
TextEngine& TextEngine::Shared() {
    static std::unique_ptr<TextEngine> shared;
    if (!shared) {
        shared = std::make_unique<TextEngine>();
        // The build puts the fonts beside its other made resources.
        const std::string built = Paths::BuiltResourcesPath();
        const std::string folder = built.empty() ? std::string(GAME_FONTS_DIR) : built + "/Fonts";
        shared->LoadFont(GameFontName, folder + "/" + GameFontFile,
                         {folder + "/DejaVuSans-Bold.ttf", folder + "/DejaVuSans.ttf",
                          // Chinese and Japanese, for the names players give themselves.
                          folder + "/DroidSansFallbackFull.ttf"});
        static bool registered = false;
        // Registered once even if the engine is made again: the callback works on the static
        // pointer, so it frees whichever engine is there.
        if (!registered) {
            registered = true;
            StaticReset::Register([] { shared.reset(); });
        }
    }
    return *shared;
}

// The returned id is the family's index. Loading a name a second time returns the first family and
// ignores the new files. A file that fails is logged and skipped, and the family is added even
// with no faces, so its id stays valid and FacesOf can send it to the first family.
FontId TextEngine::LoadFont(const std::string& name, const std::string& mainFile,
                            const std::vector<std::string>& fallbackFiles) {
    const FontId existing = FindFont(name);
    if (existing != NoFont) return existing;

    Impl::Family family;
    family.name = name;
    std::vector<std::string> files{mainFile};
    files.insert(files.end(), fallbackFiles.begin(), fallbackFiles.end());
    std::string looked;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string& file = files[index];
        // The constructor has already logged that FreeType did not start, so the files are not
        // reported one by one.
        if (impl->library == nullptr) break;
        looked += (looked.empty() ? "" : ", ") + file;
        std::string error;
        std::unique_ptr<FontFace> face = FontFace::Open(impl->library, file, error);
        if (!face) {
            // What the game does without this file, told in the same line.
            std::string next;
            if (index + 1 < files.size()) {
                next = " (font " + name + " tries its next file)";
            } else if (!family.faces.empty()) {
                next = " (font " + name + " uses the files that loaded)";
            } else if (!impl->families.empty() && !impl->families.front().faces.empty()) {
                next = " (font " + name + " has no file of its own and draws with font " + impl->families.front().name +
                       ")";
            } else {
                next = "; no font could be loaded, so no text is drawn (the game looked at " + looked + ")";
            }
            if (error == "missing") {
                Log::Error("the font file is missing: " + file + next);
            } else {
                Log::Error("malformed font " + file + ": " + error + next);
            }
            continue;
        }
        family.faces.push_back(static_cast<int>(impl->faces.size()));
        impl->faces.push_back(std::move(face));
    }
    impl->families.push_back(std::move(family));
    return static_cast<FontId>(impl->families.size() - 1);
}

FontId TextEngine::FindFont(const std::string& name) const {
    for (std::size_t index = 0; index < impl->families.size(); ++index) {
        if (impl->families[index].name == name) return static_cast<FontId>(index);
    }
    return NoFont;
}

// Counts the family's own files only, so it is zero for a family that draws with the first one's
// faces.
int TextEngine::LoadedFaceCount(FontId font) const {
    if (font < 0 || font >= static_cast<int>(impl->families.size())) return 0;
    return static_cast<int>(impl->families[font].faces.size());
}

// Goes through FacesOf, so a family without faces answers for the first family. The result is a
// position in the family, 0 being the main face, or -1 if no face has the character.
int TextEngine::FaceForCodepoint(FontId font, char32_t codepoint) const {
    const std::vector<int>& family = impl->FacesOf(font);
    for (int index = 0; index < static_cast<int>(family.size()); ++index) {
        if (impl->faces[family[index]]->HasCodepoint(codepoint)) return index;
    }
    return -1;
}

// Gives the em size in 64ths of a device pixel: 18 units at a scale of 1.5 are 27 pixels, hence
// 1728. The comparison is written so that a NaN also ends up at the minimum.
long TextEngine::RasterSize26(float pixelSize) const {
    float raster = pixelSize * displayScale;
    raster = raster >= MinRasterSize ? std::min(raster, MaxRasterSize) : MinRasterSize;
    return std::lround(raster * 64.0f);
}

// Coordinates in the result are in units from the box's top left corner, with y growing downwards.
// A box width or height of zero or less leaves that axis unbounded.
TextLayout TextEngine::Layout(const std::string& utf8, const TextSettings& settings) {
    TextLayout layout;
    layout.usedPixelSize = settings.pixelSize;
    const std::vector<int>& family = impl->FacesOf(settings.font);
    // With no face to draw with, the layout has no lines, quads or carets, but carries the current
    // generation so it does not look outdated.
    if (family.empty()) {
        layout.generation = generation;
        return layout;
    }
    impl->Decode(utf8);

    const float scale = displayScale;
    const float boxWidth = std::max(0.0f, settings.boxWidth) * scale;
    const float boxHeight = std::max(0.0f, settings.boxHeight) * scale;
    const float wrapWidth = settings.wordWrap ? boxWidth : 0.0f;
    FontFace& main = *impl->faces[family.front()];

    struct Block {
        LineSet set;
        float ascender = 0.0f;
        float lineHeight = 0.0f;
        float textHeight = 0.0f;  // one line, ascender to descender
        bool fits = true;
    };
    // Lays the text out at one size and tests it against the box. The main face's metrics are read
    // after BuildLines, which sets the size. The last line counts as text height rather than line
    // height: three lines with a line height of 20 and a text height of 18 take 58 pixels.
    auto build = [&](float pixelSize) {
        Block block;
        block.set = impl->BuildLines(family, RasterSize26(pixelSize), wrapWidth);
        block.ascender = main.Ascender();
        block.textHeight = main.Ascender() - main.Descender();
        block.lineHeight = main.LineHeight() * std::max(0.0f, settings.lineSpacing);
        const float height = static_cast<float>(block.set.lines.size() - 1) * block.lineHeight + block.textHeight;
        block.fits = (boxWidth <= 0.0f || block.set.widest <= boxWidth + Epsilon) &&
                     (boxHeight <= 0.0f || height <= boxHeight + Epsilon);
        return block;
    };

    float size = settings.pixelSize;
    Block block = build(size);
    if (settings.bestFit && (!block.fits || block.set.brokeWord) && settings.minPixelSize < settings.pixelSize) {
        // The largest whole size from the minimum up that fits without breaking a word.
        const float smallest = std::max(1.0f, settings.minPixelSize);
        // Sizes beyond the raster limit would all rasterise alike, so the search stops there.
        const float largest = std::min(settings.pixelSize, MaxRasterSize / scale);
        int low = 0;
        int high = static_cast<int>(std::floor(std::max(0.0f, largest - smallest)));
        int best = -1;
        // A binary search over whole steps above the smallest size, which takes it that a size
        // above one that fails fails too. From 12 to 30 it first tries 12 + 9 = 21; if that fits,
        // the next try is 12 + 14 = 26.
        while (low <= high) {
            const int middle = (low + high) / 2;
            const Block trial = build(smallest + static_cast<float>(middle));
            if (trial.fits && !trial.set.brokeWord) {
                best = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        // If no size fits, best is still -1 and the smallest size is used, with fits reported as
        // false.
        size = smallest + static_cast<float>(std::max(best, 0));
        // Needed even if this size was tried before: the spans index the shared shaped buffer,
        // which holds the glyphs of the last trial.
        block = build(size);
    }
    layout.usedPixelSize = size;
    layout.fits = block.fits;

    std::vector<LineSpan>& lines = block.set.lines;
    if (settings.overflow == TextOverflow::Truncate && boxHeight > 0.0f) {
        // The first line is kept even when it is taller than the box.
        std::size_t kept = 1;
        while (kept < lines.size() &&
               static_cast<float>(kept) * block.lineHeight + block.textHeight <= boxHeight + Epsilon) {
            ++kept;
        }
        layout.truncated = kept < lines.size();
        lines.resize(kept);
    }

    const float textHeight = static_cast<float>(lines.size() - 1) * block.lineHeight + block.textHeight;
    float widest = 0.0f;
    // Measured again because truncation may have removed the widest line.
    for (const LineSpan& line : lines) widest = std::max(widest, line.width);
    // Without a box width the widest line sets the region, so alignment still places the shorter
    // lines against it.
    const float regionWidth = boxWidth > 0.0f ? boxWidth : widest;
    const float regionHeight = boxHeight > 0.0f ? boxHeight : textHeight;
    // Text taller than its box gives a negative offset: 100 pixels of text in a box of 40, aligned
    // to the middle, starts at -30 and spills equally at both ends.
    const float top = std::round((regionHeight - textHeight) * AlignFactor(settings.alignV));

    const long size26 = RasterSize26(size);
    // The width is capped at 64 pixels and kept in 64ths: 1.5 units at a scale of 2 are 3 pixels,
    // hence 192.
    const long outline26 = settings.outlineWidth > 0.0f
                               ? std::lround(std::min(settings.outlineWidth * scale, 64.0f) * 64.0f)
                               : 0;
    const bool outlined = outline26 > 0 && impl->stroker != nullptr;
    const float shadowX = std::round(settings.shadowOffset.x * scale);
    const float shadowY = std::round(settings.shadowOffset.y * scale);

    // Place the pens first, then make sure every glyph is in the atlas, then
    // emit quads: UVs are only known once the atlas has settled.
    std::vector<Impl::Placed>& placed = impl->placed;
    placed.clear();
    float extentLeft = std::numeric_limits<float>::max();
    float extentRight = std::numeric_limits<float>::lowest();
    for (std::size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const LineSpan& span = lines[lineIndex];
        TextLine line;
        line.firstByte = impl->ByteOffset(span.firstCp, utf8);
        line.endByte = impl->ByteOffset(span.endCp, utf8);
        line.left = std::round((regionWidth - span.width) * AlignFactor(settings.alignH));
        line.width = span.width;
        line.top = top + static_cast<float>(lineIndex) * block.lineHeight;
        line.baseline = std::round(line.top + block.ascender);
        line.height = block.lineHeight;
        extentLeft = std::min(extentLeft, line.left);
        extentRight = std::max(extentRight, line.left + line.width);

        float pen = line.left;
        for (int index = span.firstGlyph; index < span.endGlyph; ++index) {
            const ShapedGlyph& glyph = impl->shaped[index];
            Impl::Placed item;
            item.fill = {glyph.face, glyph.glyph, size26, 0};
            item.penX = pen + glyph.offsetX;
            // The shaper's offset counts upwards and layout y downwards, hence the subtraction.
            item.baseline = line.baseline - std::round(glyph.offsetY);
            item.cluster = impl->offsets.empty() ? 0 : impl->offsets[glyph.cluster];
            item.line = static_cast<int>(lineIndex);
            placed.push_back(item);
            // The pen keeps its fractions and is rounded per glyph only when quads are made, so
            // rounding errors do not add up along the line.
            pen += glyph.advance;
        }
        const LineSpan* next = lineIndex + 1 < lines.size() ? &lines[lineIndex + 1] : nullptr;
        impl->AddCarets(span, next, line.left, static_cast<int>(lineIndex), utf8, layout.carets);
        layout.lines.push_back(line);
    }

    auto outlineOf = [&](const Impl::Placed& item) {
        return GlyphKey{item.fill.face, item.fill.glyph, size26, outline26};
    };
    std::vector<GlyphKey>& wanted = impl->wanted;
    wanted.clear();
    for (const Impl::Placed& item : placed) {
        // Repeated keys do no harm, as AddGlyph returns at once for one it already has.
        wanted.push_back(item.fill);
        if (outlined) wanted.push_back(outlineOf(item));
    }
    EnsureGlyphs(wanted);

    auto emit = [&](const Impl::Placed& item, const GlyphKey& key, GlyphLayer layer, float offsetX, float offsetY) {
        auto found = impl->glyphs.find(key);
        // Skips glyphs with nothing to draw and those the atlas had no room for.
        if (found == impl->glyphs.end() || found->second.width == 0 || found->second.height == 0) return;
        const GlyphEntry& entry = found->second;
        GlyphQuad quad;
        // Quads start on whole pixels, so a texel matches a pixel when the shadow offset, also
        // rounded, is added. A pen at 10.4 with left 1 gives x 11; a baseline at 30 with top 12
        // gives y 18.
        const float x = std::round(item.penX) + static_cast<float>(entry.left) + offsetX;
        const float y = item.baseline - static_cast<float>(entry.top) + offsetY;
        quad.position = glm::vec2(x, y) / scale;
        quad.size = glm::vec2(static_cast<float>(entry.width), static_cast<float>(entry.height)) / scale;
        const glm::vec2 atlasSize(static_cast<float>(atlas.width), static_cast<float>(atlas.height));
        quad.uvMin = glm::vec2(static_cast<float>(entry.x), static_cast<float>(entry.y)) / atlasSize;
        quad.uvMax = glm::vec2(static_cast<float>(entry.x + entry.width), static_cast<float>(entry.y + entry.height)) /
                     atlasSize;
        quad.layer = layer;
        quad.cluster = item.cluster;
        quad.line = item.line;
        layout.quads.push_back(quad);
    };
    // Quads are grouped by layer, shadows first and fills last, so that drawing them in order
    // never puts one glyph's shadow or outline over another's fill. With an outline, the shadow
    // uses the wider silhouette.
    if (settings.shadow) {
        for (const Impl::Placed& item : placed) {
            emit(item, outlined ? outlineOf(item) : item.fill, GlyphLayer::Shadow, shadowX, shadowY);
        }
    }
    if (outlined) {
        for (const Impl::Placed& item : placed) {
            emit(item, outlineOf(item), GlyphLayer::Outline, 0.0f, 0.0f);
        }
    }
    for (const Impl::Placed& item : placed) emit(item, item.fill, GlyphLayer::Fill, 0.0f, 0.0f);

    // From here the lines and carets go from pixels back to units; the quads were already divided
    // in emit.
    for (TextLine& line : layout.lines) {
        line.left /= scale;
        line.width /= scale;
        line.top /= scale;
        line.baseline /= scale;
        line.height /= scale;
    }
    for (CaretStop& caret : layout.carets) caret.x /= scale;
    layout.extentMin = glm::vec2(extentLeft, top) / scale;
    layout.extentSize = glm::vec2(std::max(0.0f, extentRight - extentLeft), textHeight) / scale;
    // Read only now, because EnsureGlyphs may have grown or reset the atlas and so changed the
    // generation the UVs belong to.
    layout.generation = generation;
    return layout;
}

// Measures at settings.pixelSize, without best fit or truncation, and adds nothing to the atlas.
// It does overwrite the shared shaping buffers. The preferred width is that of the unwrapped text,
// while the height counts wrapped lines if word wrap is on and there is a box width.
TextMeasure TextEngine::Measure(const std::string& utf8, const TextSettings& settings) {
    TextMeasure measure;
    const std::vector<int>& family = impl->FacesOf(settings.font);
    if (family.empty()) return measure;
    impl->Decode(utf8);

    const long size26 = RasterSize26(settings.pixelSize);
    const LineSet unwrapped = impl->BuildLines(family, size26, 0.0f);
    std::size_t lineCount = unwrapped.lines.size();
    if (settings.wordWrap && settings.boxWidth > 0.0f) {
        lineCount = impl->BuildLines(family, size26, settings.boxWidth * displayScale).lines.size();
    }
    const FontFace& main = *impl->faces[family.front()];
    const float lineHeight = main.LineHeight() * std::max(0.0f, settings.lineSpacing);
    const float height = static_cast<float>(lineCount - 1) * lineHeight + main.Ascender() - main.Descender();
    measure.preferredWidth = unwrapped.widest / displayScale;
    measure.preferredHeight = height / displayScale;
    return measure;
}

void TextEngine::SetDisplayScale(float pixelsPerUnit) {
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    // An unchanged scale returns early, as a reset would throw away every glyph for nothing.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit) || pixelsPerUnit == displayScale) return;
    displayScale = pixelsPerUnit;
    // Every glyph was rasterised for the old scale: start the atlas afresh.
    ResetAtlas(impl->options.atlasStartSize);
}

// Empties the square atlas and its glyph records together, since an entry left behind would point
// at blank texels. The whole area is marked dirty and resized so that the next upload replaces the
// full texture, and the new generation marks existing layouts as outdated.
void TextEngine::ResetAtlas(int size) {
    impl->glyphs.clear();
    impl->shelves.clear();
    atlas.width = size;
    atlas.height = size;
    atlas.pixels.assign(static_cast<std::size_t>(size) * size, 0);
    atlas.dirty = {0, 0, size, size};
    atlas.resized = true;
    atlas.glyphCount = 0;
    ++atlas.version;
    generation = NextGeneration();
}

// Finds room for a glyph and returns its top left texel, or false if the atlas is full at its
// present size. Of the shelves with enough width left, the lowest suitable one wins: a glyph 20
// high needs 21 with padding and accepts shelves from 21 to 33.
bool TextEngine::Pack(int width, int height, int& x, int& y) {
    const int paddedWidth = width + AtlasPadding;
    const int paddedHeight = height + AtlasPadding;
    Impl::Shelf* best = nullptr;
    for (Impl::Shelf& shelf : impl->shelves) {
        // A shelf much taller than the glyph would waste its height.
        const bool suits = shelf.height >= paddedHeight && shelf.height <= paddedHeight * 3 / 2 + 2;
        if (suits && shelf.x + paddedWidth <= atlas.width && (best == nullptr || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    if (best == nullptr) {
        // A new shelf opens just below the last one, or one padding texel from the top edge if it
        // is the first.
        const int shelfTop = impl->shelves.empty() ? AtlasPadding
                                                   : impl->shelves.back().y + impl->shelves.back().height;
        if (shelfTop + paddedHeight > atlas.height || AtlasPadding + paddedWidth > atlas.width) return false;
        impl->shelves.push_back({shelfTop, paddedHeight, AtlasPadding});
        best = &impl->shelves.back();
    }
    x = best->x;
    y = best->y;
    // The padding is reserved to the right here and below through the shelf's height, so the
    // returned position is the glyph's own corner.
    best->x += paddedWidth;
    return true;
}

// Doubles each side up to the configured maximum, for example from 1024 to 1500 when that is the
// limit, and returns false once neither side can grow.
bool TextEngine::Grow() {
    const int width = std::min(atlas.width * 2, impl->options.atlasMaxSize);
    const int height = std::min(atlas.height * 2, impl->options.atlasMaxSize);
    if (width == atlas.width && height == atlas.height) return false;

    std::vector<std::uint8_t> grown(static_cast<std::size_t>(width) * height, 0);
    // Rows are copied one by one because their stride changes. Each texel keeps its x and y, so
    // the shelves and glyph entries stay valid and can use the new space.
    for (int row = 0; row < atlas.height; ++row) {
        std::copy_n(atlas.pixels.begin() + static_cast<std::ptrdiff_t>(row) * atlas.width, atlas.width,
                    grown.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    atlas.pixels = std::move(grown);
    atlas.width = width;
    atlas.height = height;
    atlas.dirty = {0, 0, width, height};
    atlas.resized = true;
    ++atlas.version;
    // The glyphs kept their texels, but every UV is a fraction of the old size.
    generation = NextGeneration();
    return true;
}

// Makes sure one glyph is in the atlas and returns false only when there is no room even at the
// largest size. Adding to free space moves no other glyph, so the generation stays as it is unless
// Grow is called.
bool TextEngine::AddGlyph(const GlyphKey& key) {
    if (impl->glyphs.count(key) != 0) return true;
    GlyphEntry entry;
    if (impl->Rasterise(key)) {
        const Impl::Bitmap& bitmap = impl->bitmap;
        entry.width = bitmap.width;
        entry.height = bitmap.height;
        entry.left = bitmap.left;
        entry.top = bitmap.top;
    }
    if (entry.width > 0 && entry.height > 0) {
        // Pack is tried again after each growth, since one doubling may not be enough for a large
        // glyph. Neither call touches the scratch bitmap, which is copied below.
        while (!Pack(entry.width, entry.height, entry.x, entry.y)) {
            if (!Grow()) return false;
        }
        const Impl::Bitmap& bitmap = impl->bitmap;
        for (int row = 0; row < entry.height; ++row) {
            std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * entry.width, entry.width,
                        atlas.pixels.begin() + static_cast<std::ptrdiff_t>(entry.y + row) * atlas.width + entry.x);
        }
        // Joined with the regions still waiting for upload, so several glyphs added between two
        // uploads go up as one rectangle.
        atlas.dirty = Union(atlas.dirty, {entry.x, entry.y, entry.width, entry.height});
        ++atlas.version;
        ++atlas.glyphCount;
    }
    // Glyphs without a bitmap are recorded too, so a space or a failed glyph is not rasterised
    // again for each layout.
    impl->glyphs.emplace(key, entry);
    return true;
}

// Brings all keys into the atlas, at the cost of everything else in it if need be. Glyph positions
// and the atlas size can change during the call, so UVs must be worked out afterwards.
void TextEngine::EnsureGlyphs(const std::vector<GlyphKey>& keys) {
    auto addAll = [&] {
        for (const GlyphKey& key : keys) {
            if (!AddGlyph(key)) return false;
        }
        return true;
    };
    if (addAll()) return;

    // Full at its largest: rebuild it with only what this text needs; the other
    // texts see the new generation and add theirs again.
    ResetAtlas(atlas.width);
    // The second pass stops at the first glyph without room, and Layout skips the quads of those
    // not added. The error is logged once per engine rather than for each layout.
    if (!addAll() && !impl->warnedTooLarge) {
        impl->warnedTooLarge = true;
        Log::Error("a text needs more glyphs than the glyph atlas holds; some characters are left out");
    }
}
