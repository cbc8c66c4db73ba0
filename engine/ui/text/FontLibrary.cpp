// The FreeType and HarfBuzz functions the text engine uses, loaded with the two
// libraries when the first font starts: a run that lays out no text (every
// headless battle) never loads them, nor the picture, compression and GLib
// libraries they bring.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <hb-ft.h>
#include <hb.h>

#include "engine/platform/LazySymbol.h"

// Each row gives the result type, the function's exact name, its typed parameters and the same
// parameters as plain arguments, in the same order. The inner parentheses keep a list with commas
// together as one macro argument: FT_Get_Char_Index passes (FT_Face face, FT_ULong charcode) and
// then (face, charcode).
#define FT_SYMBOL(result, name, params, args) LAZY_SYMBOL(SharedLibrary::FreeType(), result, name, params, args)
// The same row format, bound to the HarfBuzz library. The hb_ft_ functions belong here although
// they take FreeType types, because HarfBuzz is the library that exports them. A function without
// parameters passes (void) and an empty ().
#define HB_SYMBOL(result, name, params, args) LAZY_SYMBOL(SharedLibrary::HarfBuzz(), result, name, params, args)

// The text engine's way in: it reports an error, and texts stay empty, unless
// both libraries load, so no other call runs on a library that is missing.
extern "C" FT_Error FT_Init_FreeType(FT_Library* alibrary) {
    using Real = FT_Error (*)(FT_Library*);
    // Runs once, on the first call, and the result is kept for the whole process: a failed load is
    // remembered too, so later calls return the same error without trying again. HarfBuzz is
    // opened first, and when that fails FreeType is not even searched, which is how one null
    // pointer stands for either library being unavailable.
    static const Real real = SharedLibrary::HarfBuzz().Open()
                                 ? reinterpret_cast<Real>(SharedLibrary::FreeType().Find("FT_Init_FreeType"))
                                 : nullptr;
    // The caller's handle is cleared as well, so it holds null rather than an uninitialised value
    // beside the error.
    if (real == nullptr) {
        *alibrary = nullptr;
        // Any nonzero FT_Error means failure, so callers handle this like an error from FreeType
        // itself.
        return FT_Err_Cannot_Open_Resource;
    }
    return real(alibrary);
}

// FT_Init_FreeType is written out by hand because it has to check both libraries and can return an
// error. Many functions below cannot: hb_shape, for one, returns void and could not tell its
// caller that the library is absent. They therefore rely on a successful FT_Init_FreeType before
// them. A new row must repeat the signature in the library's header and use the macro of the
// library that exports the function.
FT_SYMBOL(FT_Error, FT_Done_FreeType, (FT_Library library), (library))
FT_SYMBOL(FT_Error, FT_New_Face, (FT_Library library, const char* filepathname, FT_Long face_index, FT_Face* aface),
          (library, filepathname, face_index, aface))
FT_SYMBOL(FT_Error, FT_Done_Face, (FT_Face face), (face))
FT_SYMBOL(FT_Error, FT_Select_Charmap, (FT_Face face, FT_Encoding encoding), (face, encoding))
FT_SYMBOL(FT_Error, FT_Set_Char_Size,
          (FT_Face face, FT_F26Dot6 char_width, FT_F26Dot6 char_height, FT_UInt horz_resolution,
           FT_UInt vert_resolution),
          (face, char_width, char_height, horz_resolution, vert_resolution))
FT_SYMBOL(FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong charcode), (face, charcode))
FT_SYMBOL(FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags),
          (face, glyph_index, load_flags))
FT_SYMBOL(FT_Error, FT_Get_Glyph, (FT_GlyphSlot slot, FT_Glyph* aglyph), (slot, aglyph))
FT_SYMBOL(void, FT_Done_Glyph, (FT_Glyph glyph), (glyph))
FT_SYMBOL(FT_Error, FT_Glyph_To_Bitmap,
          (FT_Glyph * the_glyph, FT_Render_Mode render_mode, const FT_Vector* origin, FT_Bool destroy),
          (the_glyph, render_mode, origin, destroy))
FT_SYMBOL(FT_Error, FT_Glyph_StrokeBorder, (FT_Glyph * pglyph, FT_Stroker stroker, FT_Bool inside, FT_Bool destroy),
          (pglyph, stroker, inside, destroy))
FT_SYMBOL(FT_Error, FT_Stroker_New, (FT_Library library, FT_Stroker* astroker), (library, astroker))
FT_SYMBOL(void, FT_Stroker_Set,
          (FT_Stroker stroker, FT_Fixed radius, FT_Stroker_LineCap line_cap, FT_Stroker_LineJoin line_join,
           FT_Fixed miter_limit),
          (stroker, radius, line_cap, line_join, miter_limit))
FT_SYMBOL(void, FT_Stroker_Done, (FT_Stroker stroker), (stroker))

HB_SYMBOL(hb_buffer_t*, hb_buffer_create, (void), ())
HB_SYMBOL(void, hb_buffer_destroy, (hb_buffer_t * buffer), (buffer))
HB_SYMBOL(void, hb_buffer_clear_contents, (hb_buffer_t * buffer), (buffer))
HB_SYMBOL(void, hb_buffer_add_codepoints,
          (hb_buffer_t * buffer, const hb_codepoint_t* text, int text_length, unsigned int item_offset,
           int item_length),
          (buffer, text, text_length, item_offset, item_length))
HB_SYMBOL(void, hb_buffer_set_direction, (hb_buffer_t * buffer, hb_direction_t direction), (buffer, direction))
HB_SYMBOL(void, hb_buffer_guess_segment_properties, (hb_buffer_t * buffer), (buffer))
HB_SYMBOL(hb_glyph_info_t*, hb_buffer_get_glyph_infos, (hb_buffer_t * buffer, unsigned int* length),
          (buffer, length))
HB_SYMBOL(hb_glyph_position_t*, hb_buffer_get_glyph_positions, (hb_buffer_t * buffer, unsigned int* length),
          (buffer, length))
HB_SYMBOL(void, hb_shape,
          (hb_font_t * font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned int num_features),
          (font, buffer, features, num_features))
HB_SYMBOL(void, hb_font_destroy, (hb_font_t * font), (font))
HB_SYMBOL(hb_font_t*, hb_ft_font_create_referenced, (FT_Face ft_face), (ft_face))
HB_SYMBOL(void, hb_ft_font_changed, (hb_font_t * font), (font))
HB_SYMBOL(void, hb_ft_font_set_load_flags, (hb_font_t * font, int load_flags), (font, load_flags))
HB_SYMBOL(hb_unicode_funcs_t*, hb_unicode_funcs_get_default, (void), ())
HB_SYMBOL(hb_unicode_general_category_t, hb_unicode_general_category,
          (hb_unicode_funcs_t * ufuncs, hb_codepoint_t unicode), (ufuncs, unicode))
