#pragma once
// Draws the UI over the 3D board: every enabled canvas of the world's event
// system in sorting order, each batch of its draw list in one draw call, no
// depth, and the scissor test for clipped batches. A batch pays only for what
// its pixels need: one without a texture (a plain colour: a dim, a backdrop)
// samples nothing, and one that is opaque throughout (every vertex at full
// alpha over a plain colour or a picture without transparency) is drawn
// without blending, and so are the large opaque stretches of the others (the
// centre of a card). Only what OpenGL ES 3.0 also has. Needs a current GL
// context; headless runs never make one.

#include <cstdint>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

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
    int opaqueDraws = 0; // drawn without blending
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
    // Draws one gathered draw list.
    void Draw(const UiDrawList& list, int width, int height);

    const UiRenderStats& Stats() const { return stats; }
    // false: one draw per graphic, for comparison.
    bool batching = true;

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

    UiRenderer();
    bool Init();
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
    LruCache<int, ImageTexture> images; // by the texture's instance id, which no later texture reuses
    UiDrawList drawList;
    UiRenderStats stats;
};
