/*
 * Creates drawing surfaces through an installed factory, or in software when there is none, and
 * ties them to render textures. A texture holds just its size and format until Create or Surface
 * is first called, so constructing one allocates no surface.
 */
#include "engine/render/RenderTexture.h"

#include <string>

#include "engine/Log.h"
#include "engine/StaticReset.h"
#include "engine/render/SoftwareRenderSurface.h"

namespace {

// Surfaces above this many pixels a side are refused: no screen is that large.
constexpr int MaxSide = 16384;

RenderDevice::SurfaceFactory& InstalledFactory() {
    static ResettableValue<RenderDevice::SurfaceFactory> factory;
    return factory.value;
}

} // namespace

void RenderDevice::Install(SurfaceFactory factory) { InstalledFactory() = std::move(factory); }

bool RenderDevice::IsSoftware() { return !InstalledFactory(); }

std::unique_ptr<RenderSurface> RenderDevice::CreateSurface(int width, int height) {
    // The size check comes before the factory call, so an installed factory is spared unusable
    // sizes too.
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
        Log::Error("the render texture size is not usable " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    if (const SurfaceFactory& factory = InstalledFactory()) {
        return factory(width, height);
    }
    return std::make_unique<SoftwareRenderSurface>(width, height);
}

RenderTexture::RenderTexture(int width, int height, int depth, Format format)
    : texWidth(width), texHeight(height), depthBits(depth), texFormat(format) {}

bool RenderTexture::Create() {
    // An existing surface is kept with its pixels. After a failure the next call tries again.
    if (!surface) {
        surface = RenderDevice::CreateSurface(texWidth, texHeight);
        if (surface) {
            surface->Clear(glm::vec4(0.0f));
        }
    }
    return surface != nullptr;
}

// Pointers obtained from Surface dangle after this; the next Surface call makes a new, cleared
// one.
void RenderTexture::Release() { surface.reset(); }

RenderSurface* RenderTexture::Surface() {
    Create();
    return surface.get();
}

bool RenderTexture::Blit(RenderTexture& source, RenderTexture& dest) {
    RenderSurface* from = source.Surface();
    RenderSurface* to = dest.Surface();
    // Sizes must match because the copy does not scale. A source not yet drawn to has just been
    // created cleared, so it copies as transparent black.
    if (from == nullptr || to == nullptr || source.width() != dest.width() || source.height() != dest.height()) {
        Log::Error("the render texture cannot be copied into " + dest.name);
        return false;
    }
    return to->CopyFrom(*from);
}
