#include "engine/ui/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/text/TextEngine.h"

namespace {

const char* VertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Sprites multiply their texture; glyphs take their coverage from the red
// channel; plain colours sample nothing.
constexpr GLint SpriteMode = 0;
constexpr GLint AlphaMode = 1;
constexpr GLint PlainMode = 2;
const char* FragmentSource = R"(
uniform sampler2D uTexture;
uniform int uMode;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    if (uMode == 2) {
        fragColor = vColor;
        return;
    }
    vec4 texel = texture(uTexture, vUv);
    fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * texel.r) : texel * vColor;
}
)";

// A plain colour: no image and no glyphs behind the batch.
bool Plain(const UiBatch& batch) { return batch.texture.image == nullptr && batch.texture.glyphs == nullptr; }

} // namespace

UiRenderer::UiRenderer()
    : images(MaxImageTextures, [](const int&, ImageTexture& image) { glDeleteTextures(1, &image.handle); }) {}

std::unique_ptr<UiRenderer> UiRenderer::Create() {
    std::unique_ptr<UiRenderer> renderer(new UiRenderer());
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}

UiRenderer::~UiRenderer() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &glyphTexture);
    images.Clear();
}

bool UiRenderer::Init() {
    if (!shader.Build("ui", VertexSource, FragmentSource)) {
        return false;
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    shader.Use();
    glUniform1i(shader.Uniform("uTexture"), 0);
    glUseProgram(0);
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("the UI renderer could not set up its GL objects");
        return false;
    }
    return true;
}

GLuint UiRenderer::TextureFor(const UiTexture& texture) {
    if (texture.glyphs != nullptr) {
        if (!UploadGlyphAtlas(*texture.glyphs, glyphTexture, glyphVersion)) {
            return whiteTexture;
        }
        return glyphTexture;
    }
    Texture2D* image = texture.image;
    if (image == nullptr || image->width() <= 0 || image->height() <= 0) {
        return whiteTexture;
    }
    ImageTexture& entry = images.Get(image->GetInstanceID());
    if (entry.handle != 0 && !image->dirty) {
        return entry.handle;
    }
    if (entry.handle == 0) {
        glGenTextures(1, &entry.handle);
    }
    entry.source = image;
    glBindTexture(GL_TEXTURE_2D, entry.handle);
    const bool rgb = image->format() == Texture2D::Format::RGB24;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, image->width(), image->height(), 0, rgb ? GL_RGB : GL_RGBA,
                 GL_UNSIGNED_BYTE, std::as_const(*image).Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    image->dirty = false;
    entry.opaque = true;
    entry.tiles = OpaqueTiles();
    if (!rgb) {
        // Every fourth byte is an alpha.
        const std::vector<std::uint8_t>& pixels = std::as_const(*image).Pixels();
        for (std::size_t at = 3; at < pixels.size(); at += 4) {
            if (pixels[at] != 255) {
                entry.opaque = false;
                break;
            }
        }
        if (!entry.opaque) {
            entry.tiles = OpaqueTiles(pixels, image->width(), image->height());
        }
    }
    // The GL copy is what draws from now on; a picture read from its file does
    // not keep a second one in memory.
    image->ReleasePixels();
    return entry.handle;
}

bool UiRenderer::Opaque(const UiDrawList& list, const UiBatch& batch) const {
    if (batch.material != UiMaterial::Sprite || batch.texture.glyphs != nullptr) {
        return false;
    }
    if (!Plain(batch)) {
        const ImageTexture* found = images.Peek(batch.texture.image->GetInstanceID());
        if (found == nullptr || !found->opaque) {
            return false;
        }
    }
    const std::vector<UiVertex>& vertices = list.Vertices();
    const std::vector<std::uint32_t>& indices = list.Indices();
    for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
        if (vertices[indices[i]].color.a < 1.0f) {
            return false;
        }
    }
    return true;
}

