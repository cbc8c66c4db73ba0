/*
 * Opens a font file as a FreeType face with a HarfBuzz font on top, both at one shared size. Open
 * takes only scalable faces with a Unicode charmap and sets a first size before it makes the
 * shaper. Later SetSize calls resize the face and notify the shaper, and the metrics read the size
 * set last.
 */
#include "engine/ui/text/FontFace.h"

#include <filesystem>
#include <system_error>

#include <hb-ft.h>

std::unique_ptr<FontFace> FontFace::Open(FT_Library library, const std::string& path, std::string& error) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = "missing";
        return nullptr;
    }

    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || face == nullptr) {
        error = "not a font FreeType can read";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        error = "not a scalable Unicode font";
        return nullptr;
    }

    std::unique_ptr<FontFace> font(new FontFace());
    // From here the object owns the face, so the failure return below frees it through the
    // destructor.
    font->face = face;
    font->path = path;
    if (!font->SetSize(32 * 64)) {
        error = "its outlines cannot be scaled";
        return nullptr;
    }
    font->shaper = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(font->shaper, LoadFlags);
    return font;
}

FontFace::~FontFace() {
    if (shaper != nullptr) {
        hb_font_destroy(shaper);
    }
    if (face != nullptr) {
        FT_Done_Face(face);
    }
}

bool FontFace::HasCodepoint(char32_t codepoint) const {
    return FT_Get_Char_Index(face, static_cast<FT_ULong>(codepoint)) != 0;
}

bool FontFace::SetSize(long size26) {
    if (size26 == currentSize) {
        return true;
    }
    // At 72 dpi a point is one pixel, so 2048 gives 32 pixels; width 0 follows the height.
    if (FT_Set_Char_Size(face, 0, size26, 72, 72) != 0) {
        return false;
    }
    currentSize = size26;
    // Still null during the call from Open, which makes the shaper afterwards.
    if (shaper != nullptr) {
        hb_ft_font_changed(shaper);
    }
    return true;
}

float FontFace::Ascender() const { return static_cast<float>(face->size->metrics.ascender) / 64.0f; }

float FontFace::Descender() const { return static_cast<float>(face->size->metrics.descender) / 64.0f; }

float FontFace::LineHeight() const { return static_cast<float>(face->size->metrics.height) / 64.0f; }
