/*
 * Copies the glyph atlas into a single-channel GL texture when its version differs from the one
 * last uploaded. The caller keeps the texture name and that version between calls, and a name of
 * zero makes a new texture. A new or resized atlas is sent whole, otherwise only its dirty
 * rectangle.
 */
#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/SharedLibrary.h"
#include "engine/ui/text/TextEngine.h"

bool UploadGlyphAtlas(GlyphAtlas& atlas, unsigned int& texture, std::uint64_t& uploadedVersion) {
    // Headless runs have no context (nor SDL loaded), and GL calls without one are not safe.
    if (!SharedLibrary::Sdl().IsOpen() || SDL_GL_GetCurrentContext() == nullptr || atlas.Width() <= 0 || atlas.Height() <= 0) {
        return false;
    }
    if (texture != 0 && uploadedVersion == atlas.Version()) {
        return true;
    }

    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    const bool fresh = texture == 0;
    if (fresh) {
        GLuint name = 0;
        glGenTextures(1, &name);
        texture = name;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // Texels are single bytes in tightly packed rows, so GL's default alignment of four would
    // misread widths that are not multiples of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const GlyphAtlas::Region dirty = atlas.Dirty();
    if (fresh || atlas.Resized()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.Pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else if (!dirty.Empty()) {
        // The rectangle's rows lie a full atlas width apart in memory, not the rectangle's own
        // width.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas.Width());
        const std::uint8_t* first = atlas.Pixels().data() + static_cast<std::size_t>(dirty.y) * atlas.Width() + dirty.x;
        glTexSubImage2D(GL_TEXTURE_2D, 0, dirty.x, dirty.y, dirty.width, dirty.height, GL_RED, GL_UNSIGNED_BYTE, first);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));

    atlas.TakeDirty();
    uploadedVersion = atlas.Version();
    return true;
}
