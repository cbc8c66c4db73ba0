/*
 * Draws each canvas' draw list with OpenGL and keeps layers marked as cached in textures between
 * frames. Render collects the lists and DrawLayers uploads their pictures, then takes the layers
 * in order: Refresh finds or redraws a layer's cache and Composite copies it to the screen, while
 * other layers go straight through DrawBatches. Stretches known to be opaque are drawn without
 * blending. The count textureUploads ties these together, since a cache made under an older count
 * is not reused. The methods that call GL need its context to be current.
 */
#include "engine/ui/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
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
// The fragment shader compares uMode with these numbers written out, so both must change together.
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

// The bound vertex array reads UiVertex from the bound array buffer.
void PointAtVertices() {
    // The locations 0, 1 and 2 match the layout qualifiers in the vertex shader. Each pointer
    // remembers the array buffer bound at this moment, so the right buffer must be bound before
    // the call.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
}

} // namespace

// The function given to images deletes the GL texture of the entry it is handed.
UiRenderer::UiRenderer()
    : images(MaxImageTextures, [](const int&, ImageTexture& image) { glDeleteTextures(1, &image.handle); }) {}

// Returns null when the shader or the GL objects fail; the destructor then runs on the half-built
// renderer.
std::unique_ptr<UiRenderer> UiRenderer::Create() {
    std::unique_ptr<UiRenderer> renderer(new UiRenderer());
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}

// Must run while the GL context is still current, as the handles mean nothing without it.
UiRenderer::~UiRenderer() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &glyphTexture);
    glDeleteVertexArrays(1, &quadVao);
    glDeleteBuffers(1, &quadBuffer);
    for (auto& [id, state] : canvases) {
        for (LayerCache& cache : state->caches) {
            Free(cache);
        }
    }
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
    // The index buffer binding is stored in the vertex array, so vao must be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    PointAtVertices();
    // The caches' quads, one at a time.
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadBuffer);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    PointAtVertices();
    glBindVertexArray(0);

    // A single white texel stands in where there is no usable picture: multiplied by the vertex
    // colour, it leaves that colour as it is.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    shader.Use();
    // The sampler reads texture unit 0, the unit that Begin makes active.
    glUniform1i(shader.Uniform("uTexture"), 0);
    glUseProgram(0);
    if (glGetError() != GL_NO_ERROR) {
        Log::Error("the UI renderer could not set up its GL objects");
        return false;
    }
    return true;
}

// Returns the texture for a picture or the glyph atlas, sending the pixels only when new or
// changed. An upload may leave a different texture bound, so a caller binds the returned handle
// itself.
GLuint UiRenderer::TextureFor(const UiTexture& texture) {
    if (texture.glyphs != nullptr) {
        const std::uint64_t before = glyphVersion;
        if (!UploadGlyphAtlas(*texture.glyphs, glyphTexture, glyphVersion)) {
            return whiteTexture;
        }
        // The version moves only when the atlas was really sent, so an unchanged atlas does not
        // make the layer caches old.
        if (glyphVersion != before) {
            ++textureUploads;
        }
        return glyphTexture;
    }
    Texture2D* image = texture.image;
    if (image == nullptr || image->width() <= 0 || image->height() <= 0) {
        return whiteTexture;
    }
    ImageTexture& entry = images.Get(image->GetInstanceID());
    // A handle of 0 marks an entry without a texture yet. A changed picture keeps its handle and
    // only gets new contents.
    if (entry.handle != 0 && !image->dirty) {
        return entry.handle;
    }
    if (entry.handle == 0) {
        glGenTextures(1, &entry.handle);
    }
    entry.source = image;
    // Counting up here makes every layer cache drawn before this upload out of date, even those
    // that do not use this picture.
    ++textureUploads;
    glBindTexture(GL_TEXTURE_2D, entry.handle);
    const bool rgb = image->format() == Texture2D::Format::RGB24;
    // Rows are tightly packed. An RGB picture 5 pixels wide has rows of 15 bytes, which GL's
    // default alignment of 4 would read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, image->width(), image->height(), 0, rgb ? GL_RGB : GL_RGBA,
                 GL_UNSIGNED_BYTE, std::as_const(*image).Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    image->dirty = false;
    // RGB pictures have no alpha and stay opaque; for RGBA the scan below may clear this.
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
        // The tile table is built only for a picture with some transparency; an opaque one keeps
        // an empty table, for which Covers answers false. This has to happen before the pixels are
        // released below.
        if (!entry.opaque) {
            entry.tiles = OpaqueTiles(pixels, image->width(), image->height());
        }
    }
    // The GL copy is what draws from now on; a picture read from its file does
    // not keep a second one in memory.
    image->ReleasePixels();
    return entry.handle;
}

