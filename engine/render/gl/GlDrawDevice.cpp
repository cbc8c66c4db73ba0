/*
 * Turns quads, whole render textures and debug lines into lists of coloured triangles, which all
 * end in DrawTriangles with its one shader and one refilled buffer. Create sets up the GL objects
 * and then registers a factory, so render textures made afterwards get a GlRenderSurface with a
 * target of its own. A surface binds that target before it draws and goes back to framebuffer 0
 * after it; DrawTexture and DrawDebugLines draw into whatever the caller has bound, with the
 * caller's viewport. Surfaces keep a plain reference to the device, so it has to be alive whenever
 * one of them draws a quad.
 */
#include "engine/render/gl/GlDrawDevice.h"

#include <cstddef>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/gl/GlRenderTarget.h"

namespace {

constexpr float LineWidthPixels = 3.0f;

const char* VertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
out vec2 vUv;
out vec4 vColour;
void main() {
    gl_Position = vec4(aPosition, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

// Texture times vertex colour: with the one-pixel white texture this is the plain vertex colour,
// which is how untextured triangles go through the same shader.
const char* FragmentSource = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColour;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColour; }
)";

// The device whose factory is registered now. The destructor compares against it, so a device that
// was replaced, or whose Init failed, does not unregister another one's factory.
GlDrawDevice* installed = nullptr;

// A render texture's pixels on the GPU.
class GlRenderSurface : public RenderSurface {
public:
    GlRenderSurface(GlDrawDevice& owner) : device(owner) {}
    bool Make(int width, int height) { return target.Resize(width, height); }

