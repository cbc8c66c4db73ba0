#pragma once
// What a canvas draws in one frame, gathered on the CPU: every graphic's mesh
// in canvas space with its final colour, cut into batches that one draw call
// each can draw. A batch is one texture, one material and one clip rectangle.
//
// Batching keeps the picture: a graphic may join an earlier batch of its kind
// only when nothing drawn in between overlaps it. A list of cards (background
// and icon from one atlas, texts from the glyph atlas) becomes two batches, not
// three per card. Graphics wholly inside their mask need no clipping and batch
// with the unclipped ones; graphics wholly outside it are left out.
//
// With caching on, the list also tells which graphics stood still: a graphic
// whose mesh, place, colour, texture and clip came out the same for a few
// frames in a row is settled. Settled graphics are gathered into cached layers
// (the renderer draws each from a texture it keeps, as one quad, for as long
// as the layer's graphics stay the same) and the rest into plain layers, by
// the batching rule: a graphic joins an earlier layer of its kind only when
// nothing in the layers since overlaps it. Each layer's batches are its own.
// Without caching the whole list is one plain layer.
//
// A fill over the whole screen (a dim, a backdrop) leaves out what a later
// graphic covers with an opaque rectangle (a card's centre): those pixels are
// written over in full anyway, so the fill keeps only the ring around them.
// Kept apart from GL so tests can check what would be drawn without a GPU.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalker.h"

class Canvas;

struct UiBatch {
    UiTexture texture;
    UiMaterial material = UiMaterial::Sprite;
    bool clipped = false;
    Rect clip; // canvas space
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    int graphics = 0;
};

// A run of batches drawn straight, or from the renderer's cache when cached.
struct UiLayer {
    bool cached = false;
    std::uint32_t firstBatch = 0;
    std::uint32_t batchCount = 0;
    Rect bounds;           // canvas space: every graphic of the layer lies inside
    std::uint64_t key = 0; // cached: its graphics and their looks; equal keys draw the same
    bool hasOpaque = false;
    Rect opaque; // inside bounds: where the layer's picture is opaque throughout, when hasOpaque
};

class UiDrawList : private UiWalker {
public:
    // Refreshes the canvas (fit and layout) and gathers what it shows.
    void Collect(Canvas& canvas);

    // false: one batch per graphic, for comparison.
    bool batching = true;
    // true: settled graphics go into cached layers (see above).
    bool caching = false;
    // Frames a graphic must come out the same before it counts as settled:
    // what changes every frame or two (a pulse, a count going up) stays plain.
    static constexpr int SettledFrames = 3;
    // A layer is worth a cache when its graphics fill at least this much more
    // than its box (overlap: a card with its texts); otherwise it stays plain.
    static constexpr float MinCacheFill = 1.25f;
    // The smallest opaque rectangle worth a hole in a fill or an unblended
    // stretch of a cache (smaller ones cost more in geometry than they save).
    static constexpr float MinOpaqueArea = 240.0f * 240.0f;
    // Whether a texture is opaque throughout a box of texture coordinates,
    // sampling's reach included; only the renderer knows its pictures' texels.
    // Unset: only plain colours count as opaque.
    std::function<bool(const UiTexture& texture, glm::vec2 low, glm::vec2 high)> opaqueTexels;

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    const std::vector<UiLayer>& Layers() const { return layers; }
    int GraphicCount() const { return graphicCount; }
    // The screen the canvas is drawn over, in canvas units from its centre out.
    glm::vec2 CanvasSize() const { return canvasSize; }
    float ScaleFactor() const { return scaleFactor; }

private:
    // One graphic's share of the frame.
    struct Item {
        UiBatch key;
        Rect area;
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        int id = 0;
        std::uint64_t looks = 0; // everything drawn of it, hashed
        bool settled = false;
        bool hasOpaque = false;
        Rect opaque; // its largest opaque axis-aligned quad, when hasOpaque
    };
    struct Pending {
        UiBatch batch;
        std::vector<UiVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<Rect> areas; // of each graphic in it, for the overlap test
    };
    struct Seen {
        std::uint64_t looks = 0;
        int sameFrames = 0;
    };
    struct LayerItems {
        bool cached = false;
        std::vector<int> items;
        std::vector<Rect> areas;
        Rect bounds; // of the areas
    };

    void Visit(Graphic& graphic, const UiNodeState& state) override;
    void FindOpaque(Item& item) const;
    void CutHoles();
    void Settle();
    void Layer();
    void Assign();
    void BatchLayer(const LayerItems& layer);

    UiMesh scratch;
    std::vector<Item> items;
    std::vector<UiVertex> itemVertices;
    std::vector<std::uint32_t> itemIndices;
    std::unordered_map<int, Seen> seen; // by graphic, from the frames before
    std::unordered_map<int, Seen> seenNow;
    std::vector<LayerItems> layerItems;
    int layerCount = 0;
    std::vector<Pending> pending;
    int pendingCount = 0;
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    std::vector<UiLayer> layers;
    int graphicCount = 0;
    glm::vec2 canvasSize{0.0f};
    glm::vec2 frameHalf{0.0f}; // half the canvas' own frame, in canvas units
    float scaleFactor = 1.0f;
};
