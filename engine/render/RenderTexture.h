#pragma once
// An off-screen colour image with a depth buffer that code draws into (the
// painting canvas). Its pixels live on a surface made by the installed render
// device: in the window the GL device keeps them on the GPU; headless runs and
// tests use the software device, which draws the same quads into a pixel
// buffer on the CPU so that its pixels can be checked.
//
// Colours are 8 bits a channel; values outside 0..1 are clamped as they are
// written, never before, so a tint of (255, 0, 255) draws as (1, 0, 1).

#include <array>
#include <functional>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Assets.h"

// A corner of a drawn quad: where it lies on the target (0..1 across its width
// and height, origin lower left) and where it samples the texture.
struct QuadVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
};

class RenderSurface {
public:
    virtual ~RenderSurface() = default;

    // Colour to the given value, depth to the far plane.
    virtual void Clear(const glm::vec4& colour) = 0;
    // Blends texture × tint over the surface inside the quad (corners in order
    // round it), alpha over what is there: colour by the source's alpha, alpha
    // by one. The texture is sampled at the nearest texel, clamped at its edges.
    virtual void DrawQuad(const Texture2D& texture, const glm::vec4& tint, const std::array<QuadVertex, 4>& corners) = 0;
    // Takes all of source's colour (a surface of the same device and size);
    // false when they do not match.
    virtual bool CopyFrom(const RenderSurface& source) = 0;
    // Copies an area (pixels, origin lower left, cut to the surface) into the
    // texture, which takes the area's size. False when nothing is left.
    virtual bool Read(const Rect& area, Texture2D& into) const = 0;
};

// Makes the surfaces of render textures: the software device unless the window
// installed its own.
class RenderDevice {
public:
    using SurfaceFactory = std::function<std::unique_ptr<RenderSurface>(int width, int height)>;

    // An empty factory puts the software device back.
    static void Install(SurfaceFactory factory);
    static bool IsSoftware();
    // A new surface, or nothing (logged) when the device refuses the size.
    static std::unique_ptr<RenderSurface> CreateSurface(int width, int height);
};

class RenderTexture : public Asset {
public:
    enum class Format { ARGB32 };

    // depth: bits of the depth buffer (0, 16 or 24).
    RenderTexture(int width, int height, int depth, Format format = Format::ARGB32);

    int width() const { return texWidth; }
    int height() const { return texHeight; }
    int depth() const { return depthBits; }
    Format format() const { return texFormat; }

    // Makes the surface unless it exists; false (logged) when it cannot be made.
    bool Create();
    // Drops the surface and its pixels; the next use makes a new, cleared one.
    void Release();
    bool IsCreated() const { return surface != nullptr; }
    // The surface, made on first use; nothing when it cannot be made.
    RenderSurface* Surface();

    // Copies source's image into dest (both made on first use).
    static bool Blit(RenderTexture& source, RenderTexture& dest);

private:
    int texWidth = 0;
    int texHeight = 0;
    int depthBits = 0;
    Format texFormat = Format::ARGB32;
    std::unique_ptr<RenderSurface> surface;
};
