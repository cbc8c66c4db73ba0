#pragma once
// One font file opened through FreeType, with the HarfBuzz font that shapes on
// it. Only the text engine uses it; the rest of the game sees font ids.

#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb.h>

class FontFace {
public:
    // Opens the file; on failure returns null and says why in error.
    static std::unique_ptr<FontFace> Open(FT_Library library, const std::string& path, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool HasCodepoint(char32_t codepoint) const;
    // Sets the em size in 26.6 pixels for shaping, metrics and rasterising.
    bool SetSize(long size26);

    FT_Face Face() const { return face; }
    hb_font_t* Shaper() const { return shaper; }
    const std::string& Path() const { return path; }

    // Metrics at the current size, in pixels; descender is negative.
    float Ascender() const;
    float Descender() const;
    float LineHeight() const;

    // The load flags used for shaping and rasterising alike, so advances agree.
    static constexpr int LoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

private:
    FontFace() = default;

    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    std::string path;
    long currentSize = 0;
};
