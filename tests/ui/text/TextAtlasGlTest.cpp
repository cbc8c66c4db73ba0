// The glyph atlas on a real GL texture: uploaded whole, then only its changes,
// and anew when it grows. Needs a GL context, so it runs from
// tests/programs/text_atlas_gl.cmake under SDL's offscreen driver; elsewhere it
// is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/platform/Window.h"
#include "engine/ui/text/TextEngine.h"

namespace {

std::vector<std::uint8_t> ReadTexture(unsigned int texture, int width, int height) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

}  // namespace

TEST(TextAtlasGl, UploadsTheAtlasThenItsChanges) {
    if (std::getenv("TEXT_ATLAS_GL") == nullptr) {
        GTEST_SKIP() << "run by the text atlas GL test, which sets TEXT_ATLAS_GL";
    }
    std::string message;
    std::unique_ptr<Window> window = Window::OpenHidden(64, 64, message);
    ASSERT_NE(window, nullptr) << message;

    TextEngine engine(TextEngine::Options{64, 1024});
    TextSettings text;
    text.font = engine.LoadFont("DejaVu", std::string(GAME_FONTS_DIR) + "/DejaVuSans.ttf");
    text.pixelSize = 20.0f;
    engine.Layout("Gold", text);

    unsigned int texture = 0;
    std::uint64_t uploaded = 0;
    ASSERT_TRUE(UploadGlyphAtlas(engine.Atlas(), texture, uploaded));
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(uploaded, engine.Atlas().Version());
    EXPECT_TRUE(engine.Atlas().Dirty().Empty());
    EXPECT_EQ(ReadTexture(texture, engine.Atlas().Width(), engine.Atlas().Height()), engine.Atlas().Pixels());

    // New glyphs in the same size: only the dirty rectangle goes up.
    const int width = engine.Atlas().Width();
    engine.Layout("xyz", text);
    ASSERT_EQ(engine.Atlas().Width(), width);
    ASSERT_FALSE(engine.Atlas().Dirty().Empty());
    ASSERT_TRUE(UploadGlyphAtlas(engine.Atlas(), texture, uploaded));
    EXPECT_EQ(ReadTexture(texture, width, engine.Atlas().Height()), engine.Atlas().Pixels());

    // A grown atlas makes the texture anew at its size.
    text.pixelSize = 64.0f;
    engine.Layout("The quick brown fox jumps over the lazy dog", text);
    ASSERT_GT(engine.Atlas().Width(), width);
    ASSERT_TRUE(UploadGlyphAtlas(engine.Atlas(), texture, uploaded));
    EXPECT_EQ(ReadTexture(texture, engine.Atlas().Width(), engine.Atlas().Height()), engine.Atlas().Pixels());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const GLuint name = texture;
    glDeleteTextures(1, &name);
}
