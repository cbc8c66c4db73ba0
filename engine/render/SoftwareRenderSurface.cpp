/*
 * Rasterises textured quads on the CPU into 8-bit RGBA bytes. DrawQuad splits a quad into two
 * triangles; DrawTriangle tests the pixel centres of the clipped bounding box against the three
 * edges, samples the texture at the interpolated coordinates and hands the tinted colour to Blend,
 * which clamps it, mixes it and rounds it back into the bytes. Drawing neither tests nor writes
 * depth, so a later quad lies over an earlier one.
 */
#include "engine/render/SoftwareRenderSurface.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace {

// Twice the signed area of (a, b, p): positive when p lies left of a -> b.
float Edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    // For a = (0, 0), b = (4, 0) and p = (1, 2) this is 4 * 2 - 0 * 1 = 8, twice the triangle's
    // area of 4.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Whether a pixel centre exactly on the edge a -> b of a counter-clockwise
// triangle belongs to it: on left edges (running down) and bottom edges
// (running right) only.
bool OwnsTies(const glm::vec2& a, const glm::vec2& b) { return b.y < a.y || (b.y == a.y && b.x > a.x); }

// Neighbouring triangles run their common edge in opposite directions, so OwnsTies holds for just
// one of them and a centre on that edge is drawn once.
bool Inside(float edge, bool ownsTies) { return edge > 0.0f || (edge == 0.0f && ownsTies); }

glm::vec4 Sample(const Texture2D& texture, const glm::vec2& uv) {
    if (texture.width() <= 0 || texture.height() <= 0) {
        // An empty texture counts as white, so the quad shows the tint alone.
        return glm::vec4(1.0f);
    }
    // With 4 texels, u = 0.6 gives floor(2.4) = 2, while u = 1 gives 4 and is clamped to 3, the
    // last texel.
    const int x = std::clamp(static_cast<int>(std::floor(uv.x * static_cast<float>(texture.width()))), 0,
                             texture.width() - 1);
    const int y = std::clamp(static_cast<int>(std::floor(uv.y * static_cast<float>(texture.height()))), 0,
                             texture.height() - 1);
    return texture.GetPixel(x, y);
}

} // namespace

SoftwareRenderSurface::SoftwareRenderSurface(int w, int h)
    : width(w), height(h), colour(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0),
      depthBuffer(static_cast<size_t>(w) * static_cast<size_t>(h), 1.0f) {}

void SoftwareRenderSurface::Clear(const glm::vec4& value) {
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(std::lround(std::clamp(value[i], 0.0f, 1.0f) * 255.0f));
    }
    for (size_t at = 0; at < colour.size(); at += 4) {
        std::copy(bytes, bytes + 4, colour.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::fill(depthBuffer.begin(), depthBuffer.end(), 1.0f);
}

void SoftwareRenderSurface::DrawQuad(const Texture2D& texture, const glm::vec4& tint,
                                     const std::array<QuadVertex, 4>& corners) {
    // Both triangles share the diagonal from corner 0 to corner 2; the tie rule keeps its pixels
    // from being blended twice.
    DrawTriangle(texture, tint, corners[0], corners[1], corners[2]);
    DrawTriangle(texture, tint, corners[0], corners[2], corners[3]);
}

void SoftwareRenderSurface::DrawTriangle(const Texture2D& texture, const glm::vec4& tint, const QuadVertex& a,
                                         const QuadVertex& b, const QuadVertex& c) {
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    glm::vec2 p0 = a.position * size;
    glm::vec2 p1 = b.position * size;
    glm::vec2 p2 = c.position * size;
    glm::vec2 uv0 = a.uv;
    glm::vec2 uv1 = b.uv;
    glm::vec2 uv2 = c.uv;
    float area = Edge(p0, p1, p2);
    // Corners on one line cover nothing, and area is a divisor below. A NaN or infinite corner
    // must stop here, before the casts to int.
    if (!std::isfinite(area) || area == 0.0f) {
        return;
    }
    if (area < 0.0f) {
        // Edge and OwnsTies expect counter-clockwise corners; the texture coordinates must swap
        // along with their positions.
        std::swap(p1, p2);
        std::swap(uv1, uv2);
        area = -area;
    }
    const bool ties0 = OwnsTies(p1, p2);
    const bool ties1 = OwnsTies(p2, p0);
    const bool ties2 = OwnsTies(p0, p1);

    // The box is cut to the surface, which lets Blend index the pixels without a check.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float w0 = Edge(p1, p2, centre);
            const float w1 = Edge(p2, p0, centre);
            const float w2 = Edge(p0, p1, centre);
            if (!Inside(w0, ties0) || !Inside(w1, ties1) || !Inside(w2, ties2)) {
                continue;
            }
            // Each weight comes from the edge opposite its corner, and the three add up to area,
            // so the division yields barycentric coordinates.
            const glm::vec2 uv = (uv0 * w0 + uv1 * w1 + uv2 * w2) / area;
            Blend(x, y, Sample(texture, uv) * tint);
        }
    }
}

void SoftwareRenderSurface::Blend(int x, int y, const glm::vec4& source) {
    // Clamped here, where it is written, as a fixed-point colour buffer does.
    const glm::vec4 src = glm::clamp(source, glm::vec4(0.0f), glm::vec4(1.0f));
    std::uint8_t* pixel = &colour[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    glm::vec4 dst;
    for (int i = 0; i < 4; ++i) {
        dst[i] = static_cast<float>(pixel[i]) / 255.0f;
    }
    glm::vec4 out;
    for (int i = 0; i < 3; ++i) {
        // White at alpha 0.25 over opaque black gives 0.25, stored as 64 (63.75 rounded); the
        // alpha below gives 0.25 + 1 * 0.75 = 1, so an opaque target stays opaque.
        out[i] = src[i] * src.a + dst[i] * (1.0f - src.a);
    }
    out.a = src.a + dst.a * (1.0f - src.a);
    for (int i = 0; i < 4; ++i) {
        pixel[i] = static_cast<std::uint8_t>(std::lround(std::clamp(out[i], 0.0f, 1.0f) * 255.0f));
    }
}

bool SoftwareRenderSurface::CopyFrom(const RenderSurface& source) {
    const auto* other = dynamic_cast<const SoftwareRenderSurface*>(&source);
    // The cast gives null for another device's surface. Sizes must agree, because the assignments
    // below take over the source's vector lengths while width and height stay.
    if (other == nullptr || other->width != width || other->height != height) {
        return false;
    }
    colour = other->colour;
    depthBuffer = other->depthBuffer;
    return true;
}

bool SoftwareRenderSurface::Read(const Rect& area, Texture2D& into) const {
    // Both ends are floored: x = 1.5 with width 2 reads pixels 1 and 2, as floor(3.5) = 3 is the
    // exclusive end.
    const int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(area.y)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::floor(area.x + area.width)), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::floor(area.y + area.height)), 0, height);
    // Tested before the resize, so a failed read leaves the texture as it was.
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    into.Resize(x1 - x0, y1 - y0);
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y) {
        const auto* from = &colour[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x0)) * 4];
        std::copy(from, from + rowBytes, into.Pixels().begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y - y0) * rowBytes));
    }
    if (into.format() == Texture2D::Format::RGB24) {
        // Pixels take four bytes here even in RGB24, so the unused alpha is set to opaque.
        for (size_t at = 3; at < into.Pixels().size(); at += 4) {
            into.Pixels()[at] = 255;
        }
    }
    into.dirty = true;
    return true;
}