// Tells whether a whole batch can go without blending. Checking the vertices is enough for the
// colour, because the alpha inside a triangle lies between those at its corners.
bool UiRenderer::Opaque(const UiDrawList& list, const UiBatch& batch) const {
    if (batch.material != UiMaterial::Sprite || batch.texture.glyphs != nullptr) {
        return false;
    }
    if (!Plain(batch)) {
        // The image is not null here: the batch is not plain and glyphs were ruled out above. If
        // the entry is not there, the answer is false and the batch can still be blended.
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

// Cuts a batch into runs that cover its indices in order, without gaps or overlaps, so the drawing
// order stays the same. With 30 indices from 0 and a large opaque stretch in triangles 2 to 7, the
// runs are 0 to 6 blended, 6 to 24 opaque and 24 to 30 blended.
void UiRenderer::SplitOpaque(const UiDrawList& list, const UiBatch& batch, std::vector<Run>& runs) const {
    runs.clear();
    const Run whole{batch.firstIndex, batch.indexCount, false};
    const OpaqueTiles* tiles = nullptr;
    // The loop below reads three indices at a time, so a count that is no multiple of three would
    // take it past the batch.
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
    // Everything from blendedFrom up to at has been examined but not yet put into a run.
    std::uint32_t blendedFrom = at;
    while (at < end) {
        // The longest stretch of opaque triangles from here.
        std::uint32_t stretchEnd = at;
        float area = 0.0f;
        while (stretchEnd < end) {
            const UiVertex& a = vertices[indices[stretchEnd]];
            const UiVertex& b = vertices[indices[stretchEnd + 1]];
            const UiVertex& c = vertices[indices[stretchEnd + 2]];
            // The texture box around a triangle is larger than the triangle itself, so a
            // transparent texel just outside it can also end the stretch. That costs some blending
            // but never changes the picture.
            if (a.color.a < 1.0f || b.color.a < 1.0f || c.color.a < 1.0f ||
                (tiles != nullptr && !tiles->Covers(glm::min(a.uv, glm::min(b.uv, c.uv)),
                                                    glm::max(a.uv, glm::max(b.uv, c.uv))))) {
                break;
            }
            const glm::vec2 ab = b.position - a.position;
            const glm::vec2 ac = c.position - a.position;
            // Half the cross product is the triangle's area in canvas units, and the absolute
            // value makes the winding irrelevant. A quad of 300 x 200 adds up to 60000 and passes
            // the limit of 57600; one of 200 x 200 has 40000 and does not.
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
            // A stretch that is too small stays in the blended part. The at + 3 moves on when the
            // very first triangle was not opaque; without it the loop would stand still.
            at = std::max(stretchEnd, at + 3);
        }
    }
    if (end > blendedFrom) {
        runs.push_back({blendedFrom, end - blendedFrom, false});
    }
}

// Draws every canvas the event system knows, in its order. The seen flags, cleared first, show
// afterwards which canvases have gone.
void UiRenderer::Render(int width, int height) {
    stats = UiRenderStats{};
    EventSystem* events = EventSystem::Find();
    if (events == nullptr) {
        return;
    }
    for (auto& [id, state] : canvases) {
        state->seen = false;
    }
    for (Canvas* canvas : events->Canvases()) {
        std::unique_ptr<CanvasState>& state = canvases[canvas->GetInstanceID()];
        if (!state) {
            state = std::make_unique<CanvasState>();
        }
        state->seen = true;
        state->list.batching = batching;
        state->list.caching = caching;
        // Set once for each canvas. The function holds this renderer's address, so the list must
        // not call it after the renderer is gone.
        if (!state->list.opaqueTexels) {
            state->list.opaqueTexels = [this](const UiTexture& texture, glm::vec2 low, glm::vec2 high) {
                return OpaqueTexels(texture, low, high);
            };
        }
        state->list.Collect(*canvas);
        // Refresh reads the frame size from the state, so it must be stored before DrawLayers
        // runs.
        state->frameWidth = width;
        state->frameHeight = height;
        DrawLayers(state->list, width, height, state.get());
        // What the frame did not use is given back.
        for (LayerCache& cache : state->caches) {
            if (!cache.used) {
                Free(cache);
            }
        }
        // Free sets the texture to 0, which is how the erase recognises the caches to drop.
        state->caches.erase(std::remove_if(state->caches.begin(), state->caches.end(),
                                           [](const LayerCache& cache) { return cache.texture == 0; }),
                            state->caches.end());
        for (const LayerCache& cache : state->caches) {
            stats.cachedPixels += static_cast<long>(cache.width) * cache.height;
        }
        ++stats.canvases;
    }
    // A canvas gone (closed, destroyed) gives its caches back.
    for (auto it = canvases.begin(); it != canvases.end();) {
        if (!it->second->seen) {
            for (LayerCache& cache : it->second->caches) {
                Free(cache);
            }
            // The erase returns the next entry; stepping an iterator to the erased one would be
            // invalid.
            it = canvases.erase(it);
        } else {
            ++it;
        }
    }
}

// Answers the draw list's question about a texture box from what the last upload recorded. A
// picture that has not been sent yet gives false.
bool UiRenderer::OpaqueTexels(const UiTexture& texture, glm::vec2 low, glm::vec2 high) const {
    // A picture about to be sent again may have changed its transparency.
    if (texture.image == nullptr || texture.image->dirty) {
        return false;
    }
    const ImageTexture* found = images.Peek(texture.image->GetInstanceID());
    return found != nullptr && (found->opaque || found->tiles.Covers(low, high));
}

// Gives back only the GL objects. The entry stays in its vector with texture 0 until the caller
// removes it, and its width and height are kept.
void UiRenderer::Free(LayerCache& cache) {
    glDeleteFramebuffers(1, &cache.framebuffer);
    glDeleteTextures(1, &cache.texture);
    cache.framebuffer = 0;
    cache.texture = 0;
}

// Without a state there is nowhere to keep caches, so every layer is drawn straight.
void UiRenderer::Draw(const UiDrawList& list, int width, int height) { DrawLayers(list, width, height, nullptr); }

// Sets the GL state that DrawBatches relies on and uploads the list's vertices and indices.
// DrawLayers calls it again after a cache was redrawn, to bring back the full-frame viewport.
void UiRenderer::Begin(const UiDrawList& list, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that a cache gathers true coverage: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    shader.Use();
    // Canvas space has its origin in the middle and y pointing up, so a canvas 800 wide runs from
    // -400 to 400.
    const glm::vec2 half = list.CanvasSize() * 0.5f;
    const glm::mat4 projection = glm::ortho(-half.x, half.x, -half.y, half.y, -1.0f, 1.0f);
    glUniformMatrix4fv(shader.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(UiVertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(std::uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
}

// Draws the layers in list order, each from its cache when it has one. A null state turns caching
// off.
void UiRenderer::DrawLayers(const UiDrawList& list, int width, int height, CanvasState* state) {
    if (list.Batches().empty()) {
        return;
    }
    // Every picture is on the GPU before any cache is trusted: one sent again
    // (its pixels changed) makes the caches drawn before it old.
    for (const UiBatch& batch : list.Batches()) {
        if (!Plain(batch) && batch.indexCount > 0) {
            TextureFor(batch.texture);
        }
    }
    Begin(list, width, height);
    // Canvas units to framebuffer pixels, for the scissor and the caches' boxes.
    const glm::vec2 pixels(static_cast<float>(width) / std::max(list.CanvasSize().x, 1.0f),
                           static_cast<float>(height) / std::max(list.CanvasSize().y, 1.0f));
    const glm::vec2 half = list.CanvasSize() * 0.5f;
    // All canvases' caches together may take as many pixels as one framebuffer: 1920 x 1080 allows
    // 2073600. What the other canvases hold is taken off, so the rest can even be negative, and
    // then new caches are refused.
    long budget = static_cast<long>(width) * height;
    if (state != nullptr) {
        // Cleared before the layers claim their caches. During the frame the flag also keeps two
        // layers from sharing one cache.
        for (LayerCache& cache : state->caches) {
            cache.used = false;
        }
        for (const auto& [id, other] : canvases) {
            if (other.get() != state) {
                for (const LayerCache& cache : other->caches) {
                    budget -= static_cast<long>(cache.width) * cache.height;
                }
            }
        }
    }
    for (const UiLayer& layer : list.Layers()) {
        if (state != nullptr && layer.cached) {
            // The box is rounded outwards so that partly covered pixels are kept, then cut to the
            // framebuffer. On an 800 unit canvas drawn 1600 pixels wide, bounds from -100.3 to
            // -50.3 become 599.4 to 699.4, so the box spans 599 to 700.
            const int x = std::clamp(static_cast<int>(std::floor((layer.bounds.x + half.x) * pixels.x)), 0, width);
            const int y = std::clamp(static_cast<int>(std::floor((layer.bounds.y + half.y) * pixels.y)), 0, height);
            const int right = std::clamp(
                static_cast<int>(std::ceil((layer.bounds.x + layer.bounds.width + half.x) * pixels.x)), 0, width);
            const int top = std::clamp(
                static_cast<int>(std::ceil((layer.bounds.y + layer.bounds.height + half.y) * pixels.y)), 0, height);
            if (right <= x || top <= y) {
                continue; // off the screen
            }
            LayerCache* cache = nullptr;
            // True means the layer was drawn into its cache, which changed the viewport. A cache
            // left null means there was no room or it could not be made, and the layer is drawn
            // straight below.
            if (Refresh(list, layer, glm::ivec4(x, y, right - x, top - y), *state, budget, cache)) {
                Begin(list, width, height);
            }
            if (cache != nullptr) {
                Composite(*cache, layer, list, width, height);
                ++stats.cachedLayers;
                continue;
            }
        }
        DrawBatches(list, layer.firstBatch, layer.batchCount, pixels, glm::ivec2(0));
    }
    // Puts back the scissor, bindings and depth writes. The depth test and face culling stay off
    // and the viewport stays as set, so later drawing has to set what it needs.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    stats.batches += static_cast<int>(list.Batches().size());
    stats.graphics += list.GraphicCount();
    stats.vertices += static_cast<int>(list.Vertices().size());
}

// Has three outcomes: false with a cache when an old one still fits, true with a cache that was
// just redrawn, and false with null when the layer must be drawn straight.
bool UiRenderer::Refresh(const UiDrawList& list, const UiLayer& layer, glm::ivec4 box, CanvasState& state,
                         long& budget, LayerCache*& cache) {
    cache = nullptr;
    for (LayerCache& candidate : state.caches) {
        // A cache is reused only if the content key, the exact pixel box and the upload count all
        // agree. A layer moved by one pixel is therefore drawn again.
        if (!candidate.used && candidate.key == layer.key && candidate.x == box.x && candidate.y == box.y &&
            candidate.width == box.z && candidate.height == box.w && candidate.textures == textureUploads) {
            candidate.used = true;
            cache = &candidate;
            return false;
        }
    }
    // Drawn afresh: into a free cache of the same size, else a new one while
    // the caches' pixels stay within their share.
    for (LayerCache& candidate : state.caches) {
        if (!candidate.used && candidate.width == box.z && candidate.height == box.w) {
            cache = &candidate;
            break;
        }
    }
    if (cache == nullptr) {
        const long needed = static_cast<long>(box.z) * box.w;
        long free = budget;
        // This canvas' caches are taken off here, since the budget passed in already leaves out
        // only those of the others. An entry of 200 x 100 takes 20000 pixels.
        for (const LayerCache& candidate : state.caches) {
            free -= static_cast<long>(candidate.width) * candidate.height;
        }
        if (needed > free) {
            // Past the share: a cache nobody uses this frame makes room.
            for (LayerCache& candidate : state.caches) {
                // Stops freeing as soon as there is enough room, so remaining unused caches can
                // still serve later layers.
                if (!candidate.used && candidate.texture != 0 && needed > free) {
                    free += static_cast<long>(candidate.width) * candidate.height;
                    Free(candidate);
                    candidate.width = 0;
                    candidate.height = 0;
                }
            }
            state.caches.erase(std::remove_if(state.caches.begin(), state.caches.end(),
                                              [](const LayerCache& c) { return c.texture == 0; }),
                               state.caches.end());
            if (needed > free) {
                return false;
            }
        }
        // Growing the vector may move its elements, so a pointer from an earlier Refresh is no
        // longer valid. The caller is done with each one before asking for the next.
        state.caches.emplace_back();
        cache = &state.caches.back();
        glGenTextures(1, &cache->texture);
        glBindTexture(GL_TEXTURE_2D, cache->texture);
        // Null data only reserves the storage; the clear below gives it its first contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, box.z, box.w, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // A cache is copied one texel to one pixel, so no filtering is wanted.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The caller may be drawing into a framebuffer other than 0, so the current one is looked
        // up and bound again afterwards.
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        glGenFramebuffers(1, &cache->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, cache->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cache->texture, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        if (!complete) {
            Log::Error("the UI renderer could not make a cache of " + std::to_string(box.z) + " x " +
                       std::to_string(box.w) + " pixels; the layer is drawn straight");
            // The cache just added is the last element, so pop_back removes exactly that one.
            Free(*cache);
            state.caches.pop_back();
            cache = nullptr;
            return false;
        }
    }
    // Marked as used and labelled with what it is about to hold, so a later frame can match it.
    cache->used = true;
    cache->key = layer.key;
    cache->x = box.x;
    cache->y = box.y;
    cache->width = box.z;
    cache->height = box.w;
    cache->textures = textureUploads;

    // The layer drawn where it lies on the framebuffer, shifted by whole pixels
    // into its box: the same triangles cover the same pixels, and the blending
    // over a clear start keeps the colours premultiplied by their coverage.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, cache->framebuffer);
    // The scissor also limits glClear, so a box left by an earlier batch would keep old pixels in
    // a reused cache.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The viewport keeps the full frame size and only its origin moves: with box.x at 600,
    // framebuffer column 600 lands in column 0 of the cache, and what falls outside the texture is
    // cut off.
    glViewport(-box.x, -box.y, state.frameWidth, state.frameHeight);
    const glm::vec2 pixels(static_cast<float>(state.frameWidth) / std::max(list.CanvasSize().x, 1.0f),
                           static_cast<float>(state.frameHeight) / std::max(list.CanvasSize().y, 1.0f));
    // The same shift goes to DrawBatches because the scissor is given in target pixels and does
    // not follow the viewport.
    DrawBatches(list, layer.firstBatch, layer.batchCount, pixels, glm::ivec2(box.x, box.y));
    glDisable(GL_SCISSOR_TEST);
    // Only the framebuffer is put back here; returning true tells the caller to restore the
    // viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    ++stats.cacheRenders;
    return true;
}

// Copies a cache to its place on the frame: one box without blending where the layer is opaque,
// and up to four blended boxes around it.
void UiRenderer::Composite(const LayerCache& cache, const UiLayer& layer, const UiDrawList& list, int width,
                           int height) {
    const glm::vec2 half = list.CanvasSize() * 0.5f;
    const glm::vec2 pixels(static_cast<float>(width) / std::max(list.CanvasSize().x, 1.0f),
                           static_cast<float>(height) / std::max(list.CanvasSize().y, 1.0f));
    // Whole pixels to canvas units.
    auto toCanvas = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) / pixels.x - half.x, static_cast<float>(y) / pixels.y - half.y);
    };
    const glm::ivec2 low(cache.x, cache.y);
    const glm::ivec2 high(cache.x + cache.width, cache.y + cache.height);
    // Where the layer is opaque throughout (a card's centre, a pixel in from its
    // edges) the cache is copied without blending, which gives the same pixels.
    glm::ivec2 innerLow = low;
    // Both corners at low make the inner box empty. The ring then comes down to one box, the one
    // above, which covers the whole cache.
    glm::ivec2 innerHigh = low;
    if (layer.hasOpaque) {
        // Rounded inwards and then one pixel further, away from partly covered edge pixels. Opaque
        // edges at 99.2 and 300.7 give an inner box from 101 to 299.
        innerLow = glm::max(low, glm::ivec2(static_cast<int>(std::ceil((layer.opaque.x + half.x) * pixels.x)) + 1,
                                            static_cast<int>(std::ceil((layer.opaque.y + half.y) * pixels.y)) + 1));
        innerHigh = glm::min(
            high, glm::ivec2(static_cast<int>(std::floor((layer.opaque.x + layer.opaque.width + half.x) * pixels.x)) - 1,
                             static_cast<int>(std::floor((layer.opaque.y + layer.opaque.height + half.y) * pixels.y)) - 1));
        // An opaque part too small to survive the inset is given up, and the whole cache is
        // blended.
        if (innerHigh.x <= innerLow.x || innerHigh.y <= innerLow.y) {
            innerLow = innerHigh = low;
        }
    }
    std::vector<UiVertex> quads;
    auto addBox = [&](glm::ivec2 from, glm::ivec2 to) {
        if (to.x <= from.x || to.y <= from.y) {
            return;
        }
        const glm::vec2 a = toCanvas(from.x, from.y);
        const glm::vec2 b = toCanvas(to.x, to.y);
        // Texture coordinates are counted from the cache's own corner, so each framebuffer pixel
        // meets the centre of its own texel.
        const glm::vec2 uvA(static_cast<float>(from.x - cache.x) / static_cast<float>(cache.width),
                            static_cast<float>(from.y - cache.y) / static_cast<float>(cache.height));
        const glm::vec2 uvB(static_cast<float>(to.x - cache.x) / static_cast<float>(cache.width),
                            static_cast<float>(to.y - cache.y) / static_cast<float>(cache.height));
        const glm::vec4 white(1.0f);
        const UiVertex corners[6] = {{{a.x, a.y}, {uvA.x, uvA.y}, white}, {{a.x, b.y}, {uvA.x, uvB.y}, white},
                                     {{b.x, b.y}, {uvB.x, uvB.y}, white}, {{a.x, a.y}, {uvA.x, uvA.y}, white},
                                     {{b.x, b.y}, {uvB.x, uvB.y}, white}, {{b.x, a.y}, {uvB.x, uvA.y}, white}};
        quads.insert(quads.end(), std::begin(corners), std::end(corners));
    };
    addBox(innerLow, innerHigh);
    // The number of vertices drawn without blending, 6 or 0. The ring's vertices follow in the
    // same buffer, so one upload serves both draws.
    const GLsizei inner = static_cast<GLsizei>(quads.size());
    // The ring around it, blended: below, above, left, right.
    addBox(low, {high.x, innerLow.y});
    addBox({low.x, innerHigh.y}, high);
    addBox({low.x, innerLow.y}, {innerLow.x, innerHigh.y});
    addBox({innerHigh.x, innerLow.y}, {high.x, innerHigh.y});

    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(UiVertex)), quads.data(),
                 GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, cache.texture);
    glUniform1i(shader.Uniform("uMode"), SpriteMode);
    if (inner > 0) {
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, 0, inner);
        ++stats.drawCalls;
        ++stats.opaqueDraws;
    }
    if (static_cast<GLsizei>(quads.size()) > inner) {
        glEnable(GL_BLEND);
        // The cached colours are already multiplied by their alpha. White at 0.5 is stored as 0.5,
        // and multiplying by source alpha once more would darken it to 0.25. The usual factors are
        // put back right after, for the next batches.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, inner, static_cast<GLsizei>(quads.size()) - inner);
        ++stats.drawCalls;
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glEnable(GL_BLEND);
    // DrawBatches draws with indices, and the index buffer belongs to vao, not to quadVao.
    glBindVertexArray(vao);
}

// Draws a range of batches into the bound framebuffer. The offset is the framebuffer pixel that
// lies at the target's origin: zero for the screen, the box's corner for a cache.
void UiRenderer::DrawBatches(const UiDrawList& list, std::uint32_t first, std::uint32_t count, glm::vec2 pixels,
                             glm::ivec2 offset) {
    const GLint mode = shader.Uniform("uMode");
    const glm::vec2 half = list.CanvasSize() * 0.5f;
    std::vector<Run> runs;
    for (std::uint32_t at = first; at < first + count; ++at) {
        const UiBatch& batch = list.Batches()[at];
        if (batch.indexCount == 0) {
            continue;
        }
        const bool plain = Plain(batch);
        glBindTexture(GL_TEXTURE_2D, plain ? whiteTexture : TextureFor(batch.texture));
        glUniform1i(mode, plain ? PlainMode : batch.material == UiMaterial::Alpha ? AlphaMode : SpriteMode);
        // The cheap test for the whole batch comes first; only when it fails are the triangles
        // looked at one by one.
        if (Opaque(list, batch)) {
            runs.assign(1, Run{batch.firstIndex, batch.indexCount, true});
        } else {
            SplitOpaque(list, batch, runs);
        }
        if (batch.clipped) {
            // The clip is rounded outwards to whole pixels, then shifted into the target.
            const int x = static_cast<int>(std::floor((batch.clip.x + half.x) * pixels.x));
            const int y = static_cast<int>(std::floor((batch.clip.y + half.y) * pixels.y));
            const int right = static_cast<int>(std::ceil((batch.clip.x + batch.clip.width + half.x) * pixels.x));
            const int top = static_cast<int>(std::ceil((batch.clip.y + batch.clip.height + half.y) * pixels.y));
            glEnable(GL_SCISSOR_TEST);
            // A negative width or height is an error in GL, so an empty clip becomes a zero size,
            // which draws nothing.
            glScissor(x - offset.x, y - offset.y, std::max(right - x, 0), std::max(top - y, 0));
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
            // GL takes the start as a byte offset into the index buffer: a run from index 6 starts
            // at byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(run.first) * sizeof(std::uint32_t)));
            ++stats.drawCalls;
        }
    }
    // An opaque last run leaves blending off, so it is switched on again for whatever is drawn
    // next.
    glEnable(GL_BLEND);
}