void UiRenderer::SplitOpaque(const UiDrawList& list, const UiBatch& batch, std::vector<Run>& runs) const {
    runs.clear();
    const Run whole{batch.firstIndex, batch.indexCount, false};
    const OpaqueTiles* tiles = nullptr;
    if (batch.material != UiMaterial::Sprite || batch.texture.glyphs != nullptr || batch.indexCount % 3 != 0) {
        runs.push_back(whole);
        return;
    }
    if (!Plain(batch)) {
        const ImageTexture* found = images.Peek(batch.texture.image->GetInstanceID());
        if (found == nullptr) {
            runs.push_back(whole);
            return;
        }
        tiles = &found->tiles;
    }
    // A stretch drawn on its own pays a draw call: only large ones are worth it.
    constexpr float MinOpaqueArea = 240.0f * 240.0f;
    const std::vector<UiVertex>& vertices = list.Vertices();
    const std::vector<std::uint32_t>& indices = list.Indices();
    const std::uint32_t end = batch.firstIndex + batch.indexCount;
    std::uint32_t at = batch.firstIndex;
    std::uint32_t blendedFrom = at;
    while (at < end) {
        // The longest stretch of opaque triangles from here.
        std::uint32_t stretchEnd = at;
        float area = 0.0f;
        while (stretchEnd < end) {
            const UiVertex& a = vertices[indices[stretchEnd]];
            const UiVertex& b = vertices[indices[stretchEnd + 1]];
            const UiVertex& c = vertices[indices[stretchEnd + 2]];
            if (a.color.a < 1.0f || b.color.a < 1.0f || c.color.a < 1.0f ||
                (tiles != nullptr && !tiles->Covers(glm::min(a.uv, glm::min(b.uv, c.uv)),
                                                    glm::max(a.uv, glm::max(b.uv, c.uv))))) {
                break;
            }
            const glm::vec2 ab = b.position - a.position;
            const glm::vec2 ac = c.position - a.position;
            area += std::abs(ab.x * ac.y - ab.y * ac.x) * 0.5f;
            stretchEnd += 3;
        }
        if (stretchEnd > at && area >= MinOpaqueArea) {
            if (at > blendedFrom) {
                runs.push_back({blendedFrom, at - blendedFrom, false});
            }
            runs.push_back({at, stretchEnd - at, true});
            blendedFrom = stretchEnd;
            at = stretchEnd;
        } else {
            at = std::max(stretchEnd, at + 3);
        }
    }
    if (end > blendedFrom) {
        runs.push_back({blendedFrom, end - blendedFrom, false});
    }
}

void UiRenderer::Render(int width, int height) {
    stats = UiRenderStats{};
    EventSystem* events = EventSystem::Find();
    if (events == nullptr) {
        return;
    }
    drawList.batching = batching;
    for (Canvas* canvas : events->Canvases()) {
        drawList.Collect(*canvas);
        Draw(drawList, width, height);
        ++stats.canvases;
    }
}

void UiRenderer::Draw(const UiDrawList& list, int width, int height) {
    if (list.Batches().empty()) {
        return;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    shader.Use();
    const glm::vec2 half = list.CanvasSize() * 0.5f;
    const glm::mat4 projection = glm::ortho(-half.x, half.x, -half.y, half.y, -1.0f, 1.0f);
    glUniformMatrix4fv(shader.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    const GLint mode = shader.Uniform("uMode");

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(UiVertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(std::uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);

    // Canvas units to framebuffer pixels, for the scissor.
    const float pixelsX = static_cast<float>(width) / std::max(list.CanvasSize().x, 1.0f);
    const float pixelsY = static_cast<float>(height) / std::max(list.CanvasSize().y, 1.0f);
    std::vector<Run> runs;
    for (const UiBatch& batch : list.Batches()) {
        if (batch.indexCount == 0) {
            continue;
        }
        const bool plain = Plain(batch);
        glBindTexture(GL_TEXTURE_2D, plain ? whiteTexture : TextureFor(batch.texture));
        glUniform1i(mode, plain ? PlainMode : batch.material == UiMaterial::Alpha ? AlphaMode : SpriteMode);
        if (Opaque(list, batch)) {
            runs.assign(1, Run{batch.firstIndex, batch.indexCount, true});
        } else {
            SplitOpaque(list, batch, runs);
        }
        if (batch.clipped) {
            const int x = static_cast<int>(std::floor((batch.clip.x + half.x) * pixelsX));
            const int y = static_cast<int>(std::floor((batch.clip.y + half.y) * pixelsY));
            const int right = static_cast<int>(std::ceil((batch.clip.x + batch.clip.width + half.x) * pixelsX));
            const int top = static_cast<int>(std::ceil((batch.clip.y + batch.clip.height + half.y) * pixelsY));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, std::max(right - x, 0), std::max(top - y, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        for (const Run& run : runs) {
            if (run.opaque) {
                glDisable(GL_BLEND);
                ++stats.opaqueDraws;
            } else {
                glEnable(GL_BLEND);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(run.first) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    stats.batches += static_cast<int>(list.Batches().size());
    stats.graphics += list.GraphicCount();
    stats.vertices += static_cast<int>(list.Vertices().size());
}
