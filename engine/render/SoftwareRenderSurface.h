#pragma once
// The render surface of headless runs and tests: a small rasteriser that draws
// textured quads into 8-bit RGBA pixels on the CPU, blending as the GL surface
// does, so that what a painting looks like can be checked pixel by pixel.
//
// A pixel is drawn when its centre lies inside the quad; on an edge, it belongs
// to the quad on the edge's left or bottom side only, so quads that share an
// edge never draw a pixel twice.

#include <vector>

#include "engine/render/RenderTexture.h"

class SoftwareRenderSurface : public RenderSurface {
public:
    SoftwareRenderSurface(int width, int height);

    void Clear(const glm::vec4& colour) override;
    void DrawQuad(const Texture2D& texture, const glm::vec4& tint, const std::array<QuadVertex, 4>& corners) override;
    bool CopyFrom(const RenderSurface& source) override;
    bool Read(const Rect& area, Texture2D& into) const override;

    int Width() const { return width; }
    int Height() const { return height; }

private:
    void DrawTriangle(const Texture2D& texture, const glm::vec4& tint, const QuadVertex& a, const QuadVertex& b,
                      const QuadVertex& c);
    void Blend(int x, int y, const glm::vec4& source);

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> colour; // RGBA, rows from the bottom up
    std::vector<float> depthBuffer;
};