    void Clear(const glm::vec4& colour) override {
        target.Bind();
        // glClear obeys the depth mask, so with depth writes left off by an earlier pass the old
        // depth would stay.
        glDepthMask(GL_TRUE);
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Corners come in 0..1 across the target and are mapped to -1..1, so 0.25 becomes -0.5. They
    // must run round the quad in order, since the two triangles share the diagonal from corner 0
    // to corner 2.
    void DrawQuad(const Texture2D& texture, const glm::vec4& tint, const std::array<QuadVertex, 4>& corners) override {
        std::vector<GlDrawDevice::Vertex> vertices;
        for (const int at : {0, 1, 2, 0, 2, 3}) {
            vertices.push_back({corners[static_cast<size_t>(at)].position * 2.0f - 1.0f,
                                corners[static_cast<size_t>(at)].uv, tint});
        }
        target.Bind();
        device.DrawTriangles(device.TextureFor(texture), vertices, GlDrawDevice::Blend::Alpha);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Copies colour only, pixel for pixel; depth stays as it was. A surface of another kind or
    // another size is refused with false and nothing is changed.
    bool CopyFrom(const RenderSurface& source) override {
        const auto* other = dynamic_cast<const GlRenderSurface*>(&source);
        if (other == nullptr || other->target.Width() != target.Width() || other->target.Height() != target.Height()) {
            return false;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, other->target.Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.Framebuffer());
        glBlitFramebuffer(0, 0, target.Width(), target.Height(), 0, 0, target.Width(), target.Height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    bool Read(const Rect& area, Texture2D& into) const override { return target.Read(area, into); }

    GLuint ColorTexture() const { return target.ColorTexture(); }

private:
    GlDrawDevice& device;
    GlRenderTarget target;
};

} // namespace

std::unique_ptr<GlDrawDevice> GlDrawDevice::Create() {
    // The constructor is private, so make_unique cannot reach it. If Init fails, the destructor
    // runs on a half-built device, which works because GL ignores the name 0 when deleting.
    std::unique_ptr<GlDrawDevice> device(new GlDrawDevice());
    if (!device->Init()) {
        return nullptr;
    }
    installed = device.get();
    GlDrawDevice* self = device.get();
    // The factory holds a bare pointer. Moving the unique_ptr does not move the device, and the
    // destructor takes the factory out before the device goes.
    RenderDevice::Install([self](int width, int height) -> std::unique_ptr<RenderSurface> {
        auto surface = std::make_unique<GlRenderSurface>(*self);
        if (!surface->Make(width, height)) {
            return nullptr;
        }
        return surface;
    });
    return device;
}

GlDrawDevice::~GlDrawDevice() {
    if (installed == this) {
        RenderDevice::Install(nullptr);
        installed = nullptr;
    }
    for (auto& [id, uploaded] : textures) {
        glDeleteTextures(1, &uploaded.handle);
    }
    glDeleteTextures(1, &white);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
}

bool GlDrawDevice::Init() {
    if (!shader.Build("immediate", VertexSource, FragmentSource)) {
        return false;
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    // The vertex array remembers the attribute layout and the buffer behind it, so drawing only
    // has to bind it again. The offsets follow Vertex, and the locations follow the vertex shader.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, colour)));
    glBindVertexArray(0);

    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // GL's default minifying filter expects mipmaps; without them the texture would be incomplete
    // and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    shader.Use();
    // Unit 0 is kept by the program, and DrawTriangles binds its texture to that same unit.
    glUniform1i(shader.Uniform("uTexture"), 0);
    glUseProgram(0);
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("the drawing device could not set up its GL objects");
        return false;
    }
    return true;
}

// An entry is reused only while the id, the object's address and a clear dirty flag all agree; the
// address catches an id that now belongs to another object. A texture without any size gets the
// white pixel. Leaves the texture binding changed but not the framebuffer, so DrawQuad can call it
// after binding its target.
GLuint GlDrawDevice::TextureFor(const Texture2D& texture) {
    if (texture.width() <= 0 || texture.height() <= 0) {
        return white;
    }
    Uploaded& uploaded = textures[texture.GetInstanceID()];
    if (uploaded.handle != 0 && uploaded.texture == &texture && !texture.dirty) {
        return uploaded.handle;
    }
    // A changed texture is uploaded into its old GL name, so nothing has to be deleted here.
    if (uploaded.handle == 0) {
        glGenTextures(1, &uploaded.handle);
    }
    uploaded.texture = &texture;
    glBindTexture(GL_TEXTURE_2D, uploaded.handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows run bottom up in both.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const_cast<Texture2D&>(texture).dirty = false;
    // Drawn from the GL copy from now on; a picture read from its file does not
    // keep a second one in memory.
    const_cast<Texture2D&>(texture).ReleasePixels();
    return uploaded.handle;
}

// Expects the target and viewport to be set and three vertices for each triangle. Leaves depth
// test, culling and blending off, so a later pass that needs them must turn them on itself.
void GlDrawDevice::DrawTriangles(GLuint texture, const std::vector<Vertex>& vertices, Blend blend) {
    if (vertices.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (blend == Blend::Alpha) {
        // Alpha has its own factors so that cover adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
        // 0.75, where the colour factors would give only 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        // The colour is not multiplied by alpha again: white at half cover is stored as 0.5 and
        // would otherwise add only 0.25.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    shader.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

void GlDrawDevice::DrawTexture(RenderTexture& texture) {
    if (!texture.IsCreated()) {
        return;
    }
    const auto* surface = dynamic_cast<const GlRenderSurface*>(texture.Surface());
    if (surface == nullptr) {
        return;
    }
    const glm::vec4 white4(1.0f);
    // Two triangles over the whole viewport, with v = 0 at the bottom edge. The scratch list is
    // shared with DrawDebugLines, and both refill it from the start.
    scratch = {{{-1, -1}, {0, 0}, white4}, {{1, -1}, {1, 0}, white4}, {{1, 1}, {1, 1}, white4},
               {{-1, -1}, {0, 0}, white4}, {{1, 1}, {1, 1}, white4},  {{-1, 1}, {0, 1}, white4}};
    // The canvas holds colour already weighted by its cover (it was blended onto transparent black).
    DrawTriangles(surface->ColorTexture(), scratch, Blend::Premultiplied);
}

// Both ends are projected to pixels first and widened there, so a line is equally thick at any
// distance. The given size must be the one the camera projects to.
void GlDrawDevice::DrawDebugLines(const Camera& camera, int width, int height) {
    if (!DebugDraw::Enabled() || width <= 0 || height <= 0) {
        return;
    }
    scratch.clear();
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    for (const DebugDraw::Line& line : DebugDraw::Lines()) {
        const glm::vec3 a = camera.WorldToScreenPoint(line.from);
        const glm::vec3 b = camera.WorldToScreenPoint(line.to);
        glm::vec2 along = glm::vec2(b) - glm::vec2(a);
        const float length = glm::length(along);
        along = length > 1e-4f ? along / length : glm::vec2(1.0f, 0.0f);
        // Half the width to each side: a line from (100, 50) to (200, 50) gets corners at y 48.5
        // and 51.5.
        const glm::vec2 side = glm::vec2(-along.y, along.x) * (LineWidthPixels * 0.5f);
        const glm::vec2 ends[4] = {glm::vec2(a) - side, glm::vec2(b) - side, glm::vec2(b) + side, glm::vec2(a) + side};
        for (const int at : {0, 1, 2, 0, 2, 3}) {
            scratch.push_back({ends[at] / size * 2.0f - 1.0f, glm::vec2(0.0f), line.colour});
        }
    }
    DrawTriangles(white, scratch, Blend::Alpha);
}
