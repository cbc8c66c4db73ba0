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
// Kept apart from GL so tests can check what would be drawn without a GPU.

#include <cstdint>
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

class UiDrawList : private UiWalker {
public:
    // Refreshes the canvas (fit and layout) and gathers what it shows.
    void Collect(Canvas& canvas);

    // false: one batch per graphic, for comparison.
    bool batching = true;

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    int GraphicCount() const { return graphicCount; }
    // The screen the canvas is drawn over, in canvas units from its centre out.
    glm::vec2 CanvasSize() const { return canvasSize; }
    float ScaleFactor() const { return scaleFactor; }

private:
    struct Pending {
        UiBatch batch;
        std::vector<UiVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<Rect> areas; // of each graphic in it, for the overlap test
    };

    void Visit(Graphic& graphic, const UiNodeState& state) override;
    Pending& BatchFor(const UiBatch& key, const Rect& area);

    UiMesh scratch;
    std::vector<Pending> pending;
    int pendingCount = 0;
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    int graphicCount = 0;
    glm::vec2 canvasSize{0.0f};
    glm::vec2 frameHalf{0.0f}; // half the canvas' own frame, in canvas units
    float scaleFactor = 1.0f;
};
