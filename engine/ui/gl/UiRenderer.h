#pragma once
// Draws the UI over the 3D board: every enabled canvas of the world's event
// system in sorting order, each batch of its draw list in one draw call, no
// depth, and the scissor test for clipped batches. A batch pays only for what
// its pixels need: one without a texture (a plain colour: a dim, a backdrop)
// samples nothing, and one that is opaque throughout (every vertex at full
// alpha over a plain colour or a picture without transparency) is drawn
// without blending, and so are the large opaque stretches of the others (the
// centre of a card).
//
// What stood still is drawn from a cache: each canvas' draw list gathers its
// settled graphics into cached layers (see UiDrawList), and the renderer draws
// such a layer once into a texture of its own box, premultiplied, then shows
// that texture as one quad frame after frame, for as long as the layer's key
// (its graphics and their looks), the framebuffer's size and every picture it
// samples stay the same. A card with its banner, texts and icons then costs
// one blended quad instead of a blend for each of its layers. The caches of
// all canvases together hold at most one framebuffer's worth of pixels; a layer
// past that is drawn straight. Only what OpenGL ES 3.0 also has. Needs a
// current GL context; headless runs never make one.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/LruCache.h"
#include "engine/render/gl/GlShader.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/gl/OpaqueTiles.h"

class World;

struct UiRenderStats {
    int drawCalls = 0;
    int batches = 0;
    int graphics = 0;
    int vertices = 0;
    int canvases = 0;
    int opaqueDraws = 0;   // drawn without blending
    int cachedLayers = 0;  // drawn from their cache as one quad
    int cacheRenders = 0;  // caches drawn afresh this frame
    long cachedPixels = 0; // held by the caches after the frame
};

class UiRenderer {
public:
    // Nothing (logged) when the shader cannot be built.
    static std::unique_ptr<UiRenderer> Create();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws every canvas into the framebuffer bound now, of that pixel size.
    void Render(int width, int height);
    // Draws one gathered draw list, every layer straight.
    void Draw(const UiDrawList& list, int width, int height);

    const UiRenderStats& Stats() const { return stats; }
    // false: one draw per graphic, for comparison.
    bool batching = true;
    // false: every layer drawn straight each frame, for comparison.
    bool caching = true;

    // The most pictures kept on the GPU: past it the one drawn least recently
    // gives its GL texture back (it is sent again if it shows again), so
    // pictures that come and go never pile up.
    static constexpr std::size_t MaxImageTextures = 64;
    std::size_t ImageTextureCount() const { return images.Size(); }

private:
    struct ImageTexture {
        GLuint handle = 0;
        const Texture2D* source = nullptr;
        bool opaque = false; // every texel at full alpha
        OpaqueTiles tiles;   // else: where it is
    };
    // A stretch of a batch's indices drawn with or without blending.
    struct Run {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        bool opaque = false;
    };

    // A cached layer's picture: its box in framebuffer pixels, premultiplied.
    struct LayerCache {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::uint64_t key = 0;
        std::uint64_t textures = 0; // the pictures' uploads it was drawn after
        bool used = false;
    };
    struct CanvasState {
        UiDrawList list;
        std::vector<LayerCache> caches;
        int frameWidth = 0;
        int frameHeight = 0;
        bool seen = false;
    };

    UiRenderer();
    bool Init();
    void Begin(const UiDrawList& list, int width, int height);
    void DrawBatches(const UiDrawList& list, std::uint32_t first, std::uint32_t count, glm::vec2 pixels,
                     glm::ivec2 offset);
    void DrawLayers(const UiDrawList& list, int width, int height, CanvasState* state);
    // Draws the layer's batches into its cache when the cache is missing or old.
    bool Refresh(const UiDrawList& list, const UiLayer& layer, glm::ivec4 box, CanvasState& state, long& budget,
                 LayerCache*& cache);
    void Composite(const LayerCache& cache, const UiLayer& layer, const UiDrawList& list, int width, int height);
    bool OpaqueTexels(const UiTexture& texture, glm::vec2 low, glm::vec2 high) const;
    static void Free(LayerCache& cache);
    GLuint TextureFor(const UiTexture& texture);
    bool Opaque(const UiDrawList& list, const UiBatch& batch) const;
    // The batch cut where large stretches of it are opaque (full alpha over
    // opaque texels), in drawing order; one blended run when none is.
    void SplitOpaque(const UiDrawList& list, const UiBatch& batch, std::vector<Run>& runs) const;

    GlShader shader;
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint whiteTexture = 0;
    GLuint glyphTexture = 0;
    std::uint64_t glyphVersion = 0;
    GLuint quadVao = 0;
    GLuint quadBuffer = 0;
    LruCache<int, ImageTexture> images; // by the texture's instance id, which no later texture reuses
    std::uint64_t textureUploads = 0;   // grows with every picture or glyph atlas sent to the GPU
    std::unordered_map<int, std::unique_ptr<CanvasState>> canvases; // by the canvas' instance id
    UiRenderStats stats;
};
